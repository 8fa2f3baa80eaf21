// Strings and clusters of the low-energy diagrams: a quark system (a flavour
// at each end, an invariant mass) made into hadrons of the low-energy set and
// appended to the low-energy list. Flavours: 1 u, 2 d, 3 s, negative for the
// antiquark; diquarks 4-9. A spin code is that of the diquark end (1 spin 0,
// 2 spin 1), 0 for a quark-antiquark system. Systems are built in their own
// rest frame with the first end moving along +z.
#pragma once

#include "common/array.h"
#include "nexum08/strings/fragment.h"  // STRTEN, the string tension of the production points

namespace kv {

// Parameters of the low-energy strings and diagrams.
inline double PUD = 0.425;    // probability of u and of d for a new quark pair (s the rest)
inline double PTSTR = 0.51;   // transverse-momentum scale of a new quark pair (GeV/c)
inline double DMCLU = 0.35;   // mass excess over the excited hadron above which a system is a string (GeV)
inline double WMXM = 1.4;     // mass below which a string without a diquark end is one cluster (GeV)
inline double WMXB = 2.0;     // the same with a diquark end (GeV)
inline Arr<"qmas", double, 9> qmas;  // quark masses added to the thresholds (all 0)

// Fragments a string of mass w with end flavours ifl1 (along +z) and ifl2,
// isp the spin code of its diquark end, by break-ups from both ends down to a
// closing cluster; appends the hadrons in their order along the string, with
// production points and end weights. IERRHH 1 when the tries run out.
void strile(const int& ifl1, const int& ifl2, const int& isp, const double& w);
// Decays a cluster of mass amctr into two hadrons, appended with momenta,
// energies and masses in its rest frame. IERRHH 1 when no pair of hadrons
// fits.
void clusle(const int& ifl1, const int& ifl2, const int& isp, const double& amctr);
// Production points and leading weights of entries i1 and i2, the two
// hadrons of a system of mass w.
void tifile(const int& i1, const int& i2, const double& w);
// The system of the massless partons ifl1 with momentum (px1, py1, x1 PCM)
// and ifl2 with (px2, py2, x2 s PCM) (s = +-1): one hadron, a cluster or a
// string, appended in the frame of these momenta. nhad hadrons; iret 1 when
// the system is not realised.
void xcorle(const int& ifl1, const int& ifl2, const int& isp, const double& px1,
            const double& py1, const double& px2, const double& py2, const double& x1,
            const double& x2, const double& s, int& nhad, int& iret);

// The string and cluster routines the low-energy diagrams call: those
// above, unless a test puts doubles in their place.
struct LeSystems {
  decltype(&kv::strile) strile = &kv::strile;
  decltype(&kv::clusle) clusle = &kv::clusle;
  decltype(&kv::xcorle) xcorle = &kv::xcorle;
};
inline LeSystems lesystems;

// A transverse momentum (px, py) of scale pt0, P(pt > t) = (1 + (t /
// (1.6977 pt0))^2)^-3, with a uniform azimuth.
void ptdget(double& px, double& py, const double& pt0);
// The light-cone fraction z in [zmin, zmax] of a hadron made at the end
// ifl1 with the new flavour ifl2; ilead 1 after a popcorn step.
double zdist(const int& ifl1, const int& ifl2, const double& zmin, const double& zmax,
             const int& ilead);
// The two quark flavours of diquark kf, a mixed one in a drawn order.
void flavd(const int& kf, int& f1, int& f2);
// The string threshold of the ends ifl1, ifl2: d1 without a diquark end (ks <=
// 0), d2 with one, plus their quark masses.
double wmx(const int& ks, const int& ifl1, const int& ifl2, const double& d1, const double& d2);

}  // namespace kv
