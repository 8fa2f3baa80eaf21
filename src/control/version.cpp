#include "control/version.h"

namespace kv {

// Not connected to a server yet: no newer version is ever reported.
void kv_check_version(int) {}

}  // namespace kv
