/*
 * Looks up the placement of the VOX body in the geometry tables and checks that each voxel's
 * medium is defined. The check does nothing without a VOX body and relies on the bodies, the cube
 * and medcom being filled beforehand.
 */
#include "voxel/ct_setup.h"

#include <cstdlib>

#include "common/fio.h"
#include "common/messages.h"
#include "gemca/gtables.h"
#include "gemca/gzpoint.h"
#include "microdhi/medcom.h"
#include "voxel/ct.h"

namespace kv {

bool vox_body_transform(int izone, double m[12]) {
  if (izone < 1) return false;  // no zone holds the VOX body
  const int p = indvoxinzone(izone);
  if (p <= 0) return false;
  // The list entry is signed; its absolute value is the body number.
  const int b = std::abs(zonedb(zoneda(izone) + 2 + p));
  const int q = bodyda(b) + 1;
  for (int i = 0; i < 12; ++i) m[i] = bodydb(q + i);
  return true;
}

void ct_check_media() {
  bool vox = false;
  for (int b = 1; b <= NUMBOD && !vox; ++b) vox = body_type(b) == kVOX;
  if (!vox) return;
  if (medcom.ivoxmed != 1) kv_err("The VOX body of geo.dat needs the tissue media: give VOXMED in mat.dat.", 78);
  const long nx = cthdr.ctdimx, ny = cthdr.ctdimy;
  for (long i = 1; i <= ctidx.size(); ++i) {
    const int hu = cthu(i);
    // Explicit media are used as they are, while tissue rows are shifted behind the other media:
    // row 8 with nvoxoff = 20 is medium 28.
    const int m = hu > 9999 ? ctidx(i) : ctidx(i) + medcom.nvoxoff;
    if ((m >= 1 && m <= medcom.NUMMED) || m == kNoMaterial) continue;
    const long v = i - 1;
    kv_err(fmt_free({"CT voxel (", static_cast<int>(v % nx + 1), ",", static_cast<int>(v / nx % ny + 1), ",",
                     static_cast<int>(v / (nx * ny) + 1), ") of value", hu, "names medium", m,
                     ", which mat.dat does not define."}),
           78);
  }
}

}  // namespace kv
