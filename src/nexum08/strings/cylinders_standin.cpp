// Stand-in until these diagrams are built: each gives A and B scattered
// isotropically, marked with its diagram word.
#include "nexum08/strings/cylinders.h"

#include "nexum08/strings/standin_scatter.h"

namespace kv {

void chains(int& iret) { standin_he_pair(7, iret); }
void cylin(int& iret) { standin_he_pair(7, iret); }

}  // namespace kv
