#include "nexum08/cascade/stage.h"

namespace kv {

// The stage is not built: no run sets its species, so no entry is reached.
void strann(const double&, CRec, CRec, CIrec, CIrec, const int&, const int&, const int&,
            const double&, const double&, const int&, const int&) {}
void strang(const double&, CRec, CRec, CIrec, CIrec, const int&, const int&, const int&,
            const double&, const double&, const int&, const int&) {}
void strant(const double&, CRec, CRec, CIrec, CIrec, const int&, const int&, const int&,
            const double&, const double&, const int&, const int&) {}

}  // namespace kv
