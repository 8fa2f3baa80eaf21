// STAND-IN, to be deleted when the macroscopic cross sections land.
#include "microdhi/xsec_standin.h"

namespace kv {

float macros(const int&, const float&, const int&) { return 0.f; }
void calmhi(const int&) {}

}  // namespace kv
