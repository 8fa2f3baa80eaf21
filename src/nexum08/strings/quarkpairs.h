// Hadrons built from quarks and diquarks, and a hadron split into them.
#pragma once

#include "common/array.h"

namespace kv {

// The parameters of the hadron choice from a quark pair: probability of a
// vector meson, of a spin-3/2 baryon (also of the swapped, Lambda-like
// flavour order of a spin-1/2 baryon), and the flavour mixing of the neutral
// mesons pmix1(f, spin + 1), pmix2(f, spin + 1) for the flavours u, d, s.
template <Name Mix1, Name Mix2>
struct QuarkPairPar {
  double pspin1 = 0.5;
  double pspin3 = 0.5;
  Arr<Mix1, double, 3, 2> pmix1 = array_of<Arr<Mix1, double, 3, 2>>({0.25, 0.25, 0.5, 0.5, 0.5, 1.0});
  Arr<Mix2, double, 3, 2> pmix2 = array_of<Arr<Mix2, double, 3, 2>>({0.5, 0.5, 1.0, 0.0, 0.0, 1.0});
};
// The block of string fragmentation (idpars) and its twin of cluster decays
// (idparc).
inline QuarkPairPar<"pmix1s", "pmix2s"> pairstr;
inline QuarkPairPar<"pmix1c", "pmix2c"> pairclu;

// The hadron of the flavours a and b: a diquark (a multiple of 100) with a
// quark makes a baryon, two quarks a meson. With the spin switch set, a
// request of 1 forces the excited state (vector meson, spin 3/2) and 2 the
// ground state; otherwise the spin is drawn.
int idpars(const int& a, const int& b, const int& spin_switch, const int& spin_request);
// The same over the cluster block.
int idparc(const int& a, const int& b, const int& spin_switch, const int& spin_request);
// A baryon split into one of its quarks (drawn, each 1/3) and the diquark of
// the other two, signed as the quark; a meson into its quark and antiquark.
void flavob(const int& id, int& quark, int& diquark);

}  // namespace kv
