/*
 * Sets up the CT cube as a scoring grid and hooks that grid into particle tracking. The set-up
 * finds the zone holding the voxel body, takes side lengths and bin counts from the CT data,
 * copies the body's transform and inverts it, then publishes the geometry through the globals
 * ct_geo and voxel_step_hook. Tracking reaches the step function through that hook; it declines
 * until the grid is ready and otherwise passes the segment on to ct_mesh_path.
 */
#include "scoring/score_voxel.h"

#include <cstdint>
#include <string>

#include "common/printf_writer.h"
#include "control/cmdline.h"
#include "gemca/gtables.h"
#include "gemca/gtrack.h"
#include "gemca/gzpoint.h"
#include "scoring/score_geo.h"
#include "scoring/score_transform.h"
#include "scoring/score_util.h"
#include "voxel/ct.h"
#include "voxel/ct_setup.h"

namespace kv {

namespace {

// Makes a string of at most 64 characters, since a view need not end in the zero that %s stops at.
std::string first64(const FText<128>& t) { return std::string(t.view().substr(0, 64)); }

// Lengths appear in two units: pixel size and slice distance from cthdr in mm, isocenter and side
// lengths from voxcard in cm.
void print_header() {
  const CtHdr& h = cthdr;
  kv_out("---- Loaded from .hed (VOXELPLAN) ---- \n");
  kv_out("ctprimview      : %s\n", first64(h.ctprimview).c_str());
  kv_out("ctdttype        : %s\n", first64(h.ctdttype).c_str());
  kv_out("ctbtorder       : %s\n", first64(h.ctbtorder).c_str());
  kv_out("ctbtname        : %s\n", first64(h.ctbtname).c_str());
  kv_out("ctpxsize        : %12.3f mm\n", h.ctpxsize);
  kv_out("ctsldist        : %12.3f mm\n", h.ctsldist);
  kv_out("\n");
  kv_out("ctnbytes        : %12i\n", h.ctnbytes);
  kv_out("ctsldim         : %12i\n", h.ctsldim);
  kv_out("ctslnr          : %12i\n", h.ctslnr);
  kv_out("\n");
  kv_out("ctxoff  ctdimx  : %12i %12i\n", h.ctxoff, h.ctdimx);
  kv_out("ctyoff  ctdimy  : %12i %12i\n", h.ctyoff, h.ctdimy);
  kv_out("ctzoff  ctdimz  : %12i %12i\n", h.ctzoff, h.ctdimz);
  kv_out("ctloaded        : %12i\n", h.ctloaded);
  kv_out("\n");
  kv_out("---- Loaded from geo.dat (GEMCA) ---- \n");
  kv_out("scrname        : %s\n", std::string(voxcard.scrname.view().substr(0, 64)).c_str());
  kv_out("Couch and Gantry:\n");
  kv_out("cang           : %12.3f rad\n", voxcard.cang);
  kv_out("gang           : %12.3f rad\n", voxcard.gang);
  kv_out("Isocenter:\n");
  kv_out("\n");
  kv_out("icntx          : %12.3f cm\n", voxcard.icntx);
  kv_out("icnty          : %12.3f cm\n", voxcard.icnty);
  kv_out("icntz          : %12.3f cm\n", voxcard.icntz);
  kv_out("\n");
  kv_out("Sidelengths:\n");
  kv_out("ctlenx         : %12.3f cm\n", voxcard.ctlenx);
  kv_out("ctleny         : %12.3f cm\n", voxcard.ctleny);
  kv_out("ctlenz         : %12.3f cm\n", voxcard.ctlenz);
}

}  // namespace

void kv_gettvoxelct(const int& izone, Geo& g) {
  double m[12];
  if (!vox_body_transform(izone, m)) return;
  for (int i = 0; i < 12; ++i) {
    g.m44[i] = m[i];
    if (score_verbose()) kv_out("  %2d %24.16e\n", i, g.m44[i]);
  }
  // The body supplies three rows of four words. With a fourth row of zeros the determinant would
  // be 0 and the matrix could not be inverted.
  g.m44[12] = g.m44[13] = g.m44[14] = 0;
  g.m44[15] = 1;
}

int geo_setup_voxel(Geo& g) {
  const bool verbose = score_verbose();
  if (verbose) print_header();
  // Zones count from 1 and the search stops at the first one with a voxel body; -1 remains when
  // there is none.
  int zone = -1;
  for (int iz = 1; iz <= NUMZON && zone < 0; ++iz)
    if (indvoxinzone(iz) > 0) zone = iz;
  if (verbose) kv_out("Voxel body found in zone number: %i out of %i zones\n", zone, NUMZON);
  // The grid starts at the origin of its own frame, so side length over bin count is the bin
  // width: 50 cm over 500 bins gives 0.1 cm.
  g.lower[0] = g.lower[1] = g.lower[2] = 0;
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
  // Works on the matrix copied by the call before it, so the two cannot be swapped.
  mat44_invert(g.m44, g.m44inv);
  kv_out_flush();
  // Stores the address, not a copy: g must stay alive and in place for as long as tracking may
  // step. A second set-up replaces the registered geometry.
  ct_geo = &g;
  voxel_step_hook = &ct_voxel_step;
  return 1;
}

int ct_voxel_step(const double& x, const double& y, const double& z, const double& dx, const double& dy,
                  const double& dz, double& dist) {
  // -1 is distinct from the 0 and 1 of ct_mesh_path, and dist stays unwritten then. Registration
  // alone is not enough: jac must be set too, which geo_setup_voxel does not do.
  if (runopts.legacydet == 1 || !ct_geo || !ct_geo->jac) return -1;
  return ct_mesh_path(x, y, z, dx, dy, dz, dist);
}

}  // namespace kv
