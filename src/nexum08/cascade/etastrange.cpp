#include "nexum08/cascade/etastrange.h"

#include <cmath>

#include "nexum08/cascade/angles.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/cascade/twobody.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/crosec.h"

namespace kv {

namespace {

// The channels' own pion, nucleon and eta masses.
constexpr double kPion = 0.14f;
constexpr double kNucleon = 0.94f;
constexpr double kEta = 0.549f;

// Whether the channel of cross section sigch happens: by its share of the
// pair's total cross section, without its elastic and further partial part
// when the string model may not scatter elastically.
bool happens(int id1, int id2, CRec r1, CRec r2, double sigch) {
  auto cs = [&](int mode) {
    double s = 0.0;
    crosec(mode, id1, id2, r1(4), r1(5), r1(6), r1(9), r2(4), r2(5), r2(6), r2(9), s, 0);
    return s;
  };
  double ref = cs(1);
  if (IELAS == 0) ref = ref - cs(0) - cs(2);
  if (ref <= 0.0) return false;
  return rndmd(0) <= sigch / ref;
}

// cos theta of the produced meson: the forward exponential with the pion's
// slope, its argument capped at 30.
double forward_angle(double t) {
  double j = 3.5344f * t * (t + kPion) /
             (1.88f * (t + kPion) + kPion * kPion + 0.8836f) * bhn(t, kPion);
  if (j > 30.0) j = 30.0;
  return fwdexp(j);
}

bool pion_code(int id) { return id == 120 || id == -120 || id == 110; }
bool nucleon_code(int id) { return id == 1120 || id == 1220; }

// The A form of the nucleon-nucleon channels with its first parameter a.
double form_a(double a, double x) { return far(a, 0.709, 3.432, -0.564, x); }
double form_b(double x) { return far(0.565, 1.129, 0.662, -1.539, x); }
double form_c(double x) { return far(0.183, 1.375, 0.13, -1.213, x); }
double form_d(double x) { return far(0.098, 1.221, 0.15, -1.073, x); }
double form_e(double x) { return far(0.112, 0.873, 0.457, -1.724, x); }

// The channels of a kind (at most three, 0 ending the list).
using Channels = int[3];
// Kind rows: K+, K0, Lambda, Sigma+, Sigma-, Sigma0.
// Pion-nucleon pairs by pion charge -1..1 and nucleon charge 0..1.
constexpr Channels kPiN[6][3][2] = {
    {{{}, {21}}, {{27}, {23, 25}}, {{17, 18}, {15}}},
    {{{22}, {19, 20}}, {{28, 26}, {24}}, {{16}, {}}},
    {{{}, {19}}, {{26}, {23}}, {{18}, {}}},
    {{{}, {}}, {{}, {24}}, {{16}, {15}}},
    {{{22}, {21}}, {{27}, {}}, {{}, {}}},
    {{{}, {20}}, {{28}, {25}}, {{17}, {}}},
};
// Nucleon-nucleon pairs by charge sum 0..2.
constexpr Channels kNN[6][3] = {
    {{13}, {2, 9, 11}, {1, 5, 7}},
    {{4, 14, 12}, {3, 8, 10}, {6}},
    {{4}, {2, 3}, {1}},
    {{}, {8}, {5, 6}},
    {{13, 14}, {11}, {}},
    {{12}, {9, 10}, {7}},
};

}  // namespace

double far(const double& a, const double& b, const double& c, const double& d, const double& x) {
  if (x <= 0.0) return 0.0;
  return a * std::pow(x, b) * std::pow(c * c + x * x, d);
}

double spinet(const double& t) {
  const double e = t + kPion + kNucleon;
  const double w = std::sqrt(e * e - t * (t + 0.28f));
  if (w <= 1.489) return 0.0;
  return far(0.485, 0.643, 0.039, -0.649, w - 1.489);
}

double sig(const double& t, const int& ch) {
  const double x1 = t - 1.579f, x2 = t - 1.78f, x3 = t - 0.888f, x4 = t - 0.759f;
  switch (ch) {
    case 2:
    case 3:
      return 5.0 * form_a(0.132, x1);
    case 4:
      return form_a(0.132, x1);
    case 5:
    case 13:
    case 14:
      return form_a(0.144, x2);
    case 6:
      return form_a(0.062, x2);
    case 7:
    case 12:
      return form_a(0.058, x2);
    case 8:
      return form_a(0.144, x2) / 3.0 - 2.0 * form_a(0.058, x2) + 4.0 * form_a(0.062, x2);
    case 9:
    case 10:
      return 4.0 / 3.0 * form_a(0.144, x2) - 7.0 * form_a(0.058, x2) + 6.0 * form_a(0.062, x2);
    case 11:
      return 9.0 * form_a(0.144, x2) - 8.0 * form_a(0.058, x2) + 9.0 * form_a(0.062, x2);
    case 15:
    case 22:
      return form_b(x3);
    case 16:
    case 21:
      return form_e(x3);
    case 17:
    case 20:
    case 27:
      return form_d(x3);
    case 18:
    case 19:
      return form_c(x4);
    case 23:
    case 26:
      return form_c(x4) / 2.0;
    case 24:
      return 2.0 / 3.0 * (form_e(x3) + form_b(x3) / 3.0 - form_d(x3) / 2.0);
    case 25:
    case 28:
      return (form_e(x3) + form_b(x3) - form_d(x3)) / 2.0;
    default:
      return form_a(0.132, x1);
  }
}

double sst(const int& b1, const int& b2, const int& q1, const int& q2, const int& kind,
           const double& t, const int& mode) {
  if (kind == 7) return 0.0;
  const int row = kind >= 2 && kind <= 6 ? kind - 1 : 0;
  const int* list = nullptr;
  if (b1 + b2 == 1) {
    if (q1 >= -1 && q1 <= 1 && q2 >= 0 && q2 <= 1) list = kPiN[row][q1 + 1][q2];
  } else {
    const int q = q1 + q2;
    if (q >= 0 && q <= 2) list = kNN[row][q];
  }
  if (!list) return 0.0;
  double v[3] = {0.0, 0.0, 0.0}, sum = 0.0;
  int n = 0;
  while (n < 3 && list[n] != 0) {
    v[n] = sig(t, list[n]);
    sum += v[n];
    ++n;
  }
  if (mode != 1 || n <= 1) return sum;
  const double x = sum * rndmd(0);
  if (x <= v[0]) return v[0];
  if (n == 2 || x <= v[0] + v[1]) return v[1];
  return v[2];
}

void pineta(const int& id1, const int& id2, const double* vp, const double& sqrts, CRec r1,
            CIrec i1, CRec r2, CIrec i2, const int& m, int& np, int& flag) {
  flag = 0;
  if (!pion_code(id1) || !nucleon_code(id2)) return;
  const int q = i1(1) + i2(1);
  // pi+ p and pi- n cannot make eta N.
  if (q == 2 || q == -1) return;
  // No room for the two products: the pair goes on to the other channels.
  if (m + 3 > kMemagt) return;
  const double m1 = r1(9), m2 = r2(9);
  const double t = (sqrts * sqrts - (m1 + m2) * (m1 + m2)) / (2.0 * m2);
  const double sigeta = spinet(t);
  if (sigeta <= 1e-10) return;
  if (!happens(id1, id2, r1, r2, sigeta)) return;
  const double ct = forward_angle(t);
  const double phi = kTwoPiF * rndmd(0);
  double pa[3], pb[3];
  abel(r1, vp, sqrts, pa, pb, ct, phi, kEta, kNucleon);
  store_product(m + 3, pa, kEta, 0, 0, 0, idintg(1000.0 * taun(8)));
  store_product(m + 1, pb, kNucleon, q, 0, 1, 0);
  flag = 1;
  np = 2;
}

void pinsex(const int& id1, const int& id2, const double* vp, const double& sqrts, CRec r1,
            CIrec i1, CRec r2, CIrec i2, const int& m, int& np, int& flag) {
  flag = 0;
  SIGSPR = 0.0;
  const int q1 = i1(1), q2 = i2(1), q = q1 + q2;
  if (i1(4) + i2(4) != 1 || i1(3) != 0 || i2(3) != 0 || q < 0 || q > 2) return;
  if (m + 3 > kMemagt) return;
  const double sum = kPion + kNucleon;
  const double t = (sqrts * sqrts - sum * sum) * 0.5f / kNucleon;
  if (t <= 0.759f) return;
  const double sp = sst(0, 1, q1, q2, 4, t, 0);
  const double sm = sst(0, 1, q1, q2, 5, t, 0);
  const double s0 = sst(0, 1, q1, q2, 6, t, 0);
  const double sl = sst(0, 1, q1, q2, 3, t, 0);
  const double sy = sp + sm + s0 + sl;
  if (sy <= 1e-10) return;
  SIGSPR = sy;
  if (!happens(id1, id2, r1, r2, sy)) return;
  // The hyperon, its charge, mass and threshold.
  const double r = rndmd(0);
  int qy;
  double my, thr;
  if (r <= sl / sy) {
    qy = 0;
    my = 1.116f;
    thr = 1.611f;
  } else {
    qy = r <= (s0 + sl) / sy ? 0 : r <= (s0 + sl + sm) / sy ? -1 : 1;
    my = 1.189f;
    thr = 1.684f;
  }
  if (sqrts <= thr) return;
  // With a baryon resonance in the pair the kaon is a K*(892) when it can be.
  double mk = 0.494f;
  if ((r2(9) > 1.0 || r1(9) > 1.0) && !(0.896f + my + 0.001f >= sqrts)) mk = 0.896f;
  const double ct = forward_angle(t);
  const double phi = kTwoPiF * rndmd(0);
  double pa[3], pb[3];
  abel(r1, vp, sqrts, pa, pb, ct, phi, mk, my);
  const int life = mk > 0.5 ? idintg(1000.0 * taun(12)) : 0;
  store_product(m + 3, pa, mk, q - qy, 1, 0, life);
  store_product(m + 1, pb, my, qy, -1, 1, 0);
  flag = 1;
  np = 2;
}

void strex(const int& s1, CIrec i1, CIrec i2, double& ma, double& mb, int& sa, int& sb, int& qa,
           int& qb) {
  const int q1 = i1(1), q2 = i2(1), q = q1 + q2;
  // The antikaon-nucleon exchange; the pion-hyperon final states.
  auto antikaon = [&] {
    sa = s1;
    sb = 0;
    ma = 0.492f;
    mb = kNucleon;
  };
  auto hyperon = [&](bool lambda, int qpi) {
    sa = 0;
    sb = -1;
    ma = kPion;
    mb = lambda ? 1.116f : 1.189f;
    qa = qpi;
    qb = q - qpi;
  };
  if (s1 >= 0) {
    qa = 1 - q1;
    qb = q - qa;
    sa = s1;
    sb = 0;
    ma = 0.492f;
    mb = kNucleon;
    return;
  }
  if (q == 0) {
    const int k = idintg(5.0 * rndmd(0));
    if (k <= 3) {
      static constexpr int qpi[4] = {0, 0, -1, 1};
      hyperon(k == 0, qpi[k]);
      return;
    }
    antikaon();
    if (q1 == 0) {
      qa = -1;
      qb = q2 + 1;
    } else if (q1 == -1) {
      qa = 0;
      qb = q2 - 1;
    } else {
      qb = q - qa;
    }
    return;
  }
  const int k = idintg(4.0 * rndmd(0));
  // For K- n (q = -1) and anti-K0 p (q = 1) every final state has physical
  // charges: the pion carries the charge with a Lambda or Sigma0, a pi0 goes
  // with a charged Sigma, and the antikaon-nucleon pair is K- n or anti-K0 p.
  const bool unit = q == 1 || q == -1;
  switch (k) {
    case 0:
      hyperon(true, unit ? q : 1);
      return;
    case 1:
      hyperon(false, 0);
      return;
    case 2:
      hyperon(false, unit ? q : 1);
      return;
    default:
      antikaon();
      qa = unit && q == 1 ? 0 : -1;
      qb = q - qa;
      return;
  }
}

}  // namespace kv
