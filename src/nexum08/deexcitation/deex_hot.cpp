/*
 * Runs a loop of emission steps that share one set of per-channel arrays, hotstep. A step first
 * fills these arrays with hot_channels, then draws a channel by its width and a kinetic energy for
 * it, and last books the ejectile with record. The width, barrier and energy helpers read hotstep,
 * so they give results for the nucleus that hot_channels saw last. Results go to the global smpe,
 * cleared at the start of evahot, and a guard object there covers re-entry.
 */
#include "nexum08/deexcitation/deex_hot.h"

#include <cmath>

#include "common/reentry.h"
#include "main/parlev.h"
#include "nexum08/deexcitation/deex_evap.h"
#include "nexum08/deexcitation/deex_kin.h"
#include "nexum08/deexcitation/deex_mass.h"
#include "nexum08/deexcitation/deex_print.h"
#include "random/ranshi.h"

namespace kv {

// The row order carries meaning: gamhot takes row 1 as the neutron, row 2 as the proton and rows 3
// to 6 as light, and only rows above 6 receive excitation of their own.
const HotChannel kHotChannel[kHotChannels + 1] = {
    {0, 0, 0},                                                               //
    {0, 1, 2},   {1, 1, 2},   {1, 2, 3},   {1, 3, 2},   {2, 3, 2},   {2, 4, 1},    // n p d t He-3 He-4
    {2, 6, 1},   {3, 6, 1},   {3, 7, 1},   {4, 7, 1},   {4, 8, 1},   {4, 9, 1},    // 7-12
    {5, 9, 1},   {5, 10, 1},  {5, 11, 1},  {6, 11, 1},  {6, 12, 1},  {6, 13, 1},   // 13-18
    {7, 13, 1},  {7, 14, 1},  {7, 15, 1},  {8, 15, 1},  {8, 16, 1},  {8, 17, 1},   // 19-24
    {8, 18, 1},  {9, 18, 1},  {9, 19, 1},  {9, 20, 1},  {10, 20, 1}, {10, 21, 1},  // 25-30
    {10, 22, 1}, {11, 22, 1}, {11, 23, 1}, {11, 24, 1}, {12, 24, 1}, {12, 25, 1},  // 31-36
    {12, 26, 1}, {13, 26, 1}, {13, 27, 1}, {13, 28, 1}, {14, 28, 1}, {14, 29, 1},  // 37-42
    {14, 30, 1}, {15, 30, 1}, {15, 31, 1}, {15, 32, 1}, {16, 32, 1}, {15, 33, 1},  // 43-48
    {16, 33, 1}, {16, 34, 1}, {16, 35, 1}, {17, 35, 1}, {16, 36, 1}, {17, 36, 1},  // 49-54
    {18, 36, 1}, {17, 37, 1}, {18, 37, 1}, {18, 38, 1}, {18, 39, 1}, {19, 39, 1},  // 55-60
    {18, 40, 1}, {19, 40, 1}, {20, 40, 1}, {18, 41, 1}, {19, 41, 1}, {20, 41, 1},  // 61-66
    {19, 42, 1}, {20, 42, 1},                                                      // 67-68
};

namespace {

bool busy_evahot = false;

// Mass excesses of the ejectiles (they do not change).
const float* ejectile_dm() {
  // Filled on the first call only, so the 68 delam calls are not repeated at later steps.
  static const auto t = [] {
    struct {
      float v[kHotChannels + 1];
    } s{};
    for (int j = 1; j <= kHotChannels; ++j) {
      float dw = 0, bf = 0;
      delam(kHotChannel[j].aj, kHotChannel[j].zj, s.v[j], dw, bf);
    }
    return s;
  }();
  return t.v;
}

void record(int i, float a, float z, float u, const float* p) {
  smpe.A(i) = a;
  smpe.Z(i) = z;
  smpe.U(i) = u;
  smpe.px(i) = p[0];
  smpe.py(i) = p[1];
  smpe.pz(i) = p[2];
}

}  // namespace

float colhot(int j, float r0) {
  if (j == 1) return 0.f;
  const HotChannel& c = kHotChannel[j];
  return coulomb_barrier(c.zj, c.aj, hotstep.zr(j), hotstep.ar(j), r0);
}

float gamhot(int j, float A, float U, float a) {
  const HotStep& s = hotstep;
  const float e = s.ej(j);
  if (e <= 0.f || U <= 0.f) return 0.f;
  const HotChannel& c = kHotChannel[j];
  // Level-density exponent of the emitting nucleus: with a = 0.125, A = 200 and U = 400 it is 2
  // sqrt(10000) = 200.
  float d = 2.f * std::sqrt(a * A * U);
  // The ejectile's own level density.
  if (j > 6) d = d - 2.f * std::sqrt((1.f + 3.4199476f / std::pow(c.aj, 0.333333f)) * (a / 2.f) * c.aj * s.ex(j));
  const Ejectile kind = j == 1 ? Ejectile::neutron : j == 2 ? Ejectile::proton : j <= 6 ? Ejectile::light : Ejectile::heavy;
  const float w = particle_width(kind, c.aj, s.ar(j), c.spin * c.aj, a, d, e);
  if (j <= 2) return w;
  // The limit falls with the square of the ejectile mass: 4.9 for a deuteron, 1.2 for an alpha.
  // Neutrons and protons have returned before it.
  const float cap = 197.4f / (10.f * c.aj * c.aj);
  return w < cap ? w : cap;
}

float tkihot(int j, float a) {
  const HotStep& s = hotstep;
  return draw_tkin(j == 1, s.ej(j), s.ar(j), a, s.vj(j));
}

void hot_channels(float U, float A, float Z) {
  HotStep& s = hotstep;
  const float* dmj = ejectile_dm();
  float dm = 0, dw = 0, bf = 0;
  delam(A, Z, dm, dw, bf);
  for (int j = 1; j <= kHotChannels; ++j) {
    const HotChannel& c = kHotChannel[j];
    s.ej(j) = -1000.f;
    s.vj(j) = 0.f;
    s.ex(j) = 0.f;
    const float ar = A - c.aj, zr = Z - c.zj;
    s.ar(j) = ar;
    s.zr(j) = zr;
    // A closed channel keeps ej = -1000, which gamhot turns into zero width. The residue must be
    // at least as heavy and as charged as the ejectile: A = 80 cannot emit mass 42, since 38 would
    // remain. The test also keeps negative nucleon numbers away from delam.
    if (ar < zr || c.aj > ar || c.zj > zr) continue;
    s.vj(j) = colhot(j, kHotR0);
    float dmr = 0, dwr = 0, bfr = 0;
    delam(ar, zr, dmr, dwr, bfr);
    s.qj(j) = dmr + dmj[j] - dm;
    float t = U - s.qj(j) - s.vj(j);
    if (j > 6 && t > 0.f) {
      // The ejectile takes the share aj/A of the free energy: mass 20 from A = 200 with t = 50
      // gets 5, and 45 stay available.
      s.ex(j) = c.aj * t / A;
      t = t - s.ex(j);
    }
    s.ej(j) = t;
  }
  for (int j = 1; j <= kHotChannels; ++j) s.gj(j) = gamhot(j, A, U, kHotLevel);
}

void evahot(float& Uin, float& Ain, float& Zin, float& pxin, float& pyin, float& pzin, int& n) {
  NoReentry guard(busy_evahot, "EVAHOT");
  smpe = Smpe{};
  float U = 1000.f * Uin, A = Ain, Z = Zin;
  float P[3] = {1000.f * pxin, 1000.f * pyin, 1000.f * pzin};
  float beta[3];
  velocity(P, 940.f * A, beta);
  const float amax = parlev(30);
  const HotStep& s = hotstep;
  int i = 1;
  while (U / A > 1.7f && A > amax) {
    // Room for one more ejectile and the remaining nucleus.
    if (i == 100) {
      deex_print("(35X,37HMASSIVS SMP EXCEEDED AFTER EVAHOT    /40X,2HU=,     F10.5,4H  A=,F5.1,4H  Z=,F4.1)",
                 {U, A, Z});
      break;
    }
    hot_channels(U, A, Z);
    const int jc = draw_channel(s.gj.data(), kHotChannels);
    // With no channel drawn the cooling ends, even if U/A is still above the threshold.
    if (jc == 0) break;
    const HotChannel& c = kHotChannel[jc];
    const float T = tkihot(jc, kHotLevel);
    // U must be reduced before hot_channels overwrites the step arrays. A and Z become those of
    // the residue here, and split_pair below relies on that new A.
    U = U - s.qj(jc) - T - s.ex(jc);
    A = s.ar(jc);
    Z = s.zr(jc);
    float pe[3];
    split_pair(c.aj, A, T, beta, P, pe);
    const float pk[3] = {pe[0] / 1000.f, pe[1] / 1000.f, pe[2] / 1000.f};
    record(i, c.aj, c.zj, s.ex(jc) / 1000.f, pk);
    i = i + 1;
  }
  pxin = P[0] / 1000.f;
  pyin = P[1] / 1000.f;
  pzin = P[2] / 1000.f;
  Uin = U / 1000.f;
  Ain = A;
  Zin = Z;
  const float pr[3] = {pxin, pyin, pzin};
  // The index already points past the last ejectile, so a nucleus that emits nothing gives n = 1.
  record(i, A, Z, Uin, pr);
  n = i;
}

}  // namespace kv
