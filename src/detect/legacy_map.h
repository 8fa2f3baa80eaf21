// The zone, medium or density map of a GEOMAP detector.
#pragma once

#include <cstddef>
#include <vector>

#include "detect/legacy.h"

namespace kv {

// The value at the centre of each bin, x fastest: the zone number (scoring
// type ZONE), the medium (MEDIUM) or the density (RHO) there; 0 outside the
// geometry and for any other type. `n` values, n at least nx*ny*nz.
std::vector<double> geomap_values(const DetSlot& det, const IdetSlot& idet, int type, std::size_t n);

}  // namespace kv
