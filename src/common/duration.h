// A run time in words, as the progress lines and the end of a run print it.
#pragma once

#include <string>

namespace kv {

// 32 characters: "   1 hour   2 minutes  5 seconds".
std::string sectime(long seconds);

}  // namespace kv
