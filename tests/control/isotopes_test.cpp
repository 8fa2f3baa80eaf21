/*
 * Checks the table of natural isotopes and the random choice of a mass number from it. The lists
 * hold cumulative abundances, so amixis can pick an isotope by comparing a random number with
 * them; the tests look at the lists first, then at drawn frequencies, then at rows outside the
 * lists.
 */
#include <set>

#include "control/isotopes.h"
#include "random/ranshi.h"
#include "support/kvtest.h"
#include "transport/partree.h"

namespace {

using namespace kv;

class Amixis : public testing::Test {
 protected:
  // Seeding before every test makes the draws repeatable, whatever ran earlier.
  void SetUp() override {
    init_ran(12345);
    initis();
  }
};

TEST_F(Amixis, ListsOfTheNaturalElements) {
  const IsoLists& t = isolst;
  EXPECT_EQ(t.IZMAX, 107);
  EXPECT_EQ(t.izmaxd, 110);
  EXPECT_EQ(t.nucadr(2, 107), 309);
  // Every element's cumulative abundances rise to exactly 1, also where the
  // percentages do not add up to 100 (potassium, tantalum).
  for (int k = 1; k <= t.IZMAX; ++k) {
    // nucadr holds the first and last list position of element k.
    const int first = t.nucadr(1, k), last = t.nucadr(2, k);
    ASSERT_LE(first, last) << k;
    EXPECT_EQ(t.abunor(last), 1.0f) << k;
    for (int i = first + 1; i <= last; ++i) EXPECT_GE(t.abunor(i), t.abunor(i - 1));
  }
  EXPECT_EQ(t.aist(t.nucadr(1, 6)), 12.0f);
  EXPECT_EQ(t.aist(t.nucadr(2, 6)), 13.0f);
  EXPECT_FLOAT_EQ(t.abunor(t.nucadr(1, 6)), 0.989f);
  EXPECT_EQ(t.nucadr(2, 108), 0);
}

TEST_F(Amixis, DrawsByAbundance) {
  const int carbon = 6, deuterium = 101, uranium = 92;
  int c13 = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    const float a = amixis(carbon);
    ASSERT_TRUE(a == 12.0f || a == 13.0f) << a;
    if (a == 13.0f) ++c13;
  }
  // The statistical spread is about 0.00023 for 200000 draws, so the tolerance is some six
  // standard deviations wide.
  EXPECT_NEAR(static_cast<double>(c13) / n, 0.011, 0.0015);
  std::set<float> seen;
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(amixis(deuterium), 2.0f);
    seen.insert(amixis(uranium));
  }
  EXPECT_TRUE(seen.count(238.0f));
  EXPECT_TRUE(seen.count(235.0f));
}

TEST_F(Amixis, RowsBeyondTheListsStopTheRun) {
  IXINIT = 4711;
  NUMTRE = 12;
  // Row 108 lies above IZMAX but within izmaxd.
  const int placeholder = 108;
  const auto c = kvtest::capture_stdout([&] { amixis(placeholder); });
  EXPECT_EQ(c.status, 70);
  EXPECT_NE(c.out.find(" AMIXIS DIAGNOSTIC: NUCLID=108 exceeds IZMAX=107;  IXINIT=        4711  NUMTRE=     12"),
            std::string::npos)
      << c.out;
  const int zero = 0;
  EXPECT_EXIT_STATUS(amixis(zero), 70);  // bounds of the lists
}

}  // namespace
