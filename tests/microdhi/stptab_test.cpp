/*
 * Checks the stopping-power, range and optical-depth tables at three levels: the energy grid and
 * its searches, the physics of the table values, and the text printed from them. The grid tests
 * need no set-up. The others share global tables that the suite builds once for two water media,
 * first the cross sections and then the light particles and reference ions. The two printout tests
 * call the builders again with argument 1 instead of 0 and read the tables back from the log, so
 * expected rows are formatted after that call.
 */
#include "microdhi/stptab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fio.h"
#include "microdhi/slots.h"
#include "microdhi/stp_print.h"
#include "microdhi/stp_water.h"
#include "support/kvtest.h"
#include "transport/partree.h"

namespace kv {
namespace {

// Read by the StpGrid tests without any build call, so the grid has to be filled before roptpr or
// allions runs.
const auto& tr = stptab.tr;

TEST(StpGrid, PointsAreTheDoublesNearestToTheirDecimals) {
  struct Point {
    int i;
    double e;
  };
  for (const Point& p : {Point{1, 0}, {2, 0.005}, {21, 0.1}, {22, 0.125}, {23, 0.15}, {44, 1.2}, {122, 9},
                         {123, 9.2}, {127, 10}, {145, 19}, {176, 50}, {351, 400}, {366, 460}, {370, 480},
                         {382, 600}, {402, 1000}, {422, 1500}, {432, 2000}})
    EXPECT_EQ(tr(p.i), p.e) << p.i;
  for (int i = 1; i <= kNTr; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", tr(i));
    // Exact equality after a round trip through three decimals: a grid summed up in steps would
    // drift in the last bits and fail here.
    EXPECT_EQ(tr(i), std::strtod(text, nullptr)) << i;
    // The bisection below relies on a strictly rising grid.
    if (i > 1) { EXPECT_GT(tr(i), tr(i - 1)) << i; }
  }
}

TEST(StpGrid, PrintedEnergiesAreFiftyThreeGridPoints) {
  int n = 0;
  for (int i = 1; i <= kNTr; ++i) n += nw(i);
  EXPECT_EQ(n, 53);
  for (int i : {6, 7, 9, 11, 382, 402}) EXPECT_EQ(nw(i), 1) << i;
  for (int i : {1, 5, 8, 403, 432}) EXPECT_EQ(nw(i), 0) << i;
}

TEST(StpGrid, BisectionBracketsInTheGridAndInAColumn) {
  struct Case {
    double x;
    int lo, hi;
  };
  // A value on a grid point is the upper end of its bracket: 9 is point 122 and gives 121, 122,
  // while 9.1 gives 122, 123. Values outside the grid get the first or last interval, and a NaN
  // ends in the last one.
  for (const Case& c : {Case{0, 1, 2}, {-1, 1, 2}, {0.003, 1, 2}, {9, 121, 122}, {9.1, 122, 123},
                        {2000, 431, 432}, {2500, 431, 432}, {std::nan(""), 431, 432}}) {
    int lo = 0, hi = 0;
    searchdp(c.x, &tr(1), kNTr, lo, hi);
    EXPECT_EQ(lo, c.lo) << c.x;
    EXPECT_EQ(hi, c.hi) << c.x;
  }
  // Column (., 2, 3) of a 4 x 2 x 3 table holds 10 20 30 40.
  std::vector<double> t(4 * 2 * 3, 0.0);
  // The first index runs fastest, so column (., 2, 3) starts at ((3-1)*2 + (2-1))*4 = 20.
  for (int i = 0; i < 4; ++i) t[(2 * 2 + 1) * 4 + i] = 10.0 * (i + 1);
  int lo = 0, hi = 0;
  serch3dp(25.0, t.data(), 4, 2, 3, 2, 3, lo, hi);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 3);
  // Second index 3 exceeds its extent of 2, which must end the program with status 70.
  EXPECT_EXIT_STATUS(serch3dp(25.0, t.data(), 4, 2, 3, 3, 1, lo, hi), 70);
}

// The tables of one set-up, built once for the tests of this suite.
struct StpTables : ::testing::Test {
  static void SetUpTestSuite() { stptest::build_water_tables(); }
};

TEST_F(StpTables, RangeAndOpticalDepthStartAtZero) {
  for (int m = 1; m <= 2; ++m) {
    for (int s = 1; s <= 12; ++s) {
      EXPECT_EQ(stptab.ranmac(1, s, m), 0.0) << s;
      EXPECT_EQ(stptab.optmac(1, s, m), 0.0) << s;
      EXPECT_GT(stptab.ranmac(2, s, m), 0.0) << s;
      // Slots 7 and 8 are the muons, whose optical depth stays zero at all energies.
      if (s != 7 && s != 8) { EXPECT_GT(stptab.optmac(kNTr, s, m), 0.0) << s; }
    }
    for (int z = 1; z <= kNRefIon; ++z) {
      EXPECT_EQ(iontab.ranion(1, z, m), 0.0) << z;
      EXPECT_EQ(iontab.opion(1, z, m), 0.0) << z;
      EXPECT_GT(iontab.ranion(2, z, m), 0.0) << z;
      EXPECT_GT(iontab.opion(kNTr, z, m), 0.0) << z;
    }
  }
}

TEST_F(StpTables, MuonsHaveNoOpticalDepth) {
  for (int s : {7, 8}) {
    for (int i = 1; i <= kNTr; ++i) ASSERT_EQ(stptab.optmac(i, s, 1), 0.0) << i;
    // A positive stopping power shows that the slot was filled and that only its optical depth is
    // zero.
    EXPECT_GT(stptab.dedxrd(200, s, 1), 0.0);
  }
}

// Row i holds the particle at A tr(i) MeV: with 940 MeV per nucleon the
// stopping power per nucleon energy depends on the charge only, and the
// range scales with A / z^2.
TEST_F(StpTables, NucleusSlotsScaleWithMassNumber) {
  struct Case {
    int slot, like;
    double range_factor;
  };
  // The factors are ratios of A / z^2: 2/1 and 3/1 against the proton, and (4/4) / (3/4) = 4/3 for
  // slot 12 against slot 11.
  for (const Case& c : {Case{9, 1, 2}, {10, 1, 3}, {12, 11, 4.0 / 3.0}}) {
    for (int i : {2, 21, 122, 201, 432}) {
      SCOPED_TRACE(testing::Message() << "slot " << c.slot << " row " << i);
      const double s = stptab.dedxrd(i, c.like, 1), r = stptab.ranmac(i, c.like, 1);
      EXPECT_NEAR(stptab.dedxrd(i, c.slot, 1), s, 1e-5 * s);
      EXPECT_NEAR(stptab.ranmac(i, c.slot, 1), c.range_factor * r, 1e-5 * c.range_factor * r);
    }
  }
}

TEST_F(StpTables, ReferenceIonsMatchTheLightSlotsAndTheBeamIsRestored) {
  // The set-up zeroes APROJ and ZPROJ before the tables are built, so 12 and 6 can only have been
  // put there from beamsrc during the build.
  EXPECT_EQ(APROJ, 12.f);  // the beam's projectile
  EXPECT_EQ(ZPROJ, 6.f);
  struct Case {
    int z, slot;
  };
  for (const Case& c : {Case{1, 1}, {2, 12}}) {
    for (int i : {2, 50, 201, 432}) {
      SCOPED_TRACE(testing::Message() << "Z " << c.z << " row " << i);
      const double s = stptab.dedxrd(i, c.slot, 2), r = stptab.ranmac(i, c.slot, 2);
      EXPECT_NEAR(iontab.stpion(i, c.z, 2), s, 1e-5 * s);
      EXPECT_NEAR(iontab.ranion(i, c.z, 2), r, 1e-5 * r);
    }
  }
  // Heavier ions at the same energy per nucleon stop faster and go less far.
  for (int z = 2; z <= kNRefIon; ++z) {
    EXPECT_GT(iontab.stpion(201, z, 1), iontab.stpion(201, z - 1, 1)) << z;
    // Undivided ranges would nearly tie for the first two ions, since A / z^2 is 1/1 for H-1 and
    // 4/4 for He-4. With the mass divided out, the fall as 1 / z^2 remains.
    EXPECT_LT(iontab.ranion(201, z, 1) / apr20(z), iontab.ranion(201, z - 1, 1) / apr20(z - 1)) << z;
  }
}

TEST_F(StpTables, LightParticlePrintout) {
  const auto lines = stptest::logged([] { roptpr(1); });
  const std::vector<std::string> head = {
      "",
      " Stopping powers, Ranges and Optical depths for",
      " Protons, Pions, Deuterons, Tritons, He3 and Alphas",
      " as have been calculated according to Modified",
      " Bethe-Bloch and Lindhard-Scharff formulas.",
      "",
      "     dE/dX, range-energy dependence and optical depth for medium no. 1, RHO= 0.10000E+01 g/cm^3",
      "            ---------- PROTON ----------",
  };
  ASSERT_GT(lines.size(), 12u + head.size());
  EXPECT_EQ(lines[0], "     Calculating for particle JPART=  2 ...");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 12 + head.size()), head);
  for (const char* t : {"            ----------    PI- ----------", "            ----------    PI+ ----------",
                        "            ---------- DEUTRON ---------", "            ---------- TRITON ----------",
                        "            ---------- HELIUM3 ---------", "            ----------- ALPHA ----------"}) {
    int n = 0;
    for (std::size_t k = 1; k < lines.size(); ++k)
      if (lines[k] == t) {
        ++n;
        EXPECT_EQ(lines[k - 1], "");
      }
    // One title for each of the two media.
    EXPECT_EQ(n, 2) << t;
  }
  const stptest::Blocks b = stptest::table_blocks(lines);
  // Seven particles in two media.
  ASSERT_EQ(b.rows.size(), 14u);
  for (std::size_t k = 0; k < b.rows.size(); ++k) {
    EXPECT_EQ(b.rows[k], 53) << k;
    EXPECT_EQ(b.first[k].substr(0, 12), "  0.2500E-01");
    // The printout stops at 1000, row 402, although the grid goes on to 2000 at row 432.
    EXPECT_EQ(b.last[k].substr(0, 12), "  0.1000E+04");
  }
  const std::string want = fmt("(4E12.4)", {tr(201), stptab.dedxrd(201, 1, 1), stptab.ranmac(201, 1, 1),
                                            stptab.optmac(201, 1, 1)});
  bool found = false;
  for (const auto& l : lines) found = found || l == want;
  EXPECT_TRUE(found) << want;
}

TEST_F(StpTables, ReferenceIonPrintout) {
  const auto lines = stptest::logged([] { allions(1); });
  EXPECT_EQ(lines[0], "     Calculating for ion   H  1 ...");
  // Progress lines come one per ion in order of charge, so Z = 6 is at index 5.
  EXPECT_EQ(lines[5], "     Calculating for ion   C 12 ...");
  int headers = 0;
  for (const auto& l : lines) headers += l.find("for Nucleus ") != std::string::npos;
  // Twenty ions in each of two media.
  EXPECT_EQ(headers, 40);
  // Medium 2 is given without a RHO in mat.dat, so the density printed here comes from its ICRU
  // material.
  const std::string c12 =
      "     dE/dX, Range-Energy dependence and optical depth for Nucleus  C( 6,12) in Medium No.: 2, RHO= "
      "0.10000E+01 g/cm^3";
  bool found = false;
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (lines[k] == c12) {
      found = true;
      EXPECT_EQ(lines[k - 1], "");
    }
  EXPECT_TRUE(found);
  const stptest::Blocks b = stptest::table_blocks(lines);
  ASSERT_EQ(b.rows.size(), 40u);
  for (int n : b.rows) EXPECT_EQ(n, 53);
}

}  // namespace
}  // namespace kv
