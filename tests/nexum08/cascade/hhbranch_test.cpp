#include "nexum08/cascade/hhbranch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "control/history.h"
#include "control/isotopes.h"
#include "main/parlev.h"
#include "nexum08/hhstate.h"
#include "nexum08/agtfixture.h"
#include "nexum08/react.h"
#include "transport/send.h"

namespace {

using namespace kv;

TEST(Cnagth, APionOnAProtonAtRest) {
  inlevr();
  initam();
  nexum_test::projectile(3, 1000, 1, 1, 0, 1);
  PmeRec p1, p2;
  ImeRec i1, i2;
  cnagth(p1, i1, p2, i2);
  const int want1[5] = {-1, 0, 0, 0, 0}, want2[5] = {1, 0, 0, 1, 0};
  for (int w = 1; w <= 5; ++w) {
    EXPECT_EQ(i1(w), want1[w - 1]) << w;
    EXPECT_EQ(i2(w), want2[w - 1]) << w;
  }
  EXPECT_EQ(p1(8), 1.0);
  EXPECT_EQ(p1(9), double(0.14f));
  EXPECT_NEAR(p1(6), std::sqrt(1.28), 1e-8);
  for (int w : {1, 2, 3, 4, 5, 7}) EXPECT_EQ(p1(w), 0) << w;
  EXPECT_EQ(p2(6), 1e-12);
  EXPECT_EQ(p2(9), double(0.94f));
  for (int w : {1, 2, 3, 4, 5, 7, 8}) EXPECT_EQ(p2(w), 0) << w;
  // The switches of a single collision.
  EXPECT_EQ(NOTRE, 1);
  EXPECT_EQ(KEEPSW, 1);
  EXPECT_EQ(MULTCH, 1);
  EXPECT_EQ(IPLAN, 0);
  EXPECT_EQ(DOUFLG, 0);
  EXPECT_EQ(NODCAY, 0);
  EXPECT_EQ(icmout, 0);
  EXPECT_EQ(ecmsw, 4.4);

  IXINIT = 42;
  NUMTRE = 7;
  for (int jp : {5, 12, 21, 25}) {
    nexum_test::projectile(jp, 100, 1);
    const auto l = nexum_test::logged([&] { cnagth(p1, i1, p2, i2); });
    EXPECT_EQ(l.status, 70) << jp;
    if (jp == 5) { EXPECT_EQ(l.lines.at(0), "*** Error: CNAGTH DIAGNOSTIC: INVALID JPART=  5  IXINIT=          42  NUMTRE=   7"); }
  }
}

// hhlist entries of the given codes, each of mass m, with momentum along x.
void products(std::initializer_list<int> codes, double m = 0.3) {
  int k = 0;
  for (int id : codes) {
    ++k;
    hhlist.ident(k) = id;
    hhlist.pptcl(1, k) = 0.1 * k;
    hhlist.pptcl(2, k) = hhlist.pptcl(3, k) = 0;
    hhlist.pptcl(5, k) = id == 1111 ? 1.232 : m;
    hhlist.pptcl(4, k) = std::sqrt(0.01 * k * k + hhlist.pptcl(5, k) * hhlist.pptcl(5, k));
    hhlist.idcay(k) = 0;
    plider(k) = 1;
  }
  hhlist.NPTCL = k;
  spt.fill(0.f);
}

TEST(Agtcnh, DecaysThenWritesTheRowsTransportTakes) {
  // A Delta++ decays (into p pi+ behind the list); the hyperon cascade and
  // the electron use no row.
  inlevr();
  initam();  // the decay table
  products({1111, 2330, 120, 12, 1220});
  int kf = 0, iret = -1;
  agtcnh(kf, iret);
  EXPECT_EQ(iret, 0);
  // The Delta's place holds the pi+ of its decay, the list ends with the p.
  ASSERT_EQ(hhlist.NPTCL, 6);
  EXPECT_EQ(hhlist.ident(1), 120);
  EXPECT_EQ(hhlist.ident(6), 1120);
  // Rows: pi+ (decay), pi+, n, p; the xi- and the electron use none.
  EXPECT_EQ(kf, 5);
  const float codes[4] = {1, 1, 0, 1}, masses[4] = {140, 140, 940, 940};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(spt(5, r), codes[r - 1]) << r;
    EXPECT_EQ(spt(6, r), masses[r - 1]) << r;
  }
  EXPECT_EQ(spt(6, 5), 0.f);
  // Row 2 is the pi+ of entry 3: direction +x, its kinetic energy in MeV.
  EXPECT_NEAR(spt(1, 2), 0.f, 1e-7);
  EXPECT_NEAR(spt(3, 2), 1.f, 1e-7);
  EXPECT_NEAR(spt(4, 2), (std::sqrt(0.09 + 0.09) - 0.3) * 1000, 1e-3);

  // Without decays the Delta uses no row either.
  NODCAY = 1;
  products({1111, 120});
  agtcnh(kf, iret);
  EXPECT_EQ(hhlist.NPTCL, 2);
  EXPECT_EQ(kf, 2);
  NODCAY = 0;

  hhlist.NPTCL = 0;
  agtcnh(kf, iret);
  EXPECT_EQ(iret, 1);
  EXPECT_EQ(kf, 1);
}

TEST(Agtcnh, MoreRowsThanTheListHoldsAreCutAndLogged) {
  IXINIT = 5;
  NUMTRE = 6;
  hhlist.NPTCL = 0;
  for (int k = 1; k <= 450; ++k) {
    hhlist.ident(k) = 120;
    hhlist.pptcl(1, k) = hhlist.pptcl(2, k) = 0;
    hhlist.pptcl(3, k) = 0.2;
    hhlist.pptcl(5, k) = 0.14;
    hhlist.pptcl(4, k) = std::sqrt(0.04 + 0.14 * 0.14);
  }
  hhlist.NPTCL = 450;
  spt.fill(0.f);
  int kf = 0, iret = 0;
  const auto l = nexum_test::logged([&] { agtcnh(kf, iret); });
  EXPECT_EQ(iret, 2);
  EXPECT_EQ(kf, 400);
  EXPECT_EQ(spt(6, 399), 140.f);
  EXPECT_EQ(spt(6, 400), 0.f);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], " GENAGT DIAGNOSTIC: OVERFILLING OF SPTMV= 450  IXINIT=           5  NUMTRE=     6");
}

}  // namespace
