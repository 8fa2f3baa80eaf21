// Stand-in: the final state every diagram stand-in gives until the diagrams
// themselves are built, the two incoming hadrons scattered isotropically in
// the pair's rest frame. Goes with the last of the *_standin.cpp files.
#pragma once

namespace kv {

// Appends A and B of the pair record, momentum PCM each, to the collision's
// particle list with origin code `word`; iret := 0.
void standin_he_pair(const int& word, int& iret);

}  // namespace kv
