// Tracking queries on the combinatorial geometry: distance to the boundary of
// the current zone, the zone entered after a crossing, the zone of a point,
// the medium of a zone; and the per-body inside tests and distances beneath
// them. They allocate nothing; run at every transport step.
#pragma once

#include "common/array.h"
#include "gemca/gtables.h"

namespace kv {

// The tracking state. The caller writes X..CZ before a query.
struct GTrack {
  double X = 0, Y = 0, Z = 0;        // position, global frame (cm)
  double CX = 0, CY = 0, CZ = 0;     // direction cosines, global frame
  double XN = 0, YN = 0, ZN = 0;     // position in the frame of the body being tested
  double CXN = 0, CYN = 0, CZN = 0;  // direction in that frame
  int nzono = 0;   // zone before the last crossing
  int nmedo = 0;   // its medium
  int nbpo = 0;    // body that limited the step ending at the last crossing
  int nso = 0;     // its surface word
  int nzonc = 0;   // current zone; 0 once the particle left the geometry
  int nmedc = 0;   // medium at the current position
  int nbpc = 0;    // body that limits the current step
  int nsci = 0;    // JFLSUF(2, nbpc) at the last distance query
  int nsco = 0;    // JFLSUF(3, nbpc) at the last distance query
  int pinsfl = 0;  // search flag: negative once a point was found moving along a surface
  int ngrpc = 0;   // OR group of the current zone that holds the particle
};
inline GTrack gtrack;

// Per body: row 1 the flag of the last query (+1 inside / limits the flight,
// -1 outside, missed or excluded), row 2 the surface through which the inside
// test found the particle entering, row 3 the surface word of the last
// distance query (-exit surface, +entry surface, -1 none).
inline Arr<"JFLSUF", int, 3, kMaxBodies> JFLSUF;
// Distance along the flight to the body's boundary (cm).
inline Arr<"BTRZLT", double, kMaxBodies> BTRZLT;

// Distance from the current position along the current direction to the
// boundary of zone nzone: at least gdmin, 0 when nothing bounds the flight.
void gcurzl(const int& nzone, double& dist);
// Zone holding the current position (0: the particle left the geometry);
// the current zone and medium move to the previous ones.
void gnextz(int& nzone);
// Zone holding the point (0: none); the zone fields of gtrack are kept.
void gzone(const double& x, const double& y, const double& z, const double& cx, const double& cy,
           const double& cz, int& nzone);
// Medium of zone nzone at the current position.
int gzmed(const int& nzone);

void gtbodn(const int& b);
void gsurfn(const int& kind, const int& pos, int& r, const int& b, const int& isurf);
void gtbody(const int& b);
void gtoutb(const int& b);
void gtsurf(const int& kind, const int& pos, const int& mode, int& flag, double& t);

// The step to the next voxel plane inside the CT body may be taken by an
// observer that keeps its own grid of the cube (the scorers' voxel
// geometry): the hook returns 1 and the distance when the segment from the
// point (x, y, z) along (dx, dy, dz), in the body's frame, meets its grid, 0
// when it does not, and -1 when it has no grid, so that the geometry's own
// traversal steps.
using VoxelStepFn = int (*)(const double& x, const double& y, const double& z, const double& dx,
                            const double& dy, const double& dz, double& dist);
inline VoxelStepFn voxel_step_hook = nullptr;

// Clears the tracking state and the work arrays (tests).
void gtrack_reset();

}  // namespace kv
