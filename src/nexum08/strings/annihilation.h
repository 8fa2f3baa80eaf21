// The annihilation diagrams of an antibaryon and a baryon (see cylinders.h
// for their contract): the annihilation cross section split into one sheet
// (the planar diagram in annihilation mode), two sheets (two strings after a
// quark-antiquark pair annihilates, origin 25) and three sheets (three
// strings, origin 35, or the cylinders of several cut pomerons).
#pragma once

namespace kv {

// Annihilation mode: set while an annihilation diagram runs (the choice of
// each try clears it); the parton samplers and the planar diagram read it.
inline int ANNFLG = 0;

// Calls of annih in the run: its first call prints the cross sections (with
// lprnt).
inline int annih_calls = 0;

// Sets ANNFLG and realises one of the three parts; iret as the diagram
// realised sets it.
void annih(int& iret);
// Two sheets; iret 1 when the passes run out, or the pair has no quark of B
// that an antiquark of A annihilates.
void twoshe(int& iret);
// Three sheets; iret 1 when the passes run out, or the pair is not an
// antibaryon and a baryon.
void threes(int& iret);

// The one-, two- and three-sheet cross sections (mb) of the pair record with
// annihilation cross section sigan.
void annih_parts(const double& sigan, double& sig1, double& sig2, double& sig3);

}  // namespace kv
