// Decays of resonances in the cascade: the decay of a memory entry through
// the string model's decay table, and its acceptance with the Pauli test of
// its baryon product, or its postponement with a fresh lifetime.
#pragma once

namespace kv {

// Decays memory entry q: its products (one generation up to the cascade's
// time limit, up to five after it; eta, omega and phi held unless they are
// the resonance itself) go into slots m+1..m+np as stable entries, np 0 when
// nothing decayed or they do not fit. row is q's row of the particle table.
void decren(const int& q, int& row, const int& m, int& np);

// Accepts (iacc 1) the decay of entry q into the np products above the m
// entries: they start at q's place, the last takes q's slot and m changes by
// np - 1. With itest 1, blocked (iacc 0) when the last non-strange baryon
// product sits inside a nucleus below its local Fermi level: the resonance
// gets a fresh lifetime and starts formed. With np 0 the resonance is made
// stable (iacc 0) and nothing else changes.
void paulid(int& m, const int& q, const int& row, const int& itest, const int& np, int& iacc);

}  // namespace kv
