// The nucleons of a nucleus along a particle's straight path, and the
// nucleon nearest to a given one.
#pragma once

#include <cstdint>

#include "common/array.h"
#include "nexum08/cascmem.h"

namespace kv {

// Capacity of the path list.
inline constexpr int kPathList = 100;

// The path list of the last search: nucleon indices and their coordinates
// along the path (fm), in increasing order.
inline Arr<"nukc", std::int32_t, kPathList> nukc;
inline Arr<"zkc", double, kPathList> zkc;

// mode 0: lists in nukc/zkc the n nucleons of nucleus k (its first a
// nucleons) ahead of the particle within q fm of its path (the position of
// rec relative to the nucleus centre, the direction of its momentum), nearest
// first; k1 the first (0 when none), flag 1 when the list overflowed and the
// farthest were dropped. mode 1: flag the nucleon of nucleus k nearest to
// nucleon k1, 0 when a < 2 or the particle is a baryon.
void cenum1(const int& a, CRec rec, CIrec irec, const double& q, int& n, int& k1, int& flag,
            const int& mode, const int& k);

}  // namespace kv
