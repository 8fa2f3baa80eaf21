// The choice of the high-energy diagram of one try of a collision, from the
// pair record and the cross sections the collision copied.
//
// The diagram types are the words of gh1h2: 1 high-mass (triple-pomeron)
// diffraction, 2 planar, 3 undeveloped cylinder, 4 elastic, 5 annihilation,
// 6 small-mass diffraction, 7 cylinder, 8 binary reaction, 9 the cylinder
// with several chains (a printed name only), 10 triple reggeon, 11 double
// diffraction. Cross sections in mb.
#pragma once

#include "common/array.h"

namespace kv {

// The chain records of the cylinder with several cut pomerons: NCYL, the
// number of cut pomerons drawn (0 when none), and per record k the eight
// words nac(1-8, k): participation number, code and participation flag of
// A, a spare word, then the same three of B and a spare word. A
// participation flag of 1 makes the hadron give only a sea quark-antiquark
// pair to a pomeron it alone takes part in.
struct ChainRecs {
  int NCYL = 0;
  Arr<"nac", int, 8, 100> nac;
};
inline ChainRecs chainrecs;

// The diagrams the pair may take, rebuilt by sigin: per entry k of NLIST the
// cross section sigs(k), |IDA| + 10000 |IDB| in lcode(k) and type + 10000
// sign word in ltype(k) (sign word 1 both codes positive, 2 only IDA
// negative, 3 only IDB negative, 4 both negative), and the running sum.
// ipos(type) is 0 for a diagram the pair's kind or energy excludes.
struct DiagList {
  int NLIST = 0;
  Arr<"sigs", double, 100> sigs;
  Arr<"lcode", int, 100> lcode;
  Arr<"ltype", int, 100> ltype;
  double SUM = 0;
  Arr<"ipos", int, 11> ipos;
};
inline DiagList diaglist;

// Most cut pomerons drawn (at most 15), and the cumulative distributions of
// their number for the cylinder (pomgen) and for annihilation (poagen).
inline constexpr int NPOMX = 10;
inline Arr<"pomgen", double, 15> pomgen;
inline Arr<"poagen", double, 15> poagen;

// The cross section of the diagram chosen (0 when none could be).
inline double SIGEVT = 0;
// sqrt(s) (GeV) above which the binary, planar and triple-reggeon
// diagrams are not listed and double diffraction changes its form.
inline constexpr double EDIFSW = 30.0;

// Switches off the diagram words that the pair and its energy do not allow
// and lists the cross sections of the others; arms and reads flvrec.
void sigin();
// Appends the diagram type with cross section sig to the list (codes and
// sign word as in DiagList).
void sigfih(const double& sig, const int& ida, const int& idb, const int& type, const int& isign);
// Draws one listed diagram and leaves only its word switched on (reacth
// draws when MULTCH is set). Clears ANNFLG, SIGEVT and NCYL first.
void reactl();
// The same draw, and for the cylinder the number of cut pomerons with their
// chain records.
void reacth();
// The exclusions of a pair of two mesons: words 1, 3, 5, 8, 10, 11 off.
void ghgh00(Arr<"gh1h2", int, 11>& gh);

}  // namespace kv
