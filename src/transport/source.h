// The primary particle of a history: declared here, sampled from the beam
// description by the source sampling (main/inspar.cpp), which writes it as
// the first waiting line of the tree.
#pragma once

namespace kv {

void inspar();

}  // namespace kv
