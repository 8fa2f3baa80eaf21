/*
 * Translates particle types between quark-content codes, transport types and the charge and mass
 * pairs kept in the rows of spt. idpjpr picks the transport type, product_row writes a row with
 * the pair from typepair, and typart recovers the type from such a pair. typepair and typart must
 * stay inverse to each other: a pair changed in one needs the same change in the other, or typart
 * ends the run.
 */
#include "nexum08/cascade/prodtype.h"

#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "control/history.h"
#include "control/particle_codes.h"
#include "transport/direction.h"
#include "transport/send.h"

namespace kv {

// The markers 6 and 11 are needed because a neutral antiparticle shares charge and mass with its
// partner: {0, 940} already means a neutron, so the antineutron takes {6, 940}.
TypePair typepair(int jpart) {
  switch (jpart) {
    case kNeutron: return {0, 940};
    case kProton: return {1, 940};
    case kPiMinus: return {-1, 140};
    case kPiPlus: return {1, 140};
    case kPi0: return {0, 140};
    case kAntineutron: return {6, 940};
    case kAntiproton: return {-1, 940};
    case kKMinus: return {-1, 495};
    case kKPlus: return {1, 495};
    case kK0: return {0, 495};
    case kAntiK0: return {11, 495};
    case kGamma: return {12, 12};
    case kDeuteron: return {1, 1880};
    case kTriton: return {1, 2820};
    case kHelium3: return {2, 2820};
    case kAlpha: return {2, 3760};
    default: return {};
  }
}

void product_row(int r, double px, double py, double pz, float t, int jp) {
  float p;
  decars(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz), p, spt(1, r), spt(2, r),
         spt(3, r));
  spt(4, r) = t;
  const TypePair tp = typepair(jp);
  // A type without a pair stores {0, 0} here, which no window of typart accepts.
  spt(5, r) = tp.code;
  spt(6, r) = tp.mass;
}

void typart(const int& icharg, const float& rmass, int& jp) {
  jp = 0;
  // The mass need not be the nominal one: 938.3 lies 1.7 from 940 and counts as a nucleon, while a
  // difference of exactly 10 is already outside.
  auto near = [&](float c) { return std::fabs(rmass - c) < 10.f; };
  if (near(140.f)) {
    if (icharg == -1) jp = kPiMinus;
    else if (icharg == 0) jp = kPi0;
    else if (icharg == 1) jp = kPiPlus;
  } else if (near(495.f)) {
    if (icharg == -1) jp = kKMinus;
    else if (icharg == 0) jp = kK0;
    else if (icharg == 1) jp = kKPlus;
    else if (icharg == 11) jp = kAntiK0;
  } else if (near(940.f)) {
    if (icharg == -1) jp = kAntiproton;
    else if (icharg == 0) jp = kNeutron;
    else if (icharg == 1) jp = kProton;
    else if (icharg == 6) jp = kAntineutron;
  } else if (near(1880.f)) {
    if (icharg == 1) jp = kDeuteron;
  } else if (near(2820.f)) {
    if (icharg == 1) jp = kTriton;
    else if (icharg == 2) jp = kHelium3;
  } else if (near(3760.f)) {
    if (icharg == 2) jp = kAlpha;
  } else if (std::fabs(rmass - 12.f) < 1.f) {
    if (icharg == 12) jp = kGamma;
  }
  // Still 0 when the mass fits no window, or when the charge has no type within its window, such
  // as charge 2 at mass 940.
  if (jp != 0) return;
  // The format's '/' is a line break of the error text.
  logmsg.set(fmt("(' TYPART DIAGNOSTIC: INVALID PARTICLE, ICHARG=',I3,             '  RMASS=',F7.1/20X,"
                 "'IXINIT=',I12,'  NUMTRE=',I6,'   STOP')",
                 {icharg, rmass, IXINIT, NUMTRE}));
  kv_err(logmsg.view(), 70);
}

void idpjpr(const int& idp, int& jp, const float& t) {
  (void)t;
  switch (idp) {
    case 120: case 121: jp = kPiPlus; return;
    case -120: case -121: jp = kPiMinus; return;
    // Several codes share one type, so the mapping cannot be undone: pi0 (110), eta (220) and phi
    // (331) all become pi0.
    case 110: case 220: case 330: case 111: case 221: case 331: jp = kPi0; return;
    case 130: case 131: jp = kKPlus; return;
    case -130: case -131: jp = kKMinus; return;
    case 230: case 231: jp = kK0; return;
    case -230: case -231: jp = kAntiK0; return;
    case 1120: case 1130: jp = kProton; return;
    case 1220: case 2230: case 1230: case 2130: jp = kNeutron; return;
    case -1120: case -1130: jp = kAntiproton; return;
    case -1220: case -2230: case -1230: case -2130: jp = kAntineutron; return;
    case 10: jp = kGamma; return;
    // The lepton codes: 12 is the electron and -12 the positron.
    case 12: jp = kElectron; return;
    case -12: jp = kPositron; return;
    case 14: jp = kMuMinus; return;
    case -14: jp = kMuPlus; return;
    case 11: jp = kNuE; return;
    case -11: jp = kAntiNuE; return;
    case 13: jp = kNuMu; return;
    case -13: jp = kAntiNuMu; return;
    case 0:
      kv_log(fmt("(' IDPJPR DIAGNOSTIC: Input IDP=0')"));
      jp = 0;
      return;
    default: jp = 0; return;
  }
}

}  // namespace kv
