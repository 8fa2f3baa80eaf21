// Line scoring of the legacy Cartesian meshes: the step of lgstep is cut at
// the mesh planes and every bin it passes through takes its share of the
// value (the whole value with the crossing flag; divided by the bin volume
// with the volume flag). det 1-6 are the mesh limits, idet 1-3 the bins.
#pragma once

#include "detect/legacy.h"

namespace kv {

// A regular mesh, by the crossing list of its planes.
void mshscrline(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& value, const int& lgcross,
                const int& lgvol);
// The regular meshes of the dispatch, each held once for all the slots with
// its limits and bins: the step of lgstep is cut once per step in each mesh
// and its pieces are shared by those slots, each adding them with its own
// value and flags into its own bins (the same sums as mshscrline).
//
// Forgets every mesh.
void shared_meshes_clear();
// The mesh of the slot's words, added when there is none yet.
int shared_mesh(const DetSlot& det, const IdetSlot& idet);
// True when mesh `id` is that of the slot's words.
bool shared_mesh_is(int id, const DetSlot& det, const IdetSlot& idet);
// lgstep holds a new step.
void shared_mesh_step();
// mshscrline on mesh `id`.
void mshscrline_shared(int id, BinSlice bins, const double& value, const int& lgcross, const int& lgvol);

// A mesh whose z planes are the depth grid zgrid(1..nz), walked cell by cell:
// a crossing of a z plane adds to the cell entered, of an x or y plane to the
// cell left. With the crossing flag, bin iz counts the crossings of
// zgrid(iz) towards larger z. The volume flag is not read.
void mshscrline2(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const ZgridSlot& zgrid,
                 const double& value, const int& lgcross, const int& lgvol);

// Steps that cross the planes of one axis only, and steps inside one cell,
// get their crossing list by a shorter way to the same values; with `on`
// every list is made by siddonxyz itself (for tests).
void mshscrline_full_lists(bool on);

// Variants of the same family that the scorers do not use: the cell walk on
// a regular mesh; the crossing list with the depth grid zgrid(1..nz+1) as z
// planes, which must run from zmin to zmax; the crossing list of a regular
// grid given by its limits and plane counts.
void mshscrlineold(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& value,
                   const int& lgcross, const int& lgvol);
void mshscrlinez(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const ZgridSlot& zgrid,
                 const double& value, const int& lgcross, const int& lgvol);
void mshscrline1(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& value, const int& lgcross,
                 const int& lgvol);

}  // namespace kv
