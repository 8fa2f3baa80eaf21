/*
 * Lets an excited nucleus shed particles one by one and writes each as a row of memagt.
 * exciton_pass chooses the emission of a heavier nucleus, while a light one gives up single
 * nucleons; the particle then gets a random direction, is boosted by the nucleus's velocity, and
 * its momentum is taken from the nucleus before the next turn. The exciton numbers carry over from
 * one pass to the next. Energies are in MeV inside and in GeV in the rows.
 */
#include "nexum08/deexcitation/preco.h"

#include <cmath>

#include "common/reentry.h"
#include "control/params.h"
#include "nexum08/cascmem.h"
#include "nexum08/deexcitation/deex_kin.h"
#include "nexum08/deexcitation/deex_print.h"
#include "nexum08/deexcitation/preco_parts.h"
#include "nexum08/preres.h"
#include "random/ranshi.h"

namespace kv {

namespace {

bool busy_preco = false;

void memory_full(float U, float A, float Z) {
  deex_log("(10X,'MEMAGT IS EXCEEDED IN PRECO,','  U=',F10.5,'  A=',F5.1,'  Z=',F4.1)", {U, A, Z});
}

// The exciton state of the nucleus during the call.
struct Excitons {
  int n;
  float p, h, c;
};

// One exciton pass over the nucleus s: relaxes it until it emits (true,
// with the ejectile j and its kinetic energy eps, and the new residual in
// s.U, s.A, s.Z) or reaches equilibrium (false: the stage ends).
bool exciton_pass(PrecoNuc& s, Excitons& x, float precom, int& j, float& eps) {
  // Nothing left to relax (the rates below divide by U).
  if (s.U <= 0.f) return false;
  // Fills what depends on the nucleus alone, once per pass; preco_step below must follow every
  // change of p and h.
  preco_nucleus(s);
  // The equilibrium exciton number, scaled through precom: a1 = 0.1, A = 100, U = 50 and precom =
  // 1 give sqrt(595.5), rounded to 24.
  const int neq = static_cast<int>(std::lround(std::sqrt((1.19f * s.a1 * s.A * s.U + 0.5f) * precom)));
  if (x.n >= neq) return false;
  PrecoRates gam;
  float total;
  for (;;) {
    // Without a particle exciton every channel is closed, so a particle-hole pair is made first.
    if (x.p < 1.f) {
      x.p = x.p + 1.f;
      x.h = x.h + 1.f;
      x.n += 2;
    }
    preco_step(s, x.p, x.h);
    total = preco_rates(s, x.c, gam);
    float lplus, lminus, lzero;
    trans(x.p, x.h, s.g, s.U, s.A, lplus, lminus, lzero);
    const float lambda = lplus + lminus + lzero;
    // Emission competes with the internal transitions in proportion to the rates; otherwise a
    // second number picks more, fewer or equally many excitons.
    if (grn(ixseed) <= total / (total + lambda)) break;
    const float r2 = grn(ixseed);
    if (r2 <= lplus / lambda) {
      x.p = x.p + 1.f;
      x.h = x.h + 1.f;
      x.n += 2;
      if (grn(ixseed) <= s.Z / s.A) x.c = x.c + 1.f;
    } else if (r2 <= (lplus + lminus) / lambda) {
      x.p = x.p - 1.f;
      x.h = x.h - 1.f;
      x.n -= 2;
      if (x.c > 0.f && grn(ixseed) <= s.Z / s.A) x.c = x.c - 1.f;
    }
    if (x.n >= neq) return false;
  }

  j = preco_choose(gam, total * grn(ixseed));
  eps = tkinm(s, j);
  const float aj = kPrecoAj(j);
  x.p = x.p - aj;
  x.n -= static_cast<int>(aj);
  x.c = x.c - kPrecoZj(j);
  // Equals U - bj - (1 + aj/A) eps, the last term including the recoil. U = 50, bj = 8, A = 100
  // and a nucleon of 10 MeV leave 31.9. It must come before s.A changes.
  s.U = (1.f + aj / s.A) * (s.rj(j) - eps + s.vj(j));
  s.A = s.afj(j);
  s.Z = s.zfj(j);
  return true;
}

}  // namespace

void preco(const float& Uin, const float& Ain, const float& Zin, float& px, float& py, float& pz, const float& a1,
           const float& /*unused*/, const float& r0, int& R, const int& n, const float& p, const float& h, const float& c,
           int& KFINIS) {
  NoReentry guard(busy_preco, "PRECO");
  KFINIS = R;
  PrecoNuc s;
  s.U = 1000.f * Uin;
  s.A = Ain;
  s.Z = Zin;
  s.a1 = a1;
  s.r0 = r0;
  // Set this early so that the returns below leave a valid residual.
  preres = {s.U, s.A, s.Z};
  if (s.A < 0.f || s.Z < 0.f || s.U < 0.f) {
    deex_log("(' Invalid PRECO input: U=',F7.2,' A=',F6.1,' Z=',F6.1,          '  P(vect) - ',3F7.2)",
             {s.U, s.A, s.Z, px, py, pz});
    if (s.A < 0.f) s.A = 0.f;
    if (s.Z < 0.f) s.Z = 0.f;
    if (s.U < 0.f) s.U = 0.f;
    preres = {s.U, s.A, s.Z};
  }
  if (s.A < 0.1f) return;
  float P[3] = {px, py, pz};
  float beta[3];
  velocity(P, 0.94f * s.A, beta);
  if (s.U < 1.f) return;
  if (R > kMemagt) {
    memory_full(s.U, s.A, s.Z);
    return;
  }

  Excitons x{n, p, h, c};
  const float precom = parlev(22);
  for (;;) {
    float m, zch, T;
    if (s.A > 4.f && s.Z > 2.f) {
      int j;
      float eps;
      if (!exciton_pass(s, x, precom, j, eps)) break;
      ++KFINIS;
      m = 940.f * kPrecoAj(j);
      zch = kPrecoZj(j);
      T = eps;
    } else {
      if (s.A < 1.1f) {
        // The last nucleon takes the whole momentum; its excitation is dropped.
        const float p2 = P[0] * P[0] + P[1] * P[1] + P[2] * P[2];
        for (int i = 0; i < 3; ++i) memagt.pme(4 + i, R) = P[i];
        memagt.pme(7, R) = 0.0;
        memagt.pme(8, R) = std::sqrt(p2 + 0.8836f) - 0.94f;
        memagt.pme(9, R) = 0.94f;
        memagt.ime(1, R) = s.Z >= 0.1f ? 1 : 0;
        memagt.ime(2, R) = 0;
        memagt.ime(3, R) = 0;
        memagt.ime(4, R) = 1;
        ++R;
        px = py = pz = 0.f;
        preres = {0.f, 0.f, 0.f};
        return;
      }
      // A weakly excited alpha, and below a nucleus of mass 3 with charge, are kept whole as the
      // residual.
      if (s.A == 4.f && s.Z == 2.f && s.U < 20.f) break;
      if (s.A == 3.f && s.Z > 0.f && s.U < 6.f) break;
      // Each nucleon takes an equal share: an alpha at 40 MeV gives up 10 MeV at a time, protons
      // first.
      T = s.U / s.A;
      s.U = s.U - T;
      zch = s.Z >= 1.f ? 1.f : 0.f;
      s.Z = s.Z - zch;
      s.A = s.A - 1.f;
      m = 940.f;
    }

    // Store the particle, emitted by the nucleus of velocity beta.
    float ct, st, cf, sf;
    preisa(ct, st, cf, sf);
    const float pm = std::sqrt((2.f * m + T) * T);
    const float ps[3] = {pm * st * cf, pm * st * sf, pm * ct};
    float plab[3] = {ps[0], ps[1], ps[2]};
    float Tlab = T;
    // A nucleus nearly at rest needs no boost, and the values copied above stand.
    if (beta[0] * beta[0] + beta[1] * beta[1] + beta[2] * beta[2] > 1e-8f) precin(beta, ps, m, plab, Tlab);
    for (int i = 0; i < 3; ++i) memagt.pme(4 + i, R) = plab[i] / 1000.f;
    memagt.pme(7, R) = 0.0;
    memagt.pme(8, R) = Tlab / 1000.f;
    memagt.pme(9, R) = m / 1000.f;
    memagt.ime(1, R) = static_cast<int>(zch);
    memagt.ime(2, R) = 0;
    memagt.ime(3, R) = 0;
    // Dividing by 939 rather than 940 keeps the truncation from falling one short: 3760 / 939 is
    // 4.004, hence 4.
    memagt.ime(4, R) = static_cast<int>(m / 939.f);
    ++R;
    for (int i = 0; i < 3; ++i) P[i] = P[i] - plab[i] / 1000.f;
    // s.A is already the residual's, so the next particle leaves the recoiling nucleus.
    velocity(P, 0.94f * s.A, beta);
    // Row kMemagt has just been filled; the loop ends, and the residual and its momentum are still
    // handed back below.
    if (R >= kMemagt + 1) {
      memory_full(s.U, s.A, s.Z);
      break;
    }
  }
  preres = {s.U, s.A, s.Z};
  px = P[0];
  py = P[1];
  pz = P[2];
}

}  // namespace kv
