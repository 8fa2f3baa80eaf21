// Samplers and cross sections of the string model that no routine of a run
// calls: kept for studies of the model.
#pragma once

namespace kv {

// A Delta mass amd (GeV) and its width for the current pair: uniform on
// [1.081, min(sqrt(s + 0.03) - m, 1.7)] (m 0.14 when exactly one of the pair
// is a baryon, else 0.94), weighted by the Breit-Wigner of width gdm and a
// two-body phase-space factor; 1.081 when the range is empty.
void mdelt1(double& amd, double& gamma);
// A Gaussian transverse momentum of width pt0 and uniform azimuth.
void ptdist(double& px, double& py, const double& pt0);
// The components of momentum p at polar cosine ct and azimuth phi.
void comp(const double& p, const double& ct, const double& phi, double& px, double& py,
          double& pz);
// x1 = 0.5 + 0.5 sin((r - 0.5) pi) in (xmin, 1 - xmin], x2 = 1 - x1.
void xdisp2(const double& xmin, double& x1, double& x2);
// The fraction of a first parton ifl1 (isea != 0: a sea parton) facing
// ifl2, in (xmin, 1 - xmin].
double xdistp(const double& xmin, const int& ifl1, const int& isea, const int& ifl2);
// Three fractions x1 = r^2, x2 = sin^2(pi r' / 2) (1 - x1), x3 the rest.
void xdist3(double& x1, double& x2, double& x3);
// N Delta -> N N style cross section (mb) at s.
double crnndn(const double& s);
// A pion-pion cross section (mb) at s from three phase shifts: mode -1
// total, 3 the rho channel, 2 charge exchange, 0 and 1 elastic of the pair's
// charge state.
double pipics(const int& id1, const int& id2, const double& s, const int& mode);
// 1 + sum over i = 2..12 of (-x)^(i-1) / (i i!).
double funit(const double& x);
// n! in single precision; 1 for n < 2.
double rnfac(const int& n);
// A light-cone fraction on [zmin, zmax] for the ends ifl1, ifl2 (leading
// flag ilead, transverse momentum pt).
double zfrag0(const int& ifl1, const int& ifl2, const int& ilead, const double& pt,
              const double& zmin, const double& zmax);

}  // namespace kv
