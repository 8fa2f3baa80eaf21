// The CT body after set-up: the transform of its VOX body, and the check of
// every voxel's medium once the media are known.
#pragma once

namespace kv {

// The twelve words of the transform of the VOX body of zone izone (rows of
// the rotation with the translation in the fourth column); false, m
// unchanged, when the zone holds no VOX body.
bool vox_body_transform(int izone, double m[12]);
// After mat.dat: a geometry with a VOX body needs the tissue media of
// VOXMED, and every voxel must name a medium 1..NUMMED or 1000 (status 78).
void ct_check_media();

}  // namespace kv
