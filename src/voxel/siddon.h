// Crossings of a straight segment P0 + alpha * d (0 <= alpha <= 1) with the
// planes of a rectangular grid, merged into one increasing list of alpha
// values (Siddon's method), so that the segment can be cut into its pieces
// per voxel; and the distance to the next voxel plane of the CT cube.
#pragma once

#include "common/array.h"

namespace kv {

// A caller's list of doubles with its room, indexed from 1 and checked.
struct DList {
  double* v;
  int room;
  const char* name;
  double& operator()(int i) const {
    if (i < 1 || i > room) [[unlikely]]
      array_bound_error(name, 1, i, 1, room);
    return v[i - 1];
  }
};

// Grid of nx, ny, nz equidistant planes over the box. Result 1 when the
// segment has a piece of positive length inside the box, with the entry
// value, every plane crossing and the exit value in a(1..n) (near-duplicates
// removed) and each axis's crossings in ax, ay, az; 0 (nothing written)
// otherwise. a has room for nmax values.
int siddon(const double& x0, const double& dx, const double& y0, const double& dy, const double& z0,
           const double& dz, const double& xmin, const double& xmax, const double& ymin, const double& ymax,
           const double& zmin, const double& zmax, const int& nx, const int& ny, const int& nz,
           const int& nmax, int& nax, DList ax, int& nay, DList ay, int& naz, DList az, int& n, DList a);

// Grid of listed planes xp(1..nxp), yp, zp, each strictly increasing (zp is
// tested: status 70). a has room for na values.
int siddonxyz(const double& x0, const double& dx, const double& y0, const double& dy, const double& z0,
              const double& dz, const int& nxp, DList xp, const int& nyp, DList yp, const int& nzp, DList zp,
              const int& na, int& nax, DList ax, int& nay, DList ay, int& naz, DList az, int& n, DList a);

// Distance (cm) from a point in the VOX body's frame along the direction to
// the next voxel plane of the CT cube, the cube's face or the end of the unit
// segment; n 1 when valid, 0 (distance 0) when the segment misses the cube.
double siddongmc(const double& xn, const double& yn, const double& zn, const double& cxn, const double& cyn,
                 const double& czn, int& n);

// a1(1..len1+len2) := the sorted merge of the increasing a1(1..len1) and
// a2(1..len2); a1 has room for na1 values.
void merge2(const int& na1, const int& len1, DList a1, const int& len2, DList a2);
// Removes from the increasing a(1..n) every value within 1e-10 of the value
// kept before it; m the new length.
void uniq(const int& n, DList a, int& m);
// Indices with x(lo) <= v <= x(hi), hi - lo <= 1, in the increasing x(1..n).
void binarysearch(const int& n, DList x, const double& v, int& lo, int& hi);
// 1 when x(1..n) is strictly increasing.
int increase(const int& n, DList x);

}  // namespace kv
