#include "nexum08/cascade/innucleus.h"

#include <algorithm>
#include <cmath>

#include "nexum08/agtset.h"
#include "nexum08/cascade/accept.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/pairlist.h"

namespace kv {

namespace {

enum class Fate { leaves, tested, annihilates };

int nucleons(int k) { return static_cast<int>(resnuc.A(k) + 0.1f); }

// Whether the product in slot s is tested for capture in residue k: a stable
// non-strange baryon, a neutral pion, a charged one when the residue has
// neutrons (protons) enough for it to turn.
bool capturable(int s, int k) {
  const Memagt& g = memagt;
  if (g.ime(5, s) != 0 || g.ime(3, s) != 0) return false;
  const int b = g.ime(4, s);
  if (b == 1) return true;
  if (b != 0 || g.ime(2, s) != 0) return false;
  const int q = g.ime(1, s);
  const double a = resnuc.A(k), z = resnuc.Z(k);
  if (q == 0) return true;
  if (q > 0) return (a - z) * (a - 1.0) / 2.0 >= 1.1f;
  return z * (a - 1.0) / 2.0 >= 1.1f;
}

// The charge a captured meson of charge q brings: the first neutron (q > 0)
// or proton (q < 0) of the list changes.
void recharge(int k, int q) {
  if (q == 0) return;
  const int from = q > 0 ? 0 : 1;
  const int n = nucleons(k);
  for (int i = 1; i <= n; ++i)
    if (iz(k, i) == from) {
      iz(k, i) = 1 - from;
      return;
    }
}

void inside(const int k, CRec rin, CRec rnu, CRec r2n, CIrec iin, CIrec inu, CIrec i2n,
            const int& q, const int& j, const int& s2, const double* vp, const int& np, int& m,
            const double& tc, int& iacc, const double& vc) {
  Memagt& g = memagt;
  g.mark(m + np);
  const double eps = nucagt.EPS(k);
  const double depth = holrec.vh(k) - eps;
  bool absorbed = false;
  if (np >= 2) {
    const double gvp = lorentz_gamma(vp);
    gather_leading(m, np);
    absorbed = np == 2 && iin(4) == 0 && g.ime(4, m + 1) + g.ime(4, m + 2) == 2;
    for (int s = m + 1; s <= m + 2; ++s) {
      if (g.ime(4, s) != 1 || g.ime(3, s) != 0 || g.ime(5, s) != 0 || g.ime(2, s) != 0) continue;
      const double p[3] = {g.pme(4, s), g.pme(5, s), g.pme(6, s)};
      double pk[3], ct, st, cf, sf, t;
      cinema_gamma(p, vp, gvp, pk, ct, st, cf, sf, t, 0.94f);
      if (t - depth <= 0.0) {
        iacc = 0;
        return;
      }
    }
  }

  ++ncoll;
  const bool annihilating = iin(4) == -1 && iin(3) == 0 && iin(5) == 0;
  int l = nucleons(k);
  if (absorbed && s2 == l) --l;
  nucleon_out(k, j, l);
  resnuc.A(k) -= 1.0;
  resnuc.Z(k) -= inu(1);
  recul(k, holrec.ph(1, k), holrec.ph(2, k), holrec.ph(3, k), holrec.xh(1, k), holrec.xh(2, k),
        holrec.xh(3, k));
  resnuc.U(k) += depth - holrec.th(k);
  double v2 = 0.0;
  if (absorbed) {
    v2 = poten(r2n, i2n, k);
    resnuc.U(k) = v2 + resnuc.U(k) - eps - r2n(8);
    resnuc.n(k) += 1.0;
    resnuc.h(k) += 1.0;
    // Like the struck nucleon's, the second nucleon's hole carries its
    // momentum reversed.
    recul(k, -r2n(4), -r2n(5), -r2n(6), r2n(1), r2n(2), r2n(3));
    nucleon_out(k, s2, std::max(s2, nucleons(k)));
    resnuc.A(k) -= 1.0;
    resnuc.Z(k) -= i2n(1);
  }

  const double z0 = nucagt.Z(k);
  const double* v = &nucmot.vnuc(1, k);
  const double gam = 1.0 / std::sqrt(1.0 - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  const double mid[3] = {(rin(1) + rnu(1)) / 2.0, (rin(2) + rnu(2)) / 2.0, (rin(3) + rnu(3)) / 2.0};
  const double vm = v[0] * mid[0] + v[1] * mid[1] + v[2] * mid[2];
  double at[3];
  for (int w = 0; w < 3; ++w)
    at[w] = nucmot.xnuc(w + 1, k) + mid[w] - gam / (gam + 1.0) * vm * v[w];

  // Every product is charged the potential of its kind when it leaves or is
  // captured, the incident particle and the struck nucleon bring theirs; what
  // the products are charged beyond that (a meson made or absorbed, a slow
  // resonance that cannot climb out) stays with the residue.
  double kept = -vinc - holrec.vh(k) - v2;
  bool annihilation = false;
  int left = np;  // products still to leave
  int baryons_in = 0;
  int kk = 1;
  // The gammas of vp and of the nucleus (neither velocity changes here).
  const double gvp = left > 0 ? lorentz_gamma(vp) : 0.0;
  while (kk <= left) {
    const int s = m + kk;
    const double mass = g.pme(9, s);
    const double p[3] = {g.pme(4, s), g.pme(5, s), g.pme(6, s)};
    double pk[3], ct, st, cf, sf, t;
    cinema_gamma(p, vp, gvp, pk, ct, st, cf, sf, t, mass);
    const int b = g.ime(4, s), qs = g.ime(1, s);
    const double e = t - b * holrec.vh(k) - (1 - b) * nucagt.VPI;
    Fate fate = Fate::leaves;
    if (capturable(s, k)) {
      fate = Fate::tested;
    } else if (b == -1 && g.ime(5, s) == 0 && g.ime(3, s) == 0 && annihilating) {
      if (t - vinc <= 0.0) {
        fate = Fate::annihilates;
        annihilation = true;
      } else {
        kept += vinc;
        t -= vinc;
      }
    } else if (b >= 0 && g.ime(2, s) == 0) {
      // A resonance or a strange hadron climbs out of the potential like a
      // stable one; one too slow for it leaves at rest.
      const double out = std::max(e, 0.0);
      kept += t - out;
      t = out;
    }
    bool stays = fate == Fate::annihilates;
    if (fate == Fate::tested) {
      const double w = qs >= 0 ? qs * vc * (z0 > 0.0 ? resnuc.Z(k) / z0 : 0.0) + b * eps : 0.0;
      stays = e < 0.0 || e - w <= 0.0;
      // A full nucleon list takes no more: the baryon leaves instead.
      if (stays && b == 1 && nucleons(k) >= kNucleons) stays = false;
      // A product that leaves, or is captured, climbs out of the potential.
      kept += stays ? t - e : t - std::max(e, 0.0);
      if (!stays) t = std::max(e, 0.0);
    }
    if (stays) {
      if (fate == Fate::annihilates) {
        resnuc.U(k) += t + 0.94f;
        resnuc.A(k) -= 1.0;
        resnuc.Z(k) += qs;
      } else {
        resnuc.U(k) += e + b * eps + (1 - b) * 0.14f;
        resnuc.A(k) += b;
        resnuc.Z(k) += qs;
      }
      recul(k, pk[0], pk[1], pk[2], rin(1), rin(2), rin(3));
      if (fate == Fate::tested) {
        if (b == 1) {
          const int n = nucleons(k);
          CRec from = baryons_in == 0 ? rnu : rin;
          for (int w = 1; w <= 3; ++w) xc(k, n, w) = from(w);
          iz(k, n) = qs;
          if (k == 1) mpa(n) = 1;
          resnuc.n(k) += 1.0;
          resnuc.c(k) += qs;
          ++baryons_in;
        } else {
          recharge(k, qs);
        }
      }
      // The product is gone: the last one still to leave takes its slot.
      if (kk >= left) {
        --left;
        break;
      }
      g.copy(s, m + left);
      --left;
      continue;
    }

    const double pl = std::sqrt(t * (t + 2.0 * mass));
    const double pn[3] = {pl * st * cf, pl * st * sf, pl * ct};
    double pc[3], c2, s2t, cf2, sf2, tcm;
    cinema_gamma(pn, v, gam, pc, c2, s2t, cf2, sf2, tcm, mass);
    for (int w = 0; w < 3; ++w) g.pme(4 + w, s) = pc[w];
    g.pme(8, s) = tcm;
    complete_product(s, np, m, tc, q, 0, at);
    ++kk;
  }

  if (!annihilation) resnuc.U(k) += kept;
  iacc = 1;
  const int last = m;
  g.copy(q, m + left);
  m += left - 1;
  eraij(q);
  if (left == 0) repij(q, last);
  resnuc.n(k) += 1.0;
  resnuc.h(k) += 1.0;
}

}  // namespace

void pauli2(CRec rin, CRec rnu, CRec r2n, CIrec iin, CIrec inu, CIrec i2n, const int& q,
            const int& j, const int& s2, const double* vp, const int& np, int& m, const double& tc,
            int& iacc, const double& vc) {
  inside(1, rin, rnu, r2n, iin, inu, i2n, q, j, s2, vp, np, m, tc, iacc, vc);
}

void pauli3(CRec rin, CRec rnu, CRec r2n, CIrec iin, CIrec inu, CIrec i2n, const int& q,
            const int& j, const int& s2, const double* vp, const int& np, int& m, const double& tc,
            int& iacc, const double& vc) {
  inside(2, rin, rnu, r2n, iin, inu, i2n, q, j, s2, vp, np, m, tc, iacc, vc);
}

}  // namespace kv
