#include "stragldp/moliere.h"

#include <cmath>
#include <numbers>

#include "control/projectile.h"
#include "random/ranshi.h"
#include "stragldp/stragl.h"

namespace kv {

namespace {

// F1 and F2 of the grid points (F0 = 1 - exp(-angle^2) is computed).
constexpr float kAngle[40] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f,
                              1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f,
                              2.0f, 2.2f, 2.4f, 2.6f, 2.8f, 3.0f, 3.2f, 3.4f, 3.6f, 3.8f,
                              4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f};
constexpr float kF1[40] = {
    0.0f,        0.00414985f, 0.0154894f,  0.0310312f,  0.0464438f,   0.0569008f,  0.0580763f,
    0.0468264f,  0.0217924f,  -0.0163419f, -0.0651205f, -0.120503f,   -0.178272f,  -0.23358f,
    -0.282442f,  -0.321901f,  -0.350115f,  -0.366534f,  -0.371831f,   -0.367378f,  -0.354994f,
    -0.314803f,  -0.266539f,  -0.220551f,  -0.181546f,  -0.150427f,   -0.126404f,  -0.10783f,
    -0.0933106f, -0.0817375f, -0.0723389f, -0.043665f,  -0.02947f,    -0.021294f,  -0.0161406f,
    -0.0126604f, -0.0102042f, -0.00840465f, -0.00704261f, -0.00598886f};
constexpr float kF2[40] = {
    0.0f,         0.01215f,     0.0454999f,   0.0913f,      0.1373f,      0.1714f,
    0.1839f,      0.1703f,      0.1322f,      0.0763f,      0.01265f,     -0.04735f,
    -0.0936f,     -0.11975f,    -0.12345f,    -0.1063f,     -0.07328f,    -0.03124f,
    0.012845f,    0.05288f,     0.08441f,     0.11471f,     0.1062f,      0.076583f,
    0.04358f,     0.017395f,    0.000695001f, -0.008095f,   -0.0117355f,  -0.0125449f,
    -0.012028f,   -0.0068653f,  -0.00385275f, -0.00231115f, -0.00147056f, -0.00098248f,
    -0.00068244f, -0.000489715f, -0.00036119f, -0.000272582f};

MolTab make_moltab() {
  MolTab t;
  for (int k = 0; k <= 39; ++k) {
    t(1, k) = kAngle[k];
    t(2, k) = 1.0f - std::exp(-kAngle[k] * kAngle[k]);
    t(3, k) = kF1[k];
    t(4, k) = kF2[k];
  }
  return t;
}

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

const MolTab moltab = make_moltab();

namespace {

// The rows of moltab side by side, for the sampling.
struct Rows {
  float angle[40], f0[40], f1[40], f2[40];
  float sq[40];  // angle squared
};
Rows make_rows() {
  Rows r;
  for (int k = 0; k <= 39; ++k) {
    r.angle[k] = moltab(1, k);
    r.f0[k] = moltab(2, k);
    r.f1[k] = moltab(3, k);
    r.f2[k] = moltab(4, k);
    r.sq[k] = r.angle[k] * r.angle[k];
  }
  return r;
}
const Rows kRows = make_rows();

// Where the cumulative distribution F0 + F1/B + F2/B^2 rises from grid point
// to grid point: for B in [bmin, bmax] the smallest step of the exact sums is
// 1.05e-5, far above the rounding of the single-precision sums (below 4e-7).
// guess[b] is the first point at or above (b + 1/2)/kBuckets at B = 12, a
// start for the search.
struct Rising {
  static constexpr int kBuckets = 256;
  float bmin = 2.0f, bmax = 100.0f;
  int guess[kBuckets + 1];
};
Rising make_rising() {
  Rising r;
  const float rb = 1.0f / 12.0f;
  for (int b = 0; b <= Rising::kBuckets; ++b) {
    const float u = (static_cast<float>(b) + 0.5f) / Rising::kBuckets;
    int k = 1;
    while (k < 39 && kRows.f0[k] + kRows.f1[k] * rb + kRows.f2[k] * rb * rb < u) ++k;
    r.guess[b] = k;
  }
  return r;
}
const Rising kRising = make_rising();

// The parts of ln omega that stay the same over a step (see moliere with
// lg10), for the radiation length x0 they were formed with.
struct LogOmega {
  bool valid = false;
  double x0 = 0;
  double base = 0;  // ln(omfac z^2 X0) + s2/S1
  int nel = 0;
  double w[kMaxElem];    // zmol_j / S1
  double gz2[kMaxElem];  // gfac Z_j^2
};
LogOmega log_omega_c;

constexpr double kLn10 = std::numbers::ln10;

}  // namespace

void initmol(const int& med) {
  MolPar& m = molpar;
  m.nel = medcom.nelemd(2, med);
  double sum = 0;
  for (int j = 1; j <= m.nel; ++j) {
    m.ac(j) = medcom.elmix(kElZ, j, med);
    m.amol(j) = medcom.elmix(kElA, j, med);
    m.wmat(j) = static_cast<double>(medcom.elmix(kElConc, j, med)) * m.amol(j);
    sum += m.wmat(j);
  }
  // The parts of the screening sums that do not depend on the energy.
  m.s1 = 0;
  m.s2 = 0;
  for (int j = 1; j <= m.nel; ++j) {
    m.wmat(j) /= sum;
    const double z = m.ac(j);
    m.zmol(j) = m.wmat(j) / m.amol(j) * z * (z + 1.0);
    m.s1 += m.zmol(j);
    m.s2 -= m.zmol(j) * 0.66666 * std::log(z);
  }
  // The density of the step's start point: the medium's nominal density
  // outside CT zones, the voxel's density inside them.
  m.rho = strpar.rho;
  m.z2 = strpar.z * strpar.z;
  // Factors of every sub-step's sums that stay the same over the step.
  m.chcfac = 0.39612 * std::sqrt(m.s1 * m.rho);
  m.omfac = 6702.33 * m.s1 * m.rho;
  m.gfac = 1.778595e-4 * m.z2;
  LogOmega& c = log_omega_c;
  c.x0 = strpar.X0;
  c.nel = m.nel;
  c.base = std::log(m.omfac * m.z2 * c.x0) + m.s2 / m.s1;
  for (int j = 1; j <= m.nel; ++j) {
    c.w[j - 1] = m.zmol(j) / m.s1;
    c.gz2[j - 1] = m.gfac * m.ac(j) * m.ac(j);
  }
  c.valid = true;
}

namespace {

// gmol4 when nothing exceptional happens: no inverse difference vanishes, so
// the four points are taken in their order. The same operations in the same
// order as gmol4; false when an exceptional case turns up (then gmol4 itself
// is to be called).
bool gmol4_plain(float& y, float u, const float (&ys)[4], const float (&x)[4], float tol, int& flag) {
  constexpr float kBig = 1e36f;
  auto vanishes = [](float d, float phi) { return std::fabs(d) <= 1e-6f * std::fabs(phi); };
  // Adds the point with coefficient an at abscissa xp of the previous one;
  // true when the estimate settles.
  float p0 = 1.0f, q0 = 0.0f, p1 = ys[0], q1 = 1.0f;
  float est = ys[0];
  auto add = [&](float an, float xp) {
    const float w = u - xp;
    const float p2 = an * p1 + w * p0;
    const float q2 = an * q1 + w * q0;
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    const float next = q1 != 0.0f ? p1 / q1 : kBig;
    const bool settled = std::fabs(next - est) <= tol;
    est = next;
    return settled;
  };
  float a[4];  // coefficients of the continued fraction
  a[0] = ys[0];
#pragma GCC unroll 3
  for (int n = 1; n < 4; ++n) {
    // Inverse differences of point n against the points before it.
    float phi = ys[n];
#pragma GCC unroll 3
    for (int j = 0; j < n; ++j) {
      const float d = phi - a[j];
      if (vanishes(d, phi)) return false;
      phi = (x[n] - x[j]) / d;
    }
    a[n] = phi;
    if (add(a[n], x[n - 1])) {
      y = est;
      flag = 0;
      return true;
    }
  }
  y = est;
  flag = 1;
  return true;
}

// The part of gmolie's sampling that draws nothing: B for b = ln omega and
// the characteristic angle (from molpar's words). none: cos theta is 1.
MolAngle angle_setup(const float b, const double& beta2) {
  MolAngle a;
  if (!(b > 1.0816f)) return a;
  // B - ln B = b by Newton's method.
  float bb = std::log(b) + b;
  bool settled = false;
  for (int it = 0; it < 20; ++it) {
    const float d = (bb - std::log(bb) - b) / (1.0f - 1.0f / bb);
    bb = std::max(bb - d, b);
    if (std::fabs(d) < 1e-4f) {
      settled = true;
      break;
    }
  }
  if (!settled) return a;
  a.none = false;
  a.bb = bb;
  a.chic = static_cast<float>(molpar.chcfac * std::sqrt(molpar.z2ds) / (beta2 * molpar.W));
  a.rb = 1.0f / bb;
  return a;
}

// The sampling of gmolie after angle_setup; without `out` only cos theta is
// formed (the azimuth is drawn all the same).
float angle_draw(const MolAngle& a, Arr<"out", double, 3>* out) {
  if (a.none) return 1.0f;
  const float bb = a.bb, chic = a.chic, rb = a.rb;

  // Cumulative distribution at grid point k.
  auto cum = [&](int k) { return kRows.f0[k] + kRows.f1[k] * rb + kRows.f2[k] * rb * rb; };
  // For B in [2, 100] it rises from point to point (kRising), so the first
  // point at or above r1 is found from a guess by the points around it;
  // otherwise the whole table is formed and searched from the start.
  const bool rising = bb >= kRising.bmin && bb <= kRising.bmax;
  float f[40];
  if (!rising)
    for (int k = 0; k < 40; ++k) f[k] = cum(k);

  for (;;) {
    float r[3];
    ran(r, 3);
    int k = 1;
    if (rising) {
      k = kRising.guess[static_cast<int>(r[1] * kRising.kBuckets)];
      if (cum(k) < r[1]) {
        do ++k;
        while (k <= 39 && cum(k) < r[1]);
      } else {
        while (k > 1 && cum(k - 1) >= r[1]) --k;
      }
      // 39: only the last point is at or above r1; 40: none is.
    } else {
      while (k <= 38 && f[k] < r[1]) ++k;
      if (k == 39 && !(r[1] <= f[39])) k = 40;
    }
    int j0;
    if (k <= 38) {
      j0 = k < 2 ? 0 : k - 2;
    } else if (k == 39) {
      j0 = 36;
    } else {
      continue;
    }
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
      xs[i] = rising ? cum(j0 + i) : f[j0 + i];
      ys[i] = kRows.sq[j0 + i];
    }
    float th2;
    int flag;
    const float tol = 0.02f * ys[2];
    if (!gmol4_plain(th2, r[1], ys, xs, tol, flag)) gmol4(th2, r[1], ys, xs, tol, flag);
    const float theta = std::sqrt(th2 * bb) * chic;
    // Also refuses a negative interpolated square (theta NaN).
    if (!(theta <= kPi)) continue;
    const float st = std::sin(theta);
    if (r[2] * theta > st) continue;
    if (out) {
      const float phi = 2.0f * kPi * r[0];
      (*out)(1) = st * std::cos(phi);
      (*out)(2) = st * std::sin(phi);
    }
    return std::cos(theta);
  }
}

// The reduced logarithm of the number of collisions, float(ln omega), with
// omega formed as moliere forms it.
float log_omega(const MolPar& m, const double& ds, const double& beta2) {
  const double g = m.gfac / beta2;
  // initmol has filled (and bounds-checked) elements 1..nel.
  const double* zm = &m.zmol(1);
  const double* z = &m.ac(1);
  double s3 = 0;
  for (int j = 0; j < m.nel; ++j) s3 += zm[j] * std::log(1.0 + g * z[j] * z[j]);
  const double omega = m.omfac * std::exp((m.s2 - s3) / m.s1) * m.z2 * ds / beta2;
  return static_cast<float>(std::log(omega));
}

// The particle's total energy (into molpar.W) and beta^2 at kinetic energy
// e, as moliere forms them.
double moliere_beta2(MolPar& m, const double& e) {
  const double tt = nucleons(strpar.JPART) * e;
  m.W = strpar.M + tt;
  return tt * (2.0 * strpar.M + tt) / (m.W * m.W);
}

}  // namespace

void moliere(const double& e, const double& ds, double& ct) {
  MolPar& m = molpar;
  const double beta2 = moliere_beta2(m, e);
  const float b = log_omega(m, ds, beta2);
  m.z2ds = m.z2 * ds;
  ct = angle_draw(angle_setup(b, beta2), nullptr);
}

float moliere_draw(const MolAngle& a) { return angle_draw(a, nullptr); }

MolAngle moliere_setup(const double& e, const double& ds, const double& lg10) {
  MolPar& m = molpar;
  const double beta2 = moliere_beta2(m, e);
  // ln omega = ln(omfac z^2 X0) + s2/S1 + ln 10 lg10 - sum_j zmol_j/S1
  // ln(beta^2 + gfac Z_j^2): beta^2 cancels, and no exponential is needed.
  // This differs from the logarithm of the direct form by its roundings
  // only, far below kTol (below 2e-14 over random media, charges, energies
  // and paths), so where the whole band of kTol around it falls on one
  // single-precision number, that is the direct form's float too; elsewhere
  // (a few sub-steps in 10^3) the direct form is taken. Only where every
  // word of the direct form is a normal number (beta^2 and omega far from
  // the ends of the doubles), so that its roundings stay that small.
  constexpr double kTol = 1e-10;
  const LogOmega& c = log_omega_c;
  float b;
  bool known = false;
  if (c.valid && c.x0 == strpar.X0 && beta2 >= 1e-30 && beta2 <= 1.0) {
    double sum = 0;
    for (int j = 0; j < c.nel; ++j) sum += c.w[j] * std::log(beta2 + c.gz2[j]);
    const double lb = c.base + kLn10 * lg10 - sum;
    b = static_cast<float>(lb - kTol);
    known = std::fabs(lb) < 600.0 && b == static_cast<float>(lb + kTol);
  }
  if (!known) b = log_omega(m, ds, beta2);
  m.z2ds = m.z2 * ds;
  return angle_setup(b, beta2);
}

void gmolie(const double& omega, const double& beta2, Arr<"out", double, 3>& out) {
  out(1) = 0.0;
  out(2) = 0.0;
  out(3) = angle_draw(angle_setup(static_cast<float>(std::log(omega)), beta2), &out);
}

void gmol4(float& y, const float& u, const float (&ys)[4], const float (&xs)[4], const float& tol,
           int& flag) {
  constexpr float kBig = 1e36f;
  float x[4], v[4];  // points in the order taken; v the ordinates, then inverse differences
  for (int i = 0; i < 4; ++i) {
    x[i] = xs[i];
    v[i] = ys[i];
  }
  float a[4];  // coefficients of the continued fraction
  a[0] = v[0];
  // Numerators and denominators of the last two convergents.
  float p0 = 1.0f, q0 = 0.0f, p1 = a[0], q1 = 1.0f;
  float est = a[0];
  int n = 1;      // points taken
  int avail = 4;  // points still available
  while (n < 4) {
    if (n >= avail) {
      y = est;
      flag = 0;
      return;
    }
    // Inverse differences of the candidate point against the points taken.
    float phi = v[n];
    bool take = true;
    for (int j = 0; j < n; ++j) {
      const float d = phi - a[j];
      if (std::fabs(d) <= 1e-6f * std::fabs(phi)) {
        if (x[n] == x[j]) {
          y = est;
          flag = 2;
          return;
        }
        if (j < n - 1) {
          phi = kBig;
          continue;
        }
        take = false;
        break;
      }
      phi = (x[n] - x[j]) / d;
    }
    if (!take) {
      // The last difference vanishes: a later point takes this one's place.
      for (int i = n; i < avail - 1; ++i) {
        x[i] = x[i + 1];
        v[i] = v[i + 1];
      }
      --avail;
      continue;
    }
    a[n] = phi;
    const float w = u - x[n - 1];
    const float p2 = a[n] * p1 + w * p0;
    const float q2 = a[n] * q1 + w * q0;
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    const float next = q1 != 0.0f ? p1 / q1 : kBig;
    ++n;
    if (std::fabs(next - est) <= tol) {
      y = next;
      flag = 0;
      return;
    }
    est = next;
  }
  y = est;
  flag = 1;
}

}  // namespace kv
