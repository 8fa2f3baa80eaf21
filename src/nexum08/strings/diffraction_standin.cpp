// Stand-in until these diagrams are built: each gives A and B scattered
// isotropically, marked with its diagram word.
#include "nexum08/strings/diffraction.h"

#include "nexum08/strings/standin_scatter.h"

namespace kv {

void diftri(int& iret) { standin_he_pair(1, iret); }
void difsma(int& iret) { standin_he_pair(6, iret); }
void doubdi(int& iret) { standin_he_pair(11, iret); }

}  // namespace kv
