// The nucleus model of the cascade: each nucleus a set of nucleons at fixed
// places in its rest frame inside a density profile (Gaussian up to A = 10,
// Fermi above) that also fixes the local Fermi energy and the potentials.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// Width or half-density radius c, Fermi energy tf at the centre (GeV) and
// outer radius r (fm) of a nucleus of mass number a with radius parameter r0,
// diffuseness dif and cut fraction d (the density at r is d times the
// central one).
void ghelp(const double& r0, const double& a, double& c, const double& dif, const double& d,
           double& tf, double& r);

// Turns the nucleons of nucleus k (mass number a) by a random rotation;
// nothing below a = 2.1.
void rotnuc(const int& k, const double& a);

// Draws the impact point: (x, y) within bmax of the axis, z where the two
// nuclei, each Lorentz-contracted, touch in front of the target.
void rxyz(const double& bmax, double& x, double& y, double& z);

// Velocities (units of c) of the two nuclei for t0 GeV per nucleon in the
// frame the mode word chooses.
void vinit(double* v1, double* v2, const double& a1, const double& a2, const double& t0);

// Nucleon i of nucleus k as a collision partner: position, a momentum in the
// local Fermi sphere (three draws), its quantum numbers and the effective
// mass 0.94 - V + T; returns its potential depth V.
double partn(const int& k, const int& i, Rec rec, Irec irec);

// Local Fermi energy (GeV) at (x, y, z) of nucleus k (relative to its
// centre, in its rest frame); 0 beyond 1.5 outer radii and in a nucleus
// below A = 2.1. k other than 1 or 2 takes the target without that test.
double tfermi(const double& x, const double& y, const double& z, const int& k);

// Potential (GeV) of the particle in nucleus k, its position taken relative
// to the centre: 0 for a strange or unstable particle, the meson potential
// for a meson, else the local Fermi energy plus EPS inside 1.5 outer radii.
double poten(CRec rec, CIrec irec, const int& k);

// Antibaryon potential (GeV) at a point of nucleus k: 0.2 GeV times the
// density relative to the centre, 0 beyond 1.5 outer radii.
double potbar(const int& k, const double& x, const double& y, const double& z);

// The local Fermi energy as partn and poten use it: unchanged.
double rpoten(const double& x);

}  // namespace kv
