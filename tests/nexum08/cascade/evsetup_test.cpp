/*
 * Checks how an event's nuclei and mode words are set up from the projectile, the target element
 * and the parameter table. r0_word maps a nucleus to the parlev index of its radius parameter, and
 * conagt uses such words to fill the globals nucagt, agtmod and hadprj. The tests put distinct
 * values into parlev, select a projectile, call conagt and compare the globals. Because the state
 * is global, the fixture resets invkin, the generator and the history words before each test.
 */
#include "nexum08/cascade/evsetup.h"

#include <gtest/gtest.h>

#include "control/history.h"
#include "control/isotopes.h"
#include "control/params.h"
#include "control/projectile.h"
#include "main/parlev.h"
#include "nexum08/agtset.h"
#include "nexum08/hhstate.h"
#include "nexum08/agtfixture.h"
#include "nexum08/react.h"
#include "random/ranshi.h"
#include "support/kvtest.h"
#include "transport/send.h"

namespace {

using namespace kv;

// Word 9 is the general radius parameter; the light nuclei listed with 10 to 21 have their own.
// Helium-4 has word 13, other helium 12.
TEST(R0Word, RadiusParameterRulesOfLightNuclei) {
  struct Case {
    int a, z, word;
  } cases[] = {
      {1, 1, 9},   {2, 1, 10},  {3, 1, 11},  {3, 2, 12},  {6, 2, 12},  {4, 2, 13},  {6, 3, 14},
      {7, 3, 15},  {8, 3, 15},  {9, 4, 16},  {7, 4, 16},  {10, 5, 17}, {11, 5, 9},  {9, 5, 18},
      {8, 5, 18},  {10, 6, 19}, {9, 6, 19},  {11, 6, 9},  {12, 6, 9},  {13, 6, 9},  {10, 7, 20},
      {14, 7, 9},  {10, 8, 21}, {16, 8, 9},  {17, 8, 9},  {27, 13, 9}, {208, 82, 9},
  };
  for (const auto& c : cases) EXPECT_EQ(r0_word(c.a, c.z), c.word) << c.a << "," << c.z;
  // (7, 3) gives 15. Rounding would ask for (8, 4), whose neighbours (7, 4) and (9, 4) give 16.
  EXPECT_EQ(r0_word(7.9, 3.99), 15);  // both truncated
}

class Conagt : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    initis();
    init_ran(99);
    invkin = 0;
    IXINIT = 1234567;
    NUMTRE = 12;
    // Distinct values, so that every word shows where it came from.
    for (int i = 1; i <= 21; ++i) parlev(i) = 0.5f + i;
    // Replaces the 8.5 of the loop; conagt copies this word to nucagt.d.
    parlev(8) = 0.07f;
  }
};

TEST_F(Conagt, ACarbonBeamOnCarbon) {
  nexum_test::projectile(25, 290, 6);
  APROJ = 12;
  ZPROJ = 6;
  RanSave before, one;
  ranout(before);
  // Records the generator state one draw ahead, then restores the old state, so conagt starts from
  // the same point and its use of random numbers can be compared exactly.
  grn(ixseed);
  ranout(one);
  ranin(before);
  conagt();
  RanSave after;
  ranout(after);
  EXPECT_EQ(after, one);  // one amixis draw
  // MeV become GeV in float arithmetic before widening, so the exact value is this product and not
  // 0.29.
  EXPECT_EQ(nucagt.T0, double(0.001f * 290.f));
  EXPECT_NEAR(nucagt.T0, 0.29, 1e-7);
  EXPECT_EQ(nucagt.A(1), 12);
  EXPECT_EQ(nucagt.Z(1), 6);
  EXPECT_TRUE(nucagt.A(2) == 12 || nucagt.A(2) == 13);
  EXPECT_EQ(nucagt.Z(2), 6);
  // Carbon-12 and carbon-13 both use word 9, so the checks hold whichever isotope was drawn for
  // the target.
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(nucagt.r0(k), parlev(9)) << k;
    EXPECT_EQ(nucagt.EPS(k), parlev(5));
    EXPECT_EQ(nucagt.a(k), parlev(7));
    EXPECT_EQ(nucagt.d(k), parlev(8));
    EXPECT_EQ(nucagt.R(k), 0);
  }
  EXPECT_EQ(nucagt.VPI, parlev(6));
  EXPECT_EQ(agtmod.PIDABS, parlev(1));
  EXPECT_EQ(agtmod.TLIMIT, parlev(2));
  EXPECT_EQ(agtmod.MMES, parlev(3));
  EXPECT_EQ(agtmod.MBAR, parlev(4));
  EXPECT_EQ(agtmod.kform, 2);
  EXPECT_EQ(agtmod.kdecan, 0);
  EXPECT_EQ(agtmod.kframe, 1);
  EXPECT_EQ(agtmod.bscale, 1.0);
  EXPECT_EQ(ireswd, 1);
}

TEST_F(Conagt, TargetsOfTheRadiusRules) {
  // Lithium: 6 or 7 by abundance, boron-10 of its own row, hydrogen 1 or 2.
  for (int i = 0; i < 200; ++i) {
    nexum_test::projectile(2, 100, 3);
    conagt();
    // The isotope is drawn in each pass, so the expected word follows the mass number that came
    // out.
    EXPECT_EQ(nucagt.r0(2), parlev(nucagt.A(2) == 6 ? 14 : 15));
    nexum_test::projectile(2, 100, 106);
    conagt();
    EXPECT_EQ(nucagt.A(2), 10);
    EXPECT_EQ(nucagt.r0(2), parlev(17));
    nexum_test::projectile(2, 100, 1);
    conagt();
    EXPECT_EQ(nucagt.Z(2), 1);
    EXPECT_EQ(nucagt.r0(2), parlev(nucagt.A(2) == 1 ? 9 : 10));
  }
  // Inverse kinematics: a deuteron beam on hydrogen is a proton on row 101,
  // whose mass number is APROJ.
  invkin = 1;
  // The beam's mass number replaces that of row 101, and the radius word must follow it: A = 2
  // selects word 10, not the 9 of a proton.
  APROJ = 2;
  ZPROJ = 1;
  nexum_test::projectile(2, 100, 101);
  conagt();
  EXPECT_EQ(nucagt.A(2), 2);
  EXPECT_EQ(nucagt.Z(2), 1);
  EXPECT_EQ(nucagt.r0(2), parlev(10));
}

// A(1) holds the baryon number for hadrons: 0 for mesons, -1 for antinucleons. Strangeness and
// mass go to hadprj.
TEST_F(Conagt, HadronProjectiles) {
  struct Case {
    int jpart;
    double a, z, s, m;
  } cases[] = {{1, 1, 0, 0, 0.94f},   {2, 1, 1, 0, 0.94f},   {3, 0, -1, 0, 0.14f},  {4, 0, 1, 0, 0.14f},
               {6, -1, 0, 0, 0.94f},  {7, -1, -1, 0, 0.94f}, {8, 0, -1, -1, 0.495f}, {9, 0, 1, 1, 0.495f},
               {10, 0, 0, 1, 0.495f}, {11, 0, 0, -1, 0.495f}};
  for (const auto& c : cases) {
    nexum_test::projectile(c.jpart, 500, 8);
    conagt();
    EXPECT_EQ(nucagt.A(1), c.a) << c.jpart;
    EXPECT_EQ(nucagt.Z(1), c.z) << c.jpart;
    EXPECT_EQ(hadprj.strange, c.s) << c.jpart;
    EXPECT_EQ(hadprj.mass, c.m) << c.jpart;
  }
}

TEST_F(Conagt, ProjectilesThatCannotInteractStopTheRun) {
  for (int jp : {0, 5, 12, 13, 20, 26}) {
    nexum_test::projectile(jp, 100, 8);
    // logged catches the stop and reports its status, so the loop can go on to the next
    // projectile.
    const auto l = nexum_test::logged([] { conagt(); });
    EXPECT_EQ(l.status, 70) << jp;
  }
  nexum_test::projectile(5, 100, 8);
  auto l = nexum_test::logged([] { conagt(); });
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], "*** Error: CONAGT DIAGNOSTIC: INVALID JPART=  5  IXINIT=     1234567  NUMTRE=  12");
  // Five digits do not fit a field of four, which is then filled with asterisks.
  NUMTRE = 12345;  // beyond I4
  nexum_test::projectile(17, 100, 8);
  l = nexum_test::logged([] { conagt(); });
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], "*** Error: CONAGT DIAGNOSTIC: INVALID JPART= 17  IXINIT=     1234567  NUMTRE=****");
}

}  // namespace
