// The per-geometry scorers of the legacy detectors (the Cartesian line
// scorers are in legacy_mesh.h): points in a mesh, a cylinder or the CT
// cube, zones, plane crossings, voxel steps, steps through a cylinder mesh,
// and the trace file. Each adds into the detector's bins and returns nothing.
//
// A line scorer reads the step from lgstep. Its crossing flag adds the whole
// value for every piece of the step instead of the piece's share of it; its
// volume flag divides the value by the volume of the bin.
//
// Geometry words: MSH det 1-6 xmin, ymin, zmin, xmax, ymax, zmax (cm); CYL
// rmin, phimin, zmin, rmax, phimax, zmax (cm, rad; axis along global z);
// PLANE a point (1-3) and the normal (4-6); VOXSCORE det 9 the reciprocal
// voxel volume. Bins: idet 1-3 along the three axes, first fastest.
#pragma once

#include "common/ftext.h"
#include "detect/legacy.h"

namespace kv {

// Points (the value added as it stands; with vol set, divided by the volume
// of the bin that takes it). A point on an inner boundary belongs to the
// upper bin.
void mshscrpoint(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& x, const double& y,
                 const double& z, const double& value, const int& vol = 0);
void cylscrpoint(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& x, const double& y,
                 const double& z, const double& value, const int& vol = 0);
void voxscrpoint(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& x, const double& y,
                 const double& z, const double& value, const int& vol = 0);

// A step or point in zone `zone`: the zone's bin takes the value.
void zonescrline(const IdetSlot& idet, BinSlice bins, const double& value, const int& zone);
// The step crosses the plane (a step starting on it counts, one ending on
// it does not): the bin takes the value.
void planescrline(const DetSlot& det, const IdetSlot& idet, double& bin, const double& value);
// The whole value goes to the voxel of the step's start.
void voxscoreline(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& value,
                  const int& lgcross, const int& lgvol);
// The step through the (r, phi, z) mesh, split at ring and z boundaries; the
// azimuth bin is that of the entry. A phimax above 2 pi is lowered in det.
void cylscrline(DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& value, const int& lgcross,
                const int& lgvol);

// Roots of |S_xy + t d_xy|^2 = R^2 with a t^2 + b t + c the left side: the
// smaller and the larger; the earliest above t (1e12 when none).
double slvmin2(const double& a, const double& b, const double& c, const double& r);
double slvmax(const double& a, const double& b, const double& c, const double& r);
double slvmin(const double& a, const double& b, const double& c, const double& r, const double& t);
// The smaller non-negative of two parameters (0 when both are negative).
double dmingz(const double& t1, const double& t2);
// Parameter at which the step's projection meets the half-plane of azimuth
// phi.
double dnextat(const double& phi);

// One line of the trace file of the TRACE detector in slot `slot`: a step
// (mode 1) with its start and end points, or a point (mode 2) at (x, y, z),
// with energy e and energy loss de. The first call opens the file; a call
// from another slot stops the run.
void tracescr(const double& e, const double& de, const int& slot, const FText<4096>& file, const int& mode,
              const double& x, const double& y, const double& z);
// Closes the trace file and forgets its slot (a new run).
void tracescr_reset();

}  // namespace kv
