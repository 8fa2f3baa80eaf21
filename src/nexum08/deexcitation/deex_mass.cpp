/*
 * Computes masses, shell corrections and fission barriers, with delam choosing the model by
 * nucleon numbers. Light nuclei and those with Z or N above 240 go through dela1, and the barrier
 * is computed by barie1 only above A = 64. For the others lymasm supplies the shell term and
 * barrier, while the mass itself comes from the smooth drop in dela8. The shared lymas carries the
 * shell term and drop barrier from lymasm back to delam, so it must be read right after that call.
 */
#include "nexum08/deexcitation/deex_mass.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/array.h"
#include "common/messages.h"
#include "nexum08/deexcitation/deex_print.h"
#include "nexum08/deexcitation/deex_shell.h"

namespace kv {

namespace {

// Measured mass excesses (MeV) of light nuclei, 1 <= Z <= 10.
struct Light {
  int z, a;
  float dm;
};
constexpr Light kLight[] = {
    {1, 1, 7.289f},   {1, 2, 13.136f},  {1, 3, 14.95f},   {1, 4, 25.92f},   {1, 5, 33.79f},
    {2, 3, 14.931f},  {2, 4, 2.425f},   {2, 5, 28.15f},   {2, 6, 17.593f},  {2, 7, 26.111f},
    {2, 8, 31.599f},  {3, 5, 28.34f},   {3, 6, 14.087f},  {3, 7, 14.908f},  {3, 8, 20.947f},
    {4, 6, 18.375f},  {4, 7, 15.769f},  {4, 8, 4.942f},   {4, 9, 11.348f},  {4, 10, 12.607f},
    {4, 11, 20.176f}, {4, 12, 25.072f}, {5, 9, 12.415f},  {5, 10, 12.052f}, {5, 11, 8.668f},
    {5, 12, 13.37f},  {5, 13, 16.562f}, {5, 14, 24.23f},  {6, 10, 15.702f}, {6, 11, 10.65f},
    {6, 12, 0.f},     {6, 13, 3.125f},  {6, 14, 3.02f},   {7, 13, 5.346f},  {7, 14, 2.864f},
    {7, 15, 0.102f},  {7, 16, 5.683f},  {7, 17, 7.871f},  {7, 18, 13.274f}, {7, 19, 15.79f},
    {8, 14, 8.007f},  {8, 15, 2.863f},  {8, 16, -4.737f}, {8, 17, -0.809f}, {8, 18, -0.783f},
    {8, 19, 3.332f},  {8, 20, 3.799f},  {9, 17, 1.952f},  {9, 18, 0.873f},  {9, 19, -1.486f},
    {9, 20, -0.016f}, {9, 21, -0.046f}, {10, 19, 1.752f}, {10, 20, -7.041f},
};
static_assert(std::size(kLight) == 54);

// The table as a grid by (Z, A); 1001 where it has no entry.
constexpr int kLightA = 21;
// Zero cannot mark a gap, because carbon-12 has mass excess 0 by definition; hence the filling
// with 1001 and the tests against 1000.
constexpr auto kLightGrid = [] {
  std::array<std::array<float, kLightA + 1>, 11> g{};
  for (auto& row : g) row.fill(1001.f);
  for (const Light& l : kLight) g[l.z][l.a] = l.dm;
  return g;
}();

// Barrier factor at x = 0, 0.02, ..., 1.0.
const Arr<"y", float, 51> kXi = [] {
  constexpr float y[51] = {
      0.259f,   0.2552f,  0.2507f,  0.2451f,  0.24f,    0.234f,   0.2285f,  0.222f,   0.216f,   0.21f,
      0.203f,   0.1968f,  0.19f,    0.183f,   0.1758f,  0.16924f, 0.16203f, 0.15478f, 0.1475f,  0.14019f,
      0.13284f, 0.12545f, 0.11801f, 0.11052f, 0.10296f, 0.09535f, 0.08768f, 0.07999f, 0.07229f, 0.0646f,
      0.05695f, 0.04937f, 0.04193f, 0.03476f, 0.02811f, 0.02236f, 0.01762f, 0.01373f, 0.01056f, 0.00798f,
      0.00591f, 0.00425f, 0.00296f, 0.00197f, 0.00123f, 0.00071f, 0.00036f, 0.00015f, 0.00004f, 0.00001f,
      0.f};
  Arr<"y", float, 51> t;
  for (int i = 1; i <= 51; ++i) t(i) = y[i - 1];
  return t;
}();

// Magic numbers M0..M9 of the shell term.
constexpr int kMagic[10] = {0, 2, 8, 14, 28, 50, 82, 126, 184, 258};

// S(Z) and S(N) when both lie in their tables, else 0 and 0.
void shell(int iz, int in, float& sz, float& sn) {
  // The two corrections are used together or not at all: one number outside its table zeroes both.
  sz = sn = 0.f;
  if (iz >= 1 && iz <= 130 && in >= 1 && in <= 200) {
    sz = kT1y[iz - 1];
    sn = kT2xy[in - 1];
  }
}

// +1 for even Z and even N, -1 for odd Z and odd N, 0 otherwise.
float parity(int iz, int in) {
  const bool ez = iz % 2 == 0, en = in % 2 == 0;
  return ez && en ? 1.f : (!ez && !en ? -1.f : 0.f);
}

// M_j^(5/3) and the slopes q_j of the shell function.
struct ShellSlopes {
  float m53[10];
  float q[9];
};
// Each slope is that of the chord of 0.6 x^(5/3) between two neighbouring magic numbers, which
// makes shellf vanish at both of them.
const ShellSlopes& slopes() {
  static const ShellSlopes s = [] {
    ShellSlopes t{};
    for (int j = 0; j < 10; ++j) t.m53[j] = std::pow(static_cast<float>(kMagic[j]), 5.f / 3.f);
    for (int j = 0; j < 9; ++j)
      t.q[j] = 0.6f * (t.m53[j + 1] - t.m53[j]) / static_cast<float>(kMagic[j + 1] - kMagic[j]);
    return t;
  }();
  return s;
}

// Shell function of a nucleon number; which = 1 for N, 2 for Z (named in
// the failure line).
float shellf(int x, int which) {
  if (x > kMagic[9]) [[unlikely]] {
    deex_print("('1FAILURE IN LYMASS - Y(',I1,') EXCEEDS LAST MAGIC NO.')", {which});
    kv_exit(70);
  }
  // The check above guarantees that this search ends. For x = 20 it stops at 28, so j = 3 and the
  // shell runs from 14 to 28; the result is about 5.9. A magic number itself belongs to the shell
  // below it and gives 0 up to rounding.
  int k = 1;
  while (x > kMagic[k]) ++k;
  const int j = k - 1;
  const ShellSlopes& s = slopes();
  const float fx = static_cast<float>(x);
  return s.q[j] * (fx - static_cast<float>(kMagic[j])) - 0.6f * (std::pow(fx, 5.f / 3.f) - s.m53[j]);
}

float expg(float t) { return t < 30.f ? std::exp(-t) : 1e-20f; }

}  // namespace

float dmld(float A, float Z) {
  const float a = std::pow(A, 1.f / 3.f);
  const float a2 = a * a;
  // The relative neutron excess weakens both the volume and the surface coefficient. For A = 100,
  // Z = 40 it is 0.2, and the volume term drops from 17.04 to 15.78 per nucleon. Pairing and shell
  // effects are absent here, so the result is smooth in A and Z.
  const float i = (A - 2.f * Z) / A;
  const float i2 = i * i;
  const float z43 = std::pow(Z, 4.f / 3.f);
  const float s = 1.f - 0.62025f / a2;
  return 8.071f * A - 0.783f * Z - (17.0354f - 31.4506f * i2) * A + (25.8357f - 44.2355f * i2) * (s * s) * a2 +
         0.779f * Z * (Z - 1.f) / a * (1.f - 1.5849f / a2 + 1.2273f / A + 1.5772f / (a2 * a2)) -
         0.4323f * z43 / a * (1.f - 0.57811f / a - 0.14518f / a2 + 0.49597f / A);
}

void dela8(const float& A, const float& Z, float& dm, float& w) {
  w = 0.f;
  const int ia = static_cast<int>(A + 0.5f), iz = static_cast<int>(Z + 0.5f), in = ia - iz;
  dm = ia <= 1 || iz <= 0 || in <= 0 ? 1001.f : dmld(A, Z);
}

void dela1(const float& A, const float& Z, float& dm, float& dw) {
  const int ia = static_cast<int>(A + 0.5f), iz = static_cast<int>(Z + 0.5f), in = ia - iz;
  dm = 1001.f;
  if (iz == 0) {
    dm = 8.071f * static_cast<float>(in);
    dw = 0.f;
    return;
  }
  // Protons alone count 7.289 each. Up to Z = 10 the code goes on, so that a table entry can still
  // replace the sum.
  if (in == 0) {
    dm = 7.289f * static_cast<float>(iz);
    if (iz > 10) {
      dw = 0.f;
      return;
    }
  }
  if (iz <= 10 && ia >= 1 && ia <= kLightA && kLightGrid[iz][ia] < 1000.f) dm = kLightGrid[iz][ia];
  dw = 0.f;
  if (ia <= 1 || in <= 0) return;
  float sz, sn;
  shell(iz, in, sz, sn);
  const float s = sz + sn;
  const float l = dmld(A, Z);
  // In both branches dm equals the liquid drop plus dw: a measured mass defines dw as the
  // difference, otherwise the tabulated shell sum defines dm.
  if (dm < 1000.f) {
    dw = dm - l;
  } else {
    dm = l + s;
    dw = s;
  }
}

float barie1(const float& A, const float& Z) {
  const float x = Z * Z / A;
  // The two branches meet at 12.5 for x = 33.5, and neither raises a negative number to a
  // fractional power. One unit below gives 17.2, one unit above 9.8.
  const float b0 = x <= 33.5f ? 12.5f + 4.7f * std::pow(33.5f - x, 0.75f)
                              : 12.5f - 2.7f * std::pow(x - 33.5f, 0.666667f);
  const int iz = static_cast<int>(Z + 0.1f), in = static_cast<int>(A + 0.1f) - iz;
  // The pairing shift is -0.5 for even-even, 0 for odd Z with even N, 0.5 for even Z with odd N
  // and 1 for odd-odd.
  float p = iz % 2 == 0 ? -0.5f : 0.f;
  if (in % 2 != 0) p = p + 1.f;
  float sz, sn;
  shell(iz, in, sz, sn);
  return std::max(b0 + p - sz - sn, 0.f);
}

float xi(const float& x) {
  const int i = static_cast<int>(50.f * x);
  const int k = i + 1;
  if (k > 51) return 0.f;
  const float u = 50.f * x - static_cast<float>(i);
  if (u < 1e-4f) return kXi(k);
  // Six-point Lagrange interpolation, in grid units from the first point.
  const int m = std::clamp(k - 2, 1, 46);
  // For x = 0.45, k = 23 and m = 21, so t = 2.5 lies in the middle of the six points. Near the
  // ends the clamp shifts the window to keep it within 1 to 51.
  const float t = 50.f * x - static_cast<float>(m - 1);
  float sum = 0.f;
  for (int a = 0; a < 6; ++a) {
    float l = 1.f;
    for (int b = 0; b < 6; ++b)
      if (b != a) l = l * (t - static_cast<float>(b)) / static_cast<float>(a - b);
    sum = sum + l * kXi(m + a);
  }
  return sum;
}

void lymasm(const int& Z, const int& A, float& dm, float& bf, int& fail) {
  if (Z == 0) {
    dm = 0.f;
    bf = 0.f;
    fail = 1;
    lymas.W = 0.f;
    lymas.bld = 0.f;
    return;
  }
  fail = 0;
  const int N = A - Z;
  const float fa = static_cast<float>(A), fz = static_cast<float>(Z), fn = static_cast<float>(N);
  const float i = static_cast<float>(N - Z) / fa;
  const float a = std::pow(fa, 1.f / 3.f);
  const float bs = 17.9439f * (1.f - 1.7826f * (i * i));
  const float es = bs * (a * a);
  const float ec = 0.7053f * (fz * fz) / a;
  const float delta = parity(Z, N);
  const float mld = 8.07144f * fn + 7.28899f * fz - 15.4941f * (1.f - 1.7826f * (i * i)) * fa + es + ec -
                    1.1530265f * (fz * fz) / fa - 11.f * delta / std::sqrt(fa);
  const float x = ec / (2.f * es);
  const float bld = x < 1.f ? es * xi(x) : 0.f;
  // Stored before the deformation search, so that delam has a barrier to use if the search fails.
  lymas.bld = bld;

  const float fnn = shellf(N, 1);
  const float fzz = shellf(Z, 2);
  // Closed shells give fnn + fzz = 0 and leave only the negative term: about -11.2 for Z = 82, N =
  // 126. Mid-shell numbers push s upward.
  const float s = 5.8f * ((fnn + fzz) * std::pow(2.f / fa, 2.f / 3.f) - 0.325f * a);
  const float d = 2.f * 0.197136f * bs * (1.f - x);
  const float g = s / d;

  // The test below is the sign of the energy's curvature at zero deformation. If positive, the
  // sphere is a minimum and w is simply s.
  float w = s;
  bool ok = true;
  if (!((1.f - 3.f * g) * d > 0.f)) {
    // Deformed: Newton search of the deformation, from 1 and once from 0.1.
    const float c3 = 0.197136f * bs * 0.4259177f * 0.444f * (1.f + 2.f * x) / a;
    const float c = 1.5f * c3 / d;
    float th = 1.f;
    bool restarted = false;
    ok = false;
    for (;;) {
      enum { converged, nonpositive, exhausted } outcome = exhausted;
      for (int it = 0; it < 10; ++it) {
        const float e = expg(th * th);
        // f is the derivative of the energy w(th) used below, with the factor 2 th d removed, and
        // fp is the derivative of f. A root is therefore a stationary point, not necessarily a
        // minimum.
        const float f = 1.f - c * th - g * (3.f - 2.f * (th * th)) * e;
        const float fp = g * th * (10.f - 4.f * (th * th)) * e - c;
        const float thn = th - f / fp;
        if (thn <= 0.f) {
          outcome = nonpositive;
          break;
        }
        const bool done = std::fabs(thn - th) < 1e-4f;
        th = thn;
        if (done) {
          outcome = converged;
          break;
        }
      }
      // Ten steps without convergence end the search at once; a non-positive step or a root that
      // is no minimum may still restart it.
      if (outcome == exhausted) break;
      if (outcome == converged) {
        const float t = th * th;
        // Positive curvature at the root confirms a minimum; only then is the deformed energy
        // accepted.
        if ((1.f - 2.f * c * th - g * (4.f * (t * t) - 12.f * t + 3.f) * expg(t)) * d > 0.f) {
          w = s * (1.f - 2.f * t) * std::exp(-t) + (d - c3 * th) * t;
          ok = true;
          break;
        }
      }
      // The restart needs an energy that already rises at th = 0.1. As it does not curve upward at
      // zero, a minimum is then expected in between.
      if (restarted || !((1.f - 0.1f * c - 2.98f * 0.9900498f * g) * d > 0.f)) break;
      restarted = true;
      th = 0.1f;
    }
  }
  if (ok) {
    dm = mld + w;
    // A negative shell term lowers the ground state and so raises the barrier by the same amount.
    bf = bld - w;
    lymas.W = w;
  } else {
    dm = mld;
    bf = 0.f;
    fail = 1;
  }
}

void delam(const float& A, const float& Z, float& dm, float& dw, float& bf) {
  const int ia = static_cast<int>(A + 0.5f), iz = static_cast<int>(Z + 0.5f), in = ia - iz;
  if (iz < 0 || in < 0) {
    deex_print("(2X,'ERROR IN DELAM: IZ=',I5,' IN=',I5)", {iz, in});
    return;
  }
  if (ia <= 64 || in > 240 || iz > 240) {
    dela1(A, Z, dm, dw);
    bf = ia <= 64 ? 1001.f : barie1(A, Z);
    // At A = 60 the two masses count half each, at A = 64 the drop counts nine tenths, which leads
    // into the pure drop used from 65 on. Only dm is blended; dw and bf stay as computed.
    if (A > 55.f && A < 65.f) {
      const float w = (A - 55.f) / 10.f;
      dm = (1.f - w) * dm + w * dmld(A, Z);
    }
    return;
  }
  // A failed search leaves W untouched, so without this reset dw would pick up the shell term of
  // an earlier nucleus.
  lymas.W = 0.f;
  float dml, bfl;
  int fail;
  lymasm(iz, ia, dml, bfl, fail);
  // On failure the zero barrier from lymasm is replaced by the liquid-drop one.
  bf = fail ? lymas.bld : bfl;
  // Pairing is added to the shell term here: -1.1 for an even-even nucleus of A = 100, +1.1 for an
  // odd-odd one. The mass from lymasm is not used, so dm contains neither effect.
  dw = lymas.W - 11.f * parity(iz, in) / std::sqrt(A);
  float w8;
  dela8(A, Z, dm, w8);
}

}  // namespace kv
