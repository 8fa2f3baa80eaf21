// Particle slots of the media tables: which column of the stopping-power,
// range and optical-depth tables (lpartz) and of the macroscopic cross
// sections (lpart) belongs to a particle type; -1 where the type has none.
#pragma once

#include "common/array.h"

namespace kv {

using SlotMap = Arr<"lpartz", int, 25>;
using XsecSlotMap = Arr<"lpart", int, 25>;

inline const SlotMap lpartz = [] {
  SlotMap t;
  t.fill(-1);
  const int map[][2] = {{2, 1},  {3, 2},  {4, 3},   {7, 4},   {8, 5},   {9, 6},  {15, 7},
                        {16, 8}, {21, 9}, {22, 10}, {23, 11}, {24, 12}, {25, 13}};
  for (const auto& e : map) t(e[0]) = e[1];
  return t;
}();

inline const XsecSlotMap lpart = [] {
  XsecSlotMap t;
  t.fill(-1);
  const int map[][2] = {{1, 1},  {2, 2},   {3, 3},   {4, 4},   {6, 5},   {7, 6},   {8, 7},  {9, 8},
                        {10, 9}, {11, 10}, {21, 11}, {22, 12}, {23, 13}, {24, 14}, {25, 15}};
  for (const auto& e : map) t(e[0]) = e[1];
  return t;
}();

}  // namespace kv
