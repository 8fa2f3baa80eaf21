#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "microdhi/crosec.h"
#include "microdhi/medcom.h"
#include "microdhi/slots.h"
#include "microdhi/stp_print.h"
#include "microdhi/stp_water.h"
#include "microdhi/stptab.h"
#include "support/kvtest.h"
#include "transport/partree.h"

namespace kv {
namespace {

// The ion of the next flight, with its cross sections as the flight builds
// them.
void set_ion(float a, float z) {
  APROJ = a;
  ZPROJ = z;
  calmhi(0);
}

// One medium's column of slot 13 against a reference-ion column times f.
void expect_slot(int m, int z, double range_factor, bool same_opt) {
  for (int i = 1; i <= kNTr; ++i) {
    SCOPED_TRACE(testing::Message() << "medium " << m << " row " << i);
    ASSERT_EQ(stptab.dedxrd(i, 13, m), iontab.stpion(i, z, m));
    ASSERT_EQ(stptab.ranmac(i, 13, m), static_cast<float>(range_factor) * iontab.ranion(i, z, m));
    if (same_opt) { ASSERT_EQ(stptab.optmac(i, 13, m), iontab.opion(i, z, m)); }
  }
}

struct HeavySlot : ::testing::Test {
  static void SetUpTestSuite() { stptest::build_water_tables(); }
  void SetUp() override {
    irepl.fill(0);
    ropthi_forget();
  }
};

TEST_F(HeavySlot, ReferenceIonsAreCopiedOtherIsotopesRescaled) {
  set_ion(12, 6);
  ropthi20(0);
  for (int m = 1; m <= 2; ++m) expect_slot(m, 6, 1.0, true);

  set_ion(11, 6);
  ropthi20(0);
  for (int m = 1; m <= 2; ++m) {
    expect_slot(m, 6, 11.f / 12.f, false);
    EXPECT_EQ(stptab.optmac(1, 13, m), 0.0);
    // Shorter range (11/12) and its own, slightly smaller cross sections.
    EXPECT_GT(stptab.optmac(kNTr, 13, m), 0.8 * iontab.opion(kNTr, 6, m));
    EXPECT_LT(stptab.optmac(kNTr, 13, m), 11.0 / 12.0 * iontab.opion(kNTr, 6, m));
  }

  set_ion(40, 19);  // K-40 against the reference K-39
  ropthi20(0);
  expect_slot(1, 19, 40.f / 39.f, false);
}

// The range and optical depth of the ion from a tabulated stopping column:
// on the reference ion's own column they give back its own tables (above
// the lowest energies, where a quadratic cannot follow sqrt(E)).
TEST_F(HeavySlot, IntegralsOverATabulatedColumnReproduceTheFormulaTables) {
  const int j0 = 21;
  for (float a : {12.f, 11.f}) {
    set_ion(a, 6);
    const double* w = &iontab.stpion(1, 6, 1);
    double r = 0, o = 0;
    for (int j = j0 + 1; j <= kNTr; ++j) {
      r += rt1t2_qi(1, stptab.tr(j - 1), stptab.tr(j), w);
      o += opt1t2_qi(1, stptab.tr(j - 1), stptab.tr(j), w);
      if (j % 50 != 0) continue;
      SCOPED_TRACE(testing::Message() << "A " << a << " row " << j);
      const double want = a / 12.0 * (iontab.ranion(j, 6, 1) - iontab.ranion(j0, 6, 1));
      EXPECT_NEAR(r, want, 1e-3 * want);
      const double opt = iontab.opion(j, 6, 1) - iontab.opion(j0, 6, 1);
      if (a == 12.f) { EXPECT_NEAR(o, opt, 1e-3 * opt); }
    }
  }
}

TEST_F(HeavySlot, IonsAboveCalciumAreCalculatedDirectly) {
  set_ion(21.f * 2.1f, 21);
  const auto c = kvtest::capture_stdout([] { ropthi20(0); });
  EXPECT_EQ(c.status, 70);
  EXPECT_NE(c.out.find(" ROPTHI20 Diagnostic: Ion ( 21, 44) is too heavy"), std::string::npos) << c.out;

  set_ion(56, 26);
  const auto lines = stptest::logged([] { ropthi(0); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "   Calculating for Ion-Projectile  Fe 56 ...");
  for (int m = 1; m <= 2; ++m) {
    EXPECT_EQ(stptab.ranmac(1, 13, m), 0.0);
    for (int i = 2; i <= kNTr; ++i) ASSERT_GT(stptab.ranmac(i, 13, m), stptab.ranmac(i - 1, 13, m)) << i;
    // Fully stripped at 100 MeV per nucleon: about (26/20)^2 the stopping of Ca-40.
    const double ratio = stptab.dedxrd(201, 13, m) / iontab.stpion(201, 20, m);
    EXPECT_GT(ratio, 1.6);
    EXPECT_LT(ratio, 1.75);
  }
}

// A flight of the ion whose slot was built last keeps the slot; any other
// ion, a set-up call or a rebuilt ion table rebuilds it, to the same values.
TEST_F(HeavySlot, SlotIsKeptForTheSameIon) {
  set_ion(11, 6);
  ropthi20(0);
  const double r = stptab.ranmac(300, 13, 1);
  stptab.ranmac(300, 13, 1) = -1;
  ropthi20(0);
  EXPECT_EQ(stptab.ranmac(300, 13, 1), -1);
  ropthi20(1);
  EXPECT_EQ(stptab.ranmac(300, 13, 1), r);

  stptab.ranmac(300, 13, 1) = -1;
  set_ion(12, 6);
  ropthi20(0);
  set_ion(11, 6);
  ropthi20(0);
  EXPECT_EQ(stptab.ranmac(300, 13, 1), r);

  set_ion(56, 26);
  ropthi(0);
  stptab.ranmac(300, 13, 1) = -1;
  const auto again = stptest::logged([] { ropthi(0); });
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(stptab.ranmac(300, 13, 1), -1);
  ropthi_forget();
  ropthi(0);
  EXPECT_GT(stptab.ranmac(300, 13, 1), 0);
}

// Flights alternating between ions get the columns and cross sections of
// an ion met before back, bit for bit what building them gives.
TEST_F(HeavySlot, IonsMetBeforeGetTheirTablesBack) {
  struct Ion {
    float a, z;
  };
  const Ion ions[] = {{12, 6}, {11, 6}, {10, 5}, {4, 2}, {7, 3}};
  const int nmed = medcom.NUMMED;
  const int xs = lpart(kHeavyIon);
  auto tables = [&] {
    std::vector<double> t;
    for (int m = 1; m <= nmed; ++m)
      for (int i = 1; i <= kNTr; ++i) {
        t.push_back(stptab.ranmac(i, 13, m));
        t.push_back(stptab.optmac(i, 13, m));
        t.push_back(stptab.dedxrd(i, 13, m));
      }
    for (int m = 1; m <= nmed; ++m)
      for (int j = 1; j <= kNEnet; ++j) t.push_back(sigtab.sigmac(j, xs, m));
    return t;
  };
  std::vector<std::vector<double>> built;
  for (const Ion& ion : ions) {
    set_ion(ion.a, ion.z);
    ropthi20(0);
    built.push_back(tables());
  }
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass after forgetting: everything is built again.
    if (pass == 1) ropthi_forget();
    for (const int k : {3, 0, 4, 1, 1, 2, 0}) {
      set_ion(ions[k].a, ions[k].z);
      ropthi20(0);
      const std::vector<double> now = tables();
      ASSERT_EQ(now.size(), built[k].size());
      EXPECT_EQ(0, std::memcmp(now.data(), built[k].data(), now.size() * sizeof(double)))
          << "pass " << pass << " ion " << k;
    }
  }
}

TEST_F(HeavySlot, Printouts) {
  irepl(2) = 1;
  medset.icru_dedx(2) = 276;
  set_ion(11, 6);
  auto lines = stptest::logged([] { ropthi20(1); });
  const std::vector<std::string> head = {
      "",
      " Stopping powers, Ranges and Optical depths for",
      " Ion-Projectile (APROJ,ZPROJ), ZPROJ=1-20,",
      " as have been resent from /RANION/ to /RANMAC/",
      " with rescaling of the Range and recalculation",
      " of the Optical depth if necessary.",
      "",
      "     dE/dX, Range-Energy dependence and optical depth for Nucleus  C( 6,11) in Medium No.: 1, RHO= "
      "0.10000E+01 g/cm^3",
      "      WARNING! For medium No. 1 the VENTRA data are used. No replacement has been made.",
  };
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  bool replaced = false;
  for (const auto& l : lines)
    replaced = replaced || l == "      WARNING! Data for medium No. 2, ICRU_DEDX=276      have been replaced with ICRU -data.";
  EXPECT_TRUE(replaced);
  auto b = stptest::table_blocks(lines);
  ASSERT_EQ(b.rows.size(), 2u);
  for (int n : b.rows) EXPECT_EQ(n, 53);

  set_ion(56, 26);
  lines = stptest::logged([] { ropthi(1); });
  const std::vector<std::string> fe = {
      "   Calculating for Ion-Projectile  Fe 56 ...",
      "",
      " Stopping powers, Ranges and Optical depths for",
      " Ion-Projectile (APROJ,ZPROJ), ZPROJ>20,",
      " as have been calculated according to Modified",
      " Bethe-Bloch and Lindhard-Scharff formulas.",
      "",
      "     dE/dX, Range-Energy dependence and optical depth for Nucleus Fe( 26, 56.0) in Medium No.: 1, RHO= "
      "0.10000E+01 g/cm^3",
      "      WARNING! For medium No. 1 the VENTRA data are used. No replacement have been made.",
  };
  ASSERT_GT(lines.size(), fe.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + fe.size()), fe);
  b = stptest::table_blocks(lines);
  ASSERT_EQ(b.rows.size(), 2u);
  for (int n : b.rows) EXPECT_EQ(n, 53);
}

}  // namespace
}  // namespace kv
