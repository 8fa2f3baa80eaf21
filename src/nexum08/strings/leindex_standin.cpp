// Stand-in until the low-energy hadron indices are built: no flavours, no
// diquark spin. The diagram stand-ins read neither.
#include "nexum08/strings/leindex.h"

namespace kv {

void flavo(const int&, const int&, const int&, const int&, int& f1a, int& f1b, int& f2a,
           int& f2b) {
  f1a = f1b = f2a = f2b = 0;
}

void kspin(const int&, int& is, const int&, const int&) { is = 0; }

}  // namespace kv
