// What the scorers read of tracking, transport, media and run control, as one
// table of entry points to the owning subsystems' routines; tests replace
// entries with fakes.
#pragma once

#include <cstdint>

namespace kv {

struct Geo;

struct ScoreEnv {
  // Position, direction cosines and current zone of the particle being flown.
  void (*track)(double pos[3], double dir[3], int& zone);
  // Density at the current position in the current zone.
  float (*rhocurpos)();
  // Medium of a zone at the current position (1000: no material).
  int (*zmed)(int zone);
  // Medium and density at a point of a zone.
  int (*zmedxyz)(double x, double y, double z, int zone);
  float (*rhoxyz)(double x, double y, double z, int zone);
  // Zone holding a point (0 outside the geometry).
  int (*zone_at)(double x, double y, double z, double cx, double cy, double cz);
  // Flight direction cosines of the run of steps being scored.
  void (*flight_dir)(double dir[3]);
  // Number of the primary under way.
  int (*nprim)();
  // Mass stopping power (MeV cm^2/g) and range (cm) for total kinetic energy
  // E (MeV) of a particle type in a medium.
  double (*mdedx)(double e, int jpart, int medium, int z, int a);
  double (*range)(double e, int jpart, int medium, int z, int a);
  // Fills a voxel scoring geometry from the CT cube.
  int (*setup_voxel)(Geo& g);
  // Zones of the transport geometry and media of mat.dat (known once both
  // are read).
  int (*nzones)();
  int (*nmedia)();
  // Bytes of physical memory of the machine.
  std::uint64_t (*memory)();
};

// The table in use.
extern ScoreEnv score_env;
// The initial table, for tests that restore it.
ScoreEnv score_env_default();

// What the binary writer records of the run: the beam, the run switches and
// the CT placement.
struct ScoreRunInfo {
  int jpart0 = 2;
  float beam_a = 0, beam_z = 0;  // heavy-ion A and Z of the beam card
  float tmax0 = 0;               // beam energy (MeV, per nucleon for the ions, JPART 21-25)
  float x0 = 0, y0 = 0, z0 = 0, sigx = 0, sigy = 0, tspread = 0;
  float theta = 0, phi = 0, divx = 0, divy = 0, focus = 0;
  float deltae = 0, demin = 0, neutrlcut = 0, target_dose = -1;
  int stragg = 0, mscat = 0, nucre = 0, emtrans = 0, extspec = 0, neutrfast = 0, neutrslow = 0;
  int apcorr = 0, seedoffset = -1, bmodmc = 0, bmodtrans = 0, bmodzone = 0;
  std::int64_t planned = 0;
  int seed = 0;
  int ctloaded = 0;
  double cang = 0, gang = 0, icnt[3] = {0, 0, 0}, ctlen[3] = {0, 0, 0};
};
// Filled from the neighbours' records at each save.
extern ScoreRunInfo (*score_run_info)();

}  // namespace kv
