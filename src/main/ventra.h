// The main routine: set-up of every subsystem and the loop over histories.
#pragma once

namespace kv {

void ventra();

}  // namespace kv
