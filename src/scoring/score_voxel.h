// The CT cube as a voxel scoring geometry: bounds, bins, zone and the VOX
// body's transform with its inverse, and the voxel stepping it lends the
// geometry's tracking.
#pragma once

namespace kv {

struct Geo;

// Copies the transform of the VOX body of zone izone into the first twelve
// words of g's forward matrix (row 4: 0 0 0 1), printing each word; g is
// unchanged when the zone holds no VOX body.
void kv_gettvoxelct(const int& izone, Geo& g);
// Fills the voxel geometry g from the CT cube, registers it as ct_geo and
// lends its grid to the tracking's voxel stepping.
int geo_setup_voxel(Geo& g);
// The tracking's voxel step through ct_geo (gemca/gtrack.h: voxel_step_hook);
// -1 with legacy-format detectors or before ct_geo has its grid.
int ct_voxel_step(const double& x, const double& y, const double& z, const double& dx, const double& dy,
                  const double& dz, double& dist);

}  // namespace kv
