// Pre-equilibrium emission: an excited residual nucleus of the cascade
// relaxes towards equilibrium by the exciton model, emitting nucleons and
// light clusters into the cascade memory; light residues (A <= 4 or Z <= 2)
// are taken apart nucleon by nucleon. What is left is put in preres.
#pragma once

namespace kv {

// U the excitation (GeV), A and Z; px, py, pz the momentum (GeV/c), reduced
// by every particle emitted; a1 the level-density parameter per nucleon
// (1/MeV); the eighth argument is not read; r0 the radius parameter (fm); R
// the next free row of memagt, advanced by one for every row written; n, p,
// h, c the exciton, particle-exciton, hole and charged-exciton numbers.
// KFINIS becomes R at entry plus the number of exciton-model emissions.
// On return preres holds the residual (MeV), all zero with a null momentum
// when nothing is left of it. Problems are logged, never returned.
void preco(const float& U, const float& A, const float& Z, float& px, float& py, float& pz, const float& a1,
           const float& unused, const float& r0, int& R, const int& n, const float& p, const float& h, const float& c,
           int& KFINIS);

}  // namespace kv
