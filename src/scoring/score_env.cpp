#include "scoring/score_env.h"

#include "main/beamdat.h"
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
void flight_dir_standin(double dir[3]) {
  dir[0] = dir[1] = 0;
  dir[2] = 1;
}
int nprim_standin() { return 0; }
double table_standin(double, int, int, int, int) { return 0; }
// Without a CT cube the voxel geometry has no voxels and holds no zone.
int setup_voxel_standin(Geo& g) {
  g.nbins[0] = g.nbins[1] = g.nbins[2] = 0;
  g.zmin = g.zmax = -1;
  return 1;
}

ScoreRunInfo run_info_standin() {
  ScoreRunInfo r;
  r.seedoffset = beamopts.seedoffset;
  return r;
}

}  // namespace

ScoreEnv score_env_default() {
  return ScoreEnv{track_standin,  rho_cur_standin, zmed_standin,       zmedxyz_standin,
                  rhoxyz_standin, zone_standin,    flight_dir_standin, nprim_standin,
                  table_standin,  table_standin,   setup_voxel_standin};
}

ScoreEnv score_env = score_env_default();
ScoreRunInfo (*score_run_info)() = run_info_standin;

}  // namespace kv
