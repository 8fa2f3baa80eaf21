#include "nexum08/react.h"

#include "transport/partree.h"
#include "transport/send.h"

namespace kv {

// The event generator is not built yet: react succeeds with empty product
// lists, as a collision that produced nothing.
void initam() {}

void react(int& status) {
  ierrev = 0;
  switch (agtinp.jpart) {
    case 21: APROJ = 2; ZPROJ = 1; break;
    case 22: APROJ = 3; ZPROJ = 1; break;
    case 23: APROJ = 3; ZPROJ = 2; break;
    case 24: APROJ = 4; ZPROJ = 2; break;
    default: break;
  }
  spt.fill(0.f);
  snu.fill(0.f);
  status = 0;
}

}  // namespace kv
