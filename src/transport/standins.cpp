// STAND-INS: see standins.h.
#include "transport/standins.h"

#include "transport/partree.h"

namespace kv {

void range(int& status) {
  const int L = treectl.LINE2;
  // Line LINE2+1 is where send looks for the end line, so the flight leaves a full copy there.
  for (int w = 1; w <= 15; ++w) tree(w, L + 1) = tree(w, L);
  for (int w = 1; w <= 7; ++w) itree(w, L + 1) = itree(w, L);
  itree(6, L + 1) = 1;
  itree(7, L + 1) = 4;
  treectl.stepr(2, 1) = 0;
  status = 0;
}

}  // namespace kv
