// The named codes of the particle database: the particle types (JPART), the
// end states of a flight (KSTATE) and the kinds of a collision; and the one
// table of nucleon and charge numbers by type.
//
// Energies: a record that holds a kinetic energy holds it in MeV, per nucleon
// for the ions (JPART 21-25, is_ion) and for the whole particle otherwise.
#pragma once

namespace kv {

// Particle types. 0 is no particle; in the tree it marks a residual-nucleus
// line.
inline constexpr int kNoParticle = 0;
inline constexpr int kNeutron = 1;
inline constexpr int kProton = 2;
inline constexpr int kPiMinus = 3;
inline constexpr int kPiPlus = 4;
inline constexpr int kPi0 = 5;
inline constexpr int kAntineutron = 6;
inline constexpr int kAntiproton = 7;
inline constexpr int kKMinus = 8;
inline constexpr int kKPlus = 9;
inline constexpr int kK0 = 10;
inline constexpr int kAntiK0 = 11;
inline constexpr int kGamma = 12;
inline constexpr int kElectron = 13;
inline constexpr int kPositron = 14;
inline constexpr int kMuMinus = 15;
inline constexpr int kMuPlus = 16;
inline constexpr int kNuE = 17;
inline constexpr int kAntiNuE = 18;
inline constexpr int kNuMu = 19;
inline constexpr int kAntiNuMu = 20;
inline constexpr int kDeuteron = 21;
inline constexpr int kTriton = 22;
inline constexpr int kHelium3 = 23;
inline constexpr int kAlpha = 24;
inline constexpr int kHeavyIon = 25;  // A and Z carried with the particle
inline constexpr int kNTypes = 25;

// Deuteron, triton, He-3 and alpha.
constexpr bool is_light_ion(int jpart) { return jpart >= kDeuteron && jpart <= kAlpha; }
// The light ions and the heavy ion: the types whose energies are per nucleon.
constexpr bool is_ion(int jpart) { return jpart >= kDeuteron && jpart <= kHeavyIon; }
constexpr bool is_neutral_kaon(int jpart) { return jpart == kK0 || jpart == kAntiK0; }
constexpr bool is_muon(int jpart) { return jpart == kMuMinus || jpart == kMuPlus; }
constexpr bool is_neutrino(int jpart) { return jpart >= kNuE && jpart <= kAntiNuMu; }

// End state of a flight (word 7 of a tree end line).
inline constexpr int kStateCollision = 0;    // the collision point drawn from the optical depth reached
inline constexpr int kStateCapture = 2;      // a stopped pi-, antiproton or K-, captured at rest
inline constexpr int kStateLeft = 3;         // left the geometry
inline constexpr int kStateStopped = 4;      // stopped below the transport threshold
inline constexpr int kStateDecay = 5;        // decay in flight (a pi0 at once)
inline constexpr int kStateDecayAtRest = 6;  // decay at rest (pi+, K+, mu-, mu+)
inline constexpr int kStateCutoff = 7;       // dropped below a user cut-off

// Kind of a collision, written over kStateCollision once the target and the
// kind are drawn (a capture keeps kCollNuclear).
inline constexpr int kCollElastic = 1;
inline constexpr int kCollNuclear = 2;       // nuclear interaction or capture at rest
inline constexpr int kCollDecayAtRest = 6;   // a pi- or K- on hydrogen decays instead

// Nucleon and charge numbers by type (an antiparticle with its own charge);
// the heavy ion carries its own, so its row is 0.
struct ParticleAZ {
  int a = 0, z = 0;
};
inline constexpr ParticleAZ kParticleAZ[kNTypes + 1] = {
    {0, 0},                                              // none
    {1, 0},  {1, 1},  {0, -1}, {0, 1},  {0, 0},          // n, p, pi-, pi+, pi0
    {1, 0},  {1, -1}, {0, -1}, {0, 1},  {0, 0}, {0, 0},  // anti-n, anti-p, K-, K+, K0, anti-K0
    {0, 0},  {0, -1}, {0, 1},  {0, -1}, {0, 1},          // gamma, e-, e+, mu-, mu+
    {0, 0},  {0, 0},  {0, 0},  {0, 0},                   // the neutrinos
    {2, 1},  {3, 1},  {3, 2},  {4, 2},                   // d, t, He-3, alpha
    {0, 0},                                              // heavy ion
};
// The row of a type 0..25.
constexpr ParticleAZ particle_az(int jpart) { return kParticleAZ[jpart]; }

}  // namespace kv
