// STAND-IN, to be deleted when the beam modulator lands: rifi with its final
// signature, inactive (no modulator is ever set up).
#pragma once

namespace kv {

// Moves a particle that has just entered the modulator zone past the part of
// the modulator that holds no material at its position.
void rifi();

}  // namespace kv
