// String and cluster fragmentation of the high-energy diagrams: a colour-
// neutral system of two partons (quark, antiquark, diquark or antidiquark at
// each end) becomes hadrons appended to the collision's particle list. A
// string breaks by iterated quark-pair creation from both ends and ends in a
// two-hadron cluster; a light system decays as a cluster; a chain given by
// its partons' transverse momenta and fractions is fragmented in its rest
// frame and turned and boosted back.
#pragma once

namespace kv {

// Fragmentation parameters (single-precision values widened).
inline double STRTEN = static_cast<double>(0.9f);   // string tension (GeV/fm) of production points
inline double PUDSTR = static_cast<double>(0.42f);  // a new flavour is 1 + int(r / PUDSTR) ...
inline double PSSTR = static_cast<double>(1.0f);    // ... a 3 becomes 3 + int(r' / PSSTR)
inline double PQQSTR = static_cast<double>(0.08f);  // a quark end creates a diquark pair
inline double PTWSTR = static_cast<double>(0.55f);  // gauspt width of a created pair
inline double PDQSPL = static_cast<double>(0.9f);   // a diquark end splits above this draw
inline double PDQSWP = static_cast<double>(0.5f);   // which quark of a split diquark leaves
inline double FMSTR = static_cast<double>(0.9f);    // share of W+ W- a hadron and the far end may take
inline double PUDCLU = static_cast<double>(0.42f);  // the same three for clusters
inline double PSCLU = static_cast<double>(1.0f);
inline double PQQCLU = static_cast<double>(0.08f);

// Mass margin (GeV) above which a chain is a string rather than a cluster;
// xcorr may change it during a call and puts it back on every return.
inline double DMSTR = 0.35;
// Switches of xcorr, set by the diagrams: IXCREJ 1 refuses a chain too light
// for its two lightest hadrons instead of making it one hadron; AMQ2A and
// AMQ2B are the mass squares in the energies of a chain's two partons.
inline int IXCREJ = 0;
inline double AMQ2A = 0;
inline double AMQ2B = 0;
// Set by xcorr when it raised the chain's mass or made the chain one hadron.
inline int XCMFLG = 0;

// Counts of what string created at its breaks, over all its tries (kept
// from the start of the run; for the statistics of the fragmentation): the
// flavours drawn (a diquark pair counts both of its flavours), the breaks at
// a quark end, and the diquark pairs created there.
struct StrCounts {
  long flavours[3] = {0, 0, 0};  // u, d, s
  long quark_end_breaks = 0;
  long diquark_pairs = 0;
};
inline StrCounts strcounts;

// The string between parton codes ifl1 (end 1, along +z) and ifl2 of mass
// amstr, at rest: n >= 2 hadrons appended behind NPTCL in string order, with
// production points and the leading weights of the two end hadrons.
// IERRHH 1 when it gives up (the tries run out, or the list is full: nothing
// is appended then).
void string(const int& ifl1, const int& ifl2, const double& amstr);
// The cluster of ifl1, ifl2 and mass amcl decayed isotropically at rest into
// two hadrons at NPTCL + 1, NPTCL + 2 (production points not set). IERRHH 1,
// and nothing appended, when no flavour draw fits or the list is full.
void clustr(const int& ifl1, const int& ifl2, const double& amcl);
// The chain of partons ifl1 (transverse momentum px1, py1, fraction x1 along
// +z) and ifl2 (px2, py2, fraction x2 along dir): one hadron, a cluster or a
// string, in the collision frame (longitudinal momenta are fractions of PCM).
// nhad hadrons appended; ierr 1 when the chain gave none.
void xcorr(const int& ifl1, const int& ifl2, const double& px1, const double& py1,
           const double& px2, const double& py2, const double& x1, const double& x2,
           const double& dir, int& nhad, int& ierr);
// Entries first..last, made at rest by string (momenta) or clustr (momenta
// isotropic already) for a system moving with velocity beta, are turned from
// the system's axis onto the direction that its end-1 parton (momentum p1,
// energy e1 in the collision frame) has in the system's rest frame, and
// boosted into the collision frame. turn_momenta false turns only the
// production points.
void orient_and_boost(const double* beta, const double* p1, double e1, int first, int last,
                      bool turn_momenta);
// Production points and end leading weights of the two hadrons i1, i2 of a
// cluster of mass w and end flavours ifl1, ifl2.
void tifill(const int& i1, const int& i2, const double& w, const int& ifl1, const int& ifl2);
// The light-cone fraction of a hadron at a break that created ifln, on
// [zmin, zmax]: uniform for u and d, falling as a power of (1 - z) for the
// heavier flavours and for diquarks. ifla and pt2 are not used.
double zfrags(const int& ifla, const int& ifln, const double& pt2, const double& zmin,
              const double& zmax);
// A polar-angle cosine: uniform for mode 0, else from 1/4 + 3/4 cos^2.
double cosdd(const int& mode);

}  // namespace kv
