// Stand-in until these diagrams are built: each gives A and B scattered
// isotropically, marked with its diagram word.
#include "nexum08/strings/annihilation.h"

#include "nexum08/strings/standin_scatter.h"

namespace kv {

void annih(int& iret) { standin_he_pair(5, iret); }

}  // namespace kv
