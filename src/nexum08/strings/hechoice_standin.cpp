// Stand-in until the high-energy diagram choice is built: every try is
// elastic scattering.
#include "nexum08/strings/hechoice.h"

#include "nexum08/hhstate.h"

namespace kv {

void sigin() {}

void reactl() {
  gh1h2.fill(0);
  gh1h2(4) = 1;
}

}  // namespace kv
