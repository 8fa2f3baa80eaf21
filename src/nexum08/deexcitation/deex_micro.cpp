/*
 * Computes the microcanonical statistics of a hot nucleus and draws single break-ups. framik fills
 * the shared mfstate: it gives the compound nucleus weight 1, runs disa's partitions through
 * calcwe and normalises the results. chosaz reads those stored weights, so it must follow framik
 * for the same nucleus; select draws from multiplicities handed to it, but its charges still need
 * the yields and cC held in mfstate. Both samplers finish with the same redraw of charges. findt
 * solves the energy balance of a given partition, using the constants, e11 and dbeta that earlier
 * calls left in mfstate.
 */
#include "nexum08/deexcitation/deex_micro.h"

#include <algorithm>
#include <cmath>

#include "control/params.h"
#include "nexum08/deexcitation/deex_kin.h"
#include "nexum08/deexcitation/deex_mass.h"
#include "random/ranshi.h"

namespace kv {

namespace {

constexpr float kCoul = 0.8640001f;  // e^2 (MeV fm) of the liquid drop
constexpr float kThird = 1.f / 3.f, kTwoThirds = 2.f / 3.f;

// The charge of one fragment: the nearest whole number to a normal deviate
// about mu with the spread sigma, between 0 and a; of each pair of deviates
// the first is tried, then the second.
float normal_charge(float mu, float sigma, int a) {
  // The number of tries has no limit, so mu must lie in or near 0..a for the loop to end soon.
  // Adding 0.5 and truncating rounds a positive deviate: 3.6 becomes 4.1, then 4.
  for (;;) {
    float g1, g2;
    rannor(g1, g2);
    int z = static_cast<int>(g1 * sigma + mu + 0.5f);
    if (z >= 0 && z <= a) return static_cast<float>(z);
    z = static_cast<int>(g2 * sigma + mu + 0.5f);
    if (z >= 0 && z <= a) return static_cast<float>(z);
  }
}

// The charges of the partition: charge(i) draws fragment i, and all are
// drawn again until they add up to IZ within one unit; fragment 1 takes the
// difference.
template <class Charge>
void charges(int IZ, int nf, MfList& Zk, Charge&& charge) {
  for (;;) {
    int sum = 0;
    for (int i = 1; i <= nf; ++i) {
      Zk(i) = charge(i);
      sum += static_cast<int>(Zk(i) + 0.5f);
    }
    const int d = IZ - sum;
    // The whole set is redrawn, not one fragment, so that no fragment is singled out to mend the
    // sum. With IZ = 20 and draws of 12 and 7, d is 1 and fragment 1 ends with 13.
    if (std::abs(d) > 1) continue;
    Zk(1) = Zk(1) + static_cast<float>(d);
    return;
  }
}

}  // namespace

void fill_e11(int kmax, float eps0) {
  MfState& s = mfstate;
  // calcwe and findt divide by e11 from mass 4 up only, so this zero is not a divisor there.
  s.e11(1) = 0.f;
  for (int k = 2; k <= kmax; ++k) {
    const float q = static_cast<float>(k) / 25.f;
    // The correction is mild: k = 250 gives q = 10 and a divisor of 1.2.
    s.e11(k) = eps0 / (1.f + 0.002f * (q * q));
  }
}

const MassPowers& mass_powers() {
  // Built on the first call and constant afterwards; a mass used as an index must lie in
  // 1..kMfMass.
  static const MassPowers p = [] {
    MassPowers m;
    for (int k = 1; k <= kMfMass; ++k) {
      const float a = static_cast<float>(k);
      m.k23(k) = std::pow(a, kTwoThirds);
      m.k53(k) = std::pow(a, 5.f / 3.f);
      m.k32(k) = std::pow(a, 1.5f);
    }
    return m;
  }();
  return p;
}

void param(float T, float /*v*/, float /*kappa*/, float eps0) {
  MfState& s = mfstate;
  s.W0 = 16.f;
  s.B0 = 18.f;
  s.Tc = 18.f;
  s.r0 = 1.17f;
  s.gam = 25.f;
  // 324 is 18 squared, so the surface term vanishes at T = 18; above that the base of the power
  // would be negative and the result NaN. At T = 9, c is 243/405 = 0.6 and beta about 9.5.
  if (T < 18.f) {
    const float t2 = T * T;
    const float c = (324.f - t2) / (324.f + t2);
    const float d = 324.f + t2;
    s.beta = 18.f * std::pow(c, 1.25f);
    s.dbeta = -18.f * (5.f * T * 324.f / (d * d)) * std::pow(c, 0.25f);
  } else {
    s.beta = 0.f;
    s.dbeta = 0.f;
  }
  // Must come last, because it overrides whichever branch was taken above.
  if (eps0 > 9999.f) {
    s.beta = 18.f;
    s.dbeta = 0.f;
  }
}

float scompa(float eps, float v, float kappa, float eps0) {
  MfState& s = mfstate;
  const float A = s.A, Z = s.Z;
  const int IA = s.IA;
  const float a23 = std::pow(A, kTwoThirds), a13 = std::pow(A, kThird);
  const float ecoul = kCoul * (Z * Z) / (s.r0 * a13);
  const float d = 1.f - 2.f * s.xz(IA);
  const float e11 = s.e11(IA);
  // The start inverts eps = T^2 / 8, so eps = 5 starts at about 6.3; the lower bound keeps it
  // above the search's floor of 0.001.
  float T = std::max(0.0012f, std::sqrt(8.f * eps));
  const bool ok = halving_search(T, kTempSearch, [&](float t) {
    param(t, v, kappa, eps0);
    // With F the free energy, beta - t beta' is the surface part of F + TS. The balance is
    // positive while the trial is too cold, which makes the search step upwards.
    const float E = ecoul + (s.beta - t * s.dbeta) * a23 + ((d * d) * s.gam + t * t / e11 - s.W0) * A;
    return (s.Ecn + s.Estar - E) / s.Estar;
  });
  if (!ok) {
    s.err.ERRMI = s.err.ERRMI + 1.f;
    return 0.f;
  }
  s.temp = T;
  // The entropy is -dF/dT. dbeta belongs to T because the last param call of a successful search
  // was made at that temperature.
  return 2.f * T * A / e11 - a23 * s.dbeta;
}

float calcwe(int n, const Arr<"j", int, 20>& j, float Scn, float eps, float v, float kappa, float eps0) {
  MfState& s = mfstate;
  const MassPowers& pw = mass_powers();
  const float A = s.A, Z = s.Z;
  float G = 1.f, PA = 1.f, Pg = 1.f;
  // Four slots bound n: a partition into more parts would write past these arrays.
  float C[4], F[4], sym[4];
  float E0 = 0.f;
  for (int i = 1; i <= n; ++i) {
    const int a = j(i);
    // c counts the equal masses from i onwards, so the product G is the factorial of each group's
    // size: (2,2,2) gives 3 * 2 * 1 = 6. It removes the double counting of identical fragments.
    int c = 1;
    for (int k = i + 1; k <= n; ++k)
      if (j(k) == a) ++c;
    G = G * static_cast<float>(c);
    PA = PA * pw.k32(a);
    Pg = Pg * s.ga(a);
    const float x = s.xz(a);
    float& Ci = C[i - 1];
    Ci = a == 1 ? s.cC * (x * x) : s.cC * (x * x) * pw.k53(a);
    const float y = 1.f - 2.f * x;
    sym[i - 1] = s.gam * (y * y);
    float& Fi = F[i - 1];
    switch (a) {
      case 1: Fi = Ci; break;
      case 2: Fi = Ci - 2.796f; break;
      case 3: Fi = Ci - 9.224f; break;
      case 4: Fi = Ci - 30.11f; break;
      default: Fi = s.B0 * pw.k23(a) + (sym[i - 1] - s.W0) * static_cast<float>(a) + Ci;
    }
    E0 = E0 + Fi;
  }
  const float a13 = std::pow(A, kThird);
  const float Esph = kCoul * (Z * Z) * s.fV / (s.r0 * a13);
  E0 = E0 + Esph;
  // E0 is the energy of the cold partition. A channel with less than 0.003 MeV to spare is closed,
  // and no temperature is searched for.
  if (s.Estar + s.Ecn - E0 < 0.003f) return 0.f;

  const float fn1 = static_cast<float>(n - 1);
  float T = std::max(0.0012f, std::sqrt(8.f * eps));
  const bool ok = halving_search(T, kTempSearch, [&](float t) {
    param(t, v, kappa, eps0);
    const float t2 = t * t;
    float E = 0.f;
    for (int i = 1; i <= n; ++i) {
      const int a = j(i);
      if (a <= 3) E = E + F[i - 1];
      else if (a == 4) E = E + (4.f * t2 / s.e11(4) + F[i - 1]);
      else
        E = E + ((t2 / s.e11(a) - s.W0 + sym[i - 1]) * static_cast<float>(a) + (s.beta - t * s.dbeta) * pw.k23(a) +
                 C[i - 1]);
    }
    // Translation counts n - 1 fragments, since the centre of mass does not move. Esph stays
    // outside the loop because it does not depend on t.
    return (s.Ecn + s.Estar - (E + Esph + 1.5f * t * fn1)) / s.Estar;
  });
  if (!ok) {
    s.err.ERRMI = s.err.ERRMI + 1.f;
    return 0.f;
  }
  s.temp = T;
  float Sint = 0.f;
  for (int i = 1; i <= n; ++i) {
    const int a = j(i);
    if (a == 4) Sint = Sint + 2.f * T * 4.f / s.e11(4);
    else if (a > 4) Sint = Sint + (2.f * T * static_cast<float>(a) / s.e11(a) - pw.k23(a) * s.dbeta);
  }
  const float chi = 1.f + 1.4f * (std::pow(static_cast<float>(n), kThird) - 1.f) / (s.r0 * a13);
  const float lam = 16.15f / std::sqrt(T);
  // The volume open to the fragments is (chi^3 - 1) V0; chi exceeds 1 for n >= 2, which keeps the
  // logarithm finite. Dividing by G and A^1.5 accounts for identical fragments and the fixed
  // centre of mass.
  float D = 1.5f * fn1 + fn1 * std::log((chi * chi * chi - 1.f) * s.V0 / (lam * lam * lam)) + std::log(PA / G) -
            std::log(std::pow(A, 1.5f));
  // The translational entropy is not allowed to fall below zero.
  if (D < 0.f) D = 0.f;
  // Subtracting Scn before the exponential keeps large entropies from overflowing and makes the
  // weight relative to the compound nucleus.
  return std::exp(Sint + std::log(Pg) + D - Scn);
}

void disa(int n) {
  MfState& s = mfstate;
  // Works like an odometer: part k grows at the cost of the last part, and if the order breaks, k
  // returns to 1 and the next part is tried. For IA = 6 and n = 3 it yields (1,1,4), (1,2,3),
  // (2,2,2), then sets exhausted.
  for (int k = 1; k < n; ++k) {
    s.j(k) = s.j(k) + 1;
    s.j(n) = s.j(n) - 1;
    if (s.j(k) <= s.j(k + 1) && s.j(n) >= s.j(n - 1)) return;
    s.j(n) = s.j(n) + (s.j(k) - 1);
    s.j(k) = 1;
  }
  s.exhausted = true;
}

void framik(float A, float Z, float eps, float v, float kappa, float eps0, float& Tmc, float& Mmc) {
  MfState& s = mfstate;
  s.err.ERRMI = 0.f;
  s.A = A;
  s.Z = Z;
  s.IA = static_cast<int>(A + 0.5f);
  const int IA = s.IA;
  fill_e11(IA, eps0);
  // Stands as the compound temperature if the search in scompa fails.
  s.temp = std::sqrt(8.f * eps);
  // Must precede the lines below, which read r0, B0, gam and W0; T = 0 serves because these do not
  // depend on it.
  param(0.f, v, kappa, eps0);
  s.za = Z / A;
  s.V0 = 4.1888f * (s.r0 * s.r0 * s.r0) * A;
  // The share of the Coulomb energy charged to the whole volume; cC carries the rest into the
  // fragments. kappa = 7 gives 8^(-1/3) = 0.5, an even split.
  s.fV = std::pow(1.f + kappa, -kThird);
  const float d = 1.f - 2.f * s.za;
  s.Ecn = s.B0 * std::pow(A, kTwoThirds) + (s.gam * (d * d) - s.W0) * A +
          kCoul * (Z * Z) / (std::pow(A, kThird) * s.r0);
  s.cC = (1.f - s.fV) * kCoul / s.r0;
  for (int k = 1; k <= IA; ++k) {
    s.srw(k) = 0.f;
    s.ga(k) = 1.f;
    s.xz(k) = s.za;
  }
  s.ga(1) = 4.f;
  s.ga(2) = 3.f;
  s.ga(3) = 4.f;
  s.ga(4) = 1.f;
  s.xz(2) = s.xz(3) = s.xz(4) = 0.5f;
  s.P1 = s.P2 = s.P3 = s.P4 = 0.f;
  s.n2 = s.n3 = s.n4 = 0;
  s.Estar = eps * A;

  const float Scn = scompa(eps, v, kappa, eps0);
  // The compound nucleus opens the sums with weight 1 and one fragment.
  float W = 1.f, M = 1.f, Tsum = s.temp;
  s.P1 = 1.f;
  s.srw(IA) = s.srw(IA) + 1.f;

  const int IMA = static_cast<int>(parlev(24));
  const int nmax = IMA == 2 ? 2 : IA > 110 ? 3 : IMA == 4 ? 4 : 3;
  for (int n = 2; n <= nmax; ++n) {
    for (int k = 1; k < n; ++k) s.j(k) = 0;
    s.j(n) = IA;
    s.exhausted = false;
    for (;;) {
      disa(n);
      if (s.exhausted) break;
      const float w = calcwe(n, s.j, Scn, eps, v, kappa, eps0);
      W = W + w;
      // Adding w once per fragment, repeats included, makes srw the mean multiplicity of each mass
      // after the division by W.
      for (int i = 1; i <= n; ++i) s.srw(s.j(i)) = s.srw(s.j(i)) + w;
      M = M + static_cast<float>(n) * w;
      // A failed calcwe leaves an old temp behind, but its w is 0, so nothing is added.
      Tsum = Tsum + w * s.temp;
      if (n == 2) {
        s.P2 = s.P2 + w;
        ++s.n2;
        s.w2(s.n2) = w;
        s.iaf2(s.n2) = 1000 * s.j(1) + s.j(2);
      } else if (n == 3) {
        s.P3 = s.P3 + w;
        ++s.n3;
        s.w3(s.n3) = w;
        s.iaf3(s.n3) = 1000000 * s.j(1) + 1000 * s.j(2) + s.j(3);
      } else {
        s.P4 = s.P4 + w;
        // A full list stops the storing only; P4, W and the means still count every partition.
        if (s.n4 < kMfList4) {
          ++s.n4;
          s.w4(s.n4) = w;
          // Two digits suffice for the middle parts, as IA is at most 110 here: (2,3,10,20) packs
          // to 20310020, which chosaz splits again.
          s.iaf4(s.n4) = 10000000 * s.j(1) + 100000 * s.j(2) + 1000 * s.j(3) + s.j(4);
        }
      }
    }
  }

  for (int k = 1; k <= IA; ++k) s.srw(k) = s.srw(k) / W;
  for (int i = 1; i <= s.n2; ++i) s.w2(i) = s.w2(i) / W;
  for (int i = 1; i <= s.n3; ++i) s.w3(i) = s.w3(i) / W;
  for (int i = 1; i <= s.n4; ++i) s.w4(i) = s.w4(i) / W;
  s.P1 = s.P1 / W;
  s.P2 = s.P2 / W;
  s.P3 = s.P3 / W;
  s.P4 = s.P4 / W;
  Tmc = Tsum / W;
  Mmc = M / W;
}

void chosaz(float A, float Z, float T, int& nf, MfList& Ak, MfList& Zk) {
  const MfState& s = mfstate;
  const float r = grn(ixseed);
  const float c1 = s.P1, c2 = c1 + s.P2, c3 = c2 + s.P3;
  // Stays 1 if r lies above c3 and no four-way split has weight, so the nucleus remains whole.
  int cls = 1;
  if (r <= c1) cls = 1;
  else if (r <= c2) cls = 2;
  else if (r <= c3) cls = 3;
  else if (s.P4 > 0.f) cls = 4;
  const int stored = cls == 2 ? s.n2 : cls == 3 ? s.n3 : cls == 4 ? s.n4 : 0;
  if (cls == 1 || stored == 0) {
    nf = 1;
    Ak(1) = A;
    Zk(1) = Z;
    return;
  }
  // Starting from the lower edge of the class lets the same r choose the partition. With c1 = 0.2,
  // weights 0.1 and 0.2 and r = 0.45, the sum passes r at the second entry.
  float sum = cls == 2 ? c1 : cls == 3 ? c2 : c3;
  int pick = stored;
  for (int i = 1; i <= stored; ++i) {
    sum = sum + (cls == 2 ? s.w2(i) : cls == 3 ? s.w3(i) : s.w4(i));
    if (sum > r) {
      pick = i;
      break;
    }
  }
  int j[4];
  if (cls == 2) {
    const int c = s.iaf2(pick);
    j[0] = c / 1000;
    j[1] = c % 1000;
  } else if (cls == 3) {
    const int c = s.iaf3(pick);
    j[0] = c / 1000000;
    j[1] = c / 1000 % 1000;
    j[2] = c % 1000;
  } else {
    const int c = s.iaf4(pick);
    j[0] = c / 10000000;
    j[1] = c / 100000 % 100;
    j[2] = c / 1000 % 100;
    j[3] = c % 1000;
  }
  nf = cls;
  // The stored parts ascend, so they are read backwards to put the heaviest first, where charges
  // applies its correction.
  for (int i = 1; i <= nf; ++i) Ak(i) = static_cast<float>(j[nf - i]);
  chosz(A, Z, T, nf, Ak, Zk);
}

void chosz(float A, float Z, float T, int nf, const MfList& Ak, MfList& Zk) {
  charges(static_cast<int>(Z + 0.5f), nf, Zk, [&](int i) {
    const float a = Ak(i);
    const float mu = a > 1.5f && a < 4.5f ? 0.5f * a : Z * a / A;
    return normal_charge(mu, std::sqrt(a * T / 200.f), static_cast<int>(a + 0.5f));
  });
}

void seleca(const Arr<"nmix", float, kMfMass>& n, int IA, Arr<"na", int, kMfMass>& na, int& nf) {
  Arr<"gcum", float, kMfMass> g;
  float M = 0.f;
  int last = 0;
  for (int k = 1; k <= IA; ++k) {
    M = M + n(k);
    g(k) = M;
    if (n(k) > 0.f) last = k;
  }
  // A draw must hit IA exactly and its count must be within t of the mean: M = 4 gives t = 2.5 and
  // accepts 2 to 6 fragments.
  const float t = std::sqrt(M) + 0.5f;
  const float* g1 = g.data();
  for (;;) {
    for (int k = 1; k <= IA; ++k) na(k) = 0;
    nf = 0;
    int sum = 0;
    for (;;) {
      // The strict comparison passes over masses of zero multiplicity: g = 2, 2, 3 and x = 2 give
      // k = 3. If rounding puts x at the end, the last populated mass is used.
      const float x = grn(ixseed) * M;
      // The smallest k with x < g(k); the cumulative sums do not decrease.
      int k = static_cast<int>(std::upper_bound(g1, g1 + IA, x) - g1) + 1;
      if (k > IA) k = last;
      na(k) = na(k) + 1;
      ++nf;
      sum += k;
      if (sum == IA) {
        if (std::fabs(M - static_cast<float>(nf)) <= t) return;
        break;
      }
      if (sum > IA) break;
    }
  }
}

void select(float A, float Z, const Arr<"nmix", float, kMfMass>& n, float T, float nu, int& nf, MfList& Ak,
            MfList& Zk) {
  const int IA = static_cast<int>(A + 0.5f);
  float M = 0.f;
  for (int k = 1; k <= IA; ++k) M = M + n(k);
  // The negated test also catches NaN; seleca could not finish with such a sum.
  if (!(M > 0.f) || !std::isfinite(M)) {
    // Nothing to draw from: the nucleus stays whole.
    nf = 1;
    Ak(1) = A;
    Zk(1) = Z;
    return;
  }
  Arr<"na", int, kMfMass> na;
  seleca(n, IA, na, nf);
  int i = 0;
  for (int k = IA; k >= 1; --k)
    for (int c = 0; c < na(k); ++c) Ak(++i) = static_cast<float>(k);
  selecz(T, nu, static_cast<int>(Z + 0.5f), nf, Ak, Zk);
}

void selecz(float T, float nu, int IZ, int nf, const MfList& Ak, MfList& Zk) {
  const MfState& s = mfstate;
  const MassPowers& pw = mass_powers();
  const float pn = s.Yn / (s.Yn + s.Yp);
  charges(IZ, nf, Zk, [&](int i) {
    const float a = Ak(i);
    const int ia = static_cast<int>(a + 0.5f);
    if (ia < 2) return grn(ixseed) > pn ? 1.f : 0.f;
    // 200 and 100 equal 8 gam and 4 gam for the gam = 25 of param, so they must change with it. mu
    // minimises the symmetry plus Coulomb energy less nu times the charge.
    const float D = 2.f * s.cC * pw.k23(ia) + 200.f;
    const float mu = a > 1.5f && a < 4.5f ? 0.5f * a : (nu + 100.f) * a / D;
    return normal_charge(mu, std::sqrt(a * T / D), ia);
  });
}

void findt(float eps, const MfList& Ak, const MfList& Zk, int nf, float& T, float& Etr, float& EC, float& Eself,
           float& Eint, float& Q) {
  MfState& s = mfstate;
  s.err.ERRFR = 0.f;
  float dm, dw, bf;
  delam(s.A, s.Z, dm, dw, bf);
  const float delta = dm;
  float sumd = 0.f;
  Eself = 0.f;
  for (int k = 1; k <= nf; ++k) {
    delam(Ak(k), Zk(k), dm, dw, bf);
    sumd = sumd + dm;
    Eself = Eself + kCoul * (Zk(k) * Zk(k)) / (s.r0 * std::pow(Ak(k), kThird));
  }
  const float Qp = sumd - delta;
  const float ECp = s.fV * (kCoul * (s.Z * s.Z) / (s.r0 * std::pow(s.A, kThird))) - s.fV * Eself;
  // dbeta is zero when the last param call had no temperature-dependent surface, and the surface
  // excitation is then left out.
  const bool surface = s.dbeta != 0.f;
  const float fnf = static_cast<float>(nf);
  float t = std::max(0.0012f, T);
  const bool ok = halving_search(t, kFreezeSearch, [&](float x) {
    // The outputs are set anew at every trial, so after a failure they belong to the last trial
    // and not to the T returned.
    const float x2 = x * x;
    Q = Qp;
    EC = ECp;
    Etr = 1.5f * x * fnf;
    Eint = 0.f;
    for (int k = 1; k <= nf; ++k) {
      const int a = static_cast<int>(Ak(k) + 0.1f);
      if (a <= 3) continue;
      float H = 0.f;
      // The low-temperature form of beta - T beta' less B0: to order T^2 the surface gains 2.5 B0
      // (T/Tc)^2 per unit of a^(2/3).
      if (surface && a != 4) H = 2.5f * std::pow(Ak(k), kTwoThirds) * x2 * s.B0 / (s.Tc * s.Tc);
      Eint = Eint + (Ak(k) * x2 / s.e11(a) + H);
    }
    return (eps - (EC + Q + Etr + Eint) / s.A) / eps;
  });
  if (ok) T = t;
  else s.err.ERRFR = s.err.ERRFR + 1.f;
}

}  // namespace kv
