// Stand-in until these diagrams are built: each gives A and B scattered
// isotropically, marked with its diagram word.
#include "nexum08/strings/uncylinder.h"

#include "nexum08/strings/standin_scatter.h"

namespace kv {

void uncyli(int& iret) { standin_he_pair(3, iret); }
void regtri(int& iret) { standin_he_pair(10, iret); }

}  // namespace kv
