// The high-energy planar, binary and elastic diagrams (see cylinders.h for
// their contract), with the angular samplers of elastic scattering and the
// small kinematic functions the two-body final states share.
#pragma once

namespace kv {

// One string of the whole collision energy at rest: a quark of one hadron
// annihilates an antiquark of the other (or a diquark an antidiquark), the
// rest spans the string. Origin 2, or 15 in annihilation mode. iret 1 when
// the passes run out or the pair has no such quark.
void planar(int& iret);
// The string ends e1 (from A) and e2 (from B) of one pass of planar; false
// when the pair has none (two mesons without a quark of one that is an
// antiquark of the other, a baryon sharing no flavour with the other
// hadron).
bool planar_ends(int& e1, int& e2);
// Two hadrons by quark exchange, with a diffraction-like angle; origin 8.
// Never the incoming pair unchanged; iret 1 below threshold or when the
// passes run out.
void binar(int& iret);
// Elastic scattering (origin 4): the angle from the tables at low energy and
// from the diffraction slope above; two light mesons at low energy may form
// one resonance instead. Never fails.
void elast(int& iret);

// cos theta and azimuth of low-energy elastic scattering of ik1 on ik2 at
// lab kinetic energy t (GeV).
void elzphi(const int& ik1, const int& ik2, const double& t, double& cost, double& phi);
// The angular class (1-3) of the pair for cosam, the pair reduced to the
// first hadron on a nucleon.
void mark(const int& ik1, const int& ik2, int& km);
// cos theta of antibaryon-baryon elastic scattering at lab kinetic energy t.
double cosan(const double& t);
// Column k (1 forward slope, 2 second slope, 3 dividing cos theta) of the
// antibaryon-baryon angular table at lab kinetic energy t.
double angint(const double& t, const int& k);
// A mass deviation of a resonance of width gamma: a Gaussian of standard
// deviation gamma / sqrt(2) cut at +-gamma; 0 for gamma 0.
double width(const double& gamma);
// The triangle function (x - y - z)^2 - 4 y z.
double alamb(const double& x, const double& y, const double& z);
// The momentum of mass m at kinetic energy t.
double app(const double& t, const double& m);

}  // namespace kv
