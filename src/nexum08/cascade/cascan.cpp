/*
 * Plays one nuclear collision as repeated attempts, each a chain of two-body collisions and
 * decays. An attempt resets the residues and the clock, lets pinpn place projectile and target,
 * then asks pointn for the next event until none is found. Collisions get their final state from
 * typnew and are accepted or blocked by a pauli routine; decays go through decren and paulid. All
 * of them work on shared records such as memagt, resnuc, xc and iz, so their order matters. An
 * attempt that leaves the target unexcited is played again.
 */
#include "nexum08/cascade/cascan.h"

#include <algorithm>
#include <cmath>

#include "common/fio.h"
#include "common/ftext.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/history.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/accept.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/channel.h"
#include "nexum08/cascade/formtime.h"
#include "nexum08/cascade/innucleus.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/pairlist.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/cascade/pointn.h"
#include "nexum08/cascade/resdecay.h"
#include "nexum08/cascade/stage.h"
#include "nexum08/cascmem.h"
#include "nexum08/genserv.h"
#include "transport/nuclear.h"

namespace kv {

namespace {

bool busy_cascan = false;

// The nucleons of both nuclei as the current attempt started with them. An
// attempt that ends with an unexcited target counts as transparent even when
// it took nucleons out or put some in; the next attempt turns these, so that
// the list keeps the nucleus's own nucleons and charge.
Arr<"xc at attempt start", double, 2, kNucleons, 3> xc_start;
Arr<"iz at attempt start", std::int32_t, 2, kNucleons> iz_start;

// A snapshot is needed because accepted collisions change the list itself: nucleon_out overwrites
// the departing nucleon with the last one.
void keep_nucleons(int k, int na) {
  for (int i = 1; i <= na; ++i) {
    for (int w = 1; w <= 3; ++w) xc_start(k, i, w) = xc(k, i, w);
    iz_start(k, i) = iz(k, i);
  }
}

void restore_nucleons(int k, int na) {
  for (int i = 1; i <= na; ++i) {
    for (int w = 1; w <= 3; ++w) xc(k, i, w) = xc_start(k, i, w);
    iz(k, i) = iz_start(k, i);
  }
}


// The struck nucleus handed to the channel choice: 1 for a particle on the
// projectile, 2 on the target; a collision of two particles keeps the last.
int knuc = 2;

// The bookkeeping words of an entry placed at the start of an attempt.
void initial_entry(const int k) {
  Memagt& g = memagt;
  g.pme(7, k) = 0.0;
  g.clider(k) = 1.0;
  g.myp(k) = 0;
  g.myt(k) = 1;
  g.myc(k) = 1;
  g.mvcoll(k) = ncoll;
  for (int w = 1; w <= 3; ++w) g.iparnt(w, k) = 0;
  g.tbirth(k) = 0.0;
  g.ecmbir(k) = 0.0;
}

void hadron_projectile(const double& x, const double& y, const double& z) {
  Memagt& g = memagt;
  const Nucagt& n = nucagt;
  Rec r = g.rec(1);
  Irec q = g.irec(1);
  const double m = hadprj.mass, t0 = n.T0;
  r(1) = x;
  r(2) = y;
  r(3) = z;
  r(4) = 0.0;
  r(5) = 0.0;
  // Momentum along the beam axis from p^2 = T (T + 2 m), so that it agrees with the kinetic energy
  // and mass stored below.
  r(6) = std::sqrt((2.0 * m + t0) * t0);
  r(8) = t0;
  r(9) = m;
  q(1) = static_cast<int>(n.Z(1));
  q(2) = 0;
  q(3) = idintg(hadprj.strange);
  q(4) = n.A(1) > 0.5f ? 1 : idintg(n.A(1));
  q(5) = 0;
  initial_entry(1);
  int row = 0, code = 0;
  // The quantum numbers must be filled in by now: the table row is looked up from them, and the
  // particle code from the row.
  panun(r, q, row);
  FText<8> name;
  panrow(code, row, name);
  g.idpme(1) = code;
}

void deuteron_projectile(const double& x, const double& y, const double& z, const double& r1) {
  Memagt& g = memagt;
  const double gam = 1.0 + nucagt.T0 / 0.94f;
  const double bg = std::sqrt(gam * gam - 1.0);
  for (int k = 1; k <= 2; ++k) {
    Irec q = g.irec(k);
    q(1) = k - 1;
    q(2) = 0;
    q(3) = 0;
    q(4) = 1;
    q(5) = 0;
    g.rec(k)(9) = 0.94f;
    g.idpme(k) = k == 1 ? 1220 : 1120;
    initial_entry(k);
  }
  // The nucleons sit symmetric about the impact point, their separation
  // contracted along the beam.
  double ct = 1.0 - 2.0 * rndmd(0);
  double phi = kTwoPiF * rndmd(0);
  double st = std::sqrt(1.0 - ct * ct);
  // r1 is half the separation, as the two nucleons are put at plus and minus d; only the beam
  // component is divided by the Lorentz factor.
  const double d[3] = {r1 * st * std::cos(phi), r1 * st * std::sin(phi), r1 * ct / gam};
  const double c[3] = {x, y, z};
  for (int w = 1; w <= 3; ++w) {
    g.pme(w, 1) = c[w - 1] + d[w - 1];
    g.pme(w, 2) = c[w - 1] - d[w - 1];
  }
  // Relative momentum from the distribution 4 g^2 / (1 + g^2)^2.
  double gr;
  for (;;) {
    gr = 10.0 * rndmd(0);
    // Rejection works without a scale factor because the weight peaks at exactly 1, for gr = 1; at
    // gr = 3 it is 36 / 100, so about one such value in three is kept.
    const double u = rndmd(0);
    const double w = 1.0 + gr * gr;
    if (u <= 4.0 * gr * gr / (w * w)) break;
  }
  const double p = 0.045784275643353696 * gr;
  ct = 1.0 - rndmd(0);
  phi = kTwoPiF * rndmd(0);
  st = std::sqrt(1.0 - ct * ct);
  const double px = p * st * std::cos(phi), py = p * st * std::sin(phi), pz = p * ct;
  const double e = std::sqrt(p * p + 0.8836f);
  g.pme(4, 1) = px;
  g.pme(5, 1) = py;
  // Boost along the beam: the relative momentum enters the two nucleons with opposite signs and
  // cancels in their sum, which is 2 bg e along z. The kinetic energies are the boosted total
  // energies less the mass 0.94.
  g.pme(6, 1) = gam * pz + bg * e;
  g.pme(8, 1) = gam * e + bg * pz - 0.94f;
  g.pme(4, 2) = -px;
  g.pme(5, 2) = -py;
  g.pme(6, 2) = -gam * pz + bg * e;
  g.pme(8, 2) = gam * e - bg * pz - 0.94f;
}

void step_limit_line() {
  logmsg.set(fmt("(' CASCAN DIAGNOSTIC: step limit reached  IXINIT=',I12,'  NUMTRE=',I6)",
                 {IXINIT, NUMTRE}));
  kv_log(logmsg.view());
}

// The collision stage would be offered the collision by its mode; its
// species number is never set, so no entry is called.
void offer_stage(const double& sqrts, CRec r1, CRec r2, CIrec i1, CIrec i2, const int& s,
                 const int& j, const double& sig, const double& sigabs) {
  if (stage.species == 0) return;
  if (stage.mode <= 2)
    strann(sqrts, r1, r2, i1, i2, s, j, knuc, sig, sigabs, stage.samples, stage.species);
  else if (stage.mode <= 4)
    strang(sqrts, r1, r2, i1, i2, s, j, knuc, sig, sigabs, stage.samples, stage.species);
  else
    strant(sqrts, r1, r2, i1, i2, s, j, knuc, sig, sigabs, stage.samples, stage.species);
}

// The projectile's (k = 1) or the target's residue momentum from its motion,
// in the cascade frame.
void residue_momentum(const int k) {
  double p[3], ct, st, cf, sf, t;
  cinema(&resnuc.P(1, k), &nucmot.vnuc(1, k), p, ct, st, cf, sf, t, 0.94f * resnuc.A(k));
  for (int w = 1; w <= 3; ++w) resnuc.P(w, k) = p[w - 1];
}

// The projectile's outer radius: none for a hadron, a fixed one for a
// deuteron.
double projectile_radius() {
  // Takes in mesons and antinucleons too, whose A is 0 and -1. The deuteron's value also serves
  // pinpn as the distance of each nucleon from the impact point.
  if (nucagt.A(1) <= 1.1f) return 0.0;
  if (nucagt.A(1) == 2.0) return 2.158f;
  return nucagt.R(1);
}

}  // namespace

double impact_range(const double& dbmax) {
  const Nucagt& n = nucagt;
  // The last term is the reduced wavelength of a nucleon of energy T0, which must be above 0: at 1
  // GeV it is 1 / (5.06 * 1.697), about 0.12 fm.
  return projectile_radius() + n.R(2) + dbmax + 1.0 / (5.06f * std::sqrt((1.88f + n.T0) * n.T0));
}

void nucleons_of(const int& k, const double& rcore) {
  const Nucagt& n = nucagt;
  const double rr = n.R(k), c = n.C(k), dif = n.a(k);
  const bool gaussian = n.A(k) <= 10.0;
  // Scales the density to 1 at the centre, so that it can serve directly as an acceptance
  // probability.
  const double fermi0 = 1.0 + std::exp(-c / dif);
  // Square of the least distance between two centres, 2 rcore: 0.4 fm gives 0.64, so 0.8 fm. A
  // position is redrawn until it fits, so rcore must leave room for the whole nucleus; 0 switches
  // the test off.
  const double dmin = 4.0 * rcore * rcore;
  const int na = static_cast<int>(n.A(k)), nz = static_cast<int>(n.Z(k));
  for (int i = 1; i <= na; ++i) {
    double x[3];
    for (bool apart = false; !apart;) {
      double r, f;
      do {
        // The cube root spreads points evenly over the volume of the sphere; the loop then thins
        // them out by the density.
        r = rr * std::cbrt(rndmd(0));
        f = gaussian ? std::exp(-r * r / (c * c)) : fermi0 / (1.0 + std::exp((r - c) / dif));
      } while (rndmd(0) > f);
      const double ct = 1.0 - 2.0 * rndmd(0);
      const double phi = kTwoPiF * rndmd(0);
      const double st = std::sqrt(1.0 - ct * ct);
      x[0] = r * st * std::cos(phi);
      x[1] = r * st * std::sin(phi);
      x[2] = r * ct;
      apart = true;
      for (int l = 1; l < i && apart; ++l) {
        double d2 = 0.0;
        for (int w = 1; w <= 3; ++w) {
          const double d = x[w - 1] - xc(k, l, w);
          d2 += d * d;
        }
        apart = d2 >= dmin;
      }
    }
    for (int w = 1; w <= 3; ++w) xc(k, i, w) = x[w - 1];
    // The first nz places are the protons; this does not bias their positions, which are drawn
    // without regard to charge.
    iz(k, i) = i <= nz ? 1 : 0;
  }
}

namespace {

// The nucleons of nucleus k for an attempt: generated on the first, on later
// ones those the last attempt started with, turned at random.
void place_nucleons(int k, const double& rcore, int nfail) {
  const int na = std::min(static_cast<int>(nucagt.A(k) + 0.1f), kNucleons);
  if (nfail == 0) {
    nucleons_of(k, rcore);
  } else {
    restore_nucleons(k, na);
    rotnuc(k, nucagt.A(k));
  }
  // Taken after the turn and before any collision, so that the next attempt starts from an intact
  // nucleus.
  keep_nucleons(k, na);
}

}  // namespace

void pinpn(const double& rcore, double& x, double& y, double& z, int& nmem, const double& dbmax,
           const int& nfail) {
  const Nucagt& n = nucagt;
  rxyz(impact_range(dbmax), x, y, z);
  nmem = 0;
  if (n.A(1) <= 1.0) {
    hadron_projectile(x, y, z);
    // The projectile now lives in the memory entries, so nucleus 1 must count as empty or its
    // nucleons would be there twice.
    resnuc.A(1) = resnuc.Z(1) = 0.0;
    nmem = 1;
  } else if (n.A(1) <= 2.1f) {
    deuteron_projectile(x, y, z, projectile_radius());
    resnuc.A(1) = resnuc.Z(1) = 0.0;
    nmem = 2;
  } else {
    place_nucleons(1, rcore, nfail);
  }
  // A single hadron as target never reaches the cascade.
  if (n.A(2) > 1.1f) place_nucleons(2, rcore, nfail);
}

void cascan(int& nfail, const double& rcore, const double& dbmax, int& nmem, int& iret, int& ierr) {
  // The working state is global, and a nested call would overwrite the event in progress.
  NoReentry guard(busy_cascan, "CASCAN");
  Memagt& g = memagt;
  const Nucagt& n = nucagt;
  ierr = 0;
  iret = 0;
  nfail = 0;
  // Reset once per call, not per attempt, so the count runs on through the transparent attempts.
  ncoll = 0;
  for (;;) {
    nmem = 0;
    resnuc = Resnuc{};
    for (int k = 1; k <= 2; ++k) {
      resnuc.A(k) = n.A(k);
      resnuc.Z(k) = n.Z(k);
    }
    tcasc = 0.0;
    nevcnt.fill(0);
    mpa.fill(1);
    double x, y, z;
    pinpn(rcore, x, y, z, nmem, dbmax, nfail);
    // Follows pinpn, which has zeroed the charge of a hadron or deuteron projectile, so vcoul(1)
    // is then 0. In GeV: Z = 82 and R = 8 fm give 0.0148.
    for (int k = 1; k <= 2; ++k)
      vcoul(k) = n.R(k) > 0.1f ? 0.00144f * resnuc.Z(k) / n.R(k) : 0.0;
    vinit(&nucmot.vnuc(1, 1), &nucmot.vnuc(1, 2), n.A(1), n.A(2), n.T0);
    nucmot.xnuc(1, 1) = x;
    nucmot.xnuc(2, 1) = y;
    nucmot.xnuc(3, 1) = z;
    for (int w = 1; w <= 3; ++w) nucmot.xnuc(w, 2) = 0.0;
    nint4 = 0;
    // Neither blocked (0) nor accepted (1): no event has been tried in this attempt yet.
    iaccpt = -1;

    for (int step = 1;; ++step) {
      if (step > kCascadeSteps) {
        step_limit_line();
        ierr = 1;
        return;
      }
      // Taken anew at each step, since accepted collisions remove nucleons; the 0.1 keeps a sum
      // such as 15.9999 from being cut to 15.
      const int a1 = static_cast<int>(resnuc.A(1) + 0.1f);
      const int a2 = static_cast<int>(resnuc.A(2) + 0.1f);
      dissip(iaccpt, n.T0);
      int found = 0, kind = 0, s = 0, j = 0;
      PmeRec r1, r2;
      ImeRec i1, i2;
      double vp[3], sqrts = 0, tlab = 0, sig = 0, sigabs = 0;
      pointn(found, r1, r2, i1, i2, vp, sqrts, tlab, sig, sigabs, tcasc, kind, s, j, a1, a2, nmem,
             dbmax, x, y, z);
      if (found == 0) break;

      if (kind == 4) {
        const int id = g.idpme(s);
        // Past the time limit these three species are left undecayed, and the step is reported as
        // not accepted.
        if (agtmod.khold == 1 && tcasc > agtmod.TLIMIT && (id == 220 || id == 221 || id == 331)) {
          iaccpt = 0;
          continue;
        }
        int row = 0, np = 0;
        decren(s, row, nmem, np);
        paulid(nmem, s, row, 1, np, iaccpt);
        continue;
      }

      if (kind == 2) knuc = 1;
      else if (kind != 5) knuc = 2;
      if (tlab <= 0.0) continue;
      int np = 0, iabs = 0, k3 = 0;
      PmeRec r3;
      ImeRec i3;
      typnew(r1, i1, r2, i2, vp, sqrts, tlab, sigabs, nmem, np, iabs, r3, i3, k3, knuc, j, a1, a2);
      if (ierrev == 1) return;
      stage.kind = kind;
      iaccpt = 0;
      // Without products there is nothing to test or store, and the event enters no counter.
      if (np == 0) continue;
      const double m1 = r1(9), m2 = r2(9);
      switch (kind) {
        case 1: pauli1(r1, r2, i1, i2, s, j, vp, np, nmem, tcasc, iaccpt); break;
        case 2:
          pauli2(r1, r2, r3, i1, i2, i3, s, j, k3, vp, np, nmem, tcasc, iaccpt, vcoul(1));
          break;
        case 3:
          pauli3(r1, r2, r3, i1, i2, i3, s, j, k3, vp, np, nmem, tcasc, iaccpt, vcoul(2));
          break;
        default: pauli4(r1, r2, i1, i2, s, j, vp, np, nmem, tcasc, iaccpt); break;
      }
      // Kinds 1 to 3 count tries in words 1 to 3 and acceptances in 4 to 6, kind 5 in 7 and 8: an
      // accepted kind 2 raises words 2 and 5.
      const int tries = kind == 5 ? 7 : kind;
      nevcnt(tries) += 1;
      nevcnt(kind == 5 ? 8 : kind + 3) += iaccpt;
      tevolv(sqrts - m1 - m2, tcasc, kind == 5 ? 2 : 1);
      offer_stage(sqrts, r1, r2, i1, i2, s, j, sig, sigabs);
    }

    for (int k = 1; k <= nmem; ++k) g.myp(k) = g.myt(k) = g.myc(k) = 0;
    // The target took up no energy, so the attempt counts as transparent; nfail then makes pinpn
    // reuse the nucleons, and 10000 such attempts end in an error.
    if (resnuc.U(2) > 1e-7f) break;
    ++nfail;
    if (nfail == 10000) {
      ierr = 1;
      return;
    }
  }

  // Reached only after a successful attempt: the error returns above leave L unscaled and the
  // residue momenta unconverted.
  for (int k = 1; k <= 2; ++k)
    for (int w = 1; w <= 3; ++w) resnuc.L(w, k) *= 5.06f;
  // Tests the nucleus as it entered the event, not what is left of it; hadron and deuteron
  // projectiles have no residue to convert.
  if (n.A(1) >= 2.1f) residue_momentum(1);
  if (n.A(2) >= 2.1f) residue_momentum(2);
}

}  // namespace kv
