// A root of a function of one variable on an interval: interval halving
// safeguarding a three-point quadratic interpolation.
#pragma once

namespace kv {

using RzeroFn = double (*)(const double&);

// A root x0 of f in [a, b] to the accuracy eps (at least 1e-6) relative to
// 1 + |x0|, with at most mxf calls of f. r >= 0 on success (the accuracy
// reached); f of one sign at both ends gives x0 = 0 and r = -2 (b - a), too
// many calls r = -|xb - xa|/2 over the last bracket [xa, xb] with the last
// estimate in x0.
void rzero(const double& a, const double& b, double& x0, double& r, const double& eps,
           const int& mxf, RzeroFn f);

}  // namespace kv
