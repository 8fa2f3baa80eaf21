/*
 * Collides two hadrons and leaves the products in hhlist. collhh finds the c.m. frame, turns the
 * collision axis and takes one of two branches: low_energy_try, whose products are copied over
 * from lelist, or high_energy_diagram, which works from the pair record hhpair. Both are repeated
 * until a diagram succeeds or the shared count of tries runs out, when give_up flags the event.
 * gh1h2 marks the diagram that was realised or, at high energy, selects it. At the end the
 * products are turned back and, unless icmout is 1, boosted out of the c.m. frame.
 */
#include "nexum08/strings/collhh.h"

#include <cmath>

#include "common/fio.h"
#include "common/reentry.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/hadtab.h"
#include "nexum08/strings/labels.h"
#include "nexum08/strings/lelist.h"
#include "nexum08/strings/parcro.h"
#include "transport/nuclear.h"

namespace kv {

namespace {

// The collision as the caller gave it.
struct Input {
  int id1, id2;
  double p1[3], p2[3];
};

// The tries are used up: the line on the print unit, and no products, with
// the event flag set so that the event is abandoned rather than continued
// with a stale or partial list.
void give_up(const Input& in, double s, bool high) {
  if (high)
    qgsprint(fmt("(5X,' STOP IN COLLHH (HIGH EN.):ID01,ID02,PX,Y,Z,1-2=',     2I6,6F8.3/,' S=',"
                 "E11.4,' P0=',E11.4,' SIGTOT=',E11.4,             ' SIGEL',E11.4,' SIGAN=',E11.4)",
                 {in.id1, in.id2, in.p1[0], in.p1[1], in.p1[2], in.p2[0], in.p2[1], in.p2[2], s,
                  hhpair.P0HH, SIGTOT, SIGEL, SIGAN}));
  else {
    const Arr<"CROSD", double, 5>& c = crosd.CROSD;
    qgsprint(fmt("(5X,' STOP IN COLLHH :ID01,ID02,PX,Y,Z,1-2=',               2I6,6F8.3/,' S=',"
                 "E11.4,' P0=',E11.4,' SIGTOT=',E11.4,             ' SIGEL',E11.4,' SIGAN=',E11.4,/"
                 ",' CROSD(5)=',5E11.4)",
                 {in.id1, in.id2, in.p1[0], in.p1[1], in.p1[2], in.p2[0], in.p2[1], in.p2[2], s,
                  crokin.P0, SIGTOT, SIGEL, SIGAN, c(1), c(2), c(3), c(4), c(5)}));
  }
  hhlist.NPTCL = 0;
  IERRHH = 1;
  ierrev = 1;
}

// One try of the low-energy branch on the low-energy list; true when it gave
// a final state, whose diagram word is then set.
bool low_energy_try(int ka, double ma, int kb, double mb, double w, double s, const double* q) {
  HhDiagrams& d = hhdiagrams;
  int idif = 0, iunc = 0, iplan = 0, ibin = 0;
  d.typre(ka, ma, kb, mb, w, IELCOL, idif, iunc, iplan, ibin, SIGTOT, SIGEL);
  if (ierrev == 1) return false;
  DIFFLG = 0;
  const int iba = ka > 36 ? 1 : 0, ibb = kb > 36 ? 1 : 0;
  // collhh clears IERRHH once, before the first try, so an error still set from an earlier try
  // makes this one elastic.
  enum { elastic, binary, diagram } next =
      IERRHH != 0 || IELCOL != 0 ? elastic : ibin != 0 ? binary : diagram;
  // A round either returns or moves on from diagram to binary or elastic, or from binary to
  // elastic. It never goes back, so three rounds are the most.
  for (;;) {
    if (next == elastic) {
      // After a failed diagram, or by the choice.
      IELCOL = 1;
      d.elasle(q, ma, mb, ka, kb);
      if (ierrev == 1) return false;
      gh1h2(4) = 1;
      return true;
    }
    if (next == binary) {
      int iret = 0;
      d.binale(q, ma, mb, ka, kb, iret);
      if (IERRHH != 0) return false;
      if (iret == 1) {  // no binary reaction: a failed try, the next one elastic
        IERRHH = 1;
        return false;
      }
      if (IELCOL != 0) {
        next = elastic;
        continue;
      }
      gh1h2(8) = 1;
      return true;
    }
    int iret = 0, word;
    if (idif != 0) {
      int f1a, f1b, f2a, f2b, isp1, isp2;
      d.flavo(iba, ka, ibb, kb, f1a, f1b, f2a, f2b);
      d.kspin(f1a, isp1, ka, iba);
      d.kspin(f2a, isp2, kb, ibb);
      // Both kinds of diffraction need the flavours and spins found just above; FSPLIT is the
      // share of diftle.
      if (rndmd() > crosd.FSPLIT) {
        d.difsca(f1a, f1b, isp1, ka, ma, f2a, f2b, isp2, kb, mb, q, iret);
        word = 6;
      } else {
        d.diftle(f1a, f1b, isp1, ka, ma, f2a, f2b, isp2, kb, mb, q, iret);
        word = 1;
      }
    } else if (iplan != 0) {
      d.planle(ka, iba, kb, ibb, s, IELCOL);
      if (IELCOL != 0) {
        next = elastic;
        continue;
      }
      if (IERRHH != 0) return false;
      // The two incoming hadrons again are no planar reaction: draw again.
      const LeList& le = lelist;
      if (le.NPR == 2 && ((le.ipr(1) == ka && le.ipr(2) == kb) || (le.ipr(1) == kb && le.ipr(2) == ka)))
        return false;
      gh1h2(2) = 1;
      return true;
    } else if (iunc != 0) {
      d.uncyle(ka, iba, ma, kb, ibb, mb, q, iret);
      word = 3;
    } else {
      d.cylle(ka, iba, ma, kb, ibb, mb, q, iret);
      word = 7;
    }
    // A diagram that cannot be made is replaced by a binary reaction within the same try, so the
    // count of tries does not grow.
    if (iret == 1) {
      next = binary;
      continue;
    }
    if (IERRHH != 0) return false;
    gh1h2(word) = 1;
    return true;
  }
}

// The high-energy diagram of this try by the first word switched on.
void high_energy_diagram(int& iret) {
  HhDiagrams& d = hhdiagrams;
  const Arr<"gh1h2", int, 11>& g = gh1h2;
  // The order of these tests is a priority: with several words on, the earliest test wins, and
  // only words 7 and 11 can act together.
  if (g(1) != 0) {
    d.diftri(iret);
  } else if (g(8) != 0) {
    d.binar(iret);
  } else if (g(10) != 0) {
    d.regtri(iret);
  } else if (g(2) != 0) {
    d.planar(iret);
  } else if (g(3) != 0) {
    d.uncyli(iret);
  } else if (g(4) != 0) {
    IELCOL = 1;
    d.elast(iret);
  } else if (g(5) != 0) {
    d.annih(iret);
  } else if (g(6) != 0) {
    d.difsma(iret);
  } else if (g(7) != 0) {
    if (MULTCH != 0)
      d.chains(iret);
    else
      d.cylin(iret);
    // Word 11 next to word 7 runs doubdi on top of cylinders that succeeded; after a failure it is
    // left out, so that iret 1 reaches the caller.
    if (iret != 1 && g(11) != 0) d.doubdi(iret);
  } else if (g(11) != 0) {
    d.doubdi(iret);
  }
}

}  // namespace

void collhh(const int& id1, const double& am1, const double& px1, const double& py1,
            const double& pz1, const int& id2, const double& am2, const double& px2,
            const double& py2, const double& pz2, const double& sigtot, const double& sigan,
            const double& sigel) {
  static bool busy = false;
  NoReentry guard(busy, "COLLHH");
  // The arguments may be words of the lists this routine rewrites.
  const Input in{id1, id2, {px1, py1, pz1}, {px2, py2, pz2}};
  const double m1 = am1, m2 = am2;
  IERRHH = 0;
  gh1h2.fill(0);

  // A and B in the order of the cross sections.
  const bool swp = hh_swapped(in.id1, in.id2);
  // Remembers which of the caller's particles became A. After a swap iordab(1) is 2, so products
  // that follow A are credited to the caller's second particle.
  iordab(1) = swp ? 2 : 1;
  iordab(2) = swp ? 1 : 2;
  const int ida = swp ? in.id2 : in.id1, idb = swp ? in.id1 : in.id2;
  const double ma = swp ? m2 : m1, mb = swp ? m1 : m2;
  const double* pa = swp ? in.p2 : in.p1;
  const double* pb = swp ? in.p1 : in.p2;

  // Counts the tries of both branches. With NTRIES = 10 the low-energy branch gets 30 tries; the
  // high-energy one raises the count before each try and so gets 29.
  int ntry = 1;
  lelist.NPR = 0;
  IELCOL = 0;
  SIGTOT = sigtot;
  SIGAN = sigan;
  SIGEL = sigel;
  double beta[3], s, pstar[3];
  if (NTRIES < 1) {
    // Called here just to have s for the printed line.
    kinem(pa[0], pa[1], pa[2], ma, pb[0], pb[1], pb[2], mb, beta, s, pstar);
    give_up(in, s, false);
    return;
  }

  double ct, st, cf, sf, q[3], w;
  bool high = false;
  for (;;) {
    kinem(pa[0], pa[1], pa[2], ma, pb[0], pb[1], pb[2], mb, beta, s, pstar);
    const double x = s - ma * ma - mb * mb;
    // The momentum of A with B at rest. For ma = mb = 1 and s = 6, x is 4 and the result is the
    // root of 12 over 2, about 1.73. The fmax keeps rounding at threshold from putting a negative
    // number under the root.
    hhpair.P0HH = std::sqrt(std::fmax(x * x - 4 * ma * ma * mb * mb, 0.0)) / (2 * mb);
    angle(pstar, ct, st, cf, sf);
    // The last argument 1 turns pstar onto the collision axis, giving q; the same four angles with
    // 0 turn the products back at the end, so they must stay unchanged until then.
    rotr(ct, st, cf, sf, pstar, q, 1);
    w = std::sqrt(s);
    const int ba = ib(ida), bb = ib(idb);
    // Wider than the low-energy test below: pairs with an antibaryon pass here too, then go to the
    // high-energy branch.
    if ((ba != 0 || bb != 0) && w <= ecmsw) {
      CroSwitch sw;
      parcro(0, sw, 0, ida, idb, pa[0], pa[1], pa[2], ma, pb[0], pb[1], pb[2], mb);
    }
    // The low-energy branch needs a baryon, no antibaryon and w up to ecmsw. Meson pairs and pairs
    // with an antibaryon take the high-energy diagrams at any energy.
    if (!((ba > 0 || bb > 0) && w <= ecmsw && ba >= 0 && bb >= 0)) {
      high = true;
      break;
    }

    int ka, kb;
    backid(ida, ka);
    backid(idb, kb);
    hhpair.IDA = in.id1;
    hhpair.IDB = in.id2;
    const bool done = low_energy_try(ka, ma, kb, mb, w, s, q);
    // The event is to be dropped, so nothing is copied and no further try is made.
    if (ierrev == 1) return;
    if (done) {
      const LeList& le = lelist;
      HhList& hh = hhlist;
      hh.NPTCL = le.NPR;
      for (int m = 1; m <= le.NPR; ++m) {
        forid(le.ipr(m), hh.ident(m));
        for (int c = 1; c <= 4; ++c) hh.pptcl(c, m) = le.pr(c, m);
        // The low-energy list keeps masses apart in prmas. Word 5 is filled from there, and words
        // 5 to 8 of pr move up to 6 to 9.
        hh.pptcl(5, m) = prmas(m);
        for (int c = 6; c <= 9; ++c) hh.pptcl(c, m) = le.pr(c - 1, m);
        hh.iorig(m) = 0;
        hh.idcay(m) = 0;
        iordp(m) = iord(m);
        plider(m) = plder(m);
      }
      break;
    }
    lelist.NPR = 0;
    ++ntry;
    // The choice of the failed try must not carry over into the next one.
    IELCOL = 0;
    if (ntry > 3 * NTRIES) {
      give_up(in, s, false);
      return;
    }
  }

  if (high) {
    const double pcm = std::sqrt(sp(pstar, pstar));
    for (;;) {
      ++ntry;
      int iret = 0;
      if (ntry > 3 * NTRIES) {
        give_up(in, s, true);
        return;
      }
      HhPair& hp = hhpair;
      hp.IDA = ida;
      hp.IDB = idb;
      hhlist.NPTCL = 0;
      hp.SCM = s;
      hp.AMA = ma;
      hp.AMB = mb;
      hp.ECM = w;
      hp.HECM = w / 2;
      hp.PCM = pcm;
      if (lprnt != 0 && prtflg == 0)
        qgsprint(fmt("(//15X,47HI SELECT THE NEXT REACTIONS WITH CROSS SECTIONS   ,/20X,3HFOR,1X,A8,A8,"
                     "18H COLLISION AT SCM=,E11.4,7H GEV**2/)",
                     {label(ida), label(idb), s}));
      // Unless KEEPSW holds them, both switches return to their starting values, so a change made
      // during one try does not last into the next.
      if (KEEPSW == 0) {
        MULTCH = 1;
        DOUFLG = 0;
      }
      // Has to come before sigin and reactl make the choice, and again in each try, because the
      // words still carry the choice of the last one.
      gh1h2.fill(1);
      hhdiagrams.sigin();
      hhdiagrams.reactl();
      IPLAN = 0;
      high_energy_diagram(iret);
      // Only iret 1 asks for another try.
      if (iret != 1) break;
    }
  }

  // Off the collision axis; the leading products of no origin are given to
  // the incoming particle along whose direction they move.
  HhList& hh = hhlist;
  if (hh.NPTCL > 1) {
    for (int i = 1; i <= hh.NPTCL; ++i) {
      // p covers words 1 to 5 of the entry, so p[3] is the energy and p[4] the mass.
      double* p = &hh.pptcl(1, i);
      rotr(ct, st, cf, sf, p, p, 0);
      rotr(ct, st, cf, sf, &hh.pptcl(6, i), &hh.pptcl(6, i), 0);
      // Rebuilt from the turned momentum and the mass, which keeps the entry on its mass shell.
      p[3] = std::sqrt(sp(p, p) + p[4] * p[4]);
      // pstar was never turned itself, so the comparison makes sense only after the product has
      // been turned back. A product at right angles counts with A.
      if (iordp(i) == 0 && plider(i) > 0.3) iordp(i) = sp(p, pstar) >= 0 ? iordab(1) : iordab(2);
    }
  }
  // beta comes from the last kinem call and belongs to the frame in which the caller gave the
  // momenta.
  if (icmout != 1) {
    lortr(beta, 1, hh.NPTCL, 1);
    lorco(beta, 1, hh.NPTCL, 1);
  }
}

}  // namespace kv
