/*
 * Checks the lookups of stopping power and range by total energy, particle type, medium, charge
 * and mass number against the tables they read. The water tables are built once for the suite
 * because the tests only read them, while the record of printed notes is cleared before each test.
 * Unavailable data give 0, but invalid indices end the run.
 */
#include "microdhi/dedx_wrap.h"

#include <gtest/gtest.h>

#include <string>

#include "microdhi/stp_water.h"
#include "microdhi/stptab.h"
#include "support/kvtest.h"

namespace kv {
namespace {

struct Lookups : ::testing::Test {
  static void SetUpTestSuite() { stptest::build_water_tables(); }
  // The notes are remembered between calls, so without this reset the text expected by one test
  // would depend on those run before it.
  void SetUp() override { wrap_notes = {}; }
};

TEST_F(Lookups, TypesWithoutTablesAndNoMaterialGiveZeroSilently) {
  const auto c = kvtest::capture_stdout([] {
    for (int j : {1, 12}) {
      EXPECT_EQ(kv_mdedx_wrap(100.0, j, 1, 0, 1), 0.0);
      EXPECT_EQ(kv_range_wrap(100.0, j, 1, 0, 1), 0.0);
    }
    EXPECT_EQ(kv_mdedx_wrap(100.0, 2, kNoMaterial, 1, 1), 0.0);
    EXPECT_EQ(kv_range_wrap(1200.0, 25, kNoMaterial, 6, 12), 0.0);
  });
  EXPECT_EQ(c.out, "");
}

// Grid energies give the table entries; nuclei are looked up per nucleon.
TEST_F(Lookups, GridEnergiesGiveTheTableEntries) {
  struct Case {
    double e;
    int jpart, z, a;
    double dedx, range;
  };
  const auto& t = stptab;
  const auto& ion = iontab;
  for (int m = 1; m <= 2; ++m) {
    // Row 201 is 100 MeV per nucleon, hence 400 for A = 4 and 1200 for A = 12. Another isotope
    // keeps the stopping power of the reference ion, but its range is multiplied by the mass
    // ratio, 11/12 for carbon 11.
    const Case cases[] = {
        {100, 2, 1, 1, t.dedxrd(201, 1, m), t.ranmac(201, 1, m)},
        {400, 24, 2, 4, t.dedxrd(201, 12, m), t.ranmac(201, 12, m)},
        {1200, 25, 6, 12, ion.stpion(201, 6, m), ion.ranion(201, 6, m)},
        {1100, 25, 6, 11, ion.stpion(201, 6, m), 11.f / 12.f * ion.ranion(201, 6, m)},
        {4000, 25, 19, 40, ion.stpion(201, 19, m), 40.f / 39.f * ion.ranion(201, 19, m)},
        {0, 2, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "medium " << m << " type " << c.jpart << " A " << c.a);
      EXPECT_DOUBLE_EQ(kv_mdedx_wrap(c.e, c.jpart, m, c.z, c.a), c.dedx);
      EXPECT_DOUBLE_EQ(kv_range_wrap(c.e, c.jpart, m, c.z, c.a), c.range);
    }
  }
  // Between grid points: the quadratic through the neighbours.
  const double s = kv_mdedx_wrap(101.0, 2, 1, 1, 1);
  // Stopping power falls with energy here, so the value at 101 MeV lies below row 201 and above
  // row 202.
  EXPECT_LT(s, t.dedxrd(201, 1, 1));
  EXPECT_GT(s, t.dedxrd(202, 1, 1));
}

TEST_F(Lookups, ChargesAboveTwentyAreNotedOncePerRun) {
  auto c = kvtest::capture_stdout([] {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(kv_mdedx_wrap(5600.0, 25, 1, 26, 56), 0.0);
      // The range note appears although no material is given, so the charge is tested before the
      // material.
      EXPECT_EQ(kv_range_wrap(5600.0, 25, kNoMaterial, 26, 56), 0.0);
    }
  });
  EXPECT_EQ(c.out,
            " KV_MDEDX_WRAP: z > 20 unavailable. (z,a):          26          56\n"
            " KV_RANGE_WRAP: z > 20 unavailable. (z,a):          26          56\n");
  // The charge is again above 20, so the result is 0, but this function has already printed its
  // note.
  c = kvtest::capture_stdout([] { EXPECT_EQ(kv_mdedx_wrap(100.0, 2, 1, 21, 1), 0.0); });
  EXPECT_EQ(c.out, "");
}

TEST_F(Lookups, IndexFaultsEndTheRun) {
  EXPECT_EXIT_STATUS(kv_mdedx_wrap(100.0, 26, 1, 1, 1), 70);
  EXPECT_EXIT_STATUS(kv_mdedx_wrap(100.0, 2, 0, 1, 1), 70);
  EXPECT_EXIT_STATUS(kv_range_wrap(100.0, 25, 1, 0, 12), 70);
}

}  // namespace
}  // namespace kv
