// The CT cube as a voxel scoring geometry: bounds, bins, zone and the VOX
// body's transform with its inverse; and the check of every voxel's medium
// once the media are known.
#pragma once

namespace kv {

struct Geo;

// Copies the transform of the VOX body of zone izone into the first twelve
// words of g's forward matrix (row 4: 0 0 0 1); g is unchanged when the zone
// holds no VOX body.
void kv_gettvoxelct(const int& izone, Geo& g);
// Fills the voxel geometry g from the CT cube and registers it as ct_geo.
int geo_setup_voxel(Geo& g);
// After mat.dat: a geometry with a VOX body needs the tissue media of
// VOXMED, and every voxel must name a medium 1..NUMMED or 1000 (status 78).
void ct_check_media();

}  // namespace kv
