// The records of one hadron-hadron collision that the string model and the
// cascade share: the particle list with its companion arrays, the pair being
// collided, the cross sections handed to the collision, and the control words
// and switches of the string model, with their values at program start.
#pragma once

#include <string_view>

#include "common/array.h"
#include "common/messages.h"

namespace kv {

// The particle list of one collision, rebuilt by every collision, appended to
// by the decays and used by the cascade as working space for its resonance
// decays. pptcl per entry: 1-3 momentum (GeV/c), 4 energy, 5 mass (GeV), 6-8
// production point (fm), 9 production time (fm/c).
struct HhList {
  Arr<"pptcl", double, 9, 499> pptcl;
  int NPTCL = 0;                  // entries in use
  Arr<"iorig", int, 499> iorig;   // diagram code, or the parent of a decay product
  Arr<"ident", int, 499> ident;   // quark-content code
  Arr<"idcay", int, 499> idcay;   // 10000 * first + last decay product, 0 while undecayed
};
inline HhList hhlist;
// Leading-particle weight of each entry (0 to 1).
inline Arr<"plider", double, 499> plider;
// Which incoming particle (1 or 2, in the caller's order) an entry descends
// from; 0 for none or both.
inline Arr<"iordp", int, 499> iordp;

// The pair of the current collision, first hadron A and second hadron B.
struct HhPair {
  double SCM = 0;        // s (GeV^2)
  double HECM = 0;       // half of sqrt(s)
  double ECM = 0;        // sqrt(s)
  double PCM = 0;        // momentum of each hadron in the pair's rest frame
  int IDA = 0;           // codes of A and B
  int IDB = 0;
  double AMA = 0.93828;  // masses of A and B
  double AMB = 0.93828;
  double P0HH = 0;       // lab momentum of A on B at rest
};
inline HhPair hhpair;
// Which incoming particle (1 or 2) is A and which is B.
inline Arr<"iordab", int, 2> iordab;

// The total, annihilation and elastic cross sections (mb) of the pair, as the
// caller of the collision passed them; the cascade's channel choice also
// stores its own values here.
inline double SIGTOT = 0;
inline double SIGAN = 0;
inline double SIGEL = 0;

// Control words.
inline int NTRIES = 20;    // try limit: a collision gets 3 * NTRIES tries
inline int NOTRE = 1;      // event summary switch
inline int NODCAY = 0;     // set: no decay table, no decays in the hadron-hadron branch
inline int NOETA = 0;      // set: eta is not decayed
inline int NOPI0 = 1;      // set: pi0 is not decayed
inline int NOKA0 = 1;      // set: K0 and anti-K0 are not decayed
// Unit numbers; the fourth is the print unit of every string-model line.
inline Arr<"qgsio", int, 4> qgsio = [] {
  Arr<"qgsio", int, 4> u;
  u(1) = 18;
  u(2) = 17;
  u(3) = 15;
  u(4) = 16;
  return u;
}();
// Diagram switches of the collision.
inline Arr<"gh1h2", int, 11> gh1h2 = [] {
  Arr<"gh1h2", int, 11> g;
  g.fill(1);
  return g;
}();
inline int MULTCH = 1;     // the cylinder diagram with several chains
inline int icmout = 1;     // 1: products stay in the pair's rest frame
inline double ecmsw = 4.4; // sqrt(s) (GeV) up to which the low-energy diagrams serve

// Switches and flags.
inline int lprnt = 0;      // optional printouts (0 in a run)
inline int ireswd = 1;     // Delta and rho masses drawn from their widths
inline int KEEPSW = 0;     // single-collision mode: the collision keeps MULTCH and DOUFLG
inline int DOUFLG = 0;     // leading-weight switch of fragmentation
inline int IPLAN = 0;      // set by the planar diagram
inline int IFPMOD = 0;     // production-point mode of fragmentation
inline int DIFFLG = 0;     // switch of the low-energy diffraction diagrams
inline int IELAS = 0;      // 1: the collision may also end as elastic scattering
inline int IELCOL = 0;     // the collision ends as elastic scattering
inline int IERRHH = 0;     // the collision could not be realised
inline double SIGSPR = 0;  // strangeness cross section of the pion-nucleon channel (mb)
inline double PVECT = 0.75;  // probability of a vector meson in the low-energy hadron choice

// One or more records (lines separated by '\n') to the print unit.
inline void qgsprint(std::string_view text) { kv_unit_write(qgsio(4), text); }

}  // namespace kv
