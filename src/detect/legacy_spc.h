// SPC spectrum files: for each depth step of an SPC set, the spectrum of
// every species per unit energy and per primary, as tagged records of a byte
// stream (SPC format, file version "19980704").
#pragma once

#include <cstdint>
#include <span>

#include "common/binfile.h"
#include "detect/legacy.h"

namespace kv {

// Writes the SPC file of the set whose master is in `slot`, from the bins
// after the first `offset` (those of its depth-dose detector); moves both
// past the set.
void savespc(int& slot, std::int64_t& offset, const int& nprim);
// Tags 13-20 of one species at depth step d (1-based).
void spcbin(const DetSlot& det, const IdetSlot& idet, std::span<const double> bins, int d, const int& nprim,
            BinFile& f, bool first);
// Depth (cm) of the centre of the first depth bin that holds the largest
// value.
double getpeak(const DetSlot& det, const IdetSlot& idet, std::span<const double> bins);
// Mass number of a species of charge 1-10.
int iz2a(int z);

}  // namespace kv
