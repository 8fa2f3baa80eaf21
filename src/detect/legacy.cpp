#include "detect/legacy.h"

namespace kv {

// The legacy detectors are not built yet: nothing is read or written.
void initdet() {}
void savedet(const int&) {}
int savebdo() { return 1; }

}  // namespace kv
