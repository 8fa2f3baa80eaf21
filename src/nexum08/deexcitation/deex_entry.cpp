#include "nexum08/deexcitation/deex_entry.h"

#include <algorithm>
#include <cmath>

#include "common/reentry.h"
#include "control/params.h"
#include "nexum08/deexcitation/deex_evap.h"
#include "nexum08/deexcitation/deex_fermi.h"
#include "nexum08/deexcitation/deex_freeze.h"
#include "nexum08/deexcitation/deex_grand.h"
#include "nexum08/deexcitation/deex_hot.h"
#include "nexum08/deexcitation/deex_kin.h"
#include "nexum08/deexcitation/deex_micro.h"
#include "nexum08/deexcitation/deex_print.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {

namespace {

bool busy_deex = false, busy_zvezd1 = false;

constexpr int kSptRows = decltype(spt)::hi<2>();
constexpr int kSnuRows = decltype(snu)::hi<2>();

// Evaporation from the hot nucleus, then every nucleus it leaves to the
// evaporation chain or, when light enough, to Fermi break-up.
void evaporation(float U, float A, float Z, const float* p, int& KST) {
  int n = 0;
  float u0 = U, a0 = A, z0 = Z, q0[3] = {p[0], p[1], p[2]};
  evahot(u0, a0, z0, q0[0], q0[1], q0[2], n);
  const int amax = static_cast<int>(parlev(30));
  for (int i = 1; i <= n; ++i) {
    float u = smpe.U(i), a = smpe.A(i), z = smpe.Z(i);
    float q[3] = {smpe.px(i), smpe.py(i), smpe.pz(i)};
    const int iz = static_cast<int>(z + 0.5f), ia = static_cast<int>(a + 0.5f);
    if (iz > 10 || ia - iz > 11 || ia > amax) evanuc(u, a, z, q[0], q[1], q[2], KST);
    else razval(u, a, z, q, KST);
  }
}

// A partition is refused when a fragment heavier than a nucleon has no
// charge or no neutron, or a nucleon has a charge other than 0 or 1.
bool valid_partition(int nf, const MfList& Ak, const MfList& Zk) {
  for (int k = 1; k <= nf; ++k) {
    const int a = static_cast<int>(Ak(k) + 0.5f), z = static_cast<int>(Zk(k) + 0.5f);
    if (a > 1 && (z >= a || z <= 0)) return false;
    if (a <= 1 && (Zk(k) < -0.5f || Zk(k) > 1.5f)) return false;
  }
  return true;
}

// The fragments of the break-up being made.
struct Breakup {
  MfList Ak, Zk;
  FrMass m, z;
  FrMom P;
};
Breakup brk;

// The break-up of a valid partition at the freeze-out temperature T with
// the Coulomb energy EC (MeV): momenta in the rest frame of the nucleus,
// the boost with its velocity beta, and every fragment to evaporation.
void break_up(int nf, const MfList& Ak, const MfList& Zk, float A, float T, float EC, const float* beta,
              int& KST) {
  Breakup& b = brk;
  int nc = 0;
  for (int k = 1; k <= nf; ++k)
    if (Zk(k) > 0.f) {
      ++nc;
      b.m(nc) = 0.94f * Ak(k);
      b.z(nc) = Zk(k);
    }
  int i = nc;
  for (int k = 1; k <= nf; ++k)
    if (!(Zk(k) > 0.f)) {
      ++i;
      b.m(i) = 0.94f * Ak(k);
      b.z(i) = Zk(k);
    }
  int n = nc >= 2 ? nc : nf;
  culimp(n, A, b.m, b.z, b.P, T, EC / 1000.f);
  if (n < nf) disnet(nf - n, n, b.m, b.P, T, 0.0015f * T * static_cast<float>(nf - nc));
  if (nf - n == 1) {
    // A lone neutral fragment has no partner to balance its thermal
    // momentum: the charged fragments recoil together, each by its share
    // of their mass.
    float mc = 0.f;
    for (int k = 1; k <= n; ++k) mc = mc + b.m(k);
    for (int k = 1; k <= n; ++k)
      for (int c = 1; c <= 3; ++c) b.P(c, k) = b.P(c, k) - b.P(c, nf) * (b.m(k) / mc);
  }
  for (int k = 1; k <= nf; ++k) {
    const float mk = b.m(k);
    const float pk[3] = {b.P(1, k), b.P(2, k), b.P(3, k)};
    const float E = std::sqrt(pk[0] * pk[0] + pk[1] * pk[1] + pk[2] * pk[2] + mk * mk);
    float pl[3];
    clpv(pk, beta, pl, E);
    const float ak = mk / 0.94f;
    const float uk = static_cast<int>(ak + 0.5f) <= 3 ? 0.f : ueva(ak, T);
    evaporation(uk, ak, b.z(k), pl, KST);
  }
}

// The multifragmentation branch: the ensembles of the nucleus (or those of
// the cache), a valid partition, its freeze-out temperature and the
// break-up. After the 11th partition without a freeze-out temperature, or
// with a partition of one fragment, the whole nucleus evaporates.
void multifragmentation(float U, float A, float Z, const float* p, int& KST) {
  MfState& s = mfstate;
  const float eps = 1000.f * U / A;
  const int IA = static_cast<int>(A + 0.5f);
  const int IMA = deexpar.IMA;
  const bool small = IMA == 4 && A <= 110.f;
  const float m0 = 0.94f * A;
  const float d = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + m0 * m0);
  const float beta[3] = {p[0] / d, p[1] / d, p[2] / d};
  const bool hit = s.cache.valid && s.cache.A == A && s.cache.Z == Z && s.cache.eps == eps;

  float T = 0.f, nu = 0.f, M = 0.f, x = 1.f;
  bool grand = true;
  if (hit) {
    T = s.cache.T;
    nu = s.cache.nu;
    M = s.cache.M;
    x = s.cache.x;
  }
  if (IMA != 0) {
    if (!hit) {
      s.err = MfErr{};
      framik(A, Z, eps, 1.f, deexpar.FKACOL, deexpar.EPSIL0, T, M);
      x = s.P3;
      s.Mmc = M;
      for (int k = 1; k <= IA; ++k) s.nmc(k) = s.srw(k);
    }
    grand = small ? M > 3.3f : x > 0.55f;
  }
  if (grand) {
    float kgc = 1.f;
    if (!hit) {
      float mu;
      fragte(A, Z, eps, kgc, deexpar.FKACOL, deexpar.EPSIL0, T, mu, nu, M);
      s.Mgc = M;
      for (int k = 1; k <= IA; ++k) s.ngc(k) = s.srw(k);
    }
    if (small) {
      for (int k = 1; k <= IA; ++k) s.nmix(k) = s.ngc(k);
      M = s.Mgc;
    } else {
      const float w = IMA == 0 ? 1.f : std::min(std::max((x - 0.55f) * 4.f, 0.f), 1.f);
      for (int k = 1; k <= IA; ++k) s.nmix(k) = (1.f - w) * s.nmc(k) + w * s.ngc(k);
      M = (1.f - w) * s.Mmc + w * s.Mgc;
    }
  }

  Breakup& b = brk;
  for (int failed = 0;;) {
    int nf = 0;
    do {
      if (grand) select(A, Z, s.nmix, T, nu, nf, b.Ak, b.Zk);
      else chosaz(A, Z, T, nf, b.Ak, b.Zk);
    } while (!valid_partition(nf, b.Ak, b.Zk));
    s.cache = MfCache{true, A, Z, eps, T, nu, M, x};
    if (nf <= 1) break;
    float Tf = T, Etr, EC, Eself, Eint, Q;
    findt(eps, b.Ak, b.Zk, nf, Tf, Etr, EC, Eself, Eint, Q);
    if (s.err.ERRFR < 0.5f) {
      break_up(nf, b.Ak, b.Zk, A, Tf, EC, beta, KST);
      return;
    }
    if (++failed == 11) break;
  }
  evaporation(U, A, Z, p, KST);
}

bool light_particle(long a, long z) {
  return (a == 1 && (z == 0 || z == 1)) || (a == 2 && z == 1) || (a == 3 && (z == 1 || z == 2)) ||
         (a == 4 && z == 2);
}

// A nucleus that no model leaves bound: two to four nucleons other than a
// light particle, or a heavier one with at most one proton or at most one
// neutron. Charges outside 0..A are no nucleus at all and stay as they are.
bool unbound(long a, long z) {
  if (z < 0 || z > a || a < 2 || light_particle(a, z)) return false;
  return a <= 4 || z <= 1 || a - z <= 1;
}

}  // namespace

void zvezd1(const float& U, const float& A, const float& Z, const float& px, const float& py, const float& pz,
            int& KST) {
  NoReentry guard(busy_zvezd1, "ZVEZD1");
  if (A < 0.9f) return;
  const float p[3] = {px, py, pz};
  const float eps = 1000.f * U / A;
  if (A <= parlev(30)) {
    mfstate.err = MfErr{};
    if (Z <= 10.f && A - Z <= 11.f) razval(U, A, Z, p, KST);
    else evaporation(U, A, Z, p, KST);
  } else if (deexpar.mfflag == 0 || eps <= 0.f) {
    mfstate.err = MfErr{};
    evaporation(U, A, Z, p, KST);
  } else {
    multifragmentation(U, A, Z, p, KST);
  }
  const MfErr& e = mfstate.err;
  if (e.ERRMI > 0.5f || e.ERRMA > 0.5f)
    deex_print("(2X,'SUSPECTING EVENT: AA,ZZ,EE=',3F9.4,' ERRMI,ERRMA=',    2F9.1)", {A, Z, U, e.ERRMI, e.ERRMA});
  if (e.ERRFR > 0.5f) deex_print("(5X,'EVENT EXCLUDED: AA,ZZ,EE=',3F9.4,' ERRFR=',F9.1)", {A, Z, U, e.ERRFR});
}

void deex(const float& U, const float& A, const float& Z, const float& px, const float& py, const float& pz,
          int& KSTART, int& NSTART, int& IRET) {
  NoReentry guard(busy_deex, "DEEX");
  deexpar.ICAN = static_cast<int>(parlev(23));
  deexpar.IMA = static_cast<int>(parlev(24));
  deexpar.EPSIL0 = parlev(25);
  deexpar.FKACOL = parlev(26);
  deexpar.RNCL = parlev(27);
  deexpar.AMS = parlev(28);
  deexpar.AMFS = parlev(29);
  deexcall = DeexCall{};

  float u = U / 1000.f, a = A, z = Z;
  const float p[3] = {px / 1000.f, py / 1000.f, pz / 1000.f};
  if (a < 0.f || z < 0.f || u < 0.f) {
    deex_log("(' DEEX DIAGNOSTIC: INVALID INPUT FOR DEEX, A=',            F5.2,' Z=',F5.2,' U=',F8.1/20X,"
             "'IXINIT=',I12,'  NUMTRE=',I6)",
             {a, z, u, IXINIT, NUMTRE});
    a = std::max(a, 0.f);
    z = std::max(z, 0.f);
    u = std::max(u, 0.f);
  }
  // The row that was first free: a call that leaves no nucleus marks it.
  const int entry = NSTART;
  const bool entry_in_list = entry >= 1 && entry <= kSnuRows;
  if (a < 0.1f) {
    if (entry_in_list) snu(4, entry) = 6.f;
    return;
  }

  deexpar.mfflag = a > parlev(30) && u > a * parlev(31) ? 1 : 0;
  int kst = 1;
  zvezd1(u, a, z, p[0], p[1], p[2], kst);

  // One light particle into row KSTART of spt: false when the list is full.
  const auto light_row = [&](float ct, float sf, float cf, float t, float zc, float m) {
    if (KSTART > kSptRows) {
      deex_log("('  Deex: Massive SPT exceeded, KSTART=',                          I4,'  IXINIT=',I12,"
               "'  NUMTRE=',I12)",
               {KSTART, IXINIT, NUMTRE});
      IRET = 1;
      return false;
    }
    spt(1, KSTART) = ct;
    spt(2, KSTART) = sf;
    spt(3, KSTART) = cf;
    spt(4, KSTART) = 1000.f * t;
    spt(5, KSTART) = zc;
    spt(6, KSTART) = 1000.f * m;
    KSTART = KSTART + 1;
    return true;
  };

  // The records of this call, 1..kst-1; those beyond may be left from an
  // earlier one.
  for (int r = 1; r < kst; ++r) {
    const float m = sptu(9, r);
    if (m <= 0.f) break;
    const float ct = sptu(4, r), sf = sptu(5, r), cf = sptu(6, r), t = sptu(7, r), zc = sptu(8, r);
    const long ia = std::lround(m / 0.94f), iz = std::lround(zc);
    if (light_particle(ia, iz)) {
      if (!light_row(ct, sf, cf, t, zc, m)) return;
      continue;
    }
    if (unbound(ia, iz)) {
      // An unbound nucleus falls apart into light particles that move on
      // with its velocity, so that nucleons and charge are kept: the
      // nucleon in excess leaves, one at a time, until a light particle is
      // left.
      long ka = ia, kz = iz;
      while (!light_particle(ka, kz)) {
        const long zp = kz > ka - kz ? 1 : 0;
        const float mp = 0.94f;
        if (!light_row(ct, sf, cf, t * (mp / m), static_cast<float>(zp), mp)) return;
        ka = ka - 1;
        kz = kz - zp;
      }
      const float mr = 0.94f * static_cast<float>(ka);
      if (!light_row(ct, sf, cf, t * (mr / m), static_cast<float>(kz), mr)) return;
      continue;
    }
    if (NSTART > kSnuRows) {
      deex_log("('  Deex: Massive SNU exceeded, NSTART=',                          I4,'  IXINIT=',I12,"
               "'  NUMTRE=',I12)",
               {NSTART, IXINIT, NUMTRE});
      IRET = 1;
      return;
    }
    const float an = std::round(m / 0.94f), zn = std::round(zc);
    const float st = std::sqrt(std::max(1.f - ct * ct, 0.f));
    const float pm = 1000.f * std::sqrt((2.f * m + t) * t);
    snu(1, NSTART) = an;
    snu(2, NSTART) = zn;
    snu(3, NSTART) = sptu(10, r);
    snu(4, NSTART) = deexcall.fission ? 3.f : 2.f;
    snu(5, NSTART) = pm * (st * cf);
    snu(6, NSTART) = pm * (st * sf);
    snu(7, NSTART) = pm * ct;
    NSTART = NSTART + 1;
  }
  // Products were lost when a model found sptu full.
  if (deexcall.overflow) IRET = 1;
  if (entry_in_list && snu(4, entry) <= 0.f) snu(4, entry) = 6.f;
}

}  // namespace kv
