#include "microdhi/dedx.h"

#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "microdhi/crosec.h"
#include "microdhi/slots.h"

namespace kv {

namespace {

// Rest mass (MeV), mass number and charge number by particle type, as the
// stopping-power formula takes them: a light ion at 940 MeV per nucleon, the
// charged pions, kaons and muons (and every other type) with one unit of
// charge and mass number 1.
struct Particle {
  double mass, a, z;
};

Particle particle(int jpart) {
  if (is_light_ion(jpart)) {
    const ParticleAZ n = particle_az(jpart);
    return {940.0 * n.a, static_cast<double>(n.a), static_cast<double>(n.z)};
  }
  switch (jpart) {
    case kPiMinus: case kPiPlus: return {140, 1, 1};
    case kKMinus: case kKPlus: return {495, 1, 1};
    case kMuMinus: case kMuPlus: return {105, 1, 1};
    case kHeavyIon: return {940.0 * APROJ, APROJ, ZPROJ};
    default: return {940, 1, 1};
  }
}

// 1.658 exp(-0.0517 z) of the effective charge, fixed for the light types.
double charge_term(int jpart, double z) {
  if (jpart == kHeavyIon) return 1.658 * std::exp(-0.0517 * z);
  return z == 1 ? 1.5744595 : 1.4951284;
}

// Golden-section narrowing of [lo, hi] until it is shorter than tol: the
// lower part [lo, v] is kept when lower(u, v) holds for the inner points
// u < v, else the upper part [u, hi]. Returns the midpoint of the last
// interval.
template <class F>
double golden(double lo, double hi, double tol, F lower) {
  while (hi - lo >= tol) {
    const double u = lo + 0.381966 * (hi - lo), v = lo + 0.618034 * (hi - lo);
    if (lower(u, v))
      hi = v;
    else
      lo = u;
  }
  return 0.5 * (lo + hi);
}

}  // namespace

double dedxm(const int& jpart, const float& t, const float& z, const float& a, const float& rho,
             const float& ival) {
  const Particle p = particle(jpart);
  const double T = t, M = p.mass, I = ival, Z = z;
  const double g = (T + M) / M;
  const double b2 = (g * g - 1.0) / (g * g);
  const double X = std::log10(std::sqrt((2.0 * M + T) * T) / M);

  // Density effect (Sternheimer's general formula, the element's own density).
  const float rza = rho * z / a;
  const double hw = 28.8 * std::sqrt(static_cast<double>(rza));
  const double C = 2.0 * std::log(I / hw) + 1.0;
  double x0, x1, cube;
  if (I < 100.0) {
    x1 = 2.0;
    x0 = C < 3.681 ? 0.2 : 0.326 * C - 1.0;
    cube = C < 3.681 ? 5.832 : (x1 - x0) * (x1 - x0) * (x1 - x0);
  } else {
    x1 = 3.0;
    x0 = C < 5.215 ? 0.2 : 0.326 * C - 1.5;
    cube = C < 5.215 ? 21.952 : (x1 - x0) * (x1 - x0) * (x1 - x0);
  }
  const double ad = 4.606 * (C / 4.606 - x0) / cube;
  double half_delta = 0.0;
  if (X > x1)
    half_delta = 0.5 * (4.606 * X - C);
  else if (X > x0)
    half_delta = 0.5 * (4.606 * X - C + ad * (x1 - X) * (x1 - X) * (x1 - X));

  // Effective charge of the projectile.
  const double lz = std::log(Z);
  const double q =
      1.0 - (1.164 + 0.2319 * std::exp(-0.004302 * Z) + charge_term(jpart, p.z)) *
                std::exp(-(0.09876 * lz + 8.144) * std::pow(T / p.a, 0.01072 * lz + 0.314) /
                         std::pow(p.z, 0.02521 * lz + 0.5218));

  const float zoa = z / a;
  return 0.307 * static_cast<double>(zoa) * p.z * p.z * q * q / b2 *
         (std::log(1.022e6 * b2 * g * g / I) - b2 - half_delta);
}

double dedxmm(const int& jpart, const float& t, const float& z, const float& a, const float& rho,
              const float& ival) {
  const double tlim = particle(jpart).a * dedxlim(7);
  if (t <= tlim) return dedxlim(8) * std::sqrt(static_cast<double>(t)) / std::sqrt(tlim);
  return dedxm(jpart, t, z, a, rho, ival);
}

double dedx(const int& jpart, const float& t, const float& z, const float& a, const float& rho,
            const float& ival) {
  if (lpartz(jpart) < 0) {
    fmt_into(logmsg, "(' DEDX DIAGNOSTIC: INVALID JPART=',I2)", {jpart});
    kv_err(logmsg.view(), 70);
  }
  return dedxmm(jpart, t, z, a, rho, ival);
}

double srgold(const int& jpart, const float& z, const float& a, const float& rho, const float& ival) {
  const double pa = particle(jpart).a;
  // The Bethe branch at the energy per nucleon e.
  auto S = [&](double e) {
    const float t = static_cast<float>(pa * e);
    return dedxm(jpart, t, z, a, rho, ival);
  };
  if (dedxlim(1) < 0.0 || dedxlim(1) > 1.0) dedxlim(1) = 1e-5;
  if (dedxlim(3) < 1e-5) dedxlim(3) = 1e-5;
  const double tol = dedxlim(3);
  const double up = dedxlim(2) >= 20.0 && dedxlim(2) <= 100.0 ? dedxlim(2) : 50.0;

  // Zero crossing of the Bethe branch (negative below, positive above).
  const double e0 = golden(dedxlim(1), up, tol, [&](double u, double) { return S(u) > 0.0; });
  dedxlim(4) = e0;
  // Stopping maximum above it.
  const double emax = golden(e0, dedxlim(2), tol, [&](double u, double v) { return S(u) > S(v); });
  dedxlim(5) = emax;
  dedxlim(6) = S(emax);
  // Joining point: logarithmic slope 1/2, so that S_lim sqrt(E/E_lim) meets
  // the formula with equal value and slope.
  const double d = dedxlim(9);
  auto J = [&](double e) { return (S(e + d) - S(e - d)) / d - S(e) / e; };
  const double elim = golden(e0, emax, tol, [&](double u, double) { return !(J(u) > 0.0); });
  dedxlim(7) = elim;
  dedxlim(8) = S(elim);
  return dedxlim(8);
}

void srgoldmd(const int& jpart, const int& m) {
  for (int j = 1; j <= medcom.nelemd(2, m); ++j) {
    const float z = medcom.elmix(kElZ, j, m), a = medcom.elmix(kElA, j, m);
    const float rho = medcom.elmix(kElRhoEl, j, m), ival = medcom.elmix(kElI, j, m);
    // IVALUE accepts 0, with which every logarithm of the formula is infinite.
    if (!(ival > 0.f))
      kv_printf_err(78,
                    "Medium %d of mat.dat: element %d (Z = %d) has the mean excitation energy "
                    "%g eV; stopping powers need a value above 0 (IVALUE).",
                    m, j, static_cast<int>(z), static_cast<double>(ival));
    dedxlim.fill(0.0);
    dedxlim(1) = 1e-5;
    dedxlim(2) = 10.0;
    dedxlim(3) = 1e-5;
    dedxlim(9) = 1e-5;
    srgold(jpart, z, a, rho, ival);
    for (int k = 1; k <= 9; ++k) dedxmax(j, k) = dedxlim(k);
  }
}

double dedxmd(const int& jpart, const float& t, const int& m) {
  double s = 0.0;
  for (int j = 1; j <= medcom.nelemd(2, m); ++j) {
    for (int k = 1; k <= 9; ++k) dedxlim(k) = dedxmax(j, k);
    s += medcom.elmix(kElRho, j, m) * dedx(jpart, t, medcom.elmix(kElZ, j, m), medcom.elmix(kElA, j, m),
                                           medcom.elmix(kElRhoEl, j, m), medcom.elmix(kElI, j, m));
  }
  return s;
}

namespace {

// The Gauss-Legendre sums of one interval: path length into r when asked,
// optical depth into o when asked and the type has cross sections. Both
// share the stopping power at each node.
void interval(int jpart, int m, double t1, double t2, double* r, double* o) {
  if (r) *r = 0.0;
  if (o) *o = 0.0;
  if (o && lpart(jpart) < 0) o = nullptr;
  if (t1 == t2 || (!r && !o)) return;
  const double mid = (t1 + t2) / 2.0, half = (t2 - t1) / 2.0;
  double sr = 0.0, so = 0.0;
  for (int k = 0; k < 5; ++k) {
    const float tk = static_cast<float>(mid + kGaussX[k] * half);
    const double s = dedxmd(jpart, tk, m);
    sr += kGaussW[k] / s;
    if (o) so += kGaussW[k] * static_cast<double>(macros(jpart, tk, m)) / s;
  }
  if (r) *r = half * sr;
  if (o) *o = half * so;
}

}  // namespace

double rt1t2(const int& jpart, const int& m, const double& t1, const double& t2) {
  double r;
  interval(jpart, m, t1, t2, &r, nullptr);
  return r;
}

double opt1t2(const int& jpart, const int& m, const double& t1, const double& t2) {
  double o;
  interval(jpart, m, t1, t2, nullptr, &o);
  return o;
}

void rtopt1t2(const int& jpart, const int& m, const double& t1, const double& t2, double& r, double& o) {
  interval(jpart, m, t1, t2, &r, &o);
}

}  // namespace kv
