// Products of a collision or decay into the tree and the stores.
#pragma once

#include "common/array.h"

namespace kv {

// The products of one collision or decay: cos theta, sin phi, cos phi,
// kinetic energy (MeV, the whole particle for every type), JPART (as a real),
// weight factor.
// Read up to the first row whose JPART is below 1.
inline Arr<"spt", float, 6, 400> spt;

// The residual nuclei: A, Z, excitation (MeV), origin code KINTER (a row with
// KINTER below 1 ends the list), px, py, pz (MeV/c), three further words.
// Row 1 is the struck nucleus.
inline Arr<"snu", float, 10, 51> snu;

// The projectile of the current collision or decay.
struct AgtInp {
  float ct = 0, sf = 0, cf = 0;  // direction: cos theta, sin phi, cos phi
  float energy = 0;              // kinetic energy (MeV, per nucleon for the ions, JPART 21-25)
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

// KSTATE of the parent's end line while send runs (1 after an elastic
// collision, whose products keep the parent's generation).
inline int KSTPAR = 0;

// Distributes spt and snu for the end line LINE2+1 of the current particle
// into the tree and the stores and advances LINE2 and the store counters;
// status 1 after an overflow or an unexpected end state (the history is then
// restarted).
void send(int& status);
// Writes product row i of spt as tree line e (mode 1, and any mode outside
// 2-9) or as entry e of store 2 sourn, 3 sourg, 4 semin, 5 sepls, 6 snuel,
// 7 sanue, 8 snumu, 9 sanum.
void sendpr(const int& i, const int& e, const int& mode);
// Writes row j of snu as the residual-nucleus line l.
void sendnu(const int& j, const int& l);
// Turns the secondary residual nuclei of lines f..g that move fast enough
// into waiting heavy ions (c..d are the product lines that follow them);
// inserted is 1 when a placeholder line was inserted at f, else 0.
void nucpar(const int& f, const int& g, const int& c, const int& d, int& inserted);

}  // namespace kv
