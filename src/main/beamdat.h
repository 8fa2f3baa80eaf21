// beam.dat: the card reader, the defaults and checks of the beam records
// (control/beam.h) and the beamlet list of USECBEAM.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/fio.h"
#include "common/ftext.h"
#include "control/beam.h"

namespace kv {

// The defaults of beamsrc, beamopts (the -N offset kept), the run counters
// and the seed.
void set_run_defaults();

// Reads beam.dat card by card from the open file; files named by cards are
// read at once.
void read_beamdat(TextFile& in);

// After the last card: the projectile type and charge are tested and the
// mass and charge numbers of the light types are set.
void check_projectile();

// After the projectile check: the -N offset, when given, is added to the seed.
void add_seed_offset();

// After the geometry: the zone of an active beam modulator must exist
// (status 78 naming the USEBMOD card otherwise).
void check_modulator_zone(int numzon);

// The beamlet list of USECBEAM (the name NUL-terminated); the file must exist.
void readsource(std::string_view filename);
// The phase-space file of USEPHSP: nothing is read.
void readphsp(std::string_view filename);

}  // namespace kv
