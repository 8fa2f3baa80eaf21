// Fragment scoring after each history, for both detector formats.
#pragma once

namespace kv {

// The residual nuclei of the history just finished, as point events.
void scorefrag();

}  // namespace kv
