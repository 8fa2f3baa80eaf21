#include "nexum08/deexcitation/deex_entry.h"

#include <algorithm>
#include <cmath>

#include "common/reentry.h"
#include "control/params.h"
#include "nexum08/deexcitation/deex_evap.h"
#include "nexum08/deexcitation/deex_fermi.h"
#include "nexum08/deexcitation/deex_hot.h"
#include "nexum08/deexcitation/deex_print.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "random/ranshi.h"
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

// Stand-in for the multifragmentation branch until it is built: the whole
// nucleus goes to evaporation, as a partition of one fragment does.
void multifrag_standin(float U, float A, float Z, const float* p, int& KST) { evaporation(U, A, Z, p, KST); }

bool light_particle(long a, long z) {
  return (a == 1 && (z == 0 || z == 1)) || (a == 2 && z == 1) || (a == 3 && (z == 1 || z == 2)) ||
         (a == 4 && z == 2);
}

}  // namespace

void zvezd1(const float& U, const float& A, const float& Z, const float& px, const float& py, const float& pz,
            int& KST) {
  NoReentry guard(busy_zvezd1, "ZVEZD1");
  if (A < 0.9f) return;
  const float p[3] = {px, py, pz};
  const float eps = 1000.f * U / A;
  if (A <= parlev(30)) {
    mferr = MfErr{};
    if (Z <= 10.f && A - Z <= 11.f) razval(U, A, Z, p, KST);
    else evaporation(U, A, Z, p, KST);
  } else if (deexpar.mfflag == 0 || eps <= 0.f) {
    mferr = MfErr{};
    evaporation(U, A, Z, p, KST);
  } else {
    multifrag_standin(U, A, Z, p, KST);
  }
  if (mferr.ERRMI > 0.5f || mferr.ERRMA > 0.5f)
    deex_print("(2X,'SUSPECTING EVENT: AA,ZZ,EE=',3F9.4,' ERRMI,ERRMA=',    2F9.1)",
               {A, Z, U, mferr.ERRMI, mferr.ERRMA});
  if (mferr.ERRFR > 0.5f)
    deex_print("(5X,'EVENT EXCLUDED: AA,ZZ,EE=',3F9.4,' ERRFR=',F9.1)", {A, Z, U, mferr.ERRFR});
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
  sptu.fill(0.f);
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

  for (int r = 1; r <= kSptuRecords; ++r) {
    const float m = sptu(9, r);
    if (m <= 0.f) break;
    const float ct = sptu(4, r), sf = sptu(5, r), cf = sptu(6, r), t = sptu(7, r), zc = sptu(8, r);
    if (light_particle(std::lround(m / 0.94f), std::lround(zc))) {
      if (KSTART > kSptRows) {
        deex_log("('  Deex: Massive SPT exceeded, KSTART=',                          I4,'  IXINIT=',I12,"
                 "'  NUMTRE=',I12)",
                 {KSTART, IXINIT, NUMTRE});
        IRET = 1;
        return;
      }
      spt(1, KSTART) = ct;
      spt(2, KSTART) = sf;
      spt(3, KSTART) = cf;
      spt(4, KSTART) = 1000.f * t;
      spt(5, KSTART) = zc;
      spt(6, KSTART) = 1000.f * m;
      KSTART = KSTART + 1;
      continue;
    }
    if (NSTART > kSnuRows) {
      deex_log("('  Deex: Massive SNU exceeded, NSTART=',                          I4,'  IXINIT=',I12,"
               "'  NUMTRE=',I12)",
               {NSTART, IXINIT, NUMTRE});
      IRET = 1;
      return;
    }
    float an = std::round(m / 0.94f), zn = std::round(zc);
    if (an <= 4.f) {
      // No light particle of this mass and charge: the nearest one that is.
      const int ao = static_cast<int>(an), zo = static_cast<int>(zn);
      if (an == 2.f) zn = 1.f;
      else if (an == 3.f) zn = grn(ixseed) <= 0.5f ? 1.f : 2.f;
      else if (an == 4.f) zn = 2.f;
      deex_log("(' DEEX DIAGNOSTIC: Fragment (',I1,',',I1,') is converted',        ' into (',I1,',',I1,').')",
               {ao, zo, static_cast<int>(an), static_cast<int>(zn)});
    } else if (zn >= an - 1.1f || zn < 1.1f) {
      const int zo = static_cast<int>(zn);
      zn = std::round(0.5f * an);
      deex_log("(' DEEX DIAGNOSTIC: Fragment (',I2,',',I2,') is converted',        ' into (',I2,',',I2,')')",
               {static_cast<int>(an), zo, static_cast<int>(an), static_cast<int>(zn)});
    }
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
