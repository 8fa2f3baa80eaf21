// Services of the event generator shared by its parts: the uniform draw of
// the string model, the cascade and de-excitation.
#pragma once

#include "random/ranshi.h"

namespace kv {

// A scripted source of rndmd for tests: while `values` is set, rndmd returns
// values[used], values[used + 1], ... widened to double instead of drawing;
// running past the end is an internal error. The run never sets it, so the
// draw costs one test of a null pointer.
struct RndmdScript {
  const float* values = nullptr;
  int n = 0;
  int used = 0;
};
inline RndmdScript rndmd_script;

double rndmd_scripted();

// A uniform number in (0, 1), never 0: grn drawn until it is not 0, widened
// to double. The argument is not read.
inline double rndmd(const int& = 0) {
  if (rndmd_script.values) [[unlikely]]
    return rndmd_scripted();
  float r;
  do r = grn(ixseed);
  while (r == 0.0f);
  return r;
}

}  // namespace kv
