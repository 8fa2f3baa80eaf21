/*
 * Computes pair kinematics, polar angles, rotations and Lorentz boosts on plain three-double
 * vectors and directly on columns of hhlist and lelist. The lelist boosts and lorlle go through
 * boost4, while the hhlist boosts and lorlc work out the same step themselves. The two families
 * take opposite direction flags: dir = 0 boosts the way isign = +1 does, and dir != 0 the way
 * isign = -1 does.
 */
#include "nexum08/strings/frames.h"

#include <cmath>

#include "nexum08/hhstate.h"
#include "nexum08/strings/lelist.h"

namespace kv {

namespace {

// The absolute value keeps the root real when rounding puts b.b slightly above 1. For b = (0, 0,
// 0.6) the factor is 1 / sqrt(0.64) = 1.25.
double gamma_of(const double* b) { return 1.0 / std::sqrt(std::fabs(1.0 - sp(b, b))); }

// The boost of a four-vector (a, a0) by sigma * v: a' = a + t v, a0' =
// gamma (a0 - sigma v.a); returns t.
double boost4(const double* v, double g, double sigma, double* a, double& a0) {
  // Taken before the loop changes a, since a0 below needs the old product too. With v = (0, 0,
  // 0.6), g = 1.25, sigma = 1, a = 0 and a0 = 1, t is -1.25, a becomes (0, 0, -0.75) and a0
  // becomes 1.25.
  const double va = sp(v, a);
  const double t = g * (g * va / (1.0 + g) - sigma * a0);
  for (int k = 0; k < 3; ++k) a[k] += t * v[k];
  a0 = g * (a0 - sigma * va);
  return t;
}

}  // namespace

void kinem(const double& pxa, const double& pya, const double& pza, const double& ama,
           const double& pxb, const double& pyb, const double& pzb, const double& amb,
           double* beta, double& s, double* pstar) {
  const double ea = std::sqrt(pxa * pxa + pya * pya + pza * pza + ama * ama);
  const double eb = std::sqrt(pxb * pxb + pyb * pyb + pzb * pzb + amb * amb);
  // This is (ea + eb)^2 - (pa + pb)^2 multiplied out, with ea^2 - pa^2 replaced by ama^2 and
  // likewise for B.
  s = ama * ama + amb * amb + 2 * ea * eb - 2 * (pxa * pxb + pya * pyb + pza * pzb);
  const double e = ea + eb;
  beta[0] = (pxa + pxb) / e;
  beta[1] = (pya + pyb) / e;
  beta[2] = (pza + pzb) / e;
  pstar[0] = pxa;
  pstar[1] = pya;
  pstar[2] = pza;
  lorlle(beta, pstar, ea, 1);
}

void angle(const double* v, double& cost, double& sint, double& cosf, double& sinf) {
  const double r = std::sqrt(sp(v, v));
  if (r == 0) {  // a pair at rest relative to each other: no axis to turn
    cost = 1;
    sint = 0;
    cosf = 1;
    sinf = 0;
    return;
  }
  cost = v[2] / r;
  sint = std::sqrt(1 - cost * cost);
  const double d = r * sint;
  // v lies along the z axis, where the azimuth is undefined and the divisions below would be by
  // zero.
  if (d == 0) {
    cosf = 1;
    sinf = 0;
  } else {
    cosf = v[0] / d;
    sinf = v[1] / d;
  }
}

double sp(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void rotr(const double& cost, const double& sint, const double& cosf, const double& sinf,
          const double* v, double* w, const int& dir) {
  // Copied first because w may be v, and writing w[0] would otherwise spoil the later components.
  const double x = v[0], y = v[1], z = v[2];
  if (dir != 0) {
    const double t = cosf * x + sinf * y;
    w[0] = cost * t - sint * z;
    w[1] = -sinf * x + cosf * y;
    w[2] = sint * t + cost * z;
  } else {
    w[0] = cost * cosf * x - sinf * y + sint * cosf * z;
    w[1] = cost * sinf * x + cosf * y + sint * sinf * z;
    w[2] = -sint * x + cost * z;
  }
}

void lortr(const double* beta, const int& first, const int& last, const int& dir) {
  const double g = gamma_of(beta);
  const double sigma = dir != 0 ? -1.0 : 1.0;
  for (int i = first; i <= last; ++i) {
    double* p = &hhlist.pptcl(1, i);
    const double k = g * (g * sp(beta, p) / (1.0 + g) - sigma * p[3]);
    for (int j = 0; j < 3; ++j) p[j] += k * beta[j];
    // The energy is rebuilt from the mass p[4] rather than boosted, which keeps the entry on its
    // mass shell; k above must use the old p[3].
    p[3] = std::sqrt(sp(p, p) + p[4] * p[4]);
  }
}

void lorco(const double* beta, const int& first, const int& last, const int& dir) {
  const double g = gamma_of(beta);
  const double sigma = dir != 0 ? -1.0 : 1.0;
  for (int i = first; i <= last; ++i) {
    double* r = &hhlist.pptcl(6, i);
    const double br = sp(beta, r);
    // Both br and a are fixed before r changes, because the time below needs the old product.
    const double a = g * br / (1.0 + g) - sigma * r[3];
    for (int j = 0; j < 3; ++j) r[j] += g * a * beta[j];
    r[3] = g * (r[3] - sigma * br);
  }
}

double lorlc(const double* beta, double* p, const double& e, const int& dir) {
  const double g = gamma_of(beta);
  const double sigma = dir != 0 ? -1.0 : 1.0;
  const double k = g * (g * sp(beta, p) / (1.0 + g) - sigma * e);
  for (int j = 0; j < 3; ++j) p[j] += k * beta[j];
  return p[2];
}

void lorple(const double* v, const int& i1, const int& i2, const int& isign) {
  const double g = gamma_of(v);
  for (int i = i1; i <= i2; ++i) boost4(v, g, isign, &lelist.pr(1, i), lelist.pr(4, i));
}

void lorcle(const double* v, const int& i1, const int& i2, const int& isign) {
  const double g = gamma_of(v);
  for (int i = i1; i <= i2; ++i) boost4(v, g, isign, &lelist.pr(5, i), lelist.pr(8, i));
}

double lorlle(const double* v, double* p, const double& e, const int& isign) {
  double e0 = e;
  return boost4(v, gamma_of(v), isign, p, e0);
}

// The flag runs opposite to that of rotr: idir != 0 here applies the matrix rotr uses for dir = 0.
void rotam(const double& ct, const double& st, const double& cf, const double& sf,
           const double* p, double* pout, const int& idir) {
  const double x = p[0], y = p[1], z = p[2];
  if (idir != 0) {
    pout[0] = ct * cf * x - sf * y + st * cf * z;
    pout[1] = ct * sf * x + cf * y + st * sf * z;
    pout[2] = -st * x + ct * z;
  } else {
    pout[0] = ct * cf * x + ct * sf * y - st * z;
    pout[1] = -sf * x + cf * y;
    pout[2] = st * cf * x + st * sf * y + ct * z;
  }
}

}  // namespace kv
