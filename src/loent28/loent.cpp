#include "loent28/loent.h"

namespace kv {

// The 28-group transport is not built yet: stored neutrons are not followed.
void lnmacr() {}
void clerln() {}
void neutlo() {}

}  // namespace kv
