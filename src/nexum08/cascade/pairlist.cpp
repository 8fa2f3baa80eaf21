/*
 * Drops or renames entries of the shared pair list in place; removal does not keep the pair order,
 * and tij4 must move together with int4.
 */
#include "nexum08/cascade/pairlist.h"

namespace kv {

void eraij(const int& k) {
  int n = 1;
  while (n <= nint4) {
    int i, j;
    pair_entries(int4(n), i, j);
    if (i != k && j != k) {
      ++n;
      continue;
    }
    int4(n) = int4(nint4);
    tij4(n) = tij4(nint4);
    --nint4;
  }
}

void repij(const int& knew, const int& kold) {
  for (int n = 1; n <= nint4; ++n) {
    int i, j;
    pair_entries(int4(n), i, j);
    if (i != kold && j != kold) continue;
    if (i == kold) i = knew;
    if (j == kold) j = knew;
    int4(n) = i * 10000 + j;
  }
}

}  // namespace kv
