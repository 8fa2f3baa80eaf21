#include "nexum08/react.h"

#include "control/particle_codes.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {

// The event generator is not built yet: react succeeds with empty product
// lists, as a collision that produced nothing.
void initam() {}

void react(int& status) {
  ierrev = 0;
  if (is_light_ion(agtinp.jpart)) {
    APROJ = static_cast<float>(particle_az(agtinp.jpart).a);
    ZPROJ = static_cast<float>(particle_az(agtinp.jpart).z);
  }
  spt.fill(0.f);
  snu.fill(0.f);
  status = 0;
}

}  // namespace kv
