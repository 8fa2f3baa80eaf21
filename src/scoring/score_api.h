// The scoring services that start-up, the main routine and transport call.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The scoring work space of the keyword-format detectors.
struct Ws {
  std::uint64_t ngeo = 0, nfil = 0, nest = 0;
};
inline Ws* ws = nullptr;

// True when detect.dat is in the keyword format (it has a Geometry key).
bool kv_score_is_new_format(const std::string& path);
int kv_score_setup(const std::string& path, const std::string& workdir, Ws& w);

}  // namespace kv
