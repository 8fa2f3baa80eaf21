// The reader of the legacy fixed-column detect.dat and the set-up of its
// detectors: file names, auxiliary detectors of the ratio types, the SPC
// sets with their depth grids, and the bin store. initdet itself is declared
// in detect/legacy.h.
#pragma once

#include <cstdint>

#include "detect/legacy.h"

namespace kv {

// Sets up the detectors of the SPC card in `slot`: the master (no bins), the
// depth-dose detector and one spectra detector per species, with depth
// scale R (cm; not above 0: the range of the beam). On return `slot` is the
// last slot of the set.
void setupspc(int& slot, const double& scale);
// The 80 depth planes of a spectra detector from zmin to zmin + 2R; sets its
// nz to 80 and its zmax. R not above 0 becomes the beam's range in medium 1.
void tripgrid(ZgridSlot& zgrid, DetSlot& det, IdetSlot& idet, double scale);
// Range (cm) in medium 1 of a particle of stopping-table slot `islot` at
// energy e (MeV per nucleon): three-point interpolation of the range table.
double rion(const int& islot, const double& e);
// Sets words 13 (nx*ny*nz) and 12 (word 13 * |word 9|) and adds word 12 to
// the number of bins.
void idetmem(IdetSlot& idet, std::int64_t& binsize);

}  // namespace kv
