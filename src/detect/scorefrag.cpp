// Fragment scoring after each history: the residual nuclei left in the tree
// become point events through the point hook, whichever scorer is active.
#include "detect/scorefrag.h"

#include <cmath>

#include "gemca/gtrack.h"
#include "scoring/score_api.h"
#include "transport/partree.h"

namespace kv {

namespace {

// One fragment line k, left by a collision of a particle of type jpart.
void fragment(int k, int jpart) {
  const float px = tree(8, k), py = tree(9, k), pz = tree(10, k);
  const float p = std::sqrt(px * px + py * py + pz * pz);
  const float M = tree(4, k) * 931.5f;
  double u = 0, v = 0, w = 0;
  if (p > 0) {
    u = px / p;
    v = py / p;
    w = pz / p;
  }
  const double x = tree(1, k), y = tree(2, k), z = tree(3, k);
  int zone = 0;
  gzone(x, y, z, u, v, w, zone);
  if (!(M > 0)) return;
  const float e = tree(7, k) * (std::sqrt(p * p + M * M) - M);
  kv_score_point(x, y, z, static_cast<double>(e), jpart, zone);
}

}  // namespace

void scorefrag() {
  const int nlines = itree(3, 1);
  const int nbr = itree(4, 1);
  if (nbr <= 0) return;
  int start = 2;
  for (int n = 1; n <= nbr; ++n) {
    const int L = start + 1;
    const int jpart = itree(1, start);
    if (itree(7, L) > 2) {
      start = L + 1;
      continue;
    }
    const int k0 = L + 2;
    int last = 0;
    if (k0 <= nlines + 1) {
      for (int k = k0; k <= kTreeLines && itree(1, k) == 0; ++k) {
        fragment(k, jpart);
        last = k;
        if (k > nlines) break;
      }
    }
    start = last > 0 ? last + 1 : L + 2;
  }
}

}  // namespace kv
