/*
 * Checks the formation time tmatur gives a product and the proper-time factor of kinemr. Both read
 * the product from a memagt slot; tmatur also depends on the globals ichtyp and gh1h2, which the
 * test sets for each case.
 */
#include "nexum08/cascade/formtime.h"

#include <cmath>

#include "fixture.h"
#include "support/draws.h"
#include "support/kvtest.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/hhstate.h"

namespace {

using namespace kv;

// Slot k: a product of kinetic energy t and mass m with baryon number b.
void product(int k, double t, double m, int b) {
  memagt.pme(8, k) = t;
  memagt.pme(9, k) = m;
  memagt.ime(4, k) = b;
  // A start weight other than 1, to tell an untouched weight from one set to 1.
  memagt.clider(k) = 0.2;
}

TEST(Tmatur, FormationTimes) {
  agtmod = Agtmod{};
  const int m = 10;
  // gamma = t / m + 1 = 4.571. A meson in slot m + 3 then gets 4.571 / (5.06 * 0.2) = 4.517, a
  // baryon only about 0.0009.
  const double gamma = 0.5 / 0.14 + 1;
  struct Case {
    const char* what;
    int np, channel, elastic, slot, b;
    double tau;
    bool drawn;
  } cases[] = {
      {"two-body", 2, 3, 1, m + 1, 0, 0, false},
      {"absorption", 3, 1, 1, m + 3, 0, 0, false},
      {"eta", 4, 2, 1, m + 3, 0, 0, false},
      {"elastic string model", 4, 4, 1, m + 3, 0, 0, false},
      {"own-model pion", 3, 3, 1, m + 3, 0, gamma / (5.06f * double(0.2f)), true},
      {"string-model pion", 3, 4, 0, m + 3, 0, gamma / (5.06f * double(0.2f)), true},
      {"slot m+2 meson", 3, 3, 1, m + 2, 0, gamma / (5.06f * double(999.999f)), true},
      {"baryon", 3, 3, 1, m + 3, 1, gamma / (5.06f * double(999.999f)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ichtyp = c.channel;
    gh1h2(4) = c.elastic;
    product(c.slot, 0.5, 0.14, c.b);
    kvtest::ScriptedRndmd u{0.5f};
    double tau = -1;
    tmatur(c.np, c.slot, m, tau);
    EXPECT_NEAR(tau, c.tau, 1e-15);
    // Formed at once, or by the own model: full weight.
    EXPECT_EQ(memagt.clider(c.slot), c.tau == 0 || c.channel == 3 ? 1.0 : 0.2);
    EXPECT_EQ(u.used(), c.drawn ? 1 : 0);  // one unused draw
  }
  // Restores the globals for later tests.
  gh1h2(4) = 1;
  ichtyp = 0;
}

TEST(Kinemr, ProperTimeFactor) {
  memagt.pme(1, 3) = 1;
  memagt.pme(2, 3) = 2;
  memagt.pme(3, 3) = 2;  // |r| = 3
  memagt.pme(7, 3) = 2;  // t^2 - r^2 = -5
  memagt.pme(8, 3) = 0.3;
  memagt.pme(9, 3) = 0.14;
  double w[3] = {1, 1, 1}, f = 0;
  kinemr(3, w, f);
  // The root is taken of the absolute value: sqrt(5) * (0.3 + 0.14) / 0.14 = 7.028.
  EXPECT_NEAR(f, std::sqrt(5.0) * 0.44 / 0.14, 1e-14);
  EXPECT_EQ(w[0] + w[1] + w[2], 0.0);
  EXPECT_EQ(fxtmat(), 1.0);
}

}  // namespace
