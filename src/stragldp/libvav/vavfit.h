// The fitted members of the Vavilov quantile family.  Each member covers one
// band of the deviate u and one band of kappa; every coefficient of its
// rational function in the transformed deviate t is a combination of 13
// Chebyshev products in kappa (mapped onto [-1, 1] over the band) and beta.
#pragma once

namespace kv {

// The weights of one member by basis function, the coefficients side by side
// (padded with zeros to a multiple of four), so that the sums of all
// coefficients advance together, one basis function at a time.
template <int ND>
struct VavWeights {
  static constexpr int kN = 2 * ND + 1;
  static constexpr int kP = (kN + 3) / 4 * 4;
  alignas(16) float w[13][kP];
};

template <int ND>
constexpr VavWeights<ND> vavfit_columns(const float (&c)[2 * ND + 1][13]) {
  VavWeights<ND> t{};
  for (int j = 0; j < 13; ++j)
    for (int k = 0; k < VavWeights<ND>::kP; ++k) t.w[j][k] = k < VavWeights<ND>::kN ? c[k][j] : 0.0f;
  return t;
}

// One member: ND + 1 numerator and ND denominator coefficients, 13 weights
// each (C); lo, hi the member's kappa band.  Single precision throughout;
// every coefficient is summed over the basis functions in their order.
template <int ND, const float (&C)[2 * ND + 1][13]>
inline float vavfit_eval(float lo, float hi, float kappa, float beta, float t) {
  static constexpr VavWeights<ND> W = vavfit_columns<ND>(C);
  constexpr int kP = VavWeights<ND>::kP;
  const float x = (2.0f * kappa - (lo + hi)) / (hi - lo);
  const float y = 2.0f * beta - 1.0f;
  const float t2x = 2.0f * x * x - 1.0f;
  const float t3x = 2.0f * x * t2x - x;
  const float t2y = 2.0f * y * y - 1.0f;
  const float t3y = 2.0f * y * t2y - y;
  const float f[13] = {1.0f, x,       t2x,     t3x,     y,       t2y,      t3y,
                       x * y, t2x * y, t3x * y, x * t2y, x * t3y, t2x * t2y};
  float a[kP];
  for (int k = 0; k < kP; ++k) a[k] = W.w[0][k] * f[0];
#pragma GCC unroll 12
  for (int j = 1; j < 13; ++j)
    for (int k = 0; k < kP; ++k) a[k] = a[k] + W.w[j][k] * f[j];
  float num = a[ND];
  for (int k = ND - 1; k >= 0; --k) num = num * t + a[k];
  float den = a[2 * ND];
  for (int k = 2 * ND - 1; k > ND; --k) den = den * t + a[k];
  den = den * t + 1.0f;
  return num / den;
}

// The 21 members, named by deviate band and kappa band.
float v05_0111(const float& kappa, const float& beta, const float& u);
float v05_1130(const float& kappa, const float& beta, const float& u);
float v05_3010(const float& kappa, const float& beta, const float& u);
float v05_1035(const float& kappa, const float& beta, const float& u);
float v05_3510(const float& kappa, const float& beta, const float& u);
float v0560_0111(const float& kappa, const float& beta, const float& u);
float v0560_1130(const float& kappa, const float& beta, const float& u);
float v0560_3010(const float& kappa, const float& beta, const float& u);
float v0560_1035(const float& kappa, const float& beta, const float& u);
float v0560_3510(const float& kappa, const float& beta, const float& u);
float v6090_0111(const float& kappa, const float& beta, const float& u);
float v6090_1130(const float& kappa, const float& beta, const float& u);
float v6090_3010(const float& kappa, const float& beta, const float& u);
float v6090_1035(const float& kappa, const float& beta, const float& u);
float v6090_3510(const float& kappa, const float& beta, const float& u);
float v9099_0104(const float& kappa, const float& beta, const float& u);
float v90995_0411(const float& kappa, const float& beta, const float& u);
float v90995_1130(const float& kappa, const float& beta, const float& u);
float v90995_3010(const float& kappa, const float& beta, const float& u);
float v90995_1035(const float& kappa, const float& beta, const float& u);
float v90995_3510(const float& kappa, const float& beta, const float& u);

}  // namespace kv
