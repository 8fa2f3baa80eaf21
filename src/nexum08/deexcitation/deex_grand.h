// Statistical multifragmentation, grand-canonical: mean multiplicities of
// fragments of every mass number from Boltzmann factors with a baryon and a
// charge chemical potential fixed by the mass and charge of the nucleus, at
// the temperature whose mean excitation matches that of the nucleus. Shares
// the liquid drop and the tables of mfstate with the microcanonical
// ensemble. Single precision; MeV and fm.
#pragma once

namespace kv {

// The ensemble of the nucleus (A, Z) at the excitation eps per nucleon:
// chooses the break-up volume kgc (replacing what the caller passed),
// searches the temperature T, and returns the chemical potentials mu and nu
// and the mean multiplicity M; the multiplicities stay in mfstate.srw.
// kappa = FKACOL, eps0 = EPSIL0.
void fragte(float A, float Z, float eps, float& kgc, float kappa, float eps0, float& T, float& mu, float& nu,
            float& M);
// The break-up volume parameter: the free volume is kgc times the normal
// volume.
float breakup_volume(float A, float eps);
// One evaluation at T: excitation per nucleon EA of the fragment system and
// its mean multiplicity M.
void frag(float A, float Z, float T, float kgc, float kappa, float eps0, float& mu, float& nu, float& EA, float& M);
// Solves nu (and, inside, mu) so that the mean charge is Z.
void xza(float T, float kgc, float& mu, float& nu);
// Solves mu for the given nu so that the mean mass is A.
void calcmu(float T, float kgc, float& mu, float nu);
// Light-particle yields and multiplicities n(k) for mu and nu.
void multia(float T, float kgc, float mu, float nu);
// Energy of a fragment of every mass at T, into mfstate.ek.
void energa(float T);
// Entropy of the fragment system.
void entrop(float T, float kgc, float& S);

}  // namespace kv
