// The undeveloped-cylinder and triple-reggeon diagrams (see cylinders.h for
// their contract): two partons of the pair form one hadron, the other two
// one string or cluster. Origin 3 (uncyli) or 10 (regtri).
#pragma once

namespace kv {

// The hadron is the pair of partons too light to make a chain.
void uncyli(int& iret);
// The hadron's pair is drawn; one string end takes all of its hadron's
// momentum.
void regtri(int& iret);

}  // namespace kv
