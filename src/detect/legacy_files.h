// The legacy detector files of the legacy-output switch: one file of
// sequential unformatted records per detector, and the SPC spectrum file of
// each SPC set.
#pragma once

#include <string_view>

#include "common/ftext.h"
#include "detect/legacy.h"

namespace kv {

// One detector file: keyword, number of primaries, for VOXSCORE the target
// dose and the planned particle count, det words 1-8, idet words 1-11 and the
// bins (raw sums).
void saveres(const DetSlot& det, const IdetSlot& idet, const double* bins, std::string_view path, const int& nprim,
             const FText<10>& keyword);
// Computes a GEOMAP map (scoring type from the map word ZONE, MEDIUM, RHO,
// else -1 and a map of zeros) and saves it with 0 primaries.
void geomap(const DetSlot& det, IdetSlot& idet, std::string_view word, std::string_view path,
            const FText<10>& keyword);

}  // namespace kv
