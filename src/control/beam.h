// The beam description, the switches of beam.dat and the run counters: the
// records the beam.dat reader fills at set-up and every subsystem reads.
#pragma once

#include "common/array.h"
#include "common/ftext.h"

namespace kv {

inline constexpr int kMaxBeamlets = 1000000;

// The beam description. Every member is zero-initialised so that the record
// with its large beamlet table takes no room in the program file; the
// defaults are set at run time by set_run_defaults (noted beside each field).
struct BeamSrc {
  // Beamlet table, row by beamlet: 1 kinetic energy (MeV, per nucleon for the
  // ions, JPART 21-25), 2 x, 3 y (cm),
  // 4 FWHM in x, 5 FWHM in y (cm), 6 number of particles, 7 energy spread (as
  // the file gives it, GeV).
  Arr<"beam", float, kMaxBeamlets, 7> beam;
  // Cumulative particle numbers: bweight(1) = 0, bweight(k+1) = bweight(k) +
  // beam(k, 6).
  Arr<"bweight", float, kMaxBeamlets + 1> bweight;
  int nbeam = 0;    // rows of beam in use
  int bformat = 0;  // 0 no beamlet list, 1 without energy spread, 2 with
  int JPART0 = 0;   // projectile type (default 2)
  float A = 0;      // mass number (default 12)
  float Z = 0;      // charge number (default 6)
  float x = 0, y = 0, z = 0;       // BEAMPOS (cm)
  float sigmax = 0, sigmay = 0;    // BEAMSIGMA (cm); the signs choose the spot shape
  float TMAX0 = 0;                 // kinetic energy (MeV, per nucleon for the ions, JPART
                                   // 21-25; default 250); negative: a momentum
  float sigmaT = 0;                // energy spread; negative: a momentum spread
  float theta = 0, phi = 0;        // BEAMDIR (radians)
  float divx = 0, divy = 0;        // BEAMDIV half-angles (radians)
  float focus = 0;                 // BEAMDIV focus distance (cm)
};
inline BeamSrc beamsrc;

// The switches of beam.dat.
struct BeamOpts {
  long long nplan = 0;    // plan particle count (sum of the beamlet counts)
  float NEUTRLCUT = 0;    // MeV
  float DELTAE = 0.03f;
  float DEMIN = 0.025f;   // MeV per nucleon
  float targetdose = -1;  // Gy, from the VOX card of geo.dat
  int STRAGG = 2;
  int MSCAT = 2;
  int NUCRE = 1;
  int EMTRANS = 0;
  int EXTSPEC = 0;
  int NEUTRFAST = 1;
  int NEUTRSLOW = 1;
  int APCORR = 0;
  int seedoffset = -1;  // -N, -1 when not given
  int BMODMC = 0;
  int BMODTRANS = 0;
  int bmodzone = -1;    // zone of the beam modulator (USEBMOD)
  // Set by cards for the main routine: the low-energy neutron source file
  // switch and the beam-modulator file (already put behind the working
  // directory unless absolute; blank when no USEBMOD card named one).
  int MAKELN = 0;
  FText<4096> bmodfile;
};
inline BeamOpts beamopts;

// Run counters: number of primaries (0 none, negative unlimited), the save
// interval and the number of the primary being run.
inline int NSTAT = 10000;
inline int ndsave = 5000;
inline int current_primary = 0;

}  // namespace kv
