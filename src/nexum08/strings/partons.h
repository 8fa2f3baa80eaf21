// The partons of a hadron that takes part in several cut pomerons: the
// light-cone fractions of its valence partons and sea pairs (xquark) and
// their transverse momenta and mass squares (ptquar), balanced so that the
// energies of the partons of one side add up to the hadron's energy in the
// pair's rest frame (PCM and the masses AMA, AMB of the pair record).
#pragma once

#include "common/array.h"

namespace kv {

// The parton record of one side (A the first hadron of the pair, B the
// second).
struct QSide {
  // Valence fractions: slot 1 the first parton; slot 2 0, or the middle
  // parton in annihilation mode (or the second sea fraction of the
  // participation mode); slot 3 the running sum S of all fractions drawn
  // (the last parton takes 1 - S), or the last parton's fraction in
  // annihilation mode.
  Arr<"xval", double, 3> xval;
  Arr<"xsea1", double, 12> xsea1;  // sea quark of each further pomeron
  Arr<"xsea2", double, 12> xsea2;  // sea antiquark of each further pomeron
  int NPOM = 1;                    // cut pomerons the hadron takes part in
  // Transverse momenta (px, py): first, middle (annihilation mode, else 0)
  // and last valence parton; sea quarks and antiquarks.
  Arr<"ptval", double, 2, 3> ptval;
  Arr<"ptsea1", double, 2, 12> ptsea1;
  Arr<"ptsea2", double, 2, 12> ptsea2;
  // Mass squares (GeV^2, may be negative) in the same order.
  Arr<"amqval", double, 3> amqval;
  Arr<"amqsea1", double, 12> amqsea1;
  Arr<"amqsea2", double, 12> amqsea2;
  // Flavours: first, middle (annihilation mode), last valence parton.
  Arr<"iflval", int, 3> iflval;
};
inline QSide qsidea;
inline QSide qsideb;

// The input of fmq2: the hadron's squared mass and the squared fractions of
// all partons of its side (at most 20).
struct Xi2Rec {
  double W0 = 0;
  Arr<"xi2", double, 20> xi2;
  int n = 0;
};
inline Xi2Rec xi2;

// The input of fp02, from the participation mode of ptquar: the two
// fractions, their sum, the two transverse momenta and the squared mass.
struct Fp02Rec {
  double x1 = 0, x2 = 0, s = 0;
  double t1[2] = {0, 0}, t2[2] = {0, 0};
  double W0 = 0;
};
inline Fp02Rec fp02rec;

// sqrt(PCM^2 + W0) - sum over k of sqrt(xi2(k) PCM^2 + mu2): zero at the
// common transverse mass square mu2 of the partons of xi2.
double fmq2(const double& mu2);
// The same balance for the participation mode at the squared longitudinal
// momentum p2 of its two partons.
double fp02(const double& p2);

// Fills the fractions of side iab (0 A, 1 B) of baryon number ib: each
// parton follows x^-alfa times (1 - x) to the power of the partons still to
// come, the valence fraction with beta (xmin <= x <= xmax; xmax above 1 is
// set to 1). Returns 1 when the side cannot be drawn (more than 12 sea pairs,
// or the restarts run out), else 0.
int xquark(const int& iab, const double& xmin, double& xmax, const double& alfa,
           const double& beta, const int& ib);
// Fills the transverse momenta and mass squares of side iab. Returns 1 when
// no balance is found within the draws allowed, or the side has more partons
// than xi2 holds, else 0.
int ptquar(const int& iab);

}  // namespace kv
