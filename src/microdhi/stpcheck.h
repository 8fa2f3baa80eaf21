// The check of the media tables before transport: every stopping power,
// range and optical depth finite and of a size the transport's arithmetic
// can work with.
#pragma once

namespace kv {

// Ranges and optical depths above 0 MeV must lie within these bounds (cm and
// mean free paths): the interpolations multiply two differences of table
// values, which must neither overflow nor vanish.
inline constexpr double kTableMin = 1e-100;
inline constexpr double kTableMax = 1e100;

// Checks the particle slots 1-12 and the reference ions of every medium,
// and the heavy-ion slot when `heavy_slot` is set; a table that fails ends
// the run with status 78 naming the medium, the particle, the energy and
// the value.
void check_media_tables(bool heavy_slot);

}  // namespace kv
