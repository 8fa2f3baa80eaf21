#include "scoring/score_jacobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "scoring/score_api.h"
#include "scoring/score_transform.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

inline void list_overflow(const char* msg, const ScrStep& s) {
  kv_out("%s", msg);
  print_step(s);
  kv_out_flush();
  kv_exit(70);
}

inline double min3(double a, double b, double c) { return std::min(a, std::min(b, c)); }

// Walks that had to give up on a step: the first few are reported, so that
// a run with many shows them without a line per step.
constexpr std::uint64_t kFaultsShown = 10;
std::uint64_t g_faults = 0;

void walk_fault(const char* splitter, const char* what, const ScrStep& s) {
  if (++g_faults > kFaultsShown) return;
  kv_printf_warn("%s(): %s; the step from (%g, %g, %g) to (%g, %g, %g) is not scored in this grid.",
                 splitter, what, s.x0, s.y0, s.z0, s.x1, s.y1, s.z1);
  if (g_faults == kFaultsShown)
    kv_printf_warn("%s(): further steps that cannot be split are not reported.", splitter);
}

bool finite_step(const ScrStep& s) {
  return std::isfinite(s.x0) && std::isfinite(s.y0) && std::isfinite(s.z0) && std::isfinite(s.x1) &&
         std::isfinite(s.y1) && std::isfinite(s.z1);
}

// A bin position as an index; beyond +-2^62 (or not a number) it is far
// outside every grid.
inline std::int64_t to_index(double f) {
  constexpr double big = 4.611686018427388e18;
  if (!(f > -big && f < big)) return f > 0 ? INT64_C(1) << 62 : -(INT64_C(1) << 62);
  // The floor without a call: the truncation, one less below zero unless f
  // is whole (both exact within +-2^62).
  const auto t = static_cast<std::int64_t>(f);
  return f < static_cast<double>(t) ? t - 1 : t;
}

}  // namespace

std::uint64_t jacobs_faults() { return g_faults; }
void jacobs_faults_reset() { g_faults = 0; }

void jacobs_init(Geo& g) {
  try {
    g.jac = std::make_unique<Jac>();
    Jac& j = *g.jac;
    std::uint64_t cap = 0;
    for (int k = 0; k < 3; ++k) {
      j.width[k] = g.nbins[k] ? g.width[k] : 0;
      j.nedges[k] = static_cast<std::int32_t>(g.nbins[k] + 1);
      j.edges[k].assign(static_cast<std::size_t>(j.nedges[k]), 0.0);
      cap += static_cast<std::uint64_t>(j.nedges[k]);
    }
    if (g.type == GEO_CYL) cap += static_cast<std::uint64_t>(j.nedges[0]);
    j.capacity = cap;
    // The Siddon list also holds the entry and exit parameters.
    j.alpha.assign(cap + 2, 0.0);
    j.frac.assign(cap + 2, 0.0);
    j.bins.assign(cap + 2, 0);
    j.nhit = 0;
  } catch (const std::exception&) {
    score_alloc_error("jacobs_init");
  }
}

namespace {

// Whether a step from st to en stays in one bin of axis k (its index ib),
// farther from the bin's faces than the walk below nudges its start point
// (1e-9 cm) and than rounding can reach: the walk finds that bin on the axis
// and never a face of it within the step.
[[gnu::always_inline]] inline bool same_bin_test(const Geo& g, const Jac& j, int k, double st,
                                                 double en, std::int64_t& ib) {
  // Positions in bins; the margin leaves room for the rounding of the
  // reciprocal too.
  const double iw = j.inv_width[k];
  const double fs = (st - g.lower[k]) * iw;
  const double fe = (en - g.lower[k]) * iw;
  if (!(fs >= 0 && fs < g.nbins[k])) return false;
  ib = static_cast<std::int64_t>(fs);
  const double b = static_cast<double>(ib), b1 = b + 1;
  const double m = j.margin[k];
  // All four without branches: they are cheap and rarely decide early.
  return (fs - b > m) & (b1 - fs > m) & (fe - b > m) & (b1 - fe > m);
}

// The values the one-bin test takes from the grid. On an axis of one bin
// the position in bins grows with the position and the test asks for it to
// lie in an interval, so every step between two positions that pass, both
// ends included, passes too: the interval between two such positions near
// the faces stands in for the test there.
void form_grid_terms(const Geo& g, Jac& j) {
  for (int k = 0; k < 3; ++k) {
    j.inv_width[k] = 1.0 / g.width[k];
    j.margin[k] = 1e-6 + 1e-8 * j.inv_width[k];
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const double iw = j.inv_width[k];
    if (g.nbins[k] == 1 && iw > 0 && std::isfinite(iw) && std::isfinite(j.margin[k])) {
      auto in_bin = [&](double x) {
        std::int64_t ib;
        return same_bin_test(g, j, k, x, x, ib);
      };
      const double w = g.width[k], x0 = g.lower[k], c = 4 * j.margin[k] * w;
      const double a = x0 + c, b = x0 + w - c, mid = x0 + 0.5 * w;
      if (a <= b && in_bin(a) && in_bin(b)) {
        lo = a;
        hi = b;
      } else if (in_bin(mid)) {
        lo = hi = mid;
      }
    }
    j.inner_lo[k] = lo;
    j.inner_hi[k] = hi;
  }
  std::memcpy(j.grid_lower, g.lower, sizeof g.lower);
  std::memcpy(j.grid_width, g.width, sizeof g.width);
  std::memcpy(j.grid_nbins, g.nbins, sizeof g.nbins);
  j.grid_known = true;
}

[[gnu::always_inline]] inline void grid_terms(const Geo& g, Jac& j) {
  if (!j.grid_known || std::memcmp(j.grid_lower, g.lower, sizeof g.lower) != 0 ||
      std::memcmp(j.grid_width, g.width, sizeof g.width) != 0 ||
      std::memcmp(j.grid_nbins, g.nbins, sizeof g.nbins) != 0)
    form_grid_terms(g, j);
}

[[gnu::always_inline]] inline bool same_bin(const Geo& g, const Jac& j, int k, double st, double en,
                                            std::int64_t& ib) {
  if (st >= j.inner_lo[k] && st <= j.inner_hi[k] && en >= j.inner_lo[k] && en <= j.inner_hi[k]) {
    ib = 0;
    return true;
  }
  return same_bin_test(g, j, k, st, en, ib);
}

// The axes on which the step stays in one bin, with their bins.
struct Still {
  bool on[3];
  std::int64_t bin[3];
};
[[gnu::always_inline]] inline Still still_axes(const Geo& g, Jac& j, const double (&st)[3],
                                               const double (&en)[3]) {
  grid_terms(g, j);
  Still a{};
  a.on[0] = same_bin(g, j, 0, st[0], en[0], a.bin[0]);
  a.on[1] = same_bin(g, j, 1, st[1], en[1], a.bin[1]);
  a.on[2] = same_bin(g, j, 2, st[2], en[2], a.bin[2]);
  return a;
}

int msh_walk(Geo& g, const ScrStep& s, const Still& still);

}  // namespace

int kv_jacobs_msh(Geo& g, const ScrStep& s) {
  Jac& j = *g.jac;
  j.nhit = 0;
  const double st[3] = {s.x0, s.y0, s.z0};
  const double en[3] = {s.x1, s.y1, s.z1};
  const Still still = still_axes(g, j, st, en);
  // A step that stays so in one bin on every axis is one hit of the whole
  // step: the walk would find just that.
  if (j.capacity >= 1 && still.on[0] && still.on[1] && still.on[2]) {
    const std::int64_t n0 = g.nbins[0], n1 = g.nbins[1];
    j.bins[0] = static_cast<std::uint64_t>(still.bin[0] + n0 * (still.bin[1] + n1 * still.bin[2]));
    j.frac[0] = 1.0;
    j.nhit = 1;
    return 1;
  }
  return msh_walk(g, s, still);
}

int jacobs_msh_walk(Geo& g, const ScrStep& s) {
  Jac& j = *g.jac;
  const double st[3] = {s.x0, s.y0, s.z0};
  const double en[3] = {s.x1, s.y1, s.z1};
  return msh_walk(g, s, still_axes(g, j, st, en));
}

int jacobs_msh_walk_faces(Geo& g, const ScrStep& s) { return msh_walk(g, s, Still{}); }

namespace {

// The walk with the moving axis kMove known (the other two stay in one bin),
// or with any axes moving (kMove -1).
template <int kMove>
int walk_axes(Geo& g, const ScrStep& s, const Still& still) {
  auto stays = [&](int k) {
    if constexpr (kMove >= 0)
      return k != kMove;
    else
      return still.on[k];
  };
  Jac& j = *g.jac;
  j.nhit = 0;
  if (!finite_step(s)) {
    walk_fault("kv_jacobs_msh", "a step end is not a finite point", s);
    return 0;
  }
  const double st[3] = {s.x0, s.y0, s.z0};
  const double en[3] = {s.x1, s.y1, s.z1};
  // An axis on which the step stays in one bin (same_bin) takes no part: its
  // grid faces lie beyond both ends, so they move neither the entry nor the
  // exit parameter, and its bin faces lie beyond the end, so their
  // parameters (1 or more, against an exit of at most 1) never end the walk
  // nor are the nearest. Its index is its bin, its next face never reached.
  constexpr double kNever = std::numeric_limits<double>::infinity();
  std::int64_t i[3], step[3], n[3];
  double d[3] = {0, 0, 0}, ad[3] = {0, 0, 0}, da[3] = {0, 0, 0}, al[3];
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    i[k] = still.bin[k];
    n[k] = g.nbins[k];
    step[k] = 1;
    al[k] = kNever;
  }
  double ain = 0, aout = 1;
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    if (stays(k)) continue;
    d[k] = en[k] - st[k];
    if (std::fabs(d[k]) < 1e-9) d[k] = d[k] < 0 ? -1e-9 : 1e-9;
    ad[k] = std::fabs(d[k]);
    const double a0 = (g.lower[k] - st[k]) / d[k];
    const double a1 = (g.upper[k] - st[k]) / d[k];
    ain = std::max(ain, std::min(a0, a1));
    aout = std::min(aout, std::max(a0, a1));
  }
  if (!(ain < aout)) return 0;

#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    if (stays(k)) continue;
    step[k] = d[k] > 0 ? 1 : -1;
    da[k] = g.width[k] / ad[k];
    const double p = st[k] + (ain + 1e-9 / ad[k]) * d[k];
    i[k] = to_index((p - g.lower[k]) / g.width[k]);
    // The point just inside the grid lies in a bin of it or, by rounding,
    // next to it; anything else is no walk.
    if (i[k] < -1 || i[k] > n[k]) {
      walk_fault("kv_jacobs_msh", "the step enters the grid outside its bins", s);
      return 0;
    }
    const double a0 = (g.lower[k] + i[k] * g.width[k] - st[k]) / d[k];
    const double a1 = (g.lower[k] + (i[k] + 1) * g.width[k] - st[k]) / d[k];
    al[k] = std::max(a0, a1);
  }
  auto in_range = [&] {
    return i[0] >= 0 && i[0] < n[0] && i[1] >= 0 && i[1] < n[1] && i[2] >= 0 && i[2] < n[2];
  };
  // An index beyond the far face of its axis never comes back: the walk
  // ends there, whatever the parameters say (so it cannot run on).
  auto gone = [&](int k) { return step[k] > 0 ? i[k] >= n[k] : i[k] < 0; };
  auto bin = [&] { return static_cast<std::uint64_t>(i[0] + n[0] * (i[1] + n[1] * i[2])); };
  double ac = ain;
  std::uint64_t m = 0;
  auto leave = [&] {
    if (aout - ac > 1e-9) walk_fault("kv_jacobs_msh", "the walk left the grid before the step did", s);
    j.nhit = m;
    return 1;
  };
  if (gone(0) || gone(1) || gone(2)) return leave();
  for (;;) {
    if (aout <= min3(al[0], al[1], al[2])) {
      if (in_range()) {
        if (m >= j.capacity)
          list_overflow("Error in kv_jacobs_msh(): index out of bounds after MIN3()\n", s);
        j.bins[m] = bin();
        j.frac[m] = aout - ac;
        ++m;
      }
      j.nhit = m;
      return 1;
    }
    int ax;
    if (al[1] >= al[0] && al[2] > al[0]) ax = 0;
    else if (al[2] < al[1]) ax = 2;
    else ax = 1;
    if (in_range()) {
      if (m >= j.capacity) list_overflow("Error in kv_jacobs_msh(): index out of bounds.\n", s);
      j.bins[m] = bin();
      j.frac[m] = al[ax] - ac;
      ++m;
    }
    ac = al[ax];
    i[ax] += step[ax];
    al[ax] += da[ax];
    if (gone(ax)) return leave();
  }
}

int msh_walk(Geo& g, const ScrStep& s, const Still& still) {
  // Most steps that cross faces cross those of one axis only.
  if (still.on[0] && still.on[1] && !still.on[2]) return walk_axes<2>(g, s, still);
  if (!still.on[0] && still.on[1] && still.on[2]) return walk_axes<0>(g, s, still);
  if (still.on[0] && !still.on[1] && still.on[2]) return walk_axes<1>(g, s, still);
  return walk_axes<-1>(g, s, still);
}

}  // namespace

double jacobs_cyl_radial(double x0, double y0, double rbase, const Jac& jac, const double d[3],
                         std::int64_t ir, double a, double b, double c0, double alpha_c,
                         std::int64_t* next_ring) {
  (void)x0;
  (void)y0;
  (void)d;
  // Both circles of the ring: a segment moving inwards that misses the inner
  // circle turns and leaves through the outer one.
  double best = 1e9;
  for (int k = 0; k < 2; ++k) {
    const double r = rbase + (ir + k) * jac.width[0];
    const double disc = b * b - 4 * a * (c0 - r * r);
    if (disc <= 0) continue;
    const double q = std::sqrt(disc);
    const double roots[2] = {(-b - q) / (2 * a), (-b + q) / (2 * a)};
    for (double t : roots)
      if (t > alpha_c && t < best) {
        best = t;
        // Inwards through a circle into the ring below it, else outwards
        // into the ring above it.
        if (next_ring) *next_ring = (2 * a * t + b < 0) ? ir + k - 1 : ir + k;
      }
  }
  return best;
}

int kv_jacobs_cyl(Geo& g, const ScrStep& s) {
  Jac& j = *g.jac;
  j.nhit = 0;
  const double rmin = g.lower[0], rmax = g.upper[0];
  const double zlo = g.lower[2], zhi = g.upper[2];
  const double dr = g.width[0], dzw = g.width[2];
  const std::int64_t nr = g.nbins[0], nz = g.nbins[2];
  const double x0 = s.x0, y0 = s.y0, z0 = s.z0;
  if (!finite_step(s)) {
    walk_fault("kv_jacobs_cyl", "a step end is not a finite point", s);
    return 0;
  }
  if ((s.z0 < zlo && s.z1 < zlo) || (s.z0 > zhi && s.z1 > zhi)) return 0;
  const double r0sq = x0 * x0 + y0 * y0, r1sq = s.x1 * s.x1 + s.y1 * s.y1;
  if (r0sq < rmin * rmin && r1sq < rmin * rmin) return 0;

  double d[3] = {s.x1 - x0, s.y1 - y0, s.z1 - z0};
  const double a = d[0] * d[0] + d[1] * d[1];
  const double b = 2 * (x0 * d[0] + y0 * d[1]);
  const double c0 = r0sq;
  const double disc = b * b - 4 * a * (c0 - rmax * rmax);
  if (r0sq > rmax * rmax && r1sq > rmax * rmax) {
    if (!(disc > 0) || a == 0) return 0;
    if ((-b - std::sqrt(disc)) / (2 * a) > 1) return 0;
  }
  for (int k = 0; k < 3; ++k)
    if (std::fabs(d[k]) < 1e-9) d[k] = 1e-9;

  const double az0 = (zlo - z0) / d[2], az1 = (zhi - z0) / d[2];
  const double zs = std::min(az0, az1), ze = std::max(az0, az1);
  double ain, aout;
  if (a < 1e-18) {
    ain = std::max(0.0, zs);
    aout = std::min(1.0, ze);
  } else {
    if (!(disc > 0)) return 0;
    const double q = std::sqrt(disc);
    const double t1 = (-b - q) / (2 * a), t2 = (-b + q) / (2 * a);
    if (t1 > 1 || t2 < 0) return 0;
    ain = std::max(std::max(0.0, t1), zs);
    aout = std::min(std::min(1.0, t2), ze);
  }
  if (ain >= aout) return 0;

  const double dlen = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  auto ring_at = [&](double t) {
    const double px = x0 + (t + 1e-9 / dlen) * d[0];
    const double py = y0 + (t + 1e-9 / dlen) * d[1];
    return to_index((std::sqrt(px * px + py * py) - rmin) / dr);
  };
  auto slice_at = [&](double t) {
    const double pz = z0 + (t + 1e-9 / std::fabs(d[2])) * d[2];
    return to_index((pz - zlo) / dzw);
  };
  auto next_z = [&](std::int64_t iz) {
    const double p0 = (zlo + iz * dzw - z0) / d[2];
    const double p1 = (zlo + (iz + 1) * dzw - z0) / d[2];
    return std::max(p0, p1);
  };
  std::int64_t ir = ring_at(ain), iz = slice_at(ain), next_ring = ir;
  double ac = ain;
  double ar = jacobs_cyl_radial(x0, y0, rmin, j, d, ir, a, b, c0, ac, &next_ring);
  double azc = next_z(iz);
  std::uint64_t m = 0;
  auto append = [&](double len) {
    if (ir < 0 || ir >= nr || iz < 0 || iz >= nz) return;
    if (m >= j.capacity) {
      kv_out("Error in kv_jacobs_cyl(): index out of bounds.\n");
      print_step(s);
      kv_out("n, ir, iz: %lu %lu %lu\n", static_cast<unsigned long>(m),
                  static_cast<unsigned long>(ir), static_cast<unsigned long>(iz));
      kv_out_flush();
      kv_exit(70);
    }
    j.bins[m] = static_cast<std::uint64_t>(iz * nr + ir);
    j.frac[m] = len;
    ++m;
  };
  // A straight segment crosses each plane once and each circle twice: more
  // crossings than the list holds mean the parameters no longer move.
  for (std::uint64_t crossings = 0; aout > std::min(ar, azc); ++crossings) {
    if (crossings > j.capacity) {
      walk_fault("kv_jacobs_cyl", "the walk does not advance", s);
      j.nhit = m;
      return 1;
    }
    if (azc < ar) {
      append(azc - ac);
      ac = azc;
      iz += d[2] > 0 ? 1 : -1;
      azc = next_z(iz);
    } else {
      append(ar - ac);
      ac = ar;
      ir = next_ring;
      ar = jacobs_cyl_radial(x0, y0, rmin, j, d, ir, a, b, c0, ac, &next_ring);
    }
  }
  append(aout - ac);
  j.nhit = m;
  return 1;
}

int jacobs_dddspc(Geo& g, const ScrStep& s) {
  Jac& j = *g.jac;
  j.nhit = 0;
  if (!finite_step(s)) {
    walk_fault("jacobs_dddspc", "a step end is not a finite point", s);
    return 0;
  }
  const double st[3] = {s.x0, s.y0, s.z0};
  const double en[3] = {s.x1, s.y1, s.z1};
  double d[3];
  double ain = 0, aout = 1;
  for (int k = 0; k < 3; ++k) {
    d[k] = en[k] - st[k];
    if (std::fabs(d[k]) < 1e-8) d[k] = d[k] < 0 ? -1e-8 : 1e-8;
    const double a0 = (g.lower[k] - st[k]) / d[k];
    const double a1 = (g.upper[k] - st[k]) / d[k];
    ain = std::max(ain, std::min(a0, a1));
    aout = std::min(aout, std::max(a0, a1));
  }
  if (!(ain < aout)) return 0;
  // The crossing parameters of each axis, ascending, then merged.
  std::uint64_t na = 0;
  j.alpha[na++] = ain;
  for (int k = 0; k < 3; ++k) {
    const std::int32_t ne = j.nedges[k];
    std::uint64_t c = 0;
    for (std::int32_t e = 0; e < ne; ++e) {
      const std::int32_t idx = d[k] > 0 ? e : ne - 1 - e;
      const double t = (g.lower[k] + idx * g.width[k] - st[k]) / d[k];
      if (t > ain && t < aout) j.edges[k][c++] = t;
    }
    j.ncross[k] = c;
  }
  // Three-way merge of the sorted per-axis lists.
  std::uint64_t p[3] = {0, 0, 0};
  for (;;) {
    int best = -1;
    for (int k = 0; k < 3; ++k)
      if (p[k] < j.ncross[k] && (best < 0 || j.edges[k][p[k]] < j.edges[best][p[best]])) best = k;
    if (best < 0) break;
    j.alpha[na++] = j.edges[best][p[best]++];
  }
  j.alpha[na++] = aout;
  // Neighbours closer than 1e-8 are one crossing.
  std::uint64_t w = 1;
  for (std::uint64_t i = 1; i < na; ++i)
    if (j.alpha[i] - j.alpha[w - 1] >= 1e-8) j.alpha[w++] = j.alpha[i];
  if (w > 1 && aout - j.alpha[w - 1] > 0 && j.alpha[w - 1] != aout) j.alpha[w - 1] = aout;
  std::uint64_t m = 0;
  for (std::uint64_t i = 0; i + 1 < w; ++i) {
    const double mid = 0.5 * (j.alpha[i] + j.alpha[i + 1]);
    // The midpoint lies inside the grid; rounding may put it on a face.
    std::int64_t ix[3];
    for (int k = 0; k < 3; ++k)
      ix[k] = std::clamp<std::int64_t>(to_index((mid * d[k] + st[k] - g.lower[k]) / g.width[k]), 0,
                                       static_cast<std::int64_t>(g.nbins[k]) - 1);
    j.frac[m] = j.alpha[i + 1] - j.alpha[i];
    j.bins[m] = static_cast<std::uint64_t>(ix[0] + g.nbins[0] * (ix[1] + g.nbins[1] * ix[2]));
    ++m;
  }
  j.nhit = m;
  return 1;
}

}  // namespace kv
