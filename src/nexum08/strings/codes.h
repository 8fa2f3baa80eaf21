// Quark-content codes of the string model: decoding a code into flavours,
// spin and table index, and its baryon number, strangeness and charge.
//
// A code is read through the digits of |ID|: thousands i1, hundreds i2, tens
// i3, units the spin word; the sign is the particle/antiparticle sign.
// Diquarks are multiples of 100 (1200 ud); codes with i2 = 0 are quarks (1-8),
// gluon 9, photon 10, leptons 11-16, K-short 20 and K-long -20; i1 = 0 is a
// meson (quark i2, antiquark i3: 120 pi+, 110 pi0, 130 K+, 121 rho+); else a
// baryon of flavours i1, i2, i3 in ascending order (1120 p, 1220 n, 1111
// Delta++), except the isospin-0 state with its first two flavours swapped
// (2130 Lambda).
#pragma once

#include "common/array.h"

namespace kv {

// Codes the cross sections and the collision model name.
namespace qc {
inline constexpr int pi_plus = 120;
inline constexpr int pi0 = 110;
inline constexpr int eta = 220;
inline constexpr int eta_prime = 330;
inline constexpr int rho0 = 111;
inline constexpr int rho_plus = 121;
inline constexpr int omega = 221;
inline constexpr int phi = 331;
inline constexpr int k0 = 230;
inline constexpr int k_star0 = 231;
inline constexpr int proton = 1120;
inline constexpr int neutron = 1220;
inline constexpr int lambda = 2130;
inline constexpr int delta_pp = 1111;
inline constexpr int delta_p = 1121;
inline constexpr int delta_0 = 1221;
inline constexpr int delta_m = 2221;
}  // namespace qc

// Offsets of the table index: the codes below 100 take indices up to 52; the
// mesons follow (36 per spin) and then the baryons (109 per spin).
inline constexpr int kIdxLep = 41;
inline constexpr int kIdxMesSpins = 2;
inline constexpr int kIdxMes = kIdxLep + 11;                    // meson index = kIdxMes + n + 36 spin
inline constexpr int kIdxBar = kIdxMes + 36 * kIdxMesSpins;     // baryon index = kIdxBar + n + 109 spin

// The flavour record: the first decoding of one of the five mixed neutral
// mesons (110, 111, 221, 220, 330) while the marker (word 1) is -1 stores the
// code there and its five decoded values behind it.
inline Arr<"flvrec", int, 6> flvrec;

// The decoded form of a code: flavours 1-3 (signed), spin word and table
// index. The mixed neutral mesons draw their quark flavour: 110, 111, 221 u
// or d with equal probability; 220, 330 s with probability 1/4, else u or d.
void flavor(const int& id, int& ifl1, int& ifl2, int& ifl3, int& jspin, int& index);
// The same without a draw: the mixed neutral mesons take their nominal
// flavours (hundreds digit, minus the tens digit) and leave flvrec alone. The
// quantum numbers, names, masses and widths decode so; only the routines that
// build or split hadrons draw.
void flavor_nominal(const int& id, int& ifl1, int& ifl2, int& ifl3, int& jspin, int& index);
// Baryon number: +1 for ID >= 1000, -1 for ID <= -1000 (a diquark counts).
int ib(const int& id);
// Strangeness: -1 per strange quark, +1 per strange antiquark.
int is(const int& id);
// Electric charge in units of e.
double charge(const int& id);

}  // namespace kv
