// STAND-IN, to be deleted when the beam modulator lands.
#include "rifi/rifi_standin.h"

namespace kv {

void rifi() {}

}  // namespace kv
