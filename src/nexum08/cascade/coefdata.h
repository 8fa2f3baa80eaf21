// Compiled-in coefficient tables of the cascade's final states.
#pragma once

#include "common/array.h"

namespace kv {

// Angular coefficients, sets 14-29, laid out as the shared sets 1-13 of
// ankj: ankjpi(n+1, k+1, j) multiplies x^n T^k in set j. 14-21 the products
// of pion production, 22-29 pairs with a photon or lepton code.
extern const Array<"ankj", double, Dim<1, 4>, Dim<1, 4>, Dim<14, 29>> ankjpi;

// Momentum distributions of the products of pion production: bnkj(n+1, k+1,
// j) multiplies x^n T^k in distribution j (1-4 nucleon-nucleon, 5-8
// pion-nucleon collisions), ckj(k+1, j) T^k in its end momentum (GeV/c).
extern const Array<"bnkj", double, Dim<1, 4>, Dim<1, 4>, Dim<1, 8>> bnkj;
extern const Array<"ckj", double, Dim<1, 3>, Dim<1, 8>> ckj;

}  // namespace kv
