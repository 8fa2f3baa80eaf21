// The beam modulator: one zone of the geometry is the modulator's envelope,
// filled with its material at the full thickness, and a periodic map read
// from a text file gives how much material is really present at each
// transverse position (a 1-D map over y, or a 2-D map over x and y). A
// particle that enters the zone is moved along z past the part of the
// envelope that holds no material at its position.
#pragma once

#include "common/array.h"
#include "common/ftext.h"

namespace kv {

inline constexpr int kRifiGrid = 200;     // grid positions along x and along y
inline constexpr int kRifiPoints = 40000; // map values

struct RifiCom {
  int active = 0;  // 1 once initrifi has read a map
  int twod = 0;    // 1 for a map over x and y, 0 over y only
  int nx = 0, ny = 0;
  Arr<"xb", double, kRifiGrid> xb;  // grid positions, cm
  Arr<"yb", double, kRifiGrid> yb;
  // Map values (cm), y fastest: x position i and y position j is entry
  // (i - 1) * ny + j.
  Arr<"dzz", double, kRifiPoints> dzz;
  double xperiod = 0, yperiod = 0;  // xb(nx) - x0, yb(ny) - y0
  double dmax = 0, dmin = 100000;   // largest and smallest map value
  double x0 = 0, y0 = 0;            // origin of the periodic structure
  int applied = 0;                  // the first shift has been reported
};
inline RifiCom rificom;

// Reads and reports the map of the file fn (blank-padded or NUL-terminated,
// used up to its last character that is neither); the zone and the modes
// come from beamopts.
void initrifi(const FText<4096>& fn);

// Called by the flight after every zone crossing: a particle of the tracking
// state (gtrack) that has just entered the modulator zone is moved along z
// past the part of the modulator that holds no material at its position.
void rifi();

// The shift of a particle at (x, y, z) moving with z direction cosine w that
// has just crossed from zone nzono into zone nzonc: z moves when nzonc is the
// modulator zone and differs from nzono; nothing else changes.
void rifi_move(const int& nzonc, const int& nzono, const double& x, const double& y, const double& w, double& z);

// Clears the map (tests).
void rifi_reset();

}  // namespace kv
