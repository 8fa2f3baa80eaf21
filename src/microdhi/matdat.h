// mat.dat: the media input. Fills the media record, the derived per-medium
// data and the per-medium settings, optionally the tissue media of a CT
// voxel body, and prints every medium's composition into the log.
#pragma once

#include "common/fio.h"

namespace kv {

// Reads mat.dat from the open unit to its end and closes it; everything is
// refused with status 78 on a card error.
void inmacr2(TextFile& unit);
// Builds the 24 tissue media from the last medium read on.
void readvoxmed();

}  // namespace kv
