/*
 * Picks the kind of reaction for a low-energy hadron pair by random draw over its cross sections,
 * and produces the final states of the elastic and binary kinds. Both channels first put the
 * pair's energy and masses into the shared tbkin, then the final masses, then draw an angle, and
 * append two back-to-back hadrons to the low-energy list. Slow pions on nucleons may form a single
 * resonance instead. Failures travel through shared flags (ierrev, IERRHH) or iret, so a caller
 * has to test these before using the result.
 */
#include "nexum08/strings/lechoice.h"

#include <algorithm>
#include <cmath>

#include "common/fio.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/angdist.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/labels.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/lelist.h"
#include "nexum08/strings/parcro.h"
#include "nexum08/strings/resform.h"
#include "transport/nuclear.h"

namespace kv {

namespace {

bool is_delta(int k) { return k >= 45 && k <= 48; }
bool is_rho(int k) { return k == 10 || k == 11 || k == 16; }
// Row 37 carries charge 1 and row 38 charge 0: binale builds a pair of charge 2 from two 37s and
// one of charge 0 from two 38s.
bool is_nucleon(int k) { return k == 37 || k == 38; }

// The reaction table of the pair on the print unit.
void print_table(double ecm, double sigel, const double* e) {
  qgsprint(fmt("(/15X,A8,A8,18H COLLISION AT SCM=,F10.4,7H GEV**2,          '( PLAB OF ',F10.4)",
               {label(hhpair.IDA), label(hhpair.IDB), ecm * ecm, crokin.P0}));
  if (sigel > 0) qgsprint(fmt("(3X,'  ELASTIC  REACTION CROSS SECTION =',F10.4,'MB')", {sigel}));
  // The order of these lines fixes the meaning of e in typre: binary, diffraction, undeveloped
  // cylinder, planar, cylinder.
  constexpr const char* lines[5] = {
      "(3X,'    BINAR  DIAGRAM  CROSS SECTION =',F10.4,'MB')",
      "(3X,'DIFRACTION DIAGRAM  CROSS SECTION =',F10.4,'MB')",
      "(3X,'UNDEV.CYL. DIAGRAM  CROSS SECTION =',F10.4,'MB')",
      "(3X,' PLANAR    DIAGRAM  CROSS SECTION =',F10.4,'MB')",
      "(3X,' CYLINDR   DIAGRAM  CROSS SECTION =',F10.4,'MB')"};
  for (int i = 0; i < 5; ++i)
    if (e[i] > 0) qgsprint(fmt(lines[i], {e[i]}));
}

// s of the pair whose first particle has c.m. momentum p.
double pair_s(const double* p, double m1, double m2) {
  const double p2 = sp(p, p);
  // The momenta cancel in this frame, so s is simply the square of the summed energies.
  const double w = std::sqrt(m1 * m1 + p2) + std::sqrt(m2 * m2 + p2);
  return w * w;
}

// Appends the two-body final state of tbkin: row k1 of mass AMF1 at the
// polar angle cost and azimuth phi about +z, row k2 of mass AMF2 against it,
// produced at the origin with leading weight 1.
void append_pair(int k1, int k2, double cost, double phi, int from1, int from2) {
  // The caller must have made room for two rows and filled tbkin, final masses included; neither
  // is checked here.
  const TbKin& tb = tbkin;
  const double s = tb.ECMT * tb.ECMT;
  const double x = s - tb.AMFSQ1 - tb.AMFSQ2;
  // Momentum of a two-body decay. With ECMT = 5 and both masses 1.5, x = 20.5 and pf = sqrt(420.25
  // - 20.25) / 10 = 2, so each energy is 2.5 and they add up to 5. The floor at 0 keeps the root
  // real at threshold.
  const double pf = std::sqrt(std::max(x * x - 4 * tb.AMFSQ1 * tb.AMFSQ2, 0.0)) / (2 * tb.ECMT);
  const double pt = pf * std::sqrt(1 - cost * cost);
  const double mom[3] = {pt * std::cos(phi), pt * std::sin(phi), pf * cost};
  const int ks[2] = {k1, k2}, from[2] = {from1, from2};
  const double ms[2] = {tb.AMF1, tb.AMF2};
  LeList& le = lelist;
  for (int j = 0; j < 2; ++j) {
    const int n = ++le.NPR;
    const double sg = j == 0 ? 1.0 : -1.0;
    le.ipr(n) = ks[j];
    for (int c = 1; c <= 3; ++c) le.pr(c, n) = sg * mom[c - 1];
    le.pr(4, n) = std::sqrt(ms[j] * ms[j] + pf * pf);
    for (int c = 5; c <= 8; ++c) le.pr(c, n) = 0;
    prmas(n) = ms[j];
    plder(n) = 1;
    iord(n) = from[j];
  }
}

void final_masses(double m1, double m2) {
  TbKin& tb = tbkin;
  // Masses and squares are set together because append_pair reads both.
  tb.AMF1 = m1;
  tb.AMF2 = m2;
  tb.AMFSQ1 = m1 * m1;
  tb.AMFSQ2 = m2 * m2;
}

// A meson's quark (its positive flavour) and antiquark, or a baryon's quark
// and diquark.
void quark_and_rest(bool baryon, int fa, int fb, int& q, int& rest) {
  // A meson's flavours may come in either order: (-2, 1) gives quark 1 and rest -2. A baryon's
  // first flavour is taken as the quark whatever its sign.
  const bool first = baryon || fa > 0;
  q = first ? fa : fb;
  rest = first ? fb : fa;
}

}  // namespace

void typre(const int& k1, const double& am1, const int& k2, const double& am2, const double& ecm,
           int& iel, int& idif, int& iunc, int& iplan, int& ibin, double& sigtot, double& sigel) {
  // A return on ierrev leaves these flags at 0, the same pattern as a cylinder, so ierrev must be
  // tested before they are read.
  iel = idif = iunc = iplan = ibin = 0;
  const Arr<"CROSD", double, 5>& cd = crosd.CROSD;
  double e[5] = {cd(1), cd(2), cd(3), cd(4), cd(5)};
  double sigin = sigtot - sigel;
  PVECT = 0.75;

  if (!ible(k1) && ible(k2) && ecm - am1 - am2 <= 0.3) {
    // A meson near threshold: binary and planar only, the binary share
    // without the strangeness channel.
    e[1] = e[2] = e[4] = 0;
    const int s1 = isle(k1);
    if (ierrev == 1) return;
    const int s2 = isle(k2);
    if (ierrev == 1) return;
    const int q = iqle(k1) + iqle(k2);
    // The values before the reduction are kept for the elastic part below.
    const double st0 = sigtot, e10 = e[0];
    if (s1 == 0 && s2 == 0 && q >= 0 && q <= 2) {
      const double e1 = std::max(e[0] - SIGSPR, 0.0);
      sigin = sigin - e[0] + e1;
      sigtot = sigtot - e[0] + e1;
      e[0] = e1;
    }
    // With total 40, elastic 18, binary 10, planar 12 and SIGSPR 2, binary falls to 8 and the
    // total to 38, while elastic is 40 - 10 - 12 = 18. Using the reduced binary with the old total
    // would move the removed 2 mb into elastic.
    sigel = st0 - e10 - e[3];
  } else if (ecm <= 3 && is_delta(k1) && is_nucleon(k2)) {
    // Delta N absorption.
    const int q = iqle(k1) + iqle(k2);
    // Two nucleons can only carry charge 0 to 2, so a pair of charge -1 or 3 keeps its cross
    // sections.
    if (q != -1 && q != 3) {
      e[0] = crndnn(ecm * ecm, q);
      e[1] = e[2] = e[3] = e[4] = 0;
      sigel = sigtot - e[0];
    }
  }

  prtflg = 0;
  if (lprnt != 0) print_table(ecm, sigel, e);

  // Drawn even when IELAS is 0, so the switch does not change how many numbers this step uses.
  const double r = rndmd();
  if (IELAS != 0 && r <= sigel / sigtot) {
    iel = 1;
    prtflg = 1;
    return;
  }
  const int s1 = isle(k1);
  if (ierrev == 1) return;
  const int s2 = isle(k2);
  if (ierrev == 1) return;
  if (s1 == 0 && s2 == 0 && (!ible(k1) || !ible(k2))) PVECT = 0.5;

  prtflg = 1;
  // Almost no inelastic part is left: the pair scatters elastically even with IELAS 0, and the
  // divisions by sigin below are avoided.
  if (sigin <= 0.001) {
    iel = 1;
    return;
  }
  // The cylinder takes what binary, planar, diffraction and the undeveloped
  // cylinder leave.
  const double r2 = rndmd();
  // Running sums in the order binary, planar, diffraction, undeveloped cylinder, which is not the
  // order of e. With sigin 20 and shares 4, 6, 3 and 2 the limits are 0.2, 0.5, 0.65 and 0.75.
  if (r2 <= e[0] / sigin)
    ibin = 1;
  else if (r2 <= (e[0] + e[3]) / sigin)
    iplan = 1;
  else if (r2 <= (e[0] + e[3] + e[1]) / sigin)
    idif = 1;
  else if (r2 <= (e[0] + e[3] + e[1] + e[2]) / sigin)
    iunc = 1;
}

void elasle(const double* p, const double& am1, const double& am2, const int& k1, const int& k2) {
  const double s = pair_s(p, am1, am2);
  tbkin_pair(s, am1, am2);
  final_masses(am1, am2);
  TbKin& tb = tbkin;
  // Kinetic energy of the first hadron with the second at rest. For both masses 1 and s = 9 it is
  // (9 - 2) / 2 - 1 = 2.5.
  const double t = (s - tb.AMSQ1 - tb.AMSQ2) / (2 * am2) - am1;
  const bool b1 = ible(k1), b2 = ible(k2);
  tb.ICLAS = b1 && b2 ? 1 : b1 || b2 ? 0 : 2;
  double threshold = 10;
  if (!b1) {
    threshold = 2.4;
    const double m1 = amas(k1);
    if (ierrev == 1) return;
    if (m1 <= static_cast<double>(0.14f)) {  // a pion
      // Called only for its check of the row through ierrev; the mass is not used.
      amas(k2);
      if (ierrev == 1) return;
      if (is_nucleon(k2) && t <= 2.5) {
        const double p2[3] = {-p[0], -p[1], -p[2]};
        int kout, iform;
        double px, py, pz, w;
        fisob(k1, p, am1, k2, p2, am2, SIGEL, kout, px, py, pz, w, iform);
        if (iform == 1) {
          LeList& le = lelist;
          // The resonance becomes the sole entry, replacing what the list held, where append_pair
          // adds behind it. Any iform other than 1 goes on to ordinary scattering.
          le.NPR = 1;
          le.ipr(1) = kout;
          prmas(1) = w;
          le.pr(1, 1) = px;
          le.pr(2, 1) = py;
          le.pr(3, 1) = pz;
          le.pr(4, 1) = std::sqrt(w * w + px * px + py * py + pz * pz);
          for (int c = 5; c <= 8; ++c) le.pr(c, 1) = 0;
          iord(1) = 0;
          plder(1) = 1;
          return;
        }
      }
    }
  }
  if (!le_room(2)) {
    IERRHH = 1;
    return;
  }
  double cost, phi;
  if (t <= threshold) {
    elzple(k1, k2, t, cost, phi, 0);
  } else {
    // ang is handed no energy or slope, so tbkin and BSLOPE have to be set before it.
    double c, t0, t1, tt;
    slope(BSLOPE, c);
    ang(t0, t1, tt, cost, phi);
  }
  // The hadrons keep their identity, so each carries its own origin; binale passes 0 for its new
  // ones.
  append_pair(k1, k2, cost, phi, iordab(1), iordab(2));
}

void binale(const double* p, const double& am1, const double& am2, const int& k1, const int& k2,
            int& iret) {
  if (iret == 1) return;
  IERRHH = 0;
  // Refused before tbkin or the list is touched. The refusals in this method are told through
  // iret, and success leaves iret as it came.
  if ((k1 == 47 && k2 == 47) || (k1 == 45 && k2 == 45) || (k1 == 54 && k2 == 54) ||
      (k1 == 18 && k2 == 18) || (k1 == 18 && k2 == 54) || !le_room(2)) {
    iret = 1;
    return;
  }
  const double s = pair_s(p, am1, am2);
  tbkin_pair(s, am1, am2);
  tbkin.ICLAS = 0;
  const double w = tbkin.ECMT;
  const bool b1 = ible(k1), b2 = ible(k2);

  int n1 = 0, n2 = 0;
  double m1 = 0, m2 = 0;
  bool absorbed = false;
  if (w <= 3 && b1 && b2 &&
      ((am1 > am2 && is_delta(k1) && is_nucleon(k2)) || (am1 <= am2 && is_nucleon(k1) && is_delta(k2)))) {
    // Delta N to N N.
    const int q = iqle(k1) + iqle(k2);
    // Charge 1 gives rows 38 and 37. Charges -1 and 3 cannot become two nucleons and go on to
    // quark exchange.
    absorbed = q >= 0 && q <= 2;
    if (absorbed) {
      n1 = q == 2 ? 37 : 38;
      n2 = q == 0 ? 38 : 37;
      m1 = amasf(n1);
      m2 = amasf(n2);
    }
  }
  if (!absorbed) {
    // Quark exchange: each new hadron takes the antiquark or diquark of one
    // and the quark of the other.
    bool found = false;
    for (int outer = 1; outer <= NTRIES && !found; ++outer) {
      int f1a, f1b, f2a, f2b;
      flavo(b1, k1, b2, k2, f1a, f1b, f2a, f2b);
      int q1, r1, q2, r2;
      quark_and_rest(b1, f1a, f1b, q1, r1);
      quark_and_rest(b2, f2a, f2b, q2, r2);
      int is1, is2;
      // The spin belongs to what stays behind when the quark leaves, so is1 goes with r1 and is2
      // with r2 below.
      kspin(q1, is1, k1, b1);
      kspin(q2, is2, k2, b2);
      for (int inner = 1; inner <= NTRIES; ++inner) {
        n1 = ki2(r1, q2, is1, 0);
        n2 = ki2(r2, q1, is2, 0);
        // Getting both incoming hadrons back in their places would be elastic scattering, so it is
        // drawn again: first with the same flavours, then with new ones.
        if (n1 != k1 || n2 != k2) {
          found = true;
          break;
        }
      }
    }
    if (!found) {
      iret = 1;
      return;
    }
    // Masses smeared by the widths, the Deltas and rhos by their line shapes.
    const double mt1 = amasf(n1), g1 = gam(n1), mt2 = amasf(n2), g2 = gam(n2);
    bool fits = false;
    for (int pass = 1; pass <= NTRIES && !fits; ++pass) {
      m1 = mt1 + widtle(g1);
      m2 = mt2 + widtle(g2);
      if (ireswd == 1) {
        if (is_delta(n1) || is_rho(n1)) m1 = amas(n1);
        if (is_delta(n2) || is_rho(n2)) m2 = amas(n2);
      }
      // Both masses are redrawn until they fit: at w = 2.2, masses 1.3 and 1.0 are dropped, 1.2
      // and 0.9 kept.
      fits = m1 + m2 <= w;
    }
    if (!fits) {
      iret = 1;
      return;
    }
  }
  final_masses(m1, m2);
  const int ib1 = b1, ib2 = b2;
  slopeb(ib1, ib2, tbkin.PSTAR, BSLOPE);
  double t0, t1, t, cost, phi;
  ang(t0, t1, t, cost, phi);
  append_pair(n1, n2, cost, phi, 0, 0);
}

}  // namespace kv
