// The high-energy diffraction diagrams (see cylinders.h for their contract).
// Hadrons that keep their identity carry leading weight 1 and the word of
// the incoming particle they are; the hadrons of excited systems carry
// origin 6 (small-mass single diffraction), 1 (high-mass single
// diffraction) or 11 (double diffraction).
#pragma once

namespace kv {

// Lower limit of the first-parton fraction of xdist in the diagrams (0 in a
// run; each diffraction diagram sets it and puts it back).
inline double XMIN = 0;

// Single diffraction to a high mass (triple-pomeron graph): one hadron
// becomes a two-chain system, the other recoils.
void diftri(int& iret);
// Single diffraction to a small mass: one hadron becomes a string or a
// cluster of its quark and diquark (or antiquark), the other recoils.
void difsma(int& iret);
// Double diffraction: above EDIFSW douby or doublo (1/2 each), else doubsm.
void doubdi(int& iret);
// Both hadrons survive; two chains between sea partons of both.
void douby(int& iret);
// Both hadrons become two-chain systems of high mass.
void doublo(int& iret);
// Both hadrons become one chain of low mass each.
void doubsm(int& iret);

}  // namespace kv
