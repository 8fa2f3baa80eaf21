// The pieces of the exciton model of pre-equilibrium emission: the mass
// excess and Coulomb barriers it uses, the emission and transition rates,
// the kinetic-energy samplers of the six ejectiles, and the direction and
// boost of an emitted particle. Single precision, MeV, except the boost.
#pragma once

#include "common/array.h"

namespace kv {

// The ejectiles j = 1..6: neutron, proton, deuteron, triton, helium-3,
// alpha; mass and charge numbers and mass excesses (MeV).
inline constexpr int kPrecoEjectiles = 6;
inline const Arr<"aj", float, 6> kPrecoAj = array_of<Arr<"aj", float, 6>>({1.f, 1.f, 2.f, 3.f, 3.f, 4.f});
inline const Arr<"zj", float, 6> kPrecoZj = array_of<Arr<"zj", float, 6>>({0.f, 1.f, 1.f, 1.f, 2.f, 2.f});
inline const Arr<"dmj", float, 6> kPrecoDmj =
    array_of<Arr<"dmj", float, 6>>({8.368f, 7.569f, 13.835f, 15.835f, 15.817f, 3.607f});

// The emitting nucleus and its exciton state, with the words derived from
// them: the per-nucleus arrays (set by preco_nucleus) and the per-step
// factors of the emission rates (set by preco_step).
struct PrecoNuc {
  float U = 0, A = 0, Z = 0;   // excitation (MeV), mass and charge numbers
  float a1 = 0.1f, r0 = 1.3f;  // level-density parameter per nucleon, radius parameter (fm)
  float g = 0;                 // single-particle level density per nucleon, 0.595 a1
  Arr<"afj", float, 6> afj;    // the nucleus left after emitting j
  Arr<"zfj", float, 6> zfj;
  Arr<"vj", float, 6> vj;      // Coulomb barrier
  Arr<"bj", float, 6> bj;      // separation energy
  Arr<"rj", float, 6> rj;      // kinetic energy available above the barrier
  Arr<"vk", float, 6> vk;      // inverse cross-section constants k and C
  Arr<"cj", float, 6> cj;
  float alpha = 0, beta = 0;   // the neutron's inverse cross section alpha (eps + beta)
  // Per step.
  float p = 0, h = 0, N = 0;   // particle excitons, holes, excitons
  Arr<"r0j", float, 6> r0j;    // exciton factors
  Arr<"gb", float, 6> gb;      // cluster formation factors
  float xlim = 0;              // 10^(-30/N): the rate density vanishes for 1 - x below it
  float en2 = 0;               // N - 2 as 30/(30/N) - 2
  Arr<"ena", float, 6> ena;    // N - aj - 1 as 30/(30/N) - aj - 1
  Arr<"wpre", float, 6> wpre;  // the energy-independent leading factors of the rate density
  Arr<"wden", float, 6> wden;  // and its denominator
};

// Mass excess of (A, Z), MeV: liquid drop plus the shell corrections of the
// stage (0 outside Z = 1..130, N = 1..200).
float predel(float A, float Z);
// Three-point interpolation over the five grid points e with values y.
float subev(float z, const float (&e)[5], const float (&y)[5]);
// The constants k and C of the six ejectiles for the charge Z.
void vhelp(PrecoNuc& s);
// Coulomb barrier of ejectile j from the nucleus s (afj, zfj and vk set).
float precol(const PrecoNuc& s, int j);
// Cluster formation factors for the mass number A.
void gbeta(float A, Arr<"gb", float, 6>& gb);
// The per-nucleus arrays of s from U, A, Z, a1, r0.
void preco_nucleus(PrecoNuc& s);
// The exciton state (p, h) and the factors of the step.
void preco_step(PrecoNuc& s, float p, float h);

// Transition rates of the exciton number by +2, -2 and 0 for the nucleus
// (U, A) with level density g.
void trans(float p, float h, float g, float U, float A, float& lplus, float& lminus, float& lzero);
// Emission rate density of ejectile j at the kinetic energy eps.
float wbe(const PrecoNuc& s, int j, float eps);
// The 8-point Gauss-Legendre integral of f over [lo, hi].
template <class F>
float gu8(float lo, float hi, F f) {
  static constexpr float x[4] = {0.18343464f, 0.52553241f, 0.79666648f, 0.96028986f};
  static constexpr float w[4] = {0.36268378f, 0.31370665f, 0.22238103f, 0.10122854f};
  const float c = 0.5f * (hi + lo), d = 0.5f * (hi - lo);
  float sum = 0.f;
  for (int i = 0; i < 4; ++i) sum = sum + w[i] * (f(c - d * x[i]) + f(c + d * x[i]));
  return sum * d;
}
// Emission rate of ejectile j.
float gamagu(const PrecoNuc& s, int j);
// The emission rates of the six ejectiles for the step of s with c charged
// excitons, and their sum (in the order j = 1..6). A channel is closed (rate
// 0) without the particle excitons, excitons or charged excitons the
// ejectile takes away, or without energy above its barrier.
using PrecoRates = Arr<"gam", float, 6>;
float preco_rates(const PrecoNuc& s, float c, PrecoRates& gam);
// The ejectile of a draw r in [0, total]: the first open channel whose
// partial sum of rates reaches r.
int preco_choose(const PrecoRates& gam, float r);
// Kinetic energy of ejectile j in the rest frame of the nucleus, within
// [vj, vj + rj].
float tkinm(const PrecoNuc& s, int j);

// An isotropic direction (two draws).
void preisa(float& ct, float& st, float& cf, float& sf);
// The momentum ps of a particle of mass m emitted by a nucleus moving with
// the velocity beta, in the laboratory: momentum plab and kinetic energy
// Tlab (at least 1e-6). Double precision inside.
void precin(const float (&beta)[3], const float (&ps)[3], float m, float (&plab)[3], float& Tlab);

}  // namespace kv
