// The driver after the cascade, on a memory and residues that the test fills
// in place of the cascade.
#include "nexum08/cascade/driver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "control/history.h"
#include "control/isotopes.h"
#include "control/projectile.h"
#include "main/parlev.h"
#include "nexum08/cascade/evsetup.h"
#include "nexum08/agtset.h"
#include "nexum08/cascmem.h"
#include "nexum08/agtfixture.h"
#include "nexum08/react.h"
#include "random/ranshi.h"
#include "transport/send.h"

namespace {

using namespace kv;

class Driver : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    initis();
    initam();
    init_ran(31);
    invkin = 0;
    IXINIT = 11;
    NUMTRE = 22;
  }
  // The event set up as the driver does: agtinp, the lists and memory
  // cleared, conagt, empty residues.
  void event(int jpart, int element, float t, float ct = 1, float sf = 0.70710677f, float cf = 0.70710677f) {
    nexum_test::projectile(jpart, t, element, ct, sf, cf);
    spt.fill(0.f);
    snu.fill(0.f);
    memagt.clear_used();
    conagt();
    resnuc = Resnuc{};
  }
  // Memory entry k: code (0 a coalesced nucleus of charge z and mass number
  // a), momentum along +z, kinetic energy t and mass m (GeV).
  static void entry(int k, int code, double t, double m, int z = 0, int a = 0) {
    memagt.idpme(k) = code;
    memagt.ime(1, k) = z;
    memagt.ime(4, k) = a;
    memagt.pme(4, k) = memagt.pme(5, k) = 0;
    memagt.pme(6, k) = std::sqrt(t * (t + 2 * m));
    memagt.pme(8, k) = t;
    memagt.pme(9, k) = m;
  }
  nexum_test::Logged finish(int mv, int& ierr) {
    ierr = 0;
    return nexum_test::logged([&] { agtfin(mv, ierr); });
  }
};

TEST_F(Driver, MemoryEntriesBecomeProductRows) {
  event(2, 8, 150);
  entry(1, 1120, 0.1, 0.94);
  entry(2, 12, 0.01, 0.000511);          // an electron: not handed on
  entry(3, 0, 0.02, 3.76, 2, 4);         // a coalesced alpha
  entry(4, 0, 0.02, 5.6, 3, 6);          // no light ion: no row
  entry(5, 2130, 0.05, 1.116);           // a lambda goes on as a neutron
  entry(6, 1111, 0.05, 1.232);           // a Delta++: type 0, no row
  entry(7, -120, 0.2, 0.14);
  int kf = 0;
  const auto l = nexum_test::logged([&] { agtcon(7, kf); });
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], " AGTCON-COALES PROBLEMS, NUMTRE=      22");
  EXPECT_EQ(kf, 5);
  const float code[4] = {1, 2, 0, -1}, mass[4] = {940, 3760, 940, 140}, t[4] = {100, 20, 50, 200};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(spt(5, r), code[r - 1]) << r;
    EXPECT_EQ(spt(6, r), mass[r - 1]) << r;
    EXPECT_FLOAT_EQ(spt(4, r), t[r - 1]) << r;
    EXPECT_EQ(spt(1, r), 1.f) << r;  // along z
  }
  EXPECT_EQ(spt(6, 5), 0.f);

  // The whole pass: types, weights, the target in row 1, the marker of an
  // empty residue in row 2.
  int ierr = -1;
  finish(7, ierr);
  EXPECT_EQ(ierr, 0);
  const float type[4] = {2, 24, 1, 3};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(spt(5, r), type[r - 1]) << r;
    EXPECT_EQ(spt(6, r), 1.f) << r;
  }
  EXPECT_EQ(spt(6, 5), 0.f);
  EXPECT_EQ(snu(1, 1), static_cast<float>(nucagt.A(2)));
  EXPECT_EQ(snu(2, 1), 8.f);
  EXPECT_EQ(snu(4, 1), 2.f);
  EXPECT_EQ(snu(4, 2), 6.f);
  EXPECT_EQ(snu(1, 2), 0.f);
  EXPECT_EQ(snu(4, 3), 0.f);
}

TEST_F(Driver, ACascadeOf399EntriesOverflowsTheList) {
  for (int mv : {397, 398, 399}) {
    event(2, 8, 150);
    for (int k = 1; k <= mv; ++k) entry(k, 120, 0.1, 0.14);
    int ierr = -1;
    const auto l = finish(mv, ierr);
    EXPECT_EQ(ierr, mv == 399 ? 1 : 0) << mv;
    EXPECT_EQ(spt(5, mv), 4.f) << mv;
    EXPECT_EQ(spt(5, mv + 1), 0.f) << mv;
    if (mv < 399) {
      EXPECT_TRUE(l.lines.empty()) << mv;
    } else {
      ASSERT_GE(l.lines.size(), 1u);
      EXPECT_EQ(l.lines[0], " GENAGT DIAGNOSTIC: OVERFILLING OF SPTMV= 399  IXINIT=          11  NUMTRE=    22");
    }
  }
}

TEST_F(Driver, PreEquilibriumRowsOverflowWithoutBeingWritten) {
  event(2, 8, 150);
  for (int k = 1; k <= 3; ++k) entry(k, 1120, 0.01 * k, 0.94, 1, 1);
  int kf = 398, ierr = 0;
  const auto l = nexum_test::logged([&] { prespt(1, 3, kf, ierr, 0.f, 0.f, 0.f); });
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(kf, 399);
  EXPECT_EQ(spt(6, 398), 0.f);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], " PRESPT DIAGNOSTIC: OVERFILLING OF SPTKFINIS= 400  IXINIT=          11  NUMTRE=    22");
  // The emissions that fit: charge and mass from the memory words.
  kf = 3;
  ierr = 0;
  prespt(1, 4, kf, ierr, 0.f, 0.f, 0.f);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(kf, 6);
  EXPECT_EQ(spt(5, 4), 1.f);
  EXPECT_FLOAT_EQ(spt(6, 5), 940.f);
  EXPECT_FLOAT_EQ(spt(4, 5), 30.f);  // memory row 3
}

TEST_F(Driver, AProjectileResidueFollowsTheTargetsMarker) {
  // A carbon beam along (0.8, 0, 0.6): the target left no residue, the
  // projectile's stands in row 3, turned into the laboratory frame like the
  // product.
  APROJ = 40;
  ZPROJ = 20;
  event(25, 8, 290, 0.6f, 0.f, 1.f);
  resnuc.A(1) = 40;
  resnuc.Z(1) = 20;
  resnuc.P(3, 1) = 2.0;
  entry(1, 1220, 0.1, 0.94);
  int ierr = -1;
  finish(1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(snu(4, 2), 6.f);
  EXPECT_EQ(snu(1, 2), 0.f);
  EXPECT_EQ(snu(1, 3), 40.f);
  EXPECT_EQ(snu(2, 3), 20.f);
  EXPECT_GE(snu(4, 3), 2.f);
  EXPECT_NEAR(snu(5, 3), 1600.f, 0.5f);
  EXPECT_NEAR(snu(6, 3), 0.f, 0.5f);
  EXPECT_NEAR(snu(7, 3), 1200.f, 0.5f);
  EXPECT_NEAR(spt(1, 1), 0.6f, 1e-6);
  EXPECT_NEAR(spt(3, 1), 1.f, 1e-6);
  EXPECT_EQ(spt(5, 1), 1.f);
  EXPECT_EQ(snu(1, 1), static_cast<float>(nucagt.A(2)));
}

TEST_F(Driver, TheNextEventStartsFromAClearMemory) {
  event(2, 8, 150);
  for (int k = 1; k <= 5; ++k) entry(k, 120, 0.1, 0.14);
  memagt.pme(1, 9) = 3;  // a scratch slot of the cascade
  memagt.mark(9);
  int ierr = 0;
  finish(5, ierr);
  // The next event, a proton on hydrogen, writes no memory entry.
  nexum_test::projectile(2, 150, 1);
  genagt(ierr);
  ASSERT_EQ(nucagt.A(2), 1);
  EXPECT_EQ(memagt.used, 0);
  for (int k = 1; k <= 9; ++k) {
    for (int w = 1; w <= 9; ++w) EXPECT_EQ(memagt.pme(w, k), 0.0) << k;
    EXPECT_EQ(memagt.idpme(k), 0);
  }
}

}  // namespace
