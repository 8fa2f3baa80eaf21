#include "nexum08/cascade/accept.h"

#include <algorithm>
#include <cmath>

#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/formtime.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/pairlist.h"
#include "nexum08/genserv.h"

namespace kv {

namespace {

// Radius (fm) of the random displacement of a stored product about its
// place: products sit at the midpoint of the colliding pair.
constexpr double kPlacement = 0.0;

// Kinetic energy of the common-frame momentum pc as a nucleon in the rest
// frame of nucleus k.
double nucleon_energy_in(const double* pc, int k) {
  const double u[3] = {-nucmot.vnuc(1, k), -nucmot.vnuc(2, k), -nucmot.vnuc(3, k)};
  double pk[3], ct, st, cf, sf, t;
  kinema(pc, u, pk, ct, st, cf, sf, t, 0.94f);
  return t;
}

// Momentum of slot s (pair frame) in the common frame, weighed as a nucleon.
void to_common(int s, const double* vp, double* pc) {
  const double p[3] = {memagt.pme(4, s), memagt.pme(5, s), memagt.pme(6, s)};
  double ct, st, cf, sf, t;
  kinema(p, vp, pc, ct, st, cf, sf, t, 0.94f);
}

// A stable, non-strange, non-leptonic slot.
bool plain(int s) {
  return memagt.ime(3, s) == 0 && memagt.ime(5, s) == 0 && memagt.ime(2, s) == 0;
}

// Bookkeeping words of product slot s.
void product_words(int s, int np, double tc, int in1, int in2) {
  Memagt& g = memagt;
  g.tbirth(s) = tc;
  g.mvcoll(s) = ncoll;
  g.iparnt(1, s) = ipair(1);
  g.iparnt(2, s) = ipair(2);
  g.iparnt(3, s) = 0;
  g.ecmbir(s) = ecmcol;
  if (np == 2) {
    for (const int e : {in1, in2}) {
      if (e < 1 || g.idpme(s) != g.idpme(e)) continue;
      g.iparnt(1, s) = g.iparnt(1, e);
      g.iparnt(2, s) = g.iparnt(2, e);
      g.iparnt(3, s) = g.iparnt(3, e) + 1;
      g.ecmbir(s) = g.ecmbir(e);
    }
  }
  const int flag = g.ime(2, s) == 0 ? 1 : 0;
  g.myp(s) = g.myt(s) = g.myc(s) = flag;
  if (g.ime(5, s) > 0) {
    const double life = g.ime(5, s) / 1000.0 * (g.pme(8, s) / g.pme(9, s) + 1.0) + g.pme(7, s);
    g.ime(5, s) = std::max(1, idintg(1000.0 * life));
  }
}

// Its place: the point at and a displacement of radius kPlacement.
void place_product(int s, const double* at) {
  const double u1 = rndmd(0), u2 = rndmd(0), u3 = rndmd(0);
  double d[3] = {0.0, 0.0, 0.0};
  if constexpr (kPlacement > 0.0) {
    const double r = kPlacement * std::cbrt(u1);
    const double phi = kTwoPiF * u2;
    const double ct = 1.0 - 2.0 * u3;
    const double st = std::sqrt(1.0 - ct * ct);
    d[0] = r * st * std::cos(phi);
    d[1] = r * st * std::sin(phi);
    d[2] = r * ct;
  }
  for (int w = 0; w < 3; ++w) memagt.pme(1 + w, s) = at[w] + d[w];
}

// Stores the products m+1..m+np: boost out of the pair frame, formation
// time, bookkeeping and a place at the midpoint of the pair.
void store(const int& np, const int& m, const double* vp, const double& tc, const double* mid,
           const int& in1, const int& in2) {
  Memagt& g = memagt;
  for (int k = 1; k <= np; ++k) {
    const int s = m + k;
    const double p[3] = {g.pme(4, s), g.pme(5, s), g.pme(6, s)};
    double pp[3], ct, st, cf, sf, t;
    kinema(p, vp, pp, ct, st, cf, sf, t, g.pme(9, s));
    for (int w = 0; w < 3; ++w) g.pme(4 + w, s) = pp[w];
    g.pme(8, s) = t;
    complete_product(s, np, m, tc, in1, in2, mid);
  }
}

}  // namespace

void nucleon_out(const int& k, const int& j, const int& l) {
  for (int w = 1; w <= 3; ++w) xc(k, j, w) = xc(k, l, w);
  iz(k, j) = iz(k, l);
  if (k == 1) mpa(j) = mpa(l);
}

void complete_product(const int& s, const int& np, const int& m, const double& tc, const int& in1,
                      const int& in2, const double* at) {
  double wk[3], f, tau;
  kinemr(s, wk, f);
  tmatur(np, s, m, tau);
  memagt.pme(7, s) = tau;
  product_words(s, np, tc, in1, in2);
  place_product(s, at);
}

void pauli1(CRec r1, CRec r2, CIrec i1, CIrec i2, const int& j1, const int& j2, const double* vp,
            const int& np, int& m, const double& tc, int& iacc) {
  memagt.mark(m + np);
  gather_leading(m, np);
  for (int s = m + 1; s <= m + std::min(np, 2); ++s) {
    if (!plain(s)) continue;
    double pc[3];
    to_common(s, vp, pc);
    if (holrec.vh(1) - nucagt.EPS(1) >= nucleon_energy_in(pc, 1) ||
        holrec.vh(2) - nucagt.EPS(2) >= nucleon_energy_in(pc, 2)) {
      iacc = 0;
      return;
    }
  }
  ++ncoll;
  const double q1 = i1(1), q2 = i2(1);
  nucleon_out(2, j2, static_cast<int>(resnuc.A(2) + 0.1f));
  resnuc.A(2) -= 1.0;
  resnuc.Z(2) -= q2;
  nucleon_out(1, j1, static_cast<int>(resnuc.A(1) + 0.1f));
  resnuc.A(1) -= 1.0;
  resnuc.Z(1) -= q1;
  for (int k = 1; k <= 2; ++k) {
    recul(k, holrec.ph(1, k), holrec.ph(2, k), holrec.ph(3, k), holrec.xh(1, k), holrec.xh(2, k),
          holrec.xh(3, k));
  }
  for (int k = 1; k <= 2; ++k) resnuc.U(k) += (holrec.vh(k) - nucagt.EPS(k)) - holrec.th(k);
  const double mid[3] = {(r1(1) + r2(1)) / 2.0, (r1(2) + r2(2)) / 2.0, (r1(3) + r2(3)) / 2.0};
  store(np, m, vp, tc, mid, 0, 0);
  m += np;
  iacc = 1;
  for (int k = 1; k <= 2; ++k) {
    resnuc.n(k) += 1.0;
    resnuc.h(k) += 1.0;
  }
}

void pauli4(CRec r1, CRec r2, CIrec i1, CIrec i2, const int& k1, const int& k2, const double* vp,
            const int& np, int& m, const double& tc, int& iacc) {
  Memagt& g = memagt;
  g.mark(m + np);
  const double mid[3] = {(r1(1) + r2(1)) / 2.0, (r1(2) + r2(2)) / 2.0, (r1(3) + r2(3)) / 2.0};
  if (np >= 2) {
    gather_leading(m, np);
    if (i1(4) != 0 || i2(4) != 0) {
      double x1[3], x2[3];
      rpts(mid[0], mid[1], mid[2], x1[0], x1[1], x1[2], 1);
      rpts(mid[0], mid[1], mid[2], x2[0], x2[1], x2[2], 2);
      for (int s = m + 1; s <= m + 2; ++s) {
        if (g.ime(3, s) != 0 || g.ime(5, s) != 0 || g.ime(4, s) != 1) continue;
        double pc[3];
        to_common(s, vp, pc);
        if ((nucagt.A(1) >= 2.1f && tfermi(x1[0], x1[1], x1[2], 1) >= nucleon_energy_in(pc, 1)) ||
            tfermi(x2[0], x2[1], x2[2], 2) >= nucleon_energy_in(pc, 2)) {
          iacc = 0;
          return;
        }
      }
    }
  }
  ++ncoll;
  iacc = 1;
  store(np, m, vp, tc, mid, k1, k2);
  const int last = m;
  if (np == 1 && k2 == last) {
    // Particle 2 is the last entry: the product takes particle 1's slot and
    // the last entry goes.
    g.copy(k1, m + 1);
  } else {
    g.copy(k1, m + np - 1);
    g.copy(k2, m + np);
  }
  eraij(k1);
  eraij(k2);
  if (np == 1 && k2 != last) repij(k1, last);
  m += np - 2;
}

}  // namespace kv
