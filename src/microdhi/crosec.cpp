#include "microdhi/crosec.h"

namespace kv {

HadTab make_hadtab() {
  HadTab t;
  fill_crosec(t.crosec);
  const int invern[20] = {1, 101, 2, 3, 4, 6, 7, 8, 11, 13, 14, 20, 26, 29, 42, 48, 50, 74, 82, 92};
  for (int r = 1; r <= 20; ++r) t.invern(r) = invern[r - 1];
  // Rows tabulated directly (D and Li have records but are interpolated).
  t.nrec.fill(-1);
  t.nuc12.fill(0);
  for (int r = 1; r <= 20; ++r)
    if (r != 2 && r != 4) t.nrec(invern[r - 1]) = r;
  // Any other element lies between the tabulated records of the nearest Z
  // below and above; beyond uranium it is scaled from uranium alone.
  for (int k = 1; k <= 100; ++k) {
    if (t.nrec(k) > 0) continue;
    int lo = 0, hi = 20;
    for (int r = 1; r <= 20; ++r) {
      if (r == 2 || r == 4) continue;
      if (invern[r - 1] < k) lo = r;
      if (invern[r - 1] > k) {
        hi = r;
        break;
      }
    }
    if (k > 92) lo = hi = 20;
    t.nuc12(1, k) = lo;
    t.nuc12(2, k) = hi;
  }
  // The isotope rows and the placeholders.
  const int iso[][3] = {{101, 1, 3}, {102, 1, 3}, {103, 19, 20}, {104, 1, 3}, {105, 3, 5},
                        {106, 5, 6}, {107, 20, 20}, {108, 20, 20}, {109, 20, 20}, {110, 20, 20}};
  for (const auto& e : iso) {
    t.nuc12(1, e[0]) = e[1];
    t.nuc12(2, e[0]) = e[2];
  }
  return t;
}

SigTab::SigTab() {
  static const float e[kNEnet] = {
      0.025f, 0.05f, 0.075f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1,
      1.5f, 2, 2.5f, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 45, 50, 55, 60,
      65, 70, 75, 80, 85, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230,
      240, 250, 260, 270, 280, 290, 300, 320, 340, 360, 380, 400, 420, 440, 460, 480, 500, 520, 540,
      560, 580, 600, 650, 700, 750, 800, 850, 900, 950, 1000, 1100, 1200, 1300, 1400, 1500, 1600,
      1700, 1800, 1900, 2000};
  for (int j = 1; j <= kNEnet; ++j) enet(j) = e[j - 1];
}

}  // namespace kv
