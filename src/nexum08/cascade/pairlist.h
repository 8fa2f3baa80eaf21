// The persistent list of candidate pairs of memory entries for collisions
// between cascade particles: built by the next-event search, kept over the
// steps of an attempt, and pruned and renamed by the acceptance routines as
// entries take part in events, disappear or move.
#pragma once

#include <cstdint>

#include "common/array.h"

namespace kv {

// Capacity of the pair list.
inline constexpr int kPairs = 50000;

// Pair n codes its entries as i * 10000 + j; tij4(n) is the time (fm/c from
// now) of their closest approach; nint4 pairs are listed.
inline Arr<"int4", std::int32_t, kPairs> int4;
inline Arr<"tij4", double, kPairs> tij4;
inline std::int32_t nint4 = 0;

// The two entries of a pair code.
inline void pair_entries(const int& code, int& i, int& j) {
  i = (code + 1) / 10000;
  j = code - 10000 * i;
}

// Removes every pair containing entry k: the last pair takes the freed place
// and is examined in turn.
void eraij(const int& k);
// Entry kold is renamed knew in every pair (in both places of a pair of kold
// with itself).
void repij(const int& knew, const int& kold);

}  // namespace kv
