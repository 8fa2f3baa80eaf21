/*
 * Turns a particle that ends its flight by decaying into product rows in spt. Control runs from
 * decay1, which loads and checks agtinp, to a routine for the particle type that holds little more
 * than a channel table, and on to decay_channels, which draws the channel, runs the kinematics and
 * stores the rows. Two-body and three-body decays both rest on two_body, which works in the
 * parent's rest frame and then boosts to the laboratory. The type routines read energy, direction
 * and end state from agtinp, so it must be filled before they are called.
 */
#include "transport/decay.h"

#include <algorithm>
#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "control/particle_codes.h"
#include "random/ranshi.h"
#include "transport/direction.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {

namespace {

// Masses of the decay kinematics (MeV), rounded as the decay tables use them.
inline constexpr float kMpi = 140.f, kMk = 495.f, kMmu = 105.f, kMe = 0.511f;

[[noreturn]] void stop(const char* text) {
  logmsg = text;
  kv_err(logmsg.view(), 70);
}

// The two-body decay; at_threshold accepts M = m1 + m2 (a product pair of
// a three-body decay drawn at its threshold) with p* = 0.
void two_body(float M, float T, float ct0, float sf0, float cf0, float m1, float m2, float& t1, float& ct1,
              float& sf1, float& cf1, float& t2, float& ct2, float& sf2, float& cf2, bool at_threshold) {
  // Equality is legal for decay3, whose clamp can put the pair mass exactly on m1 + m2 or on M -
  // m3.
  if (at_threshold ? M < m1 + m2 : M <= m1 + m2) stop("DECAY2");
  const float mm = M * M;
  // Rest-frame total energies; they add up to M.
  const float e1s = (mm + m1 * m1 - m2 * m2) / (2.f * M);
  const float e2s = (mm + m2 * m2 - m1 * m1) / (2.f * M);
  const float s = mm + m1 * m1 - m2 * m2;
  // At threshold rounding can make the difference slightly negative; the max turns that into p* =
  // 0 instead of a NaN.
  const float ps = std::sqrt(std::max(s * s - 4.f * mm * m1 * m1, 0.f)) / (2.f * M);

  const float cth = 2.f * grn(ixseed) - 1.f;
  float a, b;
  // Azimuth without trigonometric calls: (a, b) is a point in the upper half of the unit disc, and
  // doubling its angle covers the full circle. For a = 0.6, b = 0.3, r2 is 0.45, the cosine 0.27 /
  // 0.45 = 0.6 and the sine 0.36 / 0.45 = 0.8. Rejection makes the number of draws vary.
  do {
    a = 2.f * grn(ixseed) - 1.f;
    b = grn(ixseed);
  } while (a * a + b * b > 1.f);
  const float r2 = a * a + b * b;
  const float cps = (a * a - b * b) / r2;
  const float sps = 2.f * a * b / r2;

  // At rest the parent direction is not used, and the second product is the first one reversed.
  if (T <= 0.f) {
    t1 = e1s - m1;
    ct1 = cth;
    sf1 = sps;
    cf1 = cps;
    t2 = e2s - m2;
    ct2 = -cth;
    sf2 = -sps;
    cf2 = -cps;
    return;
  }
  const float p0 = std::sqrt(T * (T + 2.f * M));
  const float e0 = T + M;
  const float st0 = std::sqrt(std::max(1.f - ct0 * ct0, 0.f));
  const float P[3] = {p0 * st0 * cf0, p0 * st0 * sf0, p0 * ct0};
  const float sth = std::sqrt(std::max(1.f - cth * cth, 0.f));
  const float q[3] = {ps * sth * cps, ps * sth * sps, ps * cth};
  // Lorentz boost along P, with e0 / M as gamma. The factor k1 combines the two terms of the
  // boosted momentum, e1s / M and pq / (M (e0 + M)), so the momentum is simply q + k1 P. Product 2
  // starts from -q, hence the opposite sign of pq.
  const float pq = P[0] * q[0] + P[1] * q[1] + P[2] * q[2];
  const float e1 = (e0 * e1s + pq) / M;
  const float k1 = (e1 + e1s) / (e0 + M);
  const float e2 = (e0 * e2s - pq) / M;
  const float k2 = (e2 + e2s) / (e0 + M);
  float p;
  // The length p is discarded because the energies are already known; a product left with no
  // momentum gets a random direction from decars, at the cost of two more draws.
  decars(q[0] + k1 * P[0], q[1] + k1 * P[1], q[2] + k1 * P[2], p, ct1, sf1, cf1);
  decars(k2 * P[0] - q[0], k2 * P[1] - q[1], k2 * P[2] - q[2], p, ct2, sf2, cf2);
  t1 = e1 - m1;
  t2 = e2 - m2;
}

void product(int row, float t, float ct, float sf, float cf, int jpart) {
  spt(1, row) = ct;
  spt(2, row) = sf;
  spt(3, row) = cf;
  spt(4, row) = t;
  spt(5, row) = static_cast<float>(jpart);
  spt(6, row) = 1.0f;
}

// One decay channel: the bound of the channel draw, the products' types
// and masses (a third type 0 for two bodies).
struct Channel {
  // Bounds are cumulative and must rise along the table.
  float bound;
  int jp[3];
  float m[3];
};

// Decays agtinp as a parent of mass M through the first channel whose bound
// the draw reaches (the last one otherwise; a single channel draws nothing).
template <int N>
void decay_channels(float M, const Channel (&ch)[N]) {
  const AgtInp& g = agtinp;
  // Any state but decay in flight gives T = 0, whatever energy agtinp carries.
  const float T = g.kstate == kStateDecay ? g.energy : 0.f;
  int c = 0;
  // For K-, u = 0.9 lies above 0.847 and not above 0.903, so the third channel, with three charged
  // pions, is taken.
  if (N > 1) {
    const float u = grn(ixseed);
    while (c < N - 1 && !(u <= ch[c].bound)) ++c;
  }
  const Channel& k = ch[c];
  float t[3], ct[3], sf[3], cf[3];
  if (k.jp[2] == kNoParticle) {
    decay2(M, T, g.ct, g.sf, g.cf, k.m[0], k.m[1], t[0], ct[0], sf[0], cf[0], t[1], ct[1], sf[1], cf[1]);
  } else {
    decay3(M, T, g.ct, g.sf, g.cf, k.m[0], k.m[1], k.m[2], t[0], ct[0], sf[0], cf[0], t[1], ct[1], sf[1],
           cf[1], t[2], ct[2], sf[2], cf[2]);
  }
  // The loop stops at the empty third type, whose kinematics were not computed for a two-body
  // channel.
  for (int i = 0; i < 3 && k.jp[i] != kNoParticle; ++i) product(i + 1, t[i], ct[i], sf[i], cf[i], k.jp[i]);
}

}  // namespace

void decay2(const float& M, const float& T, const float& ct, const float& sf, const float& cf, const float& m1,
            const float& m2, float& t1, float& ct1, float& sf1, float& cf1, float& t2, float& ct2, float& sf2,
            float& cf2) {
  two_body(M, T, ct, sf, cf, m1, m2, t1, ct1, sf1, cf1, t2, ct2, sf2, cf2, false);
}

void decay3(const float& M, const float& T, const float& ct, const float& sf, const float& cf, const float& m1,
            const float& m2, const float& m3, float& t1, float& ct1, float& sf1, float& cf1, float& t2,
            float& ct2, float& sf2, float& cf2, float& t3, float& ct3, float& sf3, float& cf3) {
  if (M <= m1 + m2 + m3) stop("DECAY3");
  // A uniform pair mass, kept within its kinematic limits against rounding.
  float m12 = (M - (m1 + m2 + m3)) * grn(ixseed) + (m1 + m2);
  // For a kaon to three pions the pair mass lies between 280 and 355 MeV, and a draw of 0.5 gives
  // 317.5. A value rounded outside these limits would end the run in two_body.
  m12 = std::clamp(m12, m1 + m2, M - m3);
  float t12, ct12, sf12, cf12;
  two_body(M, T, ct, sf, cf, m12, m3, t12, ct12, sf12, cf12, t3, ct3, sf3, cf3, true);
  // The pair's laboratory energy and direction from the first decay make it the parent of the
  // second, so products 1 and 2 come out in the laboratory frame too.
  two_body(m12, t12, ct12, sf12, cf12, m1, m2, t1, ct1, sf1, cf1, t2, ct2, sf2, cf2, true);
}

// At rest the muon gets 109.375 - 105 = 4.375 MeV and the antineutrino 30.625 MeV.
void decpim() {
  static constexpr Channel ch[] = {{1, {kMuMinus, kAntiNuMu, kNoParticle}, {kMmu, 0, 0}}};
  decay_channels(kMpi, ch);
}

void decpip() {
  static constexpr Channel ch[] = {{1, {kMuPlus, kNuMu, kNoParticle}, {kMmu, 0, 0}}};
  decay_channels(kMpi, ch);
}

// At rest each photon carries 70 MeV.
void decpi0() {
  static constexpr Channel ch[] = {{1, {kGamma, kGamma, kNoParticle}, {0, 0, 0}}};
  decay_channels(kMpi, ch);
}

// The channel probabilities are the steps between bounds: 0.635, 0.212, 0.056, 0.017, 0.032 and
// 0.048.
void deckmn() {
  static constexpr Channel ch[] = {
      {0.635f, {kMuMinus, kAntiNuMu, kNoParticle}, {kMmu, 0, 0}},
      {0.847f, {kPiMinus, kPi0, kNoParticle}, {kMpi, kMpi, 0}},
      {0.903f, {kPiMinus, kPiMinus, kPiPlus}, {kMpi, kMpi, kMpi}},
      {0.92f, {kPiMinus, kPi0, kPi0}, {kMpi, kMpi, kMpi}},
      {0.952f, {kMuMinus, kAntiNuMu, kPi0}, {kMmu, 0, kMpi}},
      {1, {kElectron, kAntiNuE, kPi0}, {kMe, 0, kMpi}}};
  decay_channels(kMk, ch);
}

// Charge mirror of deckmn, with the same bounds and masses.
void deckpl() {
  static constexpr Channel ch[] = {
      {0.635f, {kMuPlus, kNuMu, kNoParticle}, {kMmu, 0, 0}},
      {0.847f, {kPiPlus, kPi0, kNoParticle}, {kMpi, kMpi, 0}},
      {0.903f, {kPiPlus, kPiPlus, kPiMinus}, {kMpi, kMpi, kMpi}},
      {0.92f, {kPiPlus, kPi0, kPi0}, {kMpi, kMpi, kMpi}},
      {0.952f, {kMuPlus, kNuMu, kPi0}, {kMmu, 0, kMpi}},
      {1, {kPositron, kNuE, kPi0}, {kMe, 0, kMpi}}};
  decay_channels(kMk, ch);
}

// Both charge states of a semileptonic mode have equal shares: 0.135 each with a muon, 0.193 each
// with an electron.
void deck0l() {
  static constexpr Channel ch[] = {
      {0.22f, {kPi0, kPi0, kPi0}, {kMpi, kMpi, kMpi}},
      {0.344f, {kPiPlus, kPiMinus, kPi0}, {kMpi, kMpi, kMpi}},
      {0.479f, {kPiPlus, kMuMinus, kAntiNuMu}, {kMpi, kMmu, 0}},
      {0.614f, {kPiMinus, kMuPlus, kNuMu}, {kMpi, kMmu, 0}},
      {0.807f, {kPiPlus, kElectron, kAntiNuE}, {kMpi, kMe, 0}},
      {1, {kPiMinus, kPositron, kNuE}, {kMpi, kMe, 0}}};
  decay_channels(kMk, ch);
}

void deck0s() {
  static constexpr Channel ch[] = {{0.69f, {kPiPlus, kPiMinus, kNoParticle}, {kMpi, kMpi, 0}},
                                   {1, {kPi0, kPi0, kNoParticle}, {kMpi, kMpi, 0}}};
  decay_channels(kMk, ch);
}

// The electron and its antineutrino form the pair, with a mass between 0.511 and 105 MeV.
void decmum() {
  static constexpr Channel ch[] = {{1, {kElectron, kAntiNuE, kNuMu}, {kMe, 0, 0}}};
  decay_channels(kMmu, ch);
}

void decmup() {
  static constexpr Channel ch[] = {{1, {kPositron, kNuE, kAntiNuMu}, {kMe, 0, 0}}};
  decay_channels(kMmu, ch);
}

void decay1() {
  spt.fill(0.f);
  snu.fill(0.f);
  const int e = treectl.LINE2 + 1;
  AgtInp& g = agtinp;
  g.ct = tree(4, e);
  g.sf = tree(5, e);
  g.cf = tree(6, e);
  g.energy = tree(7, e);
  g.jpart = itree(1, e);
  g.kstate = itree(7, e);

  // Both neutral kaon types pass here but have no case in the second switch, so they fall through
  // to the flag test below.
  switch (g.jpart) {
    case kPiMinus: case kPiPlus: case kPi0: case kKMinus: case kKPlus: case kK0: case kAntiK0:
    case kMuMinus: case kMuPlus:
      break;
    default:
      fmt_into(logmsg, "(' DECAY1 DIAGNOSTIC: INVALID JPART=',I4,', IXINIT=',I12,', NUMTRE=',I6)",
               {g.jpart, IXINIT, NUMTRE});
      kv_err(logmsg.view(), 70);
  }
  if (g.kstate != kStateDecay && g.kstate != kStateDecayAtRest) {
    fmt_into(logmsg, "(' DECAY1 DIAGNOSTIC: INVALID KSTATE=',I2,', IXINIT=',I12,', NUMTRE=',I6)",
             {g.kstate, IXINIT, NUMTRE});
    kv_err(logmsg.view(), 70);
  }
  switch (g.jpart) {
    case kPiMinus: return decpim();
    case kPiPlus: return decpip();
    case kPi0: return decpi0();
    case kKMinus: return deckmn();
    case kKPlus: return deckpl();
    case kMuMinus: return decmum();
    case kMuPlus: return decmup();
    default: break;
  }
  // A neutral kaon decays as K0L or K0S by its flags.
  const int l = static_cast<int>(tree(10, e));
  const int s = static_cast<int>(tree(11, e));
  // Exactly one flag must be set; both or neither ends the run.
  if ((l != 0) == (s != 0)) {
    fmt_into(logmsg, "(' DECAY1 DIAGNOSTIC: INVALID K0, K0L=',I2,', K0S=',I2,', IXINIT=',I12,', NUMTRE=',I6)",
             {l, s, IXINIT, NUMTRE});
    kv_err(logmsg.view(), 70);
  }
  if (l == 1) return deck0l();
  deck0s();
}

}  // namespace kv
