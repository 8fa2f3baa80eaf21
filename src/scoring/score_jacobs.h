// Splitting a straight step over the bins of a gridded scoring geometry:
// the list of bins crossed and the fraction of the step in each, in units of
// the segment parameter (0 at the start, 1 at the end).
#pragma once

#include <cstdint>

namespace kv {

struct Geo;
struct Jac;
struct ScrStep;

void jacobs_init(Geo& g);
// Cartesian grid (mesh, voxel); 0 when the step misses the grid.
int kv_jacobs_msh(Geo& g, const ScrStep& s);
// The same by walking the step from face to face, also for a step that
// stays in one bin (kv_jacobs_msh takes a short cut there). Both leave out
// the axes on which the step stays in one bin; jacobs_msh_walk_faces walks
// the faces of every axis, with the same result.
int jacobs_msh_walk(Geo& g, const ScrStep& s);
int jacobs_msh_walk_faces(Geo& g, const ScrStep& s);
// Ring-and-slice grid of a cylinder; bin = iz * nr + ir.
int kv_jacobs_cyl(Geo& g, const ScrStep& s);
// Next radial crossing after alpha_c of the segment starting at (x0, y0)
// with direction d, while in ring ir; a, b, c0 are the coefficients of the
// squared distance from the axis, a*t^2 + b*t + c0. `next_ring` (when given)
// gets the ring entered there.
double jacobs_cyl_radial(double x0, double y0, double rbase, const Jac& jac, const double d[3],
                         std::int64_t ir, double a, double b, double c0, double alpha_c,
                         std::int64_t* next_ring = nullptr);
// Merged plane crossings (Siddon); 0 with an empty list on a miss.
int jacobs_dddspc(Geo& g, const ScrStep& s);
// Steps that a splitter could not split (a non-finite end, a walk that does
// not advance), counted over the run; the first few are reported.
std::uint64_t jacobs_faults();
void jacobs_faults_reset();

}  // namespace kv
