// Stand-in until these diagrams are built: each gives A and B scattered
// isotropically, marked with its diagram word.
#include "nexum08/strings/twobody.h"

#include "nexum08/strings/standin_scatter.h"

namespace kv {

void planar(int& iret) { standin_he_pair(2, iret); }
void binar(int& iret) { standin_he_pair(8, iret); }
void elast(int& iret) { standin_he_pair(4, iret); }

}  // namespace kv
