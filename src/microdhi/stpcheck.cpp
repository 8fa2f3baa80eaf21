/*
 * Goes through the finished media tables and ends the run at the first value that fails a test.
 * check_media_tables hands the three columns of each slot and reference ion to check_column, which
 * calls refuse on a failure; refuse does not return, so later tests may rely on earlier ones. It
 * has to run after the last change to stptab and iontab.
 */
#include "microdhi/stpcheck.h"

#include <cmath>
#include <string>

#include "common/fio.h"
#include "common/messages.h"
#include "microdhi/medcom.h"
#include "microdhi/stptab.h"

namespace kv {

namespace {

// Kept in the slot order of lpartz and read with s - 1.
const char* const kSlotNames[kNSlot] = {"proton",   "pi-",    "pi+",  "antiproton", "K-",    "K+",       "mu-",
                                        "mu+",      "deuteron", "triton", "He-3",     "alpha", "heavy ion"};

[[noreturn]] void refuse(int m, const std::string& who, int i, const char* what, double v, const char* why) {
  const std::string title(medset.title(m).trimmed());
  kv_printf_err(78, "Medium %d (%s, density %g g/cm^3): the %s %s at %g MeV/u is %g; %s", m, title.c_str(),
                static_cast<double>(medcom.rhomed(m)), who.c_str(), what, stptab.tr(i), v, why);
}

// One column of stopping powers, ranges and optical depths.
void check_column(int m, const std::string& who, const double* stp, const double* ran, const double* opt) {
  for (int i = 1; i <= kNTr; ++i) {
    const double s = stp[i - 1], r = ran[i - 1], o = opt[i - 1];
    if (!std::isfinite(s)) refuse(m, who, i, "stopping power", s, "it must be finite.");
    if (!std::isfinite(r)) refuse(m, who, i, "range", r, "it must be finite.");
    if (!std::isfinite(o)) refuse(m, who, i, "optical depth", o, "it must be finite.");
    // At zero energy the range and depth start from 0, so growth and the lower bound are asked
    // only from the second point on.
    if (i == 1) continue;
    if (!(s > 0.0)) refuse(m, who, i, "stopping power", s, "it must be above 0.");
    if (!(r > ran[i - 2])) refuse(m, who, i, "range", r, "it must grow with the energy.");
    // Two values at the limits multiply to 1e200 or 1e-200, still well inside a double. A first
    // range of 1e-120 passes the growth test but fails here.
    if (!(r >= kTableMin && r <= kTableMax))
      refuse(m, who, i, "range", r, "the density or the stopping powers are beyond what the transport can resolve.");
    // Unlike ranges, equal neighbours are allowed, as where no reaction adds to the depth.
    if (!(o >= opt[i - 2] && o >= 0.0)) refuse(m, who, i, "optical depth", o, "it must not fall with the energy.");
    if (!(o <= kTableMax))
      refuse(m, who, i, "optical depth", o, "the cross sections or the stopping powers are beyond reach.");
  }
}

}  // namespace

void check_media_tables(bool heavy_slot) {
  const StpTab& t = stptab;
  const IonTab& ion = iontab;
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    for (int s = 1; s <= kNSlot; ++s) {
      if (s == kHiSlot && !heavy_slot) continue;
      check_column(m, kSlotNames[s - 1], &t.dedxrd(1, s, m), &t.ranmac(1, s, m), &t.optmac(1, s, m));
    }
    for (int z = 1; z <= kNRefIon; ++z)
      check_column(m, "reference ion Z=" + std::to_string(z), &ion.stpion(1, z, m), &ion.ranion(1, z, m),
                   &ion.opion(1, z, m));
  }
}

}  // namespace kv
