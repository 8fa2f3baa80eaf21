/*
 * Closes the gap at slot m+2; below two products nothing moves.
 */
#include "nexum08/cascade/cascrec.h"

#include "nexum08/cascmem.h"

namespace kv {

void gather_leading(const int& m, const int& np) {
  if (np >= 3) memagt.swap(m + 2, m + 3);
  else if (np == 2) memagt.copy(m + 2, m + 3);
}

}  // namespace kv
