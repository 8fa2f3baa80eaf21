#include "microdhi/sigion.h"

#include <cmath>

#include "microdhi/crosec.h"

namespace kv {

namespace {

// Parameters per mode (inelastic first, then total): c0, then for the classes
// of the lighter partner's mass number (>= 9.1, 2.1-4.1, < 2.1, 4.1-9.1) the
// numbers v, a1, b1, w, a2, b2.
constexpr float kCx[50] = {
    1.98f,
    560, 1.624f, 0.2336f, 195, -1.112f, 1.427f,
    200, 0.07f, 0.87f, 20, -1.55f, 2.1f,
    700, -1.01f, 1.08f, 400, -0.59f, 0.94f,
    560, 1.585f, 0.178f, 195, -1.768f, 1.652f,
    2.45f,
    225, -2.25f, 2.0f, 100, -4.61f, 3.18f,
    185, -3.0f, 2.4f, 185, -3.0f, 2.4f,
    185, -4.77f, 3.18f, 185, -4.77f, 3.18f,
    225, -2.25f, 2.0f, 100, -4.61f, 3.18f,
};

// Kinematics of the current pair, shared with fhs and fc.
struct SigKin {
  float pmass = 0, tmass = 0;  // MeV
  float pcube = 0, tcube = 0;  // cube roots of the mass numbers
  float coul = 0;              // 1.44 Zp Zt, MeV fm
  float rc = 0;                // Coulomb radius parameter
} kin;

// Class of the lighter partner, by its mass number rounded to the nearest
// whole number (so that a non-integer mass number cannot fall between the
// classes): 1 a >= 9.1, 2 2.1 < a < 4.1, 3 a < 2.1, 4 4.1 < a < 9.1.
int mass_class(float ap) {
  const float a = std::round(ap);
  if (a >= 9.1f) return 1;
  if (a > 2.1f && a < 4.1f) return 2;
  if (a < 2.1f) return 3;
  return 4;
}

}  // namespace

float sigion(const int& mode, const float& ap0, const float& zp0, const float& at0, const float& zt0,
             const float& e0) {
  if (!(ap0 >= 1.0f && ap0 <= 240.0f && at0 >= 3.0f && at0 <= 240.0f && std::fabs(zp0) >= 1.0f && e0 >= 1.0f))
    return 0.0f;
  float ap = ap0, zp = zp0, at = at0, zt = zt0, e = e0;
  if (ap > at) {
    std::swap(ap, at);
    std::swap(zp, zt);
    e = e0 * at0 / ap0;
  }
  kin.pmass = 930.63f * ap;
  kin.tmass = 930.63f * at;
  kin.pcube = std::pow(ap, 0.333333f);
  kin.tcube = std::pow(at, 0.333333f);
  kin.coul = 1.44f * zp * zt;
  const bool alpha = std::fabs(ap - 4.0f) < 0.1f;
  kin.rc = alpha ? 1.3f : 1.4f;

  const float eps = e / ap;
  const float* p = kCx + (mode == 1 ? 25 : 0);
  const float* cl = p + 1 + 6 * (mass_class(ap) - 1);
  const float v = cl[0], a1 = cl[1], b1 = cl[2], w = cl[3], a2 = cl[4], b2 = cl[5];
  const int weight = mode == 1 ? 2 : 1;
  float sig;
  if (eps >= 10.0f) {
    float c;
    if (eps >= v)
      c = p[0];
    else if (eps >= w)
      c = a1 + b1 * std::log10(eps);
    else
      c = a2 + b2 * std::log10(eps);
    sig = fhs(weight, e, c);
  } else {
    const float e10 = 10.0f * ap;
    const float c10 = a2 + b2;
    const float b = kin.coul / ((alpha ? 1.4f : 1.45f) * (kin.pcube + kin.tcube));
    sig = fhs(weight, e10, c10) * fc(e, b) / fc(e10, b);
  }
  return sig > 0.0f ? sig : 0.0f;
}

float fhs(const int& weight, const float& e, const float& c) {
  const float mp = kin.pmass, mt = kin.tmass;
  const float p2 = mt * mt * e * (e + 2.0f * mp) / ((mp + mt) * (mp + mt) + 2.0f * mt * e);
  const float lambda = 197.4f / std::sqrt(p2);
  const float ecm = (std::sqrt(mp * mp + p2) - mp) + (std::sqrt(mt * mt + p2) - mt);
  const float ap = kin.pcube, at = kin.tcube;
  const float r = ap + at + 1.85f * ap * at / (ap + at) + lambda - c;
  const float b = kin.coul / (kin.rc * (ap + at) + lambda);
  return static_cast<float>(weight) * 38.013363f * r * r * (1.0f - b / ecm);
}

float fc(const float& e, const float& b) {
  const float ecm = e * kin.tmass / (kin.tmass + kin.pmass);
  const float x = (ecm - b) / 1.2f;
  if (x > 5.0f) return x / ecm;
  return std::log(1.0f + std::exp(x)) / ecm;
}

}  // namespace kv
