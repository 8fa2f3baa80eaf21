/*
 * Finds an energy's group by scanning the bounds from the top.
 */
#include "loent28/groups.h"

namespace kv {

int ngroup(float e) {
  for (int i = 0; i <= 27; ++i)
    if (egr(i + 1) < e) return i - 1;
  return kLnThermal;
}

}  // namespace kv
