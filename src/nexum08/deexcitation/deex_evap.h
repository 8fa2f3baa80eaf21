// Evaporation with fission competition: a chain of binary emissions of 34
// ejectiles (n, p, d, t, He-3, He-4 and clusters up to Na-24) with
// closed-form widths, and for A > 100 the fission channel, until no channel
// is open. Energies in MeV inside the chain.
#pragma once

#include "common/array.h"

namespace kv {

inline constexpr int kEvaChannels = 35;
inline constexpr int kFissionChannel = 33;

// The channels: ejectile charge and mass number and the weight of its width.
struct EvaChannel {
  float zj, aj, g;
};
extern const EvaChannel kEvaChannel[kEvaChannels + 1];  // 1-based; row 0 unused

// The arrays of the current step, one entry per channel.
struct EvaStep {
  Arr<"ar", float, kEvaChannels> ar;    // residual mass number
  Arr<"zr", float, kEvaChannels> zr;    // residual charge
  Arr<"vj", float, kEvaChannels> vj;    // Coulomb barrier
  Arr<"bj", float, kEvaChannels> bj;    // separation energy
  Arr<"afj", float, kEvaChannels> afj;  // energy available, -1000 when closed
  Arr<"rj", float, kEvaChannels> rj;    // width
  float bf = 0;                         // fission barrier of the emitting nucleus
};
inline EvaStep evastep;

// 1.0 once the chain (or the fragment chain of a fission) went through
// fission; cleared by every evanuc call, raised by fision and evapin.
inline float fisflag = 0;

// De-excites the nucleus (U in GeV, momentum in GeV/c) from record KST of
// sptu on: one record per emitted particle and a residual record. At a
// normal end the arguments hold the residue and KST is past its record.
// After fission the arguments are kept and KST is advanced by the fragment
// chains. When sptu fills, the chain prints a diagnostic and returns with
// KST at 501 and the rest of the arguments kept.
void evanuc(float& U, float& A, float& Z, float& px, float& py, float& pz, int& KST);
// The same chain for a fission fragment: no fission channel, the flag 1.0
// on its residual record.
void evapin(float& U, float& A, float& Z, float& px, float& py, float& pz, int& KST);

// Coulomb barrier of channel j with the radius parameter r0 (0 for the
// neutron, never negative).
float colomb(int j, float r0);
// Width of channel j for the emitting nucleus (A, U) with the level-density
// parameters an (nucleons) and af (saddle point).
float gamma1(int j, float A, float U, float an, float af);
// Kinetic energy of the relative motion for channel j, drawn from the
// evaporation spectrum above its barrier.
float tkin1(int j, float an);

// The pieces that the chain shares with the evaporation from a hot nucleus.
//
// Coulomb barrier (MeV) between an ejectile (zj, aj) and the residue
// (zr, ar) with the radius parameter r0; never negative.
float coulomb_barrier(float zj, float aj, float zr, float ar, float r0);
// The kind of ejectile, which fixes its inverse cross section.
enum class Ejectile { neutron, proton, light, heavy };  // light: d, t, He-3, He-4
// Width of the emission of an ejectile of mass number aj and weight g
// ((2J+1) times aj) that leaves the residue ar with the energy E above
// threshold; a is the level-density parameter per nucleon and d the
// exponent 2 sqrt(a A U) of the emitting nucleus. E > 0.
float particle_width(Ejectile kind, float aj, float ar, float g, float a, float d, float E);
// Kinetic energy of the relative motion drawn from the evaporation spectrum
// for the energy E above threshold and the barrier V.
float draw_tkin(bool neutron, float E, float ar, float a, float V);
// The channel drawn by width among w[0..n-1] (channels 1..n): the first
// whose running sum exceeds the draw scaled to the total, the last with a
// width when rounding leaves the draw at the total; 0, with no draw, when
// no channel has a width.
int draw_channel(const float* w, int n);
// Splits a nucleus moving with the velocity beta into an ejectile of mass
// number aj and the residue ar, back to back in its rest frame with the
// kinetic energy T (MeV) of the relative motion in an isotropic direction.
// P becomes the residue's momentum (MeV/c) and beta its velocity; pe
// receives the ejectile's momentum.
void split_pair(float aj, float ar, float T, float* beta, float* P, float* pe);

}  // namespace kv
