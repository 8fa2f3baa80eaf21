// Products of a collision or decay into the tree and the stores.
#pragma once

#include "common/array.h"

namespace kv {

// The products of one collision or decay: cos theta, sin phi, cos phi,
// kinetic energy (MeV, whole particle), JPART (as a real), weight factor.
// Read up to the first row whose JPART is below 1.
inline Arr<"spt", float, 6, 400> spt;

// The residual nuclei: A, Z, excitation (MeV), origin code KINTER (a row with
// KINTER below 1 ends the list), px, py, pz (MeV/c), three further words.
// Row 1 is the struck nucleus.
inline Arr<"snu", float, 10, 51> snu;

// The projectile of the current collision or decay.
struct AgtInp {
  float ct = 0, sf = 0, cf = 0;  // direction: cos theta, sin phi, cos phi
  float energy = 0;              // MeV (per nucleon for JPART 21-25)
  float weight = 0;
  int jpart = 0;
  int element = 0;  // target element: a row of the element table
  int kstate = 0;   // 1 elastic, 2 nuclear interaction or capture, 6 decay at rest
};
inline AgtInp agtinp;

// Per-collision counts, reset by each call of send: the target nucleus line
// (1 after a collision), secondary residual-nucleus lines, particle lines
// written to the tree, and the entries added to each store.
struct SendCnt {
  int KPRINU = 0;
  int KSECNU = 0;
  int KCASC = 0;
  int KNEUTR = 0;
  int KGAMMA = 0;
  int KEMIN = 0;
  int KEPLS = 0;
  int KNUEL = 0;
  int KANUE = 0;
  int KNUMU = 0;
  int KANUM = 0;
};
inline SendCnt sendcnt;

}  // namespace kv
