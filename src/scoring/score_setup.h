// The keyword-format detect.dat: its recognition and the reading of its
// sections into the scoring work space.
#pragma once

#include <string>

namespace kv {

struct Ws;

// True when detect.dat is in the keyword format (it has a Geometry key).
bool kv_score_is_new_format(const std::string& path);
// Reads the Geometry, Filter and Output sections into w.
int kv_score_setup(const std::string& path, const std::string& workdir, Ws& w);

}  // namespace kv
