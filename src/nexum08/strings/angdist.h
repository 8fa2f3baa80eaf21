// Angles of two-body final states: the momentum-transfer sampler over the
// two-body kinematics record with its diffraction slopes, the parametrised
// angular distributions of elementary elastic scattering and charge
// exchange (the coefficient table ankj), and the truncated Gaussian of
// resonance masses. Hadrons are named by their row of the collision model's
// table (1-18 mesons, 37-54 baryons); T is the lab kinetic energy (GeV) of
// the first particle on the second at rest.
#pragma once

namespace kv {

// The kinematics of a two-body reaction, written by each two-body channel
// before it samples the angle.
struct TbKin {
  double AMSQ1 = 0, AMSQ2 = 0;  // squared masses of the incoming pair (GeV^2)
  double ECMT = 0;              // sqrt(s)
  int ICLAS = 0;                // 1 two baryons, 0 a meson and a baryon, 2 two mesons
  double ECM1 = 0, ECM2 = 0;    // c.m. energies of the incoming particles
  double PSTAR = 0;             // c.m. momentum of the incoming pair
  double AMF1 = 0, AMF2 = 0;    // masses of the outgoing pair
  double AMFSQ1 = 0, AMFSQ2 = 0;
};
inline TbKin tbkin;
// The slope (GeV^-2) ang samples with; slope and slopeb write it.
inline double BSLOPE = 11.0;

// Fills AMSQ1, AMSQ2, ECMT, ECM1, ECM2 and PSTAR for masses m1, m2 at s.
void tbkin_pair(const double& s, const double& m1, const double& m2);

// The squared four-momentum transfer t from exp(BSLOPE t) between its
// backward limit t1 and forward limit t0, with the c.m. cos theta and a
// uniform azimuth phi.
void ang(double& t0, double& t1, double& t, double& cost, double& phi);
// The diffraction slope of the pair in tbkin into b; c := 0.
void slope(double& b, double& c);
// b = 3 + 0.7 ln p (ib1, ib2 are not read).
void slopeb(const int& ib1, const int& ib2, const double& p, double& b);
// A mass deviation for a resonance of width gamma: a Gaussian of standard
// deviation gamma / sqrt(2) cut at +-gamma.
double widtle(const double& gamma);

// The angular class of a pair (1: pi+ p, pi- n and like nucleons; 2: pi- p,
// pi+ n and unlike nucleons; 3: pi0 N), the second counting as a nucleon.
void marle(const int& k1, const int& k2, int& icl);
// cos theta of set n at the fraction x.
double cmj1(const double& t, const int& n, const double& x);
// A cos theta drawn from set n.
double cmjn(const double& t, const int& n);
// A cos theta drawn from set n moved on by the energy range of t.
double cosp(const double& t, const int& n);
// A cos theta of elastic scattering of class icl; ib 1 when the first
// particle is a baryon.
double cosam(const int& ib, const double& t, const int& icl);
// cos theta and azimuth of elastic scattering (icx 0) or charge exchange.
void elzple(const int& k1, const int& k2, const double& t, double& cost, double& phi,
            const int& icx);

}  // namespace kv
