// STAND-INS for transport routines whose Parts have not landed yet. When the
// real routine lands, delete its stand-in here and in standins.cpp and include
// the owner's header instead (a routine defined twice is a link error).
#pragma once

namespace kv {

// Flight of the current particle: it stops where it starts (KSTATE 4).
void range(int& status);

}  // namespace kv
