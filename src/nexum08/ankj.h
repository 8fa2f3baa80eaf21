// Coefficients of the parametrised angular distributions of elastic
// scattering and charge exchange, shared by the string model and the
// cascade: for set n and lab kinetic energy T (GeV), A_k = sum over j of
// ankj(k, j, n) T^(j-1), and cos theta = 2 sqrt(x) (sum over k of A_k
// x^(k-1) + (1 - sum of A_k) x^4) - 1 for a uniform x.
//
// Sets 1-3 baryon-baryon (by energy range, 3 for unlike nucleons below
// 0.97 GeV); 4-7 and 8-11 the two meson-baryon classes by energy range;
// 12-13 charge exchange below 0.3 GeV (continued by 10 and 11).
#pragma once

#include "common/array.h"

namespace kv {

extern const Arr<"ankj", double, 4, 4, 13> ankj;

}  // namespace kv
