#include "nexum08/deexcitation/preco_parts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "nexum08/deexcitation/deex_shell.h"
#include "random/ranshi.h"

namespace kv {

namespace {

// The stage's own shell corrections: those of the mass formula of the
// evaporation models but for S(Z = 128).
constexpr std::array<float, 130> kT1yPreco = [] {
  std::array<float, 130> t = kT1y;
  t[127] = -9.25f;
  return t;
}();

// k and C of the proton and of the alpha over Z = 10, 20, 30, 50, 70.
constexpr float kZgrid[5] = {10.f, 20.f, 30.f, 50.f, 70.f};
constexpr float kKp[5] = {0.42f, 0.58f, 0.68f, 0.77f, 0.80f};
constexpr float kCp[5] = {0.50f, 0.28f, 0.20f, 0.15f, 0.10f};
constexpr float kKa[5] = {0.68f, 0.82f, 0.91f, 0.97f, 0.98f};
constexpr float kCa[5] = {0.10f, 0.10f, 0.10f, 0.08f, 0.06f};

// The parabola through points i, i + 1, i + 2 (0-based), at z.
float parabola3(float z, const float (&e)[5], const float (&y)[5], int i) {
  const float x1 = e[i], x2 = e[i + 1], x3 = e[i + 2];
  return y[i] * (z - x2) * (z - x3) / ((x1 - x2) * (x1 - x3)) + y[i + 1] * (z - x1) * (z - x3) / ((x2 - x1) * (x2 - x3)) +
         y[i + 2] * (z - x1) * (z - x2) / ((x3 - x1) * (x3 - x2));
}

// The maximum of (bj + e)^k (e - vj) (c - e)^a over (-bj, c), for a cluster
// with -bj > vj: where (k/(e + bj) + 1/(e - vj)) - a/(c - e), which falls
// from +inf to -inf, changes sign; by bisection.
float cluster_mode(float bj, float vj, float c, float k, float a) {
  float lo = -bj, hi = c;
  for (int it = 0; it < 60; ++it) {
    const float mid = 0.5f * (lo + hi);
    if (!(mid > lo && mid < hi)) break;
    if (k / (mid + bj) + 1.f / (mid - vj) > a / (c - mid))
      lo = mid;
    else
      hi = mid;
  }
  return 0.5f * (lo + hi);
}

}  // namespace

float predel(float A, float Z) {
  const float I = A - 2.f * Z;
  const float a13 = std::pow(A, 0.33333f), a23 = std::pow(A, 0.66667f), a43 = std::pow(A, 1.33333f);
  const float ia = I / A;
  const float s = 1.f - 0.62025f / a23;
  const float vol = 8.367f * A - (0.783f * Z + 17.0354f * A) + 31.4506f * (I * I) / A;
  const float surf = (25.8357f - 44.2355f * (ia * ia)) * (s * s) * a23;
  const float coul = 0.779f * Z * (Z - 1.f) / a13 * (1.f - 1.5849f / a23 + 1.2273f / A + 1.5772f / a43);
  const float exch =
      -0.4323f * std::pow(Z, 1.33333f) / a13 * (1.f - 0.57811f / a13 - 0.14518f / a23 + 0.49597f / A);
  const int iz = static_cast<int>(Z), in = static_cast<int>(A) - iz;
  const float shell = iz >= 1 && iz <= 130 && in >= 1 && in <= 200 ? kT1yPreco[iz - 1] + kT2xy[in - 1] : 0.f;
  return vol + surf + coul + exch + shell;
}

float subev(float z, const float (&e)[5], const float (&y)[5]) {
  if (z > e[4]) return y[4];
  if (z <= e[0]) return parabola3(z, e, y, 0);
  if (z >= e[3]) return parabola3(z, e, y, 2);
  int i = 1;  // the first point with z below it, 0-based
  while (!(z < e[i])) ++i;
  return parabola3(z, e, y, i - 1);
}

void vhelp(PrecoNuc& s) {
  const float kp = subev(s.Z, kZgrid, kKp), cp = subev(s.Z, kZgrid, kCp);
  const float ka = subev(s.Z, kZgrid, kKa), ca = subev(s.Z, kZgrid, kCa);
  s.vk = array_of<Arr<"vk", float, 6>>({0.f, kp, kp + 0.06f, kp + 0.12f, ka - 0.06f, ka});
  s.cj = array_of<Arr<"cj", float, 6>>({0.f, cp, cp / 2.f, cp / 3.f, 4.f * ca / 3.f, ca});
}

float precol(const PrecoNuc& s, int j) {
  if (j == 1) return 0.f;
  const float v = 1.44f / s.r0 * s.vk(j) * kPrecoZj(j) * s.zfj(j) /
                  (std::pow(kPrecoAj(j), 0.33333f) + std::pow(s.afj(j), 0.33333f)) *
                  (1.f - s.U / (81.f * s.A * s.a1));
  return std::max(0.f, v);
}

void gbeta(float A, Arr<"gb", float, 6>& gb) {
  gb = array_of<Arr<"gb", float, 6>>({1.f, 1.f, 16.f / A, 243.f / (A * A), 243.f / (A * A), 4096.f / (A * A * A)});
}

void preco_nucleus(PrecoNuc& s) {
  const float M = predel(s.A, s.Z);
  vhelp(s);
  s.g = 0.595f * s.a1;
  for (int j = 1; j <= kPrecoEjectiles; ++j) {
    const float aj = kPrecoAj(j);
    s.afj(j) = s.A - aj;
    s.zfj(j) = s.Z - kPrecoZj(j);
    s.vj(j) = precol(s, j);
    s.bj(j) = predel(s.afj(j), s.zfj(j)) - M + kPrecoDmj(j);
    s.rj(j) = (s.U - s.bj(j)) / (1.f + aj / s.A) - s.vj(j);
  }
  s.alpha = 0.76f + 2.2f / std::pow(s.afj(1), 0.33333f);
  s.beta = (2.12f / std::pow(s.afj(1), 0.666667f) - 0.05f) / s.alpha;
}

void preco_step(PrecoNuc& s, float p, float h) {
  s.p = p;
  s.h = h;
  const float N = p + h;
  s.N = N;
  s.r0j(1) = p * (N - 1.f);
  s.r0j(2) = s.r0j(1);
  s.r0j(3) = s.r0j(1) * (p - 1.f) * (N - 2.f) / 2.f;
  s.r0j(4) = s.r0j(3) * (p - 2.f) * (N - 3.f) / 6.f;
  s.r0j(5) = s.r0j(4);
  s.r0j(6) = s.r0j(4) * (p - 3.f) * (N - 4.f) / 12.f;
  gbeta(s.A, s.gb);
  s.xlim = std::pow(10.f, -30.f / N);
  const float nn = 30.f / (30.f / N);
  s.en2 = nn - 2.f;
  // The leading factors of wbe, multiplied in its order.
  for (int j = 1; j <= 2; ++j) {
    const float f = j == 1 ? s.alpha : 1.f + s.cj(2);
    s.wpre(j) = 2.34e-4f * (s.r0 * s.r0) * std::pow(s.afj(j), 0.66667f) * f * s.r0j(j);
    s.wden(j) = s.afj(j) * s.g * s.U;
  }
  for (int j = 3; j <= kPrecoEjectiles; ++j) {
    const float aj = kPrecoAj(j);
    s.ena(j) = nn - aj - 1.f;
    s.wpre(j) = 0.104f * s.gb(j) * (1.f + s.cj(j)) * s.r0j(j);
    s.wden(j) = std::sqrt(aj * s.U) * s.r0 * std::pow(s.afj(j), 0.333333f);
  }
}

void trans(float p, float h, float g, float U, float A, float& lplus, float& lminus, float& lzero) {
  const float N = p + h;
  const float T = U / N + 72.f;
  const float x = 45.f / T;
  const float v = std::sqrt(2.f * T / 940.f);
  const float v2 = v * v;
  const float sig = 0.5f * ((34.1f / v2 - 82.2f / v + 82.2f) + (10.63f / v2 - 29.93f / v + 42.9f));
  float eta = 1.f - 7.f * x / 5.f;
  if (x > 0.5f) eta = eta + 0.4f * x * std::pow(2.f - 1.f / x, 2.5f);
  const float r = 1.f / (4.7f * v) + 1.2f;
  lplus = 0.00332f * sig * eta * std::sqrt(T) / (r * r * r);
  const float G = g * A * U;
  lzero = (4.f * p * h + p * (p + 1.f) + h * (h - 1.f)) * lplus * (N + 1.f) / (G * N);
  lminus = std::max(0.f, p * lplus * h * (N + 1.f) * (N - 2.f) / (G * G));
}

float wbe(const PrecoNuc& s, int j, float eps) {
  const float x = (eps + s.bj(j)) / s.U;
  if (s.xlim > 1.f - x) return 0.f;
  if (j <= 2) {
    const float sj = j == 1 ? eps + s.beta : eps - s.vj(2);
    return s.wpre(j) * sj * std::pow(1.f - x, s.en2) / s.wden(j);
  }
  return s.wpre(j) * ((eps - s.vj(j)) / s.U) * std::pow(std::max(0.f, x), kPrecoAj(j) - 1.5f) *
         std::pow(1.f - x, s.ena(j)) / s.wden(j);
}

float gamagu(const PrecoNuc& s, int j) {
  const float lo = j == 1 ? 0.f : s.vj(j);
  return gu8(lo, s.U - s.bj(j), [&](float e) { return wbe(s, j, e); });
}

float preco_rates(const PrecoNuc& s, float c, PrecoRates& gam) {
  float total = 0.f;
  for (int j = 1; j <= kPrecoEjectiles; ++j) {
    const float aj = kPrecoAj(j);
    const bool closed = s.p - aj + 0.01f <= 0.f || s.p + s.h - aj - 0.01f <= 0.f || c - kPrecoZj(j) + 0.01f <= 0.f ||
                        s.rj(j) <= 0.f;
    gam(j) = closed ? 0.f : gamagu(s, j);
    total = total + gam(j);
  }
  return total;
}

int preco_choose(const PrecoRates& gam, float r) {
  // Closed channels add nothing to the partial sums; skipping them keeps
  // every sum as it is and never lands on one.
  float sum = 0.f;
  int j = 0;
  for (int k = 1; k <= kPrecoEjectiles; ++k) {
    if (!(gam(k) > 0.f)) continue;
    sum = sum + gam(k);
    j = k;
    if (r <= sum) break;
  }
  return j;
}

float tkinm(const PrecoNuc& s, int j) {
  const float aj = kPrecoAj(j);
  const float a = s.N - aj - 1.f;
  const float tmax = s.rj(j), vj = s.vj(j), c = vj + tmax, U = s.U, bj = s.bj(j);
  if (a + 0.1f <= 0.f) return c;
  if (j <= 2) {
    const float t = j == 1 ? s.beta : -vj;
    if (a <= 0.1f) {
      const float r1 = grn(ixseed);
      if (j == 1) return std::sqrt(s.beta * s.beta + (2.f * s.beta * tmax + tmax * tmax) * r1) - s.beta;
      return vj + tmax * std::sqrt(r1);
    }
    // The reference point is the maximum of (e + t)(c - e)^a. For the
    // neutron it can lie below 0, and then the acceptance ratio against it
    // stays minute all over [0, c] when c is small: the maximum over the
    // trials, at 0, takes its place (the accepted energies follow the same
    // law, in far fewer trials).
    float em = (c - t * a) / (1.f + a);
    if (j == 1 && em < 0.f) em = 0.f;
    for (;;) {
      const float r1 = grn(ixseed), r2 = grn(ixseed);
      const float e = vj + tmax * r1;
      if (r2 <= (e + t) / (em + t) * std::pow((c - e) / (c - em), a)) return e;
    }
  }
  // A cluster that is unbound by more than its barrier: trials from |bj| on,
  // where its rate density begins, and none above c. When |bj| is already
  // at or above c no trial can lie in [|bj|, c] and c is taken; when the
  // reference point of the acceptance lies below |bj| (the ratio against it
  // is then undefined) the maximum over the trials takes its place.
  const bool deep = bj <= 0.f && std::fabs(bj) > vj;
  if (deep && std::fabs(bj) >= c) return c;
  const auto trial = [&] { return deep ? std::fabs(bj) + U * grn(ixseed) : vj + tmax * grn(ixseed); };
  if (a <= 0.1f) {
    for (;;) {
      const float e = trial();
      if (e > c) continue;
      const float r2 = grn(ixseed);
      if (r2 <= std::pow((bj + e) / (bj + c), aj - 1.5f) * (e - vj) / (c - vj)) return e;
    }
  }
  const float o = (s.N - 2.5f) * (U - tmax) + (aj - 0.5f) * U;
  float em = (o + std::sqrt(o * o - 4.f * (U - tmax) * (aj - 1.5f) * (s.N - 1.5f) * U)) / (2.f * (s.N - 1.5f)) - U + c;
  if (deep && !(bj + em > 0.f)) em = cluster_mode(bj, vj, c, aj - 1.5f, a);
  const float ylim = std::pow(10.f, -50.f / a);
  for (;;) {
    const float e = trial();
    const float y = (c - e) / (c - em);
    if (y < ylim) continue;
    const float r2 = grn(ixseed);
    if (r2 <= std::pow((bj + e) / (bj + em), aj - 1.5f) * ((e - vj) / (em - vj)) * std::pow(y, a)) return e;
  }
}

void preisa(float& ct, float& st, float& cf, float& sf) {
  ct = 1.f - 2.f * grn(ixseed);
  st = std::sqrt(1.f - ct * ct);
  const float phi = 6.2831855f * grn(ixseed);
  cf = std::cos(phi);
  sf = std::sin(phi);
}

void precin(const float (&beta)[3], const float (&ps)[3], float m, float (&plab)[3], float& Tlab) {
  double b2 = 0, p2 = 0, bp = 0;
  for (int i = 0; i < 3; ++i) {
    b2 += double(beta[i]) * beta[i];
    p2 += double(ps[i]) * ps[i];
    bp += double(beta[i]) * ps[i];
  }
  const double root = std::sqrt(std::fabs(1.0 - b2));
  const double g = root == 0.0 ? 1.0 : 1.0 / root;
  const double md = m;
  const double E = std::sqrt(md * md + p2);
  const double f = g * bp / (1.0 + g) + E;
  for (int i = 0; i < 3; ++i) plab[i] = static_cast<float>(ps[i] + g * beta[i] * f);
  const double t = g * (E + bp) - md;
  Tlab = t > 0.0 ? static_cast<float>(t) : 1e-6f;
}

}  // namespace kv
