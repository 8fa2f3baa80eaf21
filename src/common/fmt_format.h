// Format lists compiled into trees, shared by the formatted writer and the
// formatted reader. A tree is built once per format text and kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::fmtlist {

enum class Op {
  group,    // kids, repeated rep times
  I, F, E, D, G, A, L,  // data descriptors
  X,        // n blanks (position right)
  T, TL, TR,
  slash,
  colon,
  literal,
  P,        // scale factor
  S, SP, SS,
  BN, BZ,
};

struct Node {
  Op op = Op::group;
  int rep = 1;
  int w = -1, d = -1, e = -1;  // -1: not given
  std::string text;
  std::vector<Node> kids;
};

// The tree of a format; an invalid format ends the run (status 70).
const Node& compiled(std::string_view format);
// Ends the run (status 70) naming the format and what is wrong with it.
[[noreturn]] void bad_format(std::string_view format, const char* why);
// Index of the reversion point in the top group: the last kid that is a
// group, else 0.
std::size_t reversion_index(const Node& top);

}  // namespace kv::fmtlist
