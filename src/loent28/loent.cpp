#include "loent28/loent.h"

namespace kv {

void clerln() {
  lntally.spsour.fill(0.0f);
  lntally.spleak.fill(0.0f);
  lntally.spcut.fill(0.0f);
  lntally.estim.fill(0.0f);
  lntally.capt_b10.fill(0.0);
  lntally.dose_b10.fill(0.0);
}

// The 28-group transport of the stored neutrons is not built yet: they are
// not followed.
void neutlo() {}

}  // namespace kv
