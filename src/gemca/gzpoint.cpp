/*
 * Answers what material and density lie at a point of a zone already known, and which CT voxel
 * holds it. The queries first look for a positive VOX entry with indvoxinzone, then let voxel_of
 * turn the point into a cube entry, and fall back to the zone's own medium when either step fails.
 * The variants without coordinates read the position from gtrack.
 */
#include "gemca/gzpoint.h"

#include <cstdlib>

#include "common/reentry.h"
#include "gemca/gtables.h"
#include "gemca/gtrack.h"
#include "microdhi/medcom.h"
#include "voxel/ct.h"

namespace kv {

namespace {

bool busy_indvox, busy_gzmedxyz, busy_gzmedcur, busy_gzrhoxyz, busy_gzrhocur, busy_gvoxindex;

// The voxel of the point in the cube of VOX body b (counted from 0) and its
// entry in the cubes; false outside the cube.
bool voxel_of(int b, double x, double y, double z, int& ix, int& iy, int& iz, long& idx) {
  const int p = bodyda(b);
  double l[3];
  for (int i = 0; i < 3; ++i) {
    const int q = p + 1 + 4 * i;
    l[i] = bodydb(q) * x + bodydb(q + 1) * y + bodydb(q + 2) * z - bodydb(q + 3);
    // Negative values must be rejected here, because the casts below truncate towards zero and
    // would put -0.5 into voxel 0.
    if (l[i] < 0) return false;
  }
  // The division by 10 turns the header's millimetres into the centimetres of the geometry. The
  // negated comparisons below also reject NaN.
  const double fx = l[0] / (cthdr.ctpxsize / 10), fy = l[1] / (cthdr.ctpxsize / 10),
               fz = l[2] / (cthdr.ctsldist / 10);
  if (!(fx < cthdr.ctdimx) || !(fy < cthdr.ctdimy) || !(fz < cthdr.ctdimz)) return false;
  ix = static_cast<int>(fx);
  iy = static_cast<int>(fy);
  iz = static_cast<int>(fz);
  // The x index runs fastest and the entries start at 1. With 512 by 512 pixels of 1 mm and slices
  // of 3 mm, the local point (1.25, 0.35, 0.7) gives 12, 3, 2 and entry 12 + 512 * (3 + 512 * 2) +
  // 1 = 525837. The long casts keep large cubes from overflowing int.
  idx = ix + static_cast<long>(cthdr.ctdimx) * (iy + static_cast<long>(cthdr.ctdimy) * iz) + 1;
  return true;
}

// The VOX body at entry position pos of zone nzone.
int vox_body(int nzone, int pos) { return std::abs(zonedb(zoneda(nzone) + 2 + pos)); }

}  // namespace

int indvoxinzone(const int& nzone) {
  NoReentry guard(busy_indvox, "INDVOXINZONE");
  const int k = zoneda(nzone);
  const int n = zonedb(k);
  int found = -1;
  for (int j = 1; j <= n; ++j) {
    // The sign test comes first, since a 0 or a negated entry is no valid argument for body_type.
    const int e = zonedb(k + 2 + j);
    if (e > 0 && body_type(e) == kVOX) found = j;
  }
  return found;
}

int gzmedxyz(const double& x, const double& y, const double& z, const int& nzone) {
  NoReentry guard(busy_gzmedxyz, "GZMEDXYZ");
  const int m0 = zonedb(zoneda(nzone) + 1);
  const int p = indvoxinzone(nzone);
  if (p <= 0) return m0;
  int ix, iy, iz;
  long idx;
  if (!voxel_of(vox_body(nzone, p), x, y, z, ix, iy, iz, idx)) return m0;
  const int m = ctidx(idx);
  // With nvoxoff = 20, an entry of 3 means medium 23 at a Hounsfield value of 40, but medium 3
  // itself at 10000.
  return cthu(idx) > 9999 ? m : m + medcom.nvoxoff;
}

int gzmedcurpos(const int& nzone) {
  NoReentry guard(busy_gzmedcur, "GZMEDCURPOS");
  return gzmedxyz(gtrack.X, gtrack.Y, gtrack.Z, nzone);
}

float gzrhoxyz(const double& x, const double& y, const double& z, const int& nzone) {
  NoReentry guard(busy_gzrhoxyz, "GZRHOXYZ");
  const int m0 = zonedb(zoneda(nzone) + 1);
  // This precedes the read of rhomed, which has to be indexed by a real medium, and it also gives
  // 0 inside the cube of such a zone.
  if (m0 == kNoMaterial || m0 < 1) return 0.0f;
  const float rho = medcom.rhomed(m0);
  const int p = indvoxinzone(nzone);
  if (p <= 0) return rho;
  int ix, iy, iz;
  long idx;
  if (!voxel_of(vox_body(nzone, p), x, y, z, ix, iy, iz, idx)) return rho;
  return hu2rho(cthu(idx));
}

float gzrhocurpos() {
  NoReentry guard(busy_gzrhocur, "GZRHOCURPOS");
  return gzrhoxyz(gtrack.X, gtrack.Y, gtrack.Z, gtrack.nzonc);
}

void gvoxindex(const double& x, const double& y, const double& z, int& i, int& j, int& k) {
  NoReentry guard(busy_gvoxindex, "GVOXINDEX");
  // Zeroed first, so that each early return below reports no voxel.
  i = j = k = 0;
  if (voxcard.nzvox <= 0) return;
  const int p = indvoxinzone(voxcard.nzvox);
  if (p <= 0) return;
  int ix, iy, iz;
  long idx;
  if (!voxel_of(vox_body(voxcard.nzvox, p), x, y, z, ix, iy, iz, idx)) return;
  i = ix + 1;
  j = iy + 1;
  k = iz + 1;
}

}  // namespace kv
