/*
 * Cuts a segment P0 + alpha * d at the planes of a box grid, working in alpha alone. siddon and
 * siddonxyz each give traverse a function that lists one axis's crossings in increasing order.
 * traverse clips the segment to the box, merges the three lists with merge2 and thins the result
 * with uniq. Crossings come from arithmetic for equal spacing and from binarysearch for listed
 * planes. siddongmc runs siddon over the CT cube, so cthdr and voxcard must be filled first. Each
 * routine has its own busy flag, so one may call another while its own flag is held.
 */
#include "voxel/siddon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "common/reentry.h"
#include "gemca/gtables.h"
#include "voxel/ct.h"

namespace kv {

namespace {

bool busy_siddon, busy_siddonxyz, busy_siddongmc, busy_merge2, busy_uniq, busy_bsearch, busy_increase;

constexpr double kDup = 1e-10;  // crossings this close count as one

// Entry and exit of the segment through the box of the outer planes; false
// when it misses or only touches the box.
struct Span {
  double a1[3], a2[3];
  double amin, amax;
};
// An axis crosses its two outer planes at a1 and a2, in either order, so the smaller is its entry.
// The latest entry and the earliest exit bound the piece inside, starting from 0..1. Each d[k]
// must be non-zero because it divides.
bool entry_exit(const double p0[3], const double d[3], const double lo[3], const double hi[3], Span& s) {
  s.amin = 0;
  s.amax = 1;
  for (int k = 0; k < 3; ++k) {
    s.a1[k] = (lo[k] - p0[k]) / d[k];
    s.a2[k] = (hi[k] - p0[k]) / d[k];
    s.amin = std::max(s.amin, std::min(s.a1[k], s.a2[k]));
    s.amax = std::min(s.amax, std::max(s.a1[k], s.a2[k]));
  }
  return s.amin < s.amax;
}

[[noreturn]] void not_increasing(const char* what) {
  kv_errout("%s\n", what);
  kv_exit(70);
}

}  // namespace

// Fills a1 from the back, so no value still to be read is overwritten. With a1 = 0, 1 and a2 =
// 0.5, the 1 moves to place 3, then 0.5 goes to place 2. Whatever is left of a1 is already in
// place, so only a2 needs a final loop.
void merge2(const int& na1, const int& len1, DList a1, const int& len2, DList a2) {
  NoReentry guard(busy_merge2, "MERGE2");
  const DList out{a1.v, std::min(na1, a1.room), a1.name};
  int k = len1 + len2, i = len1, j = len2;
  while (i >= 1 && j >= 1) {
    if (a1(i) >= a2(j)) out(k--) = a1(i--);
    else out(k--) = a2(j--);
  }
  while (j >= 1) out(k--) = a2(j--);
}

// Compares with the last value kept, not the last one seen: of 0, 0.6e-10 and 1.2e-10 the second
// goes and the third stays. m is at least 1, so n must be too.
void uniq(const int& n, DList a, int& m) {
  NoReentry guard(busy_uniq, "UNIQ");
  m = 1;
  for (int j = 2; j <= n; ++j)
    if (a(j) - a(m) > kDup) {
      ++m;
      a(m) = a(j);
    }
}

void binarysearch(const int& n, DList x, const double& v, int& lo, int& hi) {
  NoReentry guard(busy_bsearch, "BINARYSEARCH");
  // Values at or beyond an end give that end twice. After this, x(lo) < v < x(hi) holds until the
  // loop ends.
  if (x(1) >= v) {
    lo = hi = 1;
    return;
  }
  if (v >= x(n)) {
    lo = hi = n;
    return;
  }
  lo = 1;
  hi = n;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (x(mid) == v) {
      lo = hi = mid;
      return;
    }
    if (x(mid) < v) lo = mid;
    else hi = mid;
  }
}

int increase(const int& n, DList x) {
  NoReentry guard(busy_increase, "INCREASE");
  for (int i = 1; i < n; ++i)
    if (x(i) >= x(i + 1)) return 0;
  return 1;
}

namespace {

// The entry and exit values, then each axis's crossings (made by `axis`)
// merged in, near-duplicates removed; 0 when the segment misses the box.
template <class Axis>
int traverse(const double p0[3], const double d[3], const double lo[3], const double hi[3], int room, DList ax,
             DList ay, DList az, int& nax, int& nay, int& naz, int& n, DList a, Axis&& axis) {
  Span s;
  if (!entry_exit(p0, d, lo, hi, s)) return 0;
  const DList out{a.v, std::min(room, a.room), a.name};
  out(1) = s.amin;
  out(2) = s.amax;
  n = 2;
  const DList lists[3] = {ax, ay, az};
  int* counts[3] = {&nax, &nay, &naz};
  for (int k = 0; k < 3; ++k) {
    int& cnt = *counts[k];
    cnt = 0;
    axis(k, s, lists[k], cnt);
    merge2(out.room, n, out, cnt, lists[k]);
    n += cnt;
  }
  // The entry and exit values usually recur among the axis crossings, and a segment through a
  // voxel edge crosses two axes at once, so duplicates are removed only after all three merges.
  int m;
  uniq(n, out, m);
  n = m;
  return 1;
}

}  // namespace

int siddon(const double& x0, const double& dx, const double& y0, const double& dy, const double& z0,
           const double& dz, const double& xmin, const double& xmax, const double& ymin, const double& ymax,
           const double& zmin, const double& zmax, const int& nx, const int& ny, const int& nz,
           const int& nmax, int& nax, DList ax, int& nay, DList ay, int& naz, DList az, int& n, DList a) {
  NoReentry guard(busy_siddon, "SIDDON");
  const double p0[3] = {x0, y0, z0}, d[3] = {dx, dy, dz};
  const double lo[3] = {xmin, ymin, zmin}, hi[3] = {xmax, ymax, zmax};
  const int np[3] = {nx, ny, nz};
  // Equidistant planes: the first and last crossed follow from the entry
  // and exit values.
  return traverse(p0, d, lo, hi, nmax, ax, ay, az, nax, nay, naz, n, a,
                  [&](int k, const Span& s, const DList& list, int& cnt) {
                    // The step in alpha between planes, negative when the segment runs down the
                    // axis. np[k] must be at least 2.
                    const double da = (hi[k] - lo[k]) / (np[k] - 1) / d[k];
                    if (da > 0) {
                      // Planes 0..10 (np 11) with p0 2.5 and d 5 give da 0.2, a1 -0.5 and a2 1.5.
                      // Then imin is 11 - 7 = 4 and K is 7, so planes 4 to 8 are listed, alpha 0.1
                      // to 0.9.
                      const int imin = np[k] - static_cast<int>((s.a2[k] - s.amin) / da);
                      const int K = static_cast<int>((s.amax - s.a1[k]) / da);
                      for (int i = imin; i <= K + 1; ++i) list(++cnt) = s.a1[k] + (i - 1) * da;
                    } else {
                      const int imin = np[k] - static_cast<int>((s.a2[k] - s.amax) / da);
                      const int K = static_cast<int>((s.amin - s.a1[k]) / da);
                      // Alpha falls as i rises here, so the planes are taken backwards to give
                      // merge2 an increasing list.
                      for (int i = K + 1; i >= imin; --i) list(++cnt) = s.a1[k] + (i - 1) * da;
                    }
                  });
}

int siddonxyz(const double& x0, const double& dx, const double& y0, const double& dy, const double& z0,
              const double& dz, const int& nxp, DList xp, const int& nyp, DList yp, const int& nzp, DList zp,
              const int& na, int& nax, DList ax, int& nay, DList ay, int& naz, DList az, int& n, DList a) {
  NoReentry guard(busy_siddonxyz, "SIDDONXYZ");
  if (!increase(nzp, zp)) not_increasing("Array zp(1:nz) is not increasing");
  const double p0[3] = {x0, y0, z0}, d[3] = {dx, dy, dz};
  const DList planes[3] = {xp, yp, zp};
  const int np[3] = {nxp, nyp, nzp};
  const double lo[3] = {xp(1), yp(1), zp(1)}, hi[3] = {xp(nxp), yp(nyp), zp(nzp)};
  // Listed planes: the range crossed is bracketed by bisection at the ends.
  const int hit = traverse(p0, d, lo, hi, na, ax, ay, az, nax, nay, naz, n, a,
                           [&](int k, const Span& s, const DList& list, int& cnt) {
                             const double va = p0[k] + s.amin * d[k], vb = p0[k] + s.amax * d[k];
                             int lo1, hi1, lo2, hi2;
                             binarysearch(np[k], planes[k], va, lo1, hi1);
                             binarysearch(np[k], planes[k], vb, lo2, hi2);
                             if (s.a2[k] > s.a1[k]) {
                               // For planes 0, 1, 3 and a run from 0.5 to 2, hi1 and lo2 are both
                               // 2, so just the plane at 1 is listed. An end lying exactly on a
                               // plane includes that plane.
                               for (int p = hi1; p <= lo2; ++p) list(++cnt) = (planes[k](p) - p0[k]) / d[k];
                             } else {
                               for (int p = lo1; p >= hi2; --p) list(++cnt) = (planes[k](p) - p0[k]) / d[k];
                             }
                           });
  // Tested only after a hit, since a miss leaves n and a unset.
  if (hit && !increase(n, DList{a.v, std::min(na, a.room), a.name})) not_increasing("Array a(1:na) is not increasing");
  return hit;
}

double siddongmc(const double& xn, const double& yn, const double& zn, const double& cxn, const double& cyn,
                 const double& czn, int& n) {
  NoReentry guard(busy_siddongmc, "SIDDONGMC");
  constexpr int kRoom = 20000;
  static double work[kRoom], merged[kRoom];
  // Keeps every component at least 1e-7 in size, with its sign, so that siddon never divides by
  // zero.
  const double d[3] = {std::copysign(std::max(std::fabs(cxn), 1e-7), cxn),
                       std::copysign(std::max(std::fabs(cyn), 1e-7), cyn),
                       std::copysign(std::max(std::fabs(czn), 1e-7), czn)};
  const int nx = cthdr.ctdimx + 1, ny = cthdr.ctdimy + 1, nz = cthdr.ctdimz + 1;
  if (nx + ny + nz > kRoom) [[unlikely]]
    array_bound_error("siddongmc work list", 1, nx + ny + nz, 1, kRoom);
  const DList ax{work, nx, "siddongmc work list"}, ay{work + nx, ny, "siddongmc work list"},
      az{work + nx + ny, nz, "siddongmc work list"}, a{merged, kRoom, "siddongmc merged list"};
  int nax, nay, naz, na;
  const double zero = 0;
  if (siddon(xn, d[0], yn, d[1], zn, d[2], zero, voxcard.ctlenx, zero, voxcard.ctleny, zero, voxcard.ctlenz, nx,
             ny, nz, kRoom, nax, ax, nay, ay, naz, az, na, a) == 1) {
    n = 1;
    // a(1) is the entry, 0 for a point inside the cube, so a(2) is the next crossing. A point on a
    // plane has that crossing merged into a(1). The root turns alpha into cm.
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * a(2);
  }
  n = 0;
  return 0;
}

}  // namespace kv
