// The measured hadron-hadron cross sections of the string model (mb), shared
// with the cascade's elementary cross sections.
#pragma once

#include "common/array.h"

namespace kv {

struct HhXsTab {
  // Lab kinetic energy of the first particle (GeV), 30 points on each of 4
  // grids.
  Arr<"egrid", double, 30, 4> egrid;
  // Scaling factors: 3-5 strangeness of baryon pairs (0.53, 0.66, 0.81), 6
  // the phi meson (0.62).
  Arr<"sfactr", double, 6> factor;
  // sigma(point, channel): 1 pi+p total, 2 pi+p elastic, 3 pi-p total, 4
  // pi-p elastic, 5 pi-p charge exchange, 6 a further pi-p channel, 7 pp
  // total, 8 pp elastic, 9 np total, 10 np elastic, 11-19 partial NN
  // channels, 20 pbar-p total, 21 pbar-p elastic; the grid of a channel is
  // sigma_grid(channel).
  Arr<"sigma", double, 30, 21> sigma;
  // sdgr(point, i + 4 (j - 1)): partial cross section i = 1-4 of pair family
  // j (1 pi+p-like, 2 pi-p-like, 3 K N, 4 K-bar N, 5 N N, 6 antinucleon N) at
  // lab momentum 0.2 (point - 1) GeV/c.
  Arr<"sdgr", double, 50, 24> sdgr;
};
// Built from the generated values (xstables_data.cpp).
HhXsTab make_hhxs();
inline const HhXsTab hhxs = make_hhxs();

// The energy grid of a channel of sigma: 1-6 grid 2, 7-10 grid 1, 11-19
// grid 3, 20-21 grid 4.
constexpr int sigma_grid(int channel) {
  return channel <= 6 ? 2 : channel <= 10 ? 1 : channel <= 19 ? 3 : 4;
}

}  // namespace kv
