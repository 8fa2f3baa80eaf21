/*
 * Cools an excited nucleus by emitting one ejectile after another until no channel has a width, or
 * hands it to fission. Each pass fills evastep with residues, barriers and available energies. It
 * then turns these into widths, draws a channel and a kinetic energy, and splits the nucleus in
 * two; the residue is the emitter of the next pass. The colomb, gamma1 and tkin1 functions read
 * evastep, so they work only after the pass has filled it. The functions they wrap take all their
 * inputs as arguments and serve other callers too.
 */
#include "nexum08/deexcitation/deex_evap.h"

#include <cmath>

#include "common/reentry.h"
#include "nexum08/deexcitation/deex_entry.h"
#include "nexum08/deexcitation/deex_fission.h"
#include "nexum08/deexcitation/deex_kin.h"
#include "nexum08/deexcitation/deex_mass.h"
#include "nexum08/deexcitation/deex_print.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "random/ranshi.h"

namespace kv {

// The row number is the channel number, and in_channel_set and gamma1 select by it, so the order
// is fixed. The weight is (2J+1) times A: the deuteron has 3 * 2 = 6.
const EvaChannel kEvaChannel[kEvaChannels + 1] = {
    {0, 0, 0},                                                     //
    {0, 1, 2},     {1, 1, 2},     {1, 2, 6},    {1, 3, 6},         // n p d t
    {2, 3, 6},     {2, 4, 4},     {2, 5, 20},   {2, 6, 30},        // He-3 He-4 He-5 He-6
    {3, 5, 20},    {3, 6, 54},    {3, 7, 73},   {3, 8, 101},       // Li-5..8
    {4, 7, 73},    {4, 8, 8},     {4, 9, 146},  {4, 10, 100},      // Be-7..10
    {5, 9, 100},   {5, 10, 343},  {5, 11, 174}, {5, 12, 393},      // B-9..12
    {6, 11, 186},  {6, 12, 61},   {6, 13, 202}, {6, 14, 113},      // C-11..14
    {7, 13, 213},  {7, 14, 233},  {7, 15, 180}, {7, 16, 696},      // N-13..16
    {8, 15, 194},  {8, 16, 120},  {8, 17, 458}, {8, 18, 590},      // O-15..18
    {0, 0, 0},     {9, 18, 2790}, {11, 24, 216},                   // fission F-18 Na-24
};

namespace {

// Two flags, because a fission inside evanuc runs evapin for the fragments while evanuc is still
// active.
bool busy_evanuc = false, busy_evapin = false;

// Mass excesses of the ejectiles (they do not change).
const float* ejectile_dm() {
  // Filled once, on the first call. The struct is there because a lambda cannot return a bare
  // array.
  static const auto t = [] {
    struct {
      float v[kEvaChannels + 1];
    } s{};
    for (int j = 1; j <= kEvaChannels; ++j) {
      if (j == kFissionChannel) continue;
      float dw = 0, bf = 0;
      delam(kEvaChannel[j].aj, kEvaChannel[j].zj, s.v[j], dw, bf);
    }
    return s;
  }();
  return t.v;
}

bool in_channel_set(int j, int ican) {
  switch (ican) {
    case 0: return j <= 6;
    case 1: return j <= 32;
    case 2: return j <= 6 || j == 34 || j == 35;
    default: return true;
  }
}

void overflow(float u, float a, float z) {
  deex_print("(35X,37HMASSIV SPT EXCEEDED AFTER EVAPORATION/40X,2HU=,     F10.5,4H  A=,F5.1,4H  Z=,F4.1)",
             {u, a, z});
  deexcall.overflow = true;
}

// Level-density parameter at the saddle point.
float saddle(float an, float z) {
  // Between Z = 85 and 89 the factor falls linearly from 1.08 to 1.04, for example 1.06 at Z = 87.
  if (z <= 85.f) return an * 1.08f;
  if (z < 89.f) return an * (1.04f + 0.01f * (89.f - z));
  return an * 1.04f;
}

// The chain of evanuc (fission_open) and evapin.
void chain(float& Uin, float& Ain, float& Zin, float& pxin, float& pyin, float& pzin, int& KST, bool fission_open) {
  fisflag = fission_open ? 0.f : 1.f;
  float U = 1000.f * Uin, A = Ain, Z = Zin;
  float P[3] = {1000.f * pxin, 1000.f * pyin, 1000.f * pzin};
  float beta[3];
  velocity(P, 940.f * A, beta);
  if (KST > kSptuRecords) {
    overflow(U, A, Z);
    return;
  }
  const int ican = deexpar.ICAN;
  const float rncl = deexpar.RNCL;
  const float an = deexpar.AMS;
  const float* dmj = ejectile_dm();
  EvaStep& s = evastep;

  for (;;) {
    // Channels skipped below keep -1000, which gamma1 turns into a zero width; without the reset
    // they would compete with values of the previous nucleus.
    for (int j = 1; j <= kEvaChannels; ++j) {
      s.afj(j) = -1000.f;
      s.vj(j) = 0.f;
    }
    float dm = 0, dw = 0, bf = 0;
    delam(A, Z, dm, dw, bf);
    s.bf = bf;
    const float af = saddle(an, Z);
    // Pairing counts fully up to A = 55 and fades out by A = 65; at A = 60 the factor is 0.5.
    const float wpair = A <= 55.f ? 1.f : (A < 65.f ? 1.f - (A - 55.f) / 10.f : 0.f);

    for (int j = 1; j <= kEvaChannels; ++j) {
      if (j == kFissionChannel) continue;
      const EvaChannel& c = kEvaChannel[j];
      const float ar = A - c.aj, zr = Z - c.zj;
      s.ar(j) = ar;
      s.zr(j) = zr;
      // The residue must be at least as heavy and as charged as the ejectile. This also keeps ar
      // at 1 or more for the root and the powers below.
      if (!in_channel_set(j, ican) || zr > ar || c.aj > ar || c.zj > zr) continue;
      const int izr = static_cast<int>(zr + 0.5f);
      const int inr = static_cast<int>(ar + 0.5f) - izr;
      // Pairing energy of the residue: twice 11/sqrt(ar) for even-even, once for odd A, zero for
      // odd-odd. An even-even residue of mass 16 gets 5.5 MeV.
      const float pj = (2.f - static_cast<float>(inr % 2 != 0) - static_cast<float>(izr % 2 != 0)) * 11.f /
                       std::sqrt(ar);
      // The built-in radius parameter shrinks from 2.173 towards about 1.40 as the product of the
      // charges grows.
      const float r0 = rncl >= 0.1f ? rncl : 2.173f * (1.f + 0.006103f * c.zj * zr) / (1.f + 0.009443f * c.zj * zr);
      s.vj(j) = colomb(j, r0);
      float dmr = 0, dwr = 0, bfr = 0;
      delam(ar, zr, dmr, dwr, bfr);
      s.bj(j) = dmr + dmj[j] - dm;
      s.afj(j) = U - s.vj(j) - s.bj(j) - pj * wpair;
    }
    if (fission_open && A > 100.f) s.afj(kFissionChannel) = U - bf;

    for (int j = 1; j <= kEvaChannels; ++j) s.rj(j) = gamma1(j, A, U, an, af);
    const int jc = draw_channel(s.rj.data(), kEvaChannels);
    if (jc == 0) break;

    if (jc == kFissionChannel) {
      if (!fission_open) {
        deex_print("(2X,' ERROR IN EPAPIN - FALSE FISSION')", {});
        break;
      }
      fisflag = 1.f;
      fision(U, A, Z, P[0], P[1], P[2], KST);
      return;
    }

    const EvaChannel& c = kEvaChannel[jc];
    const float T = tkin1(jc, an);
    // T already contains the barrier and is at most barrier plus available energy, so apart from
    // rounding at least the pairing term remains as excitation.
    U = U - s.bj(jc) - T;
    const float ar = s.ar(jc);
    A = ar;
    Z = s.zr(jc);

    float pel[3];
    split_pair(c.aj, ar, T, beta, P, pel);
    const float mj = 940.f * c.aj;

    float tl, sf, cf, st, ct;
    pint(mj, tl, sf, cf, st, ct, pel);
    sptu(1, KST) = 0.f;
    sptu(2, KST) = static_cast<float>(jc);
    sptu(3, KST) = 0.f;
    sptu(4, KST) = ct;
    sptu(5, KST) = sf;
    sptu(6, KST) = cf;
    sptu(7, KST) = tl / 1000.f;
    sptu(8, KST) = c.zj;
    sptu(9, KST) = mj / 1000.f;
    sptu(10, KST) = 0.f;
    KST = KST + 1;
    // Tested after each record, so that a row is free for the next ejectile or for the residue.
    if (KST == kSptuRecords + 1) {
      overflow(U, A, Z);
      return;
    }
  }

  pxin = P[0] / 1000.f;
  pyin = P[1] / 1000.f;
  pzin = P[2] / 1000.f;
  Uin = U / 1000.f;
  Ain = A;
  Zin = Z;
  float tl, sf, cf, st, ct;
  pint(940.f * A, tl, sf, cf, st, ct, P);
  sptu(1, KST) = 1.f;
  sptu(2, KST) = 0.f;
  sptu(3, KST) = fisflag;
  sptu(4, KST) = ct;
  sptu(5, KST) = sf;
  sptu(6, KST) = cf;
  sptu(7, KST) = tl / 1000.f;
  sptu(8, KST) = Z;
  sptu(9, KST) = 0.94f * A;
  // The excitation stays in MeV, while the kinetic energy and mass of the same record are in GeV.
  sptu(10, KST) = U;
  KST = KST + 1;
}

}  // namespace

float coulomb_barrier(float zj, float aj, float zr, float ar, float r0) {
  const float v = 1.44f * zj * zr / (r0 * (std::pow(aj, 0.33333f) + std::pow(ar, 0.33333f)));
  return v > 0.f ? v : 0.f;
}

float colomb(int j, float r0) {
  if (j == 1) return 0.f;
  const EvaChannel& c = kEvaChannel[j];
  return coulomb_barrier(c.zj, c.aj, evastep.zr(j), evastep.ar(j), r0);
}

float particle_width(Ejectile kind, float aj, float ar, float g, float a, float d, float E) {
  float h, bp = 0.f;
  switch (kind) {
    case Ejectile::neutron:
      h = 0.76f + 2.2f * std::pow(ar, -0.33333f);
      bp = 2.f * (2.12f * std::pow(ar, -0.66667f) - 0.05f) / h;
      break;
    case Ejectile::proton: h = 1.2f; break;
    case Ejectile::light: h = 1.1f; break;
    default: h = 1.f + std::pow(aj / ar, 0.6666667f);
  }
  const float ar_a = a * ar;
  const float X = E * ar_a;
  const float v = std::sqrt(X);
  const float u = ar_a * bp - 3.f;
  const float t = std::pow(ar, 0.66667f) * g * h / (ar_a * ar_a) * ar / (aj + ar) * 7.0685997f / 819.18097f;
  // The width is an integral over the kinetic energy in closed form: w1 comes from the end where
  // the ejectile takes all the energy, w2 from zero kinetic energy. Exponents beyond 160 would
  // underflow in float and count as zero.
  const float w1 = d <= 160.f ? (0.5f * u + X) * std::exp(-d) : 0.f;
  const float w2 = d - 2.f * v <= 160.f ? ((v - 0.5f) * u + 2.f * X) * std::exp(-(d - 2.f * v)) : 0.f;
  return t * (w1 + w2);
}

float gamma1(int j, float A, float U, float an, float af) {
  const EvaStep& s = evastep;
  const float e = s.afj(j);
  // Closed channels end here, which also keeps negative values out of the roots.
  if (e <= 0.f || U <= 0.f) return 0.f;
  const float d = 2.f * std::sqrt(an * A * U);
  if (j == kFissionChannel) {
    const float c = af * A;
    const float f = 2.f * std::sqrt(e * c);
    const float e1 = d <= 160.f ? std::exp(-d) : 0.f;
    const float e2 = d - f <= 160.f ? (f - 1.f) * std::exp(f - d) : 0.f;
    const float g = 0.07957729f / c * (e1 + e2);
    return g < 0.019739999f ? g : 0.019739999f;
  }
  const EvaChannel& c = kEvaChannel[j];
  const Ejectile kind = j == 1 ? Ejectile::neutron : j == 2 ? Ejectile::proton : j <= 6 ? Ejectile::light : Ejectile::heavy;
  return particle_width(kind, c.aj, s.ar(j), c.g, an, d, e);
}

// Rejection sampling in x, where x * x is the share of E left as excitation: x is proposed from a
// density growing as exp(c x) on 0 to 1, then accepted with f, scaled to a peak of 1. With E = 10
// and x = 0.8, T is 3.6 MeV plus V.
float draw_tkin(bool neutron, float E, float ar, float a, float V) {
  const float c = 2.f * std::sqrt(a * ar * E);
  const float L = c <= 160.f ? std::exp(-c) : 0.f;
  float y = 0.f;
  if (neutron) {
    const float b = (2.12f * std::pow(ar, -0.66667f) - 0.05f) / (2.2f * std::pow(ar, -0.33333f) + 0.76f);
    // The neutron's extra term lets it leave with almost no kinetic energy, where the spectrum of
    // the other ejectiles vanishes.
    y = 1.f + b / E;
  }
  float x;
  for (;;) {
    float r = grn(ixseed);
    if (r <= 0.f || r > 1.f) r = grn(ixseed);
    x = 1.f + std::log((1.f - r) * L + r) / c;
    const float f = neutron ? (x * y - x * x * x) * 2.598076f / (std::sqrt(y) * y) : (x - x * x * x) * 2.598076f;
    if (grn(ixseed) <= f) break;
  }
  return (1.f - x * x) * E + V;
}

float tkin1(int j, float an) {
  const EvaStep& s = evastep;
  return draw_tkin(j == 1, s.afj(j), s.ar(j), an, s.vj(j));
}

int draw_channel(const float* w, int n) {
  float total = 0.f;
  int last = 0;
  for (int j = 1; j <= n; ++j) {
    total = total + w[j - 1];
    if (w[j - 1] > 0.f) last = j;
  }
  if (total <= 0.f) return 0;
  // The strict comparison below passes over channels of zero width: with widths 2, 0, 3 and x = 2,
  // channel 3 is taken.
  const float x = total * grn(ixseed);
  float run = 0.f;
  for (int j = 1; j <= n; ++j) {
    run = run + w[j - 1];
    if (x < run) return j;
  }
  return last;
}

void split_pair(float aj, float ar, float T, float* beta, float* P, float* pe) {
  const float mj = 940.f * aj, mr = 940.f * ar;
  const float mu = mj * ar / (aj + ar);
  const float v = std::sqrt(2.f * T / mu);
  isangl();
  const float n[3] = {angles.st * angles.cf, angles.st * angles.sf, angles.ct};
  float p[3], pr[3];
  for (int i = 0; i < 3; ++i) {
    // Equals the reduced mass times v. For aj = 4, ar = 12 and T = 6 MeV the reduced mass is 2820
    // MeV and the momentum about 184 MeV/c.
    p[i] = mj * v * n[i] / (1.f + aj / ar);
    pr[i] = -p[i];
  }
  const float p2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
  const float ee = std::sqrt(mj * mj + p2), er = std::sqrt(mr * mr + p2);
  // Both boosts need the velocity of the parent, so beta is replaced only after them.
  clpv(p, beta, pe, ee);
  clpv(pr, beta, P, er);
  velocity(P, mr, beta);
}

void evanuc(float& U, float& A, float& Z, float& px, float& py, float& pz, int& KST) {
  NoReentry guard(busy_evanuc, "EVANUC");
  chain(U, A, Z, px, py, pz, KST, true);
}

void evapin(float& U, float& A, float& Z, float& px, float& py, float& pz, int& KST) {
  NoReentry guard(busy_evapin, "EVAPIN");
  chain(U, A, Z, px, py, pz, KST, false);
}

}  // namespace kv
