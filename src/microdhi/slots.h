// Particle slots of the media tables: which column of the stopping-power,
// range and optical-depth tables (lpartz) and of the macroscopic cross
// sections (lpart) belongs to a particle type; -1 where the type has none.
#pragma once

#include "common/array.h"
#include "control/particle_codes.h"

namespace kv {

using SlotMap = Arr<"lpartz", int, kNTypes>;
using XsecSlotMap = Arr<"lpart", int, kNTypes>;

inline const SlotMap lpartz = [] {
  SlotMap t;
  t.fill(-1);
  const int map[][2] = {{kProton, 1},   {kPiMinus, 2},  {kPiPlus, 3},  {kAntiproton, 4}, {kKMinus, 5},
                        {kKPlus, 6},    {kMuMinus, 7},  {kMuPlus, 8},  {kDeuteron, 9},   {kTriton, 10},
                        {kHelium3, 11}, {kAlpha, 12},   {kHeavyIon, 13}};
  for (const auto& e : map) t(e[0]) = e[1];
  return t;
}();

inline const XsecSlotMap lpart = [] {
  XsecSlotMap t;
  t.fill(-1);
  const int map[][2] = {{kNeutron, 1},  {kProton, 2},    {kPiMinus, 3},  {kPiPlus, 4},   {kAntineutron, 5},
                        {kAntiproton, 6}, {kKMinus, 7},  {kKPlus, 8},    {kK0, 9},       {kAntiK0, 10},
                        {kDeuteron, 11}, {kTriton, 12},  {kHelium3, 13}, {kAlpha, 14},   {kHeavyIon, 15}};
  for (const auto& e : map) t(e[0]) = e[1];
  return t;
}();

}  // namespace kv
