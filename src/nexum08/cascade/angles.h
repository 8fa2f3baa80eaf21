// Angular distributions of the cascade's two-body final states: the
// diffraction-like forward exponential, the parametrised distributions of
// the coefficient table and the channel selectors for elastic scattering and
// charge exchange. Each returns cos theta in the pair's c.m. frame.
#pragma once

namespace kv {

// The cascade's coefficient table of 29 distributions, (n+1, k+1, j) the
// coefficient of x^n T^k in distribution j: 1-13 the shared elastic and
// charge-exchange sets, 14-29 the cascade's own.
double ankjc(const int& n, const int& k, const int& j);

// Slope (GeV^-2) of the forward-exponential distribution for kinetic energy
// t and mass m of particle 1.
double bhn(const double& t, const double& m);
// One cos theta with density exp(-j (1 - cos theta)/2) on [-1, 1], j > 0.
double fwdexp(const double& j);

// Distribution j at kinetic energy t: isotropic below 1 MeV; a value of the
// parametrisation outside [-1, 1] is replaced by an isotropic draw.
double costa(const int& j, const double& t);
// The parametrisation at the fraction x, limited to [-1, 1].
double costa1(const int& j, const double& t, const double& x);
// Distribution j with parabolas through its ends (below x = 0.2 and above
// 0.95), limited to [-1, 1].
double costan(const int& j, const double& t);

// Charge exchange, elastic scattering and elastic cluster-nucleon scattering
// of a pair with lepton-code sum l, baryon sum b and channel index ich;
// particle 1 of mass m has kinetic energy t in the rest frame of particle 2.
double cosex(const int& l, const double& t, const double& m);
double cosel(const int& l, const int& b, const int& ich, const double& t, const double& m);
double cosal(const double& t);

}  // namespace kv
