// Words of the string model that the cascade reads, until the string model's
// own records arrive.
#pragma once

#include <cstdint>

#include "common/array.h"

namespace kv {

// The diagram switches of the last string-model collision (word 4 elastic).
inline Arr<"gh1h2", std::int32_t, 11> gh1h2 = [] {
  Arr<"gh1h2", std::int32_t, 11> a;
  a.fill(1);
  return a;
}();

}  // namespace kv
