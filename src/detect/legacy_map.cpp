/*
 * Samples the geometry at the centre of each mesh bin, finding the zone first and then the value
 * that the scoring type asks for, into one flat list.
 */
#include "detect/legacy_map.h"

#include <new>

#include "scoring/score_env.h"
#include "scoring/score_util.h"

namespace kv {

std::vector<double> geomap_values(const DetSlot& det, const IdetSlot& idet, int type, std::size_t n) {
  std::vector<double> map;
  try {
    map.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    score_alloc_error("GEOMAP map");
  }
  const long nx = idet(1), ny = idet(2), nz = idet(3);
  const double dx = (det(4) - det(1)) / nx, dy = (det(5) - det(2)) / ny, dz = (det(6) - det(3)) / nz;
  for (long iz = 0; iz < nz; ++iz)
    for (long iy = 0; iy < ny; ++iy)
      for (long ix = 0; ix < nx; ++ix) {
        const double x = det(1) + (ix + 0.5) * dx, y = det(2) + (iy + 0.5) * dy, z = det(3) + (iz + 0.5) * dz;
        const int zone = score_env.zone_at(x, y, z, 0, 0, 1);
        // The entry keeps its initial 0, and the lookups below get only positive zone numbers.
        if (zone <= 0) continue;
        double v = 0;
        if (type == 18) v = zone;
        else if (type == 19) v = score_env.zmedxyz(x, y, z, zone);
        else if (type == 20) v = score_env.rhoxyz(x, y, z, zone);
        // With nx = 4 and ny = 3, ix = 1, iy = 2, iz = 1 gives 1 + 8 + 12 = 21; nothing here
        // checks the index against n.
        map[static_cast<std::size_t>(ix + nx * iy + nx * ny * iz)] = v;
      }
  return map;
}

}  // namespace kv
