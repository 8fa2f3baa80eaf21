/*
 * Describes the CT cube as a voxel geometry: a box from the VOX card, bin counts from the CT
 * header and the body's placement from the geometry tables. geo_setup_voxel picks the zone, has
 * kv_gettvoxelct fill the matrix, inverts it and publishes the result through ct_geo.
 * ct_check_media is a separate pass that needs the media table as well as the cube.
 */
#include "voxel/geo_setup_voxel.h"

#include <cstdio>
#include <string>

#include "common/fio.h"
#include "common/messages.h"
#include "control/cmdline.h"
#include "gemca/gtables.h"
#include "gemca/gzpoint.h"
#include "microdhi/medcom.h"
#include "scoring/score_geo.h"
#include "scoring/score_transform.h"
#include "voxel/ct.h"

namespace kv {

void kv_gettvoxelct(const int& izone, Geo& g) {
  // On either early return g.m44 keeps what it held before.
  if (izone < 1) return;  // no zone holds the VOX body
  const int p = indvoxinzone(izone);
  if (p <= 0) return;
  const int b = std::abs(zonedb(zoneda(izone) + 2 + p));
  // The twelve transform words start one word after the body's first entry.
  const int q = bodyda(b) + 1;
  for (int i = 0; i < 12; ++i) {
    g.m44[i] = bodydb(q + i);
    std::printf("  %2d %24.16e\n", i, g.m44[i]);
  }
  // The tables hold three rows of four; the fixed row 0 0 0 1 completes the square matrix that
  // mat44_invert takes.
  g.m44[12] = g.m44[13] = g.m44[14] = 0;
  g.m44[15] = 1;
}

namespace {

// The copy gives printf a terminated string, which a view does not promise, and limits it to 64
// characters.
std::string first64(const FText<128>& t) { return std::string(t.view().substr(0, 64)); }

void print_header() {
  const CtHdr& h = cthdr;
  std::printf("---- Loaded from .hed (VOXELPLAN) ---- \n");
  std::printf("ctprimview      : %s\n", first64(h.ctprimview).c_str());
  std::printf("ctdttype        : %s\n", first64(h.ctdttype).c_str());
  std::printf("ctbtorder       : %s\n", first64(h.ctbtorder).c_str());
  std::printf("ctbtname        : %s\n", first64(h.ctbtname).c_str());
  std::printf("ctpxsize        : %12.3f mm\n", h.ctpxsize);
  std::printf("ctsldist        : %12.3f mm\n", h.ctsldist);
  std::printf("\n");
  std::printf("ctnbytes        : %12i\n", h.ctnbytes);
  std::printf("ctsldim         : %12i\n", h.ctsldim);
  std::printf("ctslnr          : %12i\n", h.ctslnr);
  std::printf("\n");
  std::printf("ctxoff  ctdimx  : %12i %12i\n", h.ctxoff, h.ctdimx);
  std::printf("ctyoff  ctdimy  : %12i %12i\n", h.ctyoff, h.ctdimy);
  std::printf("ctzoff  ctdimz  : %12i %12i\n", h.ctzoff, h.ctdimz);
  std::printf("ctloaded        : %12i\n", h.ctloaded);
  std::printf("\n");
  std::printf("---- Loaded from geo.dat (GEMCA) ---- \n");
  std::printf("scrname        : %s\n", std::string(voxcard.scrname.view().substr(0, 64)).c_str());
  std::printf("Couch and Gantry:\n");
  std::printf("cang           : %12.3f rad\n", voxcard.cang);
  std::printf("gang           : %12.3f rad\n", voxcard.gang);
  std::printf("Isocenter:\n");
  std::printf("\n");
  std::printf("icntx          : %12.3f cm\n", voxcard.icntx);
  std::printf("icnty          : %12.3f cm\n", voxcard.icnty);
  std::printf("icntz          : %12.3f cm\n", voxcard.icntz);
  std::printf("\n");
  std::printf("Sidelengths:\n");
  std::printf("ctlenx         : %12.3f cm\n", voxcard.ctlenx);
  std::printf("ctleny         : %12.3f cm\n", voxcard.ctleny);
  std::printf("ctlenz         : %12.3f cm\n", voxcard.ctlenz);
}

}  // namespace

int geo_setup_voxel(Geo& g) {
  const bool verbose = runopts.verbosity != 0;
  if (verbose) print_header();
  int zone = -1;
  // The search ends at the first zone with a VOX body. If there is none, zone stays -1, which
  // kv_gettvoxelct turns away.
  for (int iz = 1; iz <= NUMZON && zone < 0; ++iz)
    if (indvoxinzone(iz) > 0) zone = iz;
  if (verbose) std::printf("Voxel body found in zone number: %i out of %i zones\n", zone, NUMZON);
  g.lower[0] = g.lower[1] = g.lower[2] = 0;
  // The side lengths are in cm, unlike the voxel sizes in cthdr, which are in mm.
  g.upper[0] = voxcard.ctlenx;
  g.upper[1] = voxcard.ctleny;
  g.upper[2] = voxcard.ctlenz;
  // Without a CT cube the voxel geometry has no voxels (the set-up then
  // refuses it).
  const bool ct = cthdr.ctloaded == 1;
  g.nbins[0] = ct ? static_cast<std::uint32_t>(cthdr.ctdimx) : 0;
  g.nbins[1] = ct ? static_cast<std::uint32_t>(cthdr.ctdimy) : 0;
  g.nbins[2] = ct ? static_cast<std::uint32_t>(cthdr.ctdimz) : 0;
  g.zmin = g.zmax = zone;
  kv_gettvoxelct(zone, g);
  // The inverse depends on the matrix just filled, so this must follow kv_gettvoxelct.
  mat44_invert(g.m44, g.m44inv);
  std::fflush(stdout);
  // Only the address is kept, so g must outlive every use of ct_geo.
  ct_geo = &g;
  return 1;
}

void ct_check_media() {
  bool vox = false;
  for (int b = 1; b <= NUMBOD && !vox; ++b) vox = body_type(b) == kVOX;
  if (!vox) return;
  if (medcom.ivoxmed != 1) kv_err("The VOX body of geo.dat needs the tissue media: give VOXMED in mat.dat.", 78);
  const long nx = cthdr.ctdimx, ny = cthdr.ctdimy;
  for (long i = 1; i <= ctidx.size(); ++i) {
    const int hu = cthu(i);
    // A voxel of value 10005 asks for medium 5 itself; the offset applies only to tissue rows.
    const int m = hu > 9999 ? ctidx(i) : ctidx(i) + medcom.nvoxoff;
    if ((m >= 1 && m <= medcom.NUMMED) || m == kNoMaterial) continue;
    // The voxel number is split with x running fastest. For nx = 10, ny = 20 and i = 215, v is 214
    // and the message names voxel (5, 2, 2).
    const long v = i - 1;
    kv_err(fmt_free({"CT voxel (", static_cast<int>(v % nx + 1), ",", static_cast<int>(v / nx % ny + 1), ",",
                     static_cast<int>(v / (nx * ny) + 1), ") of value", hu, "names medium", m,
                     ", which mat.dat does not define."}),
           78);
  }
}

}  // namespace kv
