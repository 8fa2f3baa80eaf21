#include "scoring/score_env.h"

#include "main/beamdat.h"
#include "microdhi/dedx_wrap.h"
#include "random/ranshi.h"
#include "stragldp/stragl.h"
#include "scoring/score_geo.h"

namespace kv {

namespace {

// Stand-ins until tracking, transport and the media tables provide these:
// the particle sits at the origin flying along +z outside every zone, with
// no material and no stopping power.
void track_standin(double pos[3], double dir[3], int& zone) {
  pos[0] = pos[1] = pos[2] = 0;
  dir[0] = dir[1] = 0;
  dir[2] = 1;
  zone = 0;
}
float rho_cur_standin() { return 0.f; }
int zmed_standin(int) { return 1000; }
int zmedxyz_standin(double, double, double, int) { return 1000; }
float rhoxyz_standin(double, double, double, int) { return 0.f; }
int zone_standin(double, double, double, double, double, double) { return 0; }
void flight_dir(double dir[3]) {
  for (int i = 0; i < 3; ++i) dir[i] = msdir.dir(i + 1);
}
int nprim_current() { return current_primary; }
double mdedx(double e, int jpart, int med, int z, int a) { return kv_mdedx_wrap(e, jpart, med, z, a); }
double range(double e, int jpart, int med, int z, int a) { return kv_range_wrap(e, jpart, med, z, a); }
// Without a CT cube the voxel geometry has no voxels and holds no zone.
int setup_voxel_standin(Geo& g) {
  g.nbins[0] = g.nbins[1] = g.nbins[2] = 0;
  g.zmin = g.zmax = -1;
  return 1;
}

// The beam, the run switches and the seed; the CT placement once the CT
// body provides it.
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
  return r;
}

}  // namespace

ScoreEnv score_env_default() {
  return ScoreEnv{track_standin,  rho_cur_standin, zmed_standin,       zmedxyz_standin,
                  rhoxyz_standin, zone_standin,    flight_dir,         nprim_current,
                  mdedx,          range,           setup_voxel_standin};
}

ScoreEnv score_env = score_env_default();
ScoreRunInfo (*score_run_info)() = run_info;

}  // namespace kv
