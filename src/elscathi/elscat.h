// Elastic scattering of a hadron, lepton or ion on one nucleus of the target
// element of agtinp.
#pragma once

namespace kv {

// Scatters the projectile of agtinp off a nucleus of its target element:
// the scattered particle goes to spt row 1 (a heavy ion to snu row 3), the
// struck nucleus to snu row 1 and its recoil to snu row 2. An invalid type
// ends the run with status 70.
void elscat();

}  // namespace kv
