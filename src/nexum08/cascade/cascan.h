// The intranuclear cascade of one hadron-nucleus or nucleus-nucleus event:
// attempts from a fresh impact point until one excites the target, each a
// time-ordered run of collisions and decays from the next-event search.
#pragma once

namespace kv {

// Events of one attempt at most; beyond, the event is abandoned.
inline constexpr int kCascadeSteps = 1000000;

// Runs the cascade for the event that the set-up described (rcore half the
// smallest distance of two nucleons of one nucleus, dbmax the margin of the
// impact-parameter range and collision radius, fm). The particles that leave
// stand in memagt entries 1..nmem, the two residues in resnuc; nfail counts
// the transparent attempts, iret is 0, ierr 1 when 10000 attempts were all
// transparent or an attempt ran past kCascadeSteps events.
void cascan(int& nfail, const double& rcore, const double& dbmax, int& nmem, int& iret, int& ierr);

// One attempt's initial state: the impact point (x, y, z) of the
// projectile's centre, a hadron or deuteron projectile in memory entries
// 1..nmem, the nucleons of each nucleus generated on the first attempt of
// the call (nfail 0) and turned at random on later ones.
void pinpn(const double& rcore, double& x, double& y, double& z, int& nmem, const double& dbmax,
           const int& nfail);

// The impact-parameter range (fm) of the event's two nuclei.
double impact_range(const double& dbmax);

// Places the nucleons of nucleus k in its density profile, the first Z of
// them protons, no two closer than 2 rcore.
void nucleons_of(const int& k, const double& rcore);

}  // namespace kv
