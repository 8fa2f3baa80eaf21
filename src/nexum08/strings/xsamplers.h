// Samplers of the light-cone momentum fractions and transverse momenta that
// the reaction diagrams give the quarks, antiquarks and diquarks of the
// colliding hadrons, with their parameters. Every draw is one rndmd call.
#pragma once

#include "nexum08/hhstate.h"

namespace kv {

// Parameters of the parton samplers.
inline double ALFQ = 0.5;   // intercept: every fraction of xquark follows x^-ALFQ
inline double BETQ = 2.5;   // power of (1 - x) of a valence fraction of xquark
inline double XMAXQ = 1.0;  // upper limit of the fractions of xquark
inline double PTWID = 0.6;  // width of gauspt for quarks (GeV/c)

// The bound of every repeat that would otherwise have none: a rejection
// sampler returns its last draw after this many passes, a parton sampler
// fails. Valid input never reaches it.
inline int pass_limit() { return 50 * NTRIES; }

// x from the beta density x^(p-1) (1-x)^(q-1), by Joehnk's method.
void sbeta(double& x, const double& p, const double& q);
// The fraction x > xmin of the first parton of a hadron of baryon number ib,
// strangeness is and first flavour ifl: beta(0.5, 2.5) for a u quark of a
// baryon and beta(0.5, 3.5) for its other quarks; beta(0.5, 1) for a strange
// meson; beta(0.5, 2.5) for another meson, taken as 1 - x with probability
// 1/2.
double xdist(const double& xmin, const int& ib, const int& is, const int& ifl);
// x1 + x2 = 1 with the density 1 / sqrt(x1 (1 - x1)).
void xdist2(double& x1, double& x2);
// x1 + x2 = 1 for two quarks ifl1, ifl2: x1 with the density
// x^(b2 - 1/2) (1 - x)^(b1 - 1/2), bk 1.5 for a u quark, else 3.5.
void x2dist(double& x1, double& x2, const int& ifl1, const int& ifl2);
// Three fractions adding up to 1: x1 as the first parton of a baryon,
// (x2, x3) by x2dist over the rest.
void x3dist(double& x1, double& x2, double& x3, const int& ifl1, const int& ifl2,
            const int& ifl3);
// A sea fraction on [xmin, xmax] with the density 1/x + (1 - x)^3; xmax above
// 1 is set to 1 in the caller's variable. BETQ is 3 during the call.
void xsdis(double& x, const double& xmin, double& xmax);
// A transverse momentum sigma sqrt(-ln u), pt^2 exponential with mean
// sigma^2; also the function value. The caller draws the azimuth.
double gauspt(double& pt, const double& sigma);

}  // namespace kv
