// Stand-in: the final state every diagram stand-in gives until the diagrams
// themselves are built, the two incoming hadrons scattered isotropically in
// the pair's rest frame. Goes with the last of the *_standin.cpp files.
#pragma once

namespace kv {

// Appends hadron 1 (row k1, mass m1) and hadron 2 (row k2, mass m2), momentum
// p each, to the low-energy list: leading weight 1, from the incoming
// particles iordab(1) and iordab(2), produced at the origin.
void standin_le_pair(const int& k1, const double& m1, const int& k2, const double& m2,
                     const double& p);
// Appends A and B of the pair record, momentum PCM each, to the collision's
// particle list with origin code `word`; iret := 0.
void standin_he_pair(const int& word, int& iret);

}  // namespace kv
