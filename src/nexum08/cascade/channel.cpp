/*
 * Chooses how a colliding pair reacts and fills the slots above m with the products. typnew draws
 * among the channels in a fixed order: absorption of a pion on two nucleons, then elex and binel
 * for pions and nucleons on a nucleon, then eta, strangeness and string production. A channel that
 * finds no final state sends the loop back to a fresh choice, starting with absorption again. elex
 * and binel share the cross sections of croseg, and chinel gives binel's products their charges.
 * Products made outside the string model get their particle codes last, from their quantum
 * numbers.
 */
#include "nexum08/cascade/channel.h"

#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/history.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/angles.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/cenum.h"
#include "nexum08/cascade/etastrange.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/cascade/pionprod.h"
#include "nexum08/cascade/stringcoll.h"
#include "nexum08/cascade/twobody.h"
#include "nexum08/cascade/xsect.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "transport/nuclear.h"

namespace kv {

namespace {

constexpr double kNucleon = 0.94f;
// Restarts of the choice after which the collision is dropped.
constexpr int kRestarts = 1000;

bool baryon_resonance(CIrec i) { return i(5) != 0 && i(4) == 1; }

// idpme of slot s from its quantum numbers.
void code_of(int s) {
  int row = 0;
  panun(memagt.rec(s), memagt.irec(s), row);
  if (row == 0) [[unlikely]] {
    logmsg.set(fmt("(' TYPNEW DIAGNOSTIC: NO PARTICLE OF Q,L,S,B,T=',5I8,'  IXINIT=',I12,"
                   "'  NUMTRE=',I6)",
                   {memagt.ime(1, s), memagt.ime(2, s), memagt.ime(3, s), memagt.ime(4, s),
                    memagt.ime(5, s), IXINIT, NUMTRE}));
    kv_err(logmsg.view(), 70);
  }
  int code = 0;
  FText<8> name;
  panrow(code, row, name);
  memagt.idpme(s) = code;
}

// The outgoing charges (struck nucleon qa, second nucleon qb) of a pion of
// charge qpi absorbed on nucleons of charges q2 and q3; false when the pair
// cannot absorb it.
bool absorbed_charges(int qpi, int q2, int q3, int& qa, int& qb) {
  // Charge conservation fixes the outgoing pair: a positive pion on a neutron and a proton gives
  // two protons, on two neutrons a proton and a neutron. On two protons the total would be 3, more
  // than two nucleons can carry.
  const int protons = q2 + q3;
  if (qpi == 1) {
    if (protons == 2) return false;
    qa = 1;
    qb = protons == 1 ? 1 : 0;
  } else if (qpi == -1) {
    if (protons == 0) return false;
    qa = 0;
    qb = protons == 1 ? 0 : 1;
  } else {
    qa = q2;
    qb = q3;
  }
  return true;
}

void giving_up_line(int id1, int id2) {
  logmsg.set(fmt("(' TYPNEW DIAGNOSTIC: NO FINAL STATE AFTER',I5,' RESTARTS FOR',2I6,"
                 "'  IXINIT=',I12,'  NUMTRE=',I6)",
                 {kRestarts, id1, id2, IXINIT, NUMTRE}));
  kv_log(logmsg.view());
}

}  // namespace

void elex(const double* vp, const double& sqrts, const double& t, CRec r1, CIrec i1, CIrec i2,
          const int& m, int& np, const int& l, const int& s, const int& b, const int& ich,
          const int& q) {
  const double m1 = r1(9);
  const double s2 = croseg(l, s, b, ich, 2, t, m1, i1(5));
  const double s1 = croseg(l, s, b, ich, 1, t, m1, i1(5));
  // Charge exchange is drawn with its share of the two cross sections: s1 = 15 and s2 = 5 mb give
  // 0.25.
  const bool exchange = rndmd(0) < s2 / (s1 + s2);
  // The successors of particle 1 (a) and particle 2 (b).
  int qa = i1(1), qb = i2(1), sa = i1(3), sb = i2(3);
  double ma = m1, mb = kNucleon, ct;
  if (!exchange) {
    // A pion without strangeness may form a Delta first; flag 1 means pindel has already set the
    // final state and np.
    if (agtmod.kelex != 0 && i1(4) == 0 && i1(3) == 0 && i1(5) == 0 && i1(2) == 0) {
      int flag = 0;
      pindel(t, sqrts, m, i1(1), i2(1), np, flag);
      if (flag == 1) return;
    }
    ct = cosel(l, b, ich, t, m1);
  } else {
    if (i1(3) != 0) {
      strex(i1(3), i1, i2, ma, mb, sa, sb, qa, qb);
    } else if (baryon_resonance(i1)) {
      qb = 1 - i2(1);
      qa = q - qb;
    } else if (i1(1) != 0) {
      // A charged particle turns neutral and the nucleon takes the whole charge sum: a negative
      // pion on a proton (q = 0) leaves a neutral pion and a neutron.
      qa = 0;
      qb = q;
    } else {
      // A neutral particle takes up the charge the nucleon gives away: on a proton (q = 1) qb = 0
      // and qa = 1, on a neutron (q = 0) qb = 1 and qa = -1.
      qb = 1 - i2(1);
      qa = q + i2(1) - 1;
    }
    ct = cosex(l, t, m1);
  }
  const double phi = kTwoPiF * rndmd(0);
  double pa[3], pb[3];
  abel(r1, vp, sqrts, pa, pb, ct, phi, ma, mb);
  // Slot m+3 must exist.
  if (m + 3 > kMemagt) {
    np = 0;
    return;
  }
  store_product(m + 1, pb, mb, qb, sb, 1, i2(5));
  store_product(m + 3, pa, ma, qa, sa, i1(4), i1(5));
  np = 2;
}

void chinel(CIrec i1, const int& l, const int& s, const int& b, const int& ich, const int& np,
            const int& m, const double& t, const int& q, const int& q2, const double& m1) {
  Memagt& g = memagt;
  for (int k = 1; k <= np; ++k) g.mark(m + k);
  const int q1 = i1(1), b1 = i1(4);
  auto pion_charge = [] {
    const double u = rndmd(0);
    return u < 1.0 / 3.0 ? 1 : u < 2.0 / 3.0 ? 0 : -1;
  };
  auto nucleon_charge = [] { return rndmd(0) < 0.5 ? 1 : 0; };
  if (baryon_resonance(i1)) {
    // Nucleon, pion, nucleon; the second nucleon must come out neutral or
    // positive.
    int c1, cp, c3;
    // c3 follows from charge conservation, so only impossible values need a redraw: q = 2 with c1
    // = 0 and cp = -1 would ask for 3.
    do {
      c1 = nucleon_charge();
      cp = pion_charge();
      c3 = q - c1 - cp;
    } while (c3 != 0 && c3 != 1);
    g.ime(1, m + 1) = c1;
    g.ime(1, m + 2) = cp;
    g.ime(1, m + 3) = c3;
    return;
  }
  if (np == 3) {
    const double s4 = croseg(l, s, b, ich, 4, t, m1, i1(5));
    const double s7 = croseg(l, s, b, ich, 7, t, m1, i1(5));
    const double s5 = croseg(l, s, b, ich, 5, t, m1, i1(5));
    const double u = rndmd(0);
    // s4 / s7 is the share in which both particles keep their charges and the pion is neutral; the
    // next s5 share flips the struck nucleon, a proton giving a neutron and a positive pion.
    if (s7 > 0.0 && u < s4 / s7) {
      g.ime(1, m + 1) = q2;
      g.ime(1, m + 2) = 0;
      g.ime(1, m + 3) = q1;
    } else if (s7 > 0.0 && u < (s4 + s5) / s7) {
      g.ime(1, m + 1) = 1 - q2;
      g.ime(1, m + 3) = q1;
      g.ime(1, m + 2) = q + q2 - q1 - 1;
    } else {
      // The remaining share depends on particle 1. For a nucleon w = 0, and it flips: proton on
      // neutron gives two neutrons and a positive pion. For a pion w = -1: a negative pion on a
      // proton gives a neutron and two neutral pions.
      const int w = b1 - 1;
      g.ime(1, m + 1) = q2 - q1 * w;
      g.ime(1, m + 3) = q1 * q1 * w - b1 * q1 + 1;
      g.ime(1, m + 2) = q + q1 * w - q2 - g.ime(1, m + 3);
    }
    return;
  }
  // The whole set is redrawn when the sum misses q, so no single product is forced to balance the
  // charge.
  for (;;) {
    int sum = 0;
    for (int k = 1; k <= np; ++k) {
      const bool nucleon = k == 1 || (k == 3 && b >= 2);
      const int c = nucleon ? nucleon_charge() : pion_charge();
      g.ime(1, m + k) = c;
      sum += c;
    }
    if (sum == q) return;
  }
}

void binel(CRec r1, CIrec i1, CIrec i2, const int& l, const int& s, const int& b, const int& ich,
           const int& q, const double* vp, const double& sqrts, const double& t, const int& m,
           int& np, int& irep) {
  irep = 0;
  const bool resonance = baryon_resonance(i1);
  // A baryon resonance makes one pion, as a nucleon would.
  const double m1 = resonance ? kNucleon : r1(9);
  if (resonance) {
    ionepi = 1;
  } else if (t < 4.f) {
    const double s7 = croseg(l, s, b, ich, 7, t, m1, i1(5));
    const double s0 = croseg(l, s, b, ich, 0, t, m1, i1(5));
    const double s1 = croseg(l, s, b, ich, 1, t, m1, i1(5));
    const double s2 = croseg(l, s, b, ich, 2, t, m1, i1(5));
    const double inel = s0 - s1 - s2;
    // One-pion share of the inelastic cross section: s0 = 40, s1 = 20, s2 = 0 and s7 = 15 mb give
    // 0.75. From 4 GeV on, ionepi is 0.
    const double f = inel > 0.0 ? s7 / inel : 0.0;
    ionepi = rndmd(0) < f ? 1 : 0;
  } else {
    ionepi = 0;
  }
  const double threshold = ionepi == 1 ? 0.14f : 0.28f;
  // With m1 = 0.94 the pair needs more than 2.04 GeV for one pion and 2.18 GeV for two.
  if (sqrts - m1 - threshold - 0.96f <= 0.0) {
    irep = 2;
    return;
  }
  // A failure of direct draws new momenta, up to 50 times; a failure of vmnsp ends the search at
  // once.
  for (int attempt = 1; attempt <= 50; ++attempt) {
    int fail = 0;
    vmnsp(r1, i1, sqrts, m, np, ionepi, b, t, fail);
    if (fail != 0) {
      irep = 2;
      return;
    }
    if (np <= 0) return;
    direct(vp, t, b, m, np, r1, fail, ionepi);
    if (fail != 0) continue;
    chinel(i1, l, s, b, ich, np, m, t, q, i2(1), r1(9));
    if (ionepi == 1) {
      int isorow = 0;
      disob(m, sqrts, isorow, np, b);
    }
    return;
  }
  irep = 2;
}

void typnew(CRec r1, CIrec i1, CRec r2, CIrec i2, double* vp, double& sqrts, const double& t,
            const double& sigabs, const int& m, int& np, int& iabs, Rec r3, Irec i3, int& k3,
            const int& knuc, const int& jstruck, const int& a1, const int& a2) {
  static bool busy = false;
  NoReentry guard(busy, "TYPNEW");
  ecmcol = sqrts;
  const int id1 = ipair(1), id2 = ipair(2);
  int row1 = 0, row2 = 0;
  FText<8> name;
  panuid(id1, row1, name);
  panuid(id2, row2, name);
  const bool pion1 = row1 == 1 || row1 == 2 || row1 == 7;
  const bool nucleon1 = row1 == 37 || row1 == 38;
  const bool nucleon2 = row2 == 37 || row2 == 38;
  int l, s, b, ich, q;
  slqek(l, s, b, ich, q, i1, i2);
  const double m1 = r1(9);
  for (int choice = 0;; ++choice) {
    // Choice 0 is the first try, so 1001 choices run before the collision is dropped.
    if (choice > kRestarts) {
      giving_up_line(id1, id2);
      np = 0;
      return;
    }
    // Reset on each pass, because a failed one may have left ichtyp 3 or 4 or IELAS 0.
    ichtyp = 0;
    iabs = 0;
    IELAS = 1;
    PVECT = 0.75;
    np = 0;
    bool own = false;
    if (nucleon2) {
      bool absorbed = false;
      if (pion1) {
        const double s0 = croseg(l, s, b, ich, 0, t, m1, i1(5));
        const double u = rndmd(0);
        // With sigabs = 10 and s0 = 30 mb absorption is tried in a quarter of the draws. If no
        // partner exists or the charges do not fit, the pair goes on to the channels below.
        if (sigabs > 0.0 && u <= sigabs / (sigabs + s0)) {
          int n = 0, k1 = jstruck, second = 0;
          cenum1(knuc == 1 ? a1 : a2, r1, i1, 0.0, n, k1, second, 1, knuc);
          int qa = 0, qb = 0;
          if (second != 0) {
            partn(knuc, second, r3, i3);
            r3(9) = r2(9);
            if (absorbed_charges(i1(1), i2(1), i3(1), qa, qb)) {
              absorp(r1, i1, r2, r3, qa, qb, m, np, vp, sqrts);
              ichtyp = 1;
              iabs = 1;
              k3 = second;
              absorbed = true;
            }
          }
        }
      }
      if (absorbed) break;
      // With kform 2 or more, pairs above 1 GeV skip elex and binel.
      own = (pion1 || nucleon1) && !(agtmod.kform >= 2 && t > 1.f);
    }
    if (own) {
      const double s0 = croseg(l, s, b, ich, 0, t, m1, i1(5));
      const double s1 = croseg(l, s, b, ich, 1, t, m1, i1(5));
      const double s2 = croseg(l, s, b, ich, 2, t, m1, i1(5));
      if (rndmd(0) <= (s1 + s2) / s0) {
        elex(vp, sqrts, t, r1, i1, i2, m, np, l, s, b, ich, q);
        ichtyp = 2;
        break;
      }
      // Above 5 GeV the inelastic part goes to the other channels, its elastic share having been
      // drawn already.
      if (t <= 5.f) {
        int irep = 0;
        binel(r1, i1, i2, l, s, b, ich, q, vp, sqrts, t, m, np, irep);
        ichtyp = 3;
        if (irep != 0) continue;
        break;
      }
      IELAS = 0;
    }
    // The other channels.
    int feta = 0, fstr = 0;
    pineta(id1, id2, vp, sqrts, r1, i1, r2, i2, m, np, feta);
    pinsex(id1, id2, vp, sqrts, r1, i1, r2, i2, m, np, fstr);
    if (feta == 1 || fstr == 1) {
      ichtyp = 2;
      break;
    }
    int iret = 0;
    heinen(r1, i1, r2, i2, m, np, iret);
    // np need not describe a final state here; the caller has to test ierrev first.
    if (ierrev == 1) return;
    ichtyp = 4;
    if (iret == 0) return;
  }
  // Two products stand in m+1 and m+3 with a gap between them; other counts are contiguous.
  if (np == 2) {
    code_of(m + 1);
    code_of(m + 3);
  } else {
    for (int k = 1; k <= np; ++k) code_of(m + k);
  }
}

}  // namespace kv
