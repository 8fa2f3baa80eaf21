/*
 * Connects the scoring code to tracking, geometry, media and beam data through small adapter
 * functions gathered in the score_env table. Scorers call through the table, so replacing an entry
 * redirects them without touching the subsystem behind it. The run description for the writer has
 * a pointer of its own, score_run_info, which copies the beam, switch and CT records afresh at
 * each call.
 */
#include "scoring/score_env.h"

#include <unistd.h>

#include "control/beam.h"
#include "gemca/gtables.h"
#include "gemca/gtrack.h"
#include "gemca/gzpoint.h"
#include "microdhi/dedx_wrap.h"
#include "microdhi/medcom.h"
#include "random/ranshi.h"
#include "scoring/score_geo.h"
#include "scoring/score_voxel.h"
#include "stragldp/stragl.h"

namespace kv {

namespace {

// The particle being flown, as the tracking record holds it.
void track(double pos[3], double dir[3], int& zone) {
  const GTrack& t = gtrack;
  pos[0] = t.X;
  pos[1] = t.Y;
  pos[2] = t.Z;
  dir[0] = t.CX;
  dir[1] = t.CY;
  dir[2] = t.CZ;
  zone = t.nzonc;
}
float rho_cur() { return gzrhocurpos(); }
int zmed(int zone) { return gzmed(zone); }
int zmedxyz(double x, double y, double z, int zone) { return gzmedxyz(x, y, z, zone); }
float rhoxyz(double x, double y, double z, int zone) { return gzrhoxyz(x, y, z, zone); }
// gzone reports through its last argument; the wrapper turns that into a return value.
int zone_at(double x, double y, double z, double cx, double cy, double cz) {
  int zone = 0;
  gzone(x, y, z, cx, cy, cz, zone);
  return zone;
}
void flight_dir(double dir[3]) {
  // msdir counts its components from 1, the array from 0.
  for (int i = 0; i < 3; ++i) dir[i] = msdir.dir(i + 1);
}
int nprim_current() { return current_primary; }
double mdedx(double e, int jpart, int med, int z, int a) { return kv_mdedx_wrap(e, jpart, med, z, a); }
double range(double e, int jpart, int med, int z, int a) { return kv_range_wrap(e, jpart, med, z, a); }
int setup_voxel(Geo& g) { return geo_setup_voxel(g); }
int nzones() { return NUMZON; }
int nmedia() { return medcom.NUMMED; }
std::uint64_t memory() {
  // sysconf gives -1 for a value it cannot tell. Both factors are widened before the product:
  // 4194304 pages of 4096 bytes make 16 GiB, too much for 32 bits.
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return ~0ull;  // unknown: no limit
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

// The beam, the run switches, the seed and the CT placement.
ScoreRunInfo run_info() {
  ScoreRunInfo r;
  const BeamSrc& b = beamsrc;
  const BeamOpts& o = beamopts;
  r.jpart0 = b.JPART0;
  r.beam_a = b.A;
  r.beam_z = b.Z;
  r.tmax0 = b.TMAX0;
  r.x0 = b.x;
  r.y0 = b.y;
  r.z0 = b.z;
  r.sigx = b.sigmax;
  r.sigy = b.sigmay;
  r.tspread = b.sigmaT;
  r.theta = b.theta;
  r.phi = b.phi;
  r.divx = b.divx;
  r.divy = b.divy;
  r.focus = b.focus;
  r.deltae = o.DELTAE;
  r.demin = o.DEMIN;
  r.neutrlcut = o.NEUTRLCUT;
  r.target_dose = o.targetdose;
  r.stragg = o.STRAGG;
  r.mscat = o.MSCAT;
  r.nucre = o.NUCRE;
  r.emtrans = o.EMTRANS;
  r.extspec = o.EXTSPEC;
  r.neutrfast = o.NEUTRFAST;
  r.neutrslow = o.NEUTRSLOW;
  r.apcorr = o.APCORR;
  r.seedoffset = o.seedoffset;
  r.bmodmc = o.BMODMC;
  r.bmodtrans = o.BMODTRANS;
  r.bmodzone = o.bmodzone;
  r.planned = o.nplan;
  r.seed = IXFIRS;
  const VoxCard& v = voxcard;
  // A positive x length of the cube is the sign that a CT is loaded.
  r.ctloaded = v.ctlenx > 0 ? 1 : 0;
  r.cang = v.cang;
  r.gang = v.gang;
  r.icnt[0] = v.icntx;
  r.icnt[1] = v.icnty;
  r.icnt[2] = v.icntz;
  r.ctlen[0] = v.ctlenx;
  r.ctlen[1] = v.ctleny;
  r.ctlen[2] = v.ctlenz;
  return r;
}

}  // namespace

ScoreEnv score_env_default() {
  // The order must follow the members of ScoreEnv. Entries with equal signatures, such as mdedx
  // and range or nzones and nmedia, would compile even when swapped.
  return ScoreEnv{track, rho_cur, zmed, zmedxyz, rhoxyz, zone_at, flight_dir, nprim_current,
                  mdedx, range, setup_voxel, nzones, nmedia, memory};
}

ScoreEnv score_env = score_env_default();
ScoreRunInfo (*score_run_info)() = run_info;

}  // namespace kv
