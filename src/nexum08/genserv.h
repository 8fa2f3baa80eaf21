// Services of the event generator shared by its parts: the uniform draw of
// the string model, the cascade and de-excitation, the change of basis of
// de-excitation and the rounding of life-time codes.
#pragma once

#include <cmath>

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

// A uniform number in (0, 1): grn drawn until it is neither 0 nor the 1.0
// it can give, widened to double. An exact 1 would push int(k r + 1) past the
// k choices of every discrete draw of the string model. The argument is not
// read.
inline double rndmd(const int& = 0) {
  if (rndmd_script.values) [[unlikely]]
    return rndmd_scripted();
  float r;
  do r = grn(ixseed);
  while (r == 0.0f || r == 1.0f);
  return r;
}

// rndmd for a draw that picks one of n cases as int(n r) or int(r / p): a
// draw of exactly 1 (rndmd's own draws never are, a scripted one can be) is
// taken as the largest single-precision value below 1, so the pick stays
// among the n.
inline double rndmd_below1() {
  const double r = rndmd();
  return r < 1.0 ? r : static_cast<double>(std::nextafter(1.0f, 0.0f));
}

// out = v(1) x^ + v(2) y^ + v(3) z^ of the frame whose z axis is along a and
// whose x axis is along the part of b perpendicular to a (y^ = z^ x x^),
// computed in double precision. When b has no such part (parallel to a, or
// null) an information line says so and x is taken from the coordinate axis
// least aligned with a: z stays along a and only the azimuth is arbitrary. A
// null a gives out = v. out may be v.
void rotord(const float* a, const float* b, const float* v, float* out);

// x * 1.0001 truncated towards zero: the rounding of a value meant to be
// whole (idintg(2.99985) = 3).
inline int idintg(const double& x) { return static_cast<int>(x * 1.0001); }

}  // namespace kv
