// The choice of the collision at the end of a flight: target element and
// kind (elastic, nuclear interaction or capture, decay at rest after a
// capture on hydrogen).
#pragma once

namespace kv {

// Fills agtinp from the end line LINE2+1, draws the target element from the
// medium of the last step and writes the chosen KSTATE (1, 2 or 6) into
// agtinp and the end line.
void prepar();

}  // namespace kv
