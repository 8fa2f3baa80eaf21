/*
 * Turns the summed quantum numbers of a colliding pair into a cross section in three layers.
 * croseg chooses the energy variable and, for strange baryon pairs, a quark-counting sum; sigmag
 * packs the numbers into a key and maps it to one column or a combination of columns; qintg
 * interpolates a column on its grid. The tables are only read. The column numbers tie kGrid,
 * kShared and kDirect together, so a renumbered column has to be followed through all of them.
 */
#include "nexum08/cascade/xsect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/array.h"
#include "nexum08/cascade/parabola.h"
#include "nexum08/cascade/xsdata.h"
#include "nexum08/strings/xstables.h"

namespace kv {

namespace {

// Grid of each column, and the string-model channel it shares (0: the
// cascade's own column).
constexpr int kGrid[38] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                           4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
constexpr int kShared[20] = {0, 7, 8, 9, 10, 3, 4, 5, 1, 2, 0, 11, 12, 13, 14, 15, 16, 19, 17, 18};

// A shared column keeps its grid: grids 1-3 are the string model's.
constexpr bool shared_grids_agree() {
  // Evaluated at compile time: if a shared channel moved to another grid in the string model, the
  // build would stop instead of pairing its values with the wrong energies.
  for (int c = 1; c < 20; ++c)
    if (kShared[c] != 0 && sigma_grid(kShared[c]) != kGrid[c]) return false;
  return true;
}
static_assert(shared_grids_agree());

// Start of the 30 consecutive values of column c. The range test also covers qintg, which indexes
// kGrid with c right after this call.
const double* values(int c) {
  if (c < 1 || c > 37) [[unlikely]]
    array_bound_error("sigma", 2, c, 1, 37);
  if (c < 20 && kShared[c] != 0) return &hhxs.sigma(1, kShared[c]);
  if (c == 10) return xsown.absorb.data();
  return &xsown.rare(1, c);
}

const double* points(int g) { return g <= 3 ? &hhxs.egrid(1, g) : &xsown.grid(1, g); }

// Reaction keys that select one column directly, by column.
constexpr int kDirect[38] = {0,    210,  211,   220,   221,   120,   121,  122,   110,  111,
                             123,  214,  215,   224,   225,   114,   115,  126,   124,  125,
                             510,  511,  410,   411,   514,   515,   516,  1110,  1111, 1120,
                             1121, -1110, -1111, -1120, -1121, 1122, -1112, -1122};

// The first column of each direct key, by key + kKeyReach (0: none).
constexpr int kKeyReach = 1122;
constexpr auto kDirectColumn = [] {
  std::array<std::uint8_t, 2 * kKeyReach + 1> a{};
  // Counts down so that the lowest column would win if a key stood twice; 0 stays free to mean no
  // column. Column 31, with key -1110, sits at index 12.
  for (int c = 37; c >= 1; --c) a[kDirect[c] + kKeyReach] = static_cast<std::uint8_t>(c);
  return a;
}();
constexpr bool direct_keys_within_reach() {
  for (int c = 1; c <= 37; ++c)
    if (kDirect[c] < -kKeyReach || kDirect[c] > kKeyReach) return false;
  return true;
}
static_assert(direct_keys_within_reach());

// The Delta-nucleon keys: columns of the nucleon pairs at the nucleon-pair
// energy of the same c.m. energy excess, with detailed balance for the pion
// production channels.
double delta_nucleon(int key, double e) {
  // 4.717584 is (1.232 + 0.94) squared, so s is the squared c.m. energy of a 1.232 GeV particle on
  // a 0.94 GeV nucleon at rest. w carries the excess over to a nucleon pair: at e = 0, w is 1.88
  // and en is 0.
  const double s = 1.88f * e + 4.717584f;
  const double w = std::sqrt(s) + 0.94f - 1.232f;
  const double en = w * w / 1.88f - 1.88f;
  const double q = s + 0.8836f - 1.517824f;
  // Ratio of the squared c.m. momenta at the same s, nucleon pair over Delta-nucleon pair: the
  // detailed-balance factor for the inverse of pion production.
  const double f = (s / 4.0 - 0.8836f) / (q * q / (4.0 * s) - 0.8836f);
  auto col = [en](int c) { return qintg(en, c); };
  switch (key) {
    case 230: case 240: return col(3);
    case 231: case 232: case 241: case 242: return col(4) / 2.0;
    case 233: return f * col(12) / 4.0;
    case 243: return f * (col(12) / 2.0 + col(11)) / 2.0;
    case 250: case 260: return col(1);
    case 251: case 252: case 261: return col(2) / 2.0;
    case 253: return f * (col(13) + col(14)) / 4.0;
    default: return 0.0;
  }
}

// Strange baryon pairs by additive quark counting (total and elastic).
double quark_counting(int s, int ich, int kind, double tnn, double tpi, double pk) {
  if (kind > 1) return 0.0;
  // kind 0 reads the total and kind 1 the elastic columns, which stand next to each other: 1 and 2
  // for h, 3 and 4 for l. p and q then exchange the pion term of a nucleon-pair value for the kaon
  // one.
  const double h = qintg(tnn, kind + 1), l = qintg(tnn, kind + 3);
  const double mp = qintg(tpi, kind + 8), o = qintg(tpi, kind + 5);
  const double t = qintg(pk, kind + 33), u = qintg(pk, kind + 31);
  const double p = t + l - o, q = u + h - mp;
  switch (s) {
    case -1:
      switch (ich) {
        case 1: return p + h - l;
        case 2: return p + l - h;
        case 3: return p;
        case 4: return q + l - h;
        case 5: return q + h - l;
        case 6: return q;
        default: return 0.0;
      }
    case -2:
      switch (ich) {
        case 1: return 2.0 * p - h;
        case 2: return 2.0 * p - l;
        case 3: return 2.0 * q - l;
        case 4: return 2.0 * q - h;
        default: return 0.0;
      }
    case -3:
      if (ich == 1) return 3.0 * p - h - l;
      if (ich == 2) return 3.0 * q - h - l;
      return 0.0;
    default:
      return 0.0;
  }
}

}  // namespace

double qintg(const double& e, const int& c) {
  const double* y = values(c);
  const int g = kGrid[c];
  const double* x = points(g);
  int i = 0;
  while (i < 30 && e > x[i]) ++i;
  if (i == 30) {
    // The rise is divided by its own value at the last point, so the curve joins the table there
    // without a step.
    const double a = std::log(1.13f * e), b = std::log(1.13f * x[29]);
    return y[29] * (1.0 + 0.0102f * a * a) / (1.0 + 0.0102f * b * b);
  }
  if (e == x[i]) return y[i];
  if (i == 0) return g == 4 ? parabola(e, 0.005f, 300.f, x[0], y[0], x[1], y[1]) : 0.0;
  // In the last interval, i = 29, a window around i would need a point beyond the table, so points
  // 27 to 29 serve; otherwise it is i - 1 to i + 1.
  const int k = std::min(i, 28);  // middle point of the three, 0-based
  return parabola(e, x[k - 1], y[k - 1], x[k], y[k], x[k + 1], y[k + 1]);
}

double sigmag(const int& l, const int& s, const int& b, const int& ich, const int& kind,
              const double& e) {
  // ich and kind each fill one decimal digit and must stay within 0 to 9 to keep the keys
  // distinct. l = 0, s = -1, b = 1, ich = 1, kind = 0 gives 1110, negated to -1110.
  int key = 10000 * l + 1000 * std::abs(s) + 100 * b + 10 * ich + kind;
  if (s < 0) key = -key;
  if (key >= -kKeyReach && key <= kKeyReach)
    if (const int c = kDirectColumn[key + kKeyReach]; c != 0) return qintg(e, c);
  auto col = [&e](int c) { return qintg(e, c); };
  switch (key) {
    case 113: return col(10);
    case 117: return col(15) + col(16);
    case 127: return col(17) + col(18) + col(19);
    case 130: return (col(5) + col(8)) / 2.0;
    case 131: return (col(6) + col(9) - col(7)) / 2.0;
    case 132: return col(7);
    case 133: return col(10) / 2.0;
    case 134: return (col(15) + col(18)) / 2.0;
    case 135: return (col(16) + col(19)) / 2.0;
    case 136: return col(17) / 2.0;
    case 137: return (col(15) + col(16) + col(17) + col(18) + col(19)) / 2.0;
    case 217: return col(11) + col(12);
    case 226: return col(14);
    // Kind 7 has to remain the sum of kinds 4 to 6: col(13) is key 224, and col(14) counts once
    // for 225 and once for 226.
    case 227: return col(13) + 2.0 * col(14);
    default: break;
  }
  if (key >= 230 && key <= 263) return delta_nucleon(key, e);
  return 0.0;  // 112, 116, 212, 213, 216, 222, 223 and every other key
}

double croseg(const int& l, const int& s, const int& b, const int& ich, const int& kind,
              const double& t, const double& m, const int& res) {
  double x;
  if (s == 0 && res == 0) {
    x = sigmag(l, s, b, ich, kind, t);
  } else {
    // Energies of the same excess over threshold as nucleon, pion and kaon
    // on a nucleon of 0.94 GeV.
    const double w = std::sqrt((m + 0.94f) * (m + 0.94f) + 1.88f * t);
    // At t = 0, w is m + 0.94, so a is 1.88, its square 3.5344 and tnn 0; tpi and tk vanish there
    // in the same way. For m = 0.94, tnn is t itself.
    const double a = w - m + 0.94f, c = w - m + 0.14f, d = w - m + 0.492f;
    const double tnn = (a * a - 3.5344f) / 1.88f;
    const double tpi = (c * c - 1.1664f) / 1.88f;
    const double tk = (d * d - 2.050624f) / 1.88f;
    const double pk = std::sqrt(tk * (tk + 0.984f));
    if (res != 0) {
      // A nonzero lifetime word calls for the equal-excess energies in place of t, except for
      // nonstrange pairs of baryon sum 2, where delta_nucleon converts t itself.
      if (s != 0) x = b == 2 ? quark_counting(s, ich, kind, tnn, tpi, pk) : sigmag(l, s, b, ich, kind, pk);
      else if (b == 2) x = sigmag(l, s, b, ich, kind, t);
      else x = kind > 2 ? 0.0 : sigmag(l, s, b, ich, kind, tpi);
    } else {
      // The strange columns are tabulated against momentum, so t becomes the momentum of a
      // particle of mass m.
      x = b == 1 ? sigmag(l, s, b, ich, kind, std::sqrt(t * (t + 2.0 * m)))
                 : quark_counting(s, ich, kind, tnn, tpi, pk);
    }
  }
  // The differences in quark_counting, and a parabola between points, can fall below zero.
  return std::max(x, 0.0);
}

}  // namespace kv
