/*
 * Turns a resonance in the cascade memory into its decay products in two steps. decren copies the
 * entry into the string model's list hhlist, lets it decay there and writes the products above the
 * m live entries. paulid then either takes them into the live range or leaves m alone, so that
 * they do not count. It needs the same q, m and np, and only there do the products get their
 * position, formation time and birth records.
 */
#include "nexum08/cascade/resdecay.h"

#include <algorithm>
#include <cmath>

#include "common/ftext.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/pairlist.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/cascmem.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/decay.h"

namespace kv {

namespace {

// Codes that decren never decays: pi0, K0, anti-K0, Sigma0, anti-Sigma0.
bool never_decayed(int id) {
  return id == 110 || id == 230 || id == -230 || id == 1230 || id == -1230;
}

// Eta, omega, phi.
bool held(int id) { return id == 220 || id == 221 || id == 331; }

// One pass over the list entries present at its start; whether one decayed.
bool decay_pass(int own) {
  HhList& hh = hhlist;
  const int n0 = hh.NPTCL;
  bool any = false;
  for (int ip = 1; ip <= n0 && ip <= hh.NPTCL; ++ip) {
    const int id = hh.ident(ip);
    if (never_decayed(id)) continue;
    // With khold 1 these decay only up to TLIMIT, and only as the entry that decren was called
    // for; in the passes after the limit they stay whole.
    if (held(id) && agtmod.khold == 1 && !(id == own && tcasc <= agtmod.TLIMIT)) continue;
    int iret;
    decay(ip, iret);
    if (iret < 0) continue;
    // The last entry fills the slot of the decayed one: a single resonance with two products makes
    // a list of 3, entry 3 moves to slot 1 and 2 remain. The moved product is not examined before
    // the next pass.
    const int l = hh.NPTCL;
    for (int w = 1; w <= 9; ++w) hh.pptcl(w, ip) = hh.pptcl(w, l);
    hh.ident(ip) = hh.ident(l);
    hh.iorig(ip) = hh.iorig(l);
    hh.idcay(ip) = hh.idcay(l);
    hh.NPTCL = l - 1;
    any = true;
  }
  return any;
}

}  // namespace

void decren(const int& q, int& row, const int& m, int& np) {
  Memagt& g = memagt;
  HhList& hh = hhlist;
  np = 0;
  hh.NPTCL = 1;
  for (int w = 1; w <= 3; ++w) hh.pptcl(w, 1) = g.pme(3 + w, q);
  hh.pptcl(4, 1) = g.pme(8, q) + g.pme(9, q);
  hh.pptcl(5, 1) = g.pme(9, q);
  for (int w = 6; w <= 9; ++w) hh.pptcl(w, 1) = 0.0;
  hh.ident(1) = g.idpme(q);
  hh.iorig(1) = 0;
  hh.idcay(1) = 0;
  FText<8> name;
  panuid(g.idpme(q), row, name);

  const int passes = tcasc <= agtmod.TLIMIT ? 1 : 5;
  for (int pass = 1; pass <= passes && hh.NPTCL > 0; ++pass)
    if (!decay_pass(g.idpme(q))) break;

  const int n = hh.NPTCL;
  // A list of one means that nothing decayed. np stays 0 on this return, and paulid then makes the
  // entry stable.
  if (n <= 1 || m + n > kMemagt) return;
  g.mark(m + n);
  for (int l = 1; l <= n; ++l) {
    const int s = m + l;
    const int code = hh.ident(l);
    int r;
    panuid(code, r, name);
    // The cast truncates, so the factor keeps a charge that comes out as 0.9999 from becoming 0.
    g.ime(1, s) = static_cast<int>(1.001f * charge(code));
    g.ime(2, s) = r >= 57 && r <= kPanRows ? code : 0;
    g.ime(3, s) = is(code);
    g.ime(4, s) = ib(code);
    g.ime(5, s) = 0;
    for (int w = 1; w <= 3; ++w) g.pme(3 + w, s) = hh.pptcl(w, l);
    g.pme(9, s) = hh.pptcl(5, l);
    g.pme(8, s) = hh.pptcl(4, l) - hh.pptcl(5, l);
    g.idpme(s) = code;
  }
  np = n;
}

void paulid(int& m, const int& q, const int& row, const int& itest, const int& np, int& iacc) {
  Memagt& g = memagt;
  if (np <= 0) {
    // Nothing to decay into: the resonance stays as a stable particle.
    iacc = 0;
    g.ime(5, q) = 0;
    return;
  }
  g.mark(m + np);
  int f = 0;
  for (int s = m + 1; s <= m + np; ++s) {
    for (int w = 1; w <= 3; ++w) g.pme(w, s) = g.pme(w, q);
    if (g.ime(3, s) == 0 && g.ime(4, s) == 1) f = s;
  }
  bool blocked = false;
  if (itest == 1 && f > 0) {
    for (int k = 1; k <= 2 && !blocked; ++k) {
      if (nucagt.A(k) < 2.1f) continue;
      PmeRec at;
      rpts(g.pme(1, f), g.pme(2, f), g.pme(3, f), at(1), at(2), at(3), k);
      if (std::sqrt(at(1) * at(1) + at(2) * at(2) + at(3) * at(3)) > nucagt.R(k)) continue;
      const double p[3] = {g.pme(4, f), g.pme(5, f), g.pme(6, f)};
      const double u[3] = {-nucmot.vnuc(1, k), -nucmot.vnuc(2, k), -nucmot.vnuc(3, k)};
      double pk[3], ct, st, cf, sf, t;
      cinema(p, u, pk, ct, st, cf, sf, t, g.pme(9, f));
      const double v = poten(at, CIrec(&g.ime(1, f)), k);
      // The nucleon's kinetic energy in the nucleus rest frame must exceed v - EPS: with v 0.040
      // and EPS 0.008, t 0.030 is blocked and 0.035 is not.
      blocked = t <= v - nucagt.EPS(k);
    }
  }
  if (blocked) {
    iacc = 0;
    const double life = taun(row);
    g.pme(7, q) = 0.0;
    // The lifetime is stretched by the Lorentz factor T/m + 1 and kept in thousandths: T/m 0.5 and
    // life 1.2 give 1800. The minimum is 1 because 0 marks a stable entry.
    g.ime(5, q) = std::max(1, idintg(1000.0 * (g.pme(8, q) / g.pme(9, q) + 1.0) * life));
    return;
  }

  iacc = 1;
  ++ncoll;
  const double mres = g.pme(9, q);
  for (int s = m + 1; s <= m + np; ++s) {
    g.pme(7, s) = 0.0;
    g.iparnt(1, s) = ipair(1);
    g.iparnt(2, s) = 0;
    g.iparnt(3, s) = 0;
    g.tbirth(s) = tcasc;
    g.ecmbir(s) = mres;
    g.clider(s) = 1.0;
    g.mvcoll(s) = ncoll;
    const int flag = g.ime(2, s) == 0 ? 1 : 0;
    g.myp(s) = g.myt(s) = g.myc(s) = flag;
  }
  g.copy(q, m + np);
  eraij(q);
  // With m 10, q 4 and np 2 the products sit in slots 11 and 12; 12 moves to slot 4, 11 stays and
  // m becomes 11.
  m += np - 1;
}

}  // namespace kv
