#include "nexum08/react.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "control/history.h"
#include "control/isotopes.h"
#include "control/params.h"
#include "control/projectile.h"
#include "main/parlev.h"
#include "control/particle_codes.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/prodtype.h"
#include "nexum08/hhstate.h"
#include "nexum08/agtfixture.h"
#include "random/ranshi.h"
#include "support/kvtest.h"
#include "transport/send.h"

namespace {

using namespace kv;

class React : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    initis();
    initam();
    init_ran(5);
    IXINIT = 1;
    NUMTRE = 2;
  }
};

TEST_F(React, ALightIonOnHydrogenRunsAsAProtonOnTheIon) {
  nexum_test::projectile(21, 200, 1, -0.28f, 0.6f, 0.8f);
  const AgtInp before = agtinp;
  int ierr = -1;
  react(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ierrev, 0);
  EXPECT_EQ(std::memcmp(&agtinp, &before, sizeof before), 0);
  EXPECT_EQ(invkin, 1);
  EXPECT_EQ(APROJ, 2.f);
  EXPECT_EQ(ZPROJ, 1.f);
  // The event: a 200 MeV proton on row 101, mass number APROJ.
  EXPECT_EQ(nucagt.A(1), 1);
  EXPECT_EQ(nucagt.Z(1), 1);
  EXPECT_EQ(nucagt.A(2), 2);
  EXPECT_EQ(nucagt.Z(2), 1);
  EXPECT_EQ(nucagt.r0(2), parlev(10));
  EXPECT_EQ(nucagt.T0, double(0.001f * 200.f));
  // snu row 1 describes the hydrogen target.
  EXPECT_EQ(snu(1, 1), 1.f);
  EXPECT_EQ(snu(2, 1), 1.f);
  EXPECT_EQ(snu(4, 1), 2.f);

  // A heavy ion takes the row of its charge, an alpha row 2.
  APROJ = 12;
  ZPROJ = 6;
  nexum_test::projectile(25, 100, 1, 1, 0, 1);
  react(ierr);
  EXPECT_EQ(nucagt.Z(2), 6);
  EXPECT_EQ(nucagt.A(2), 12);
  nexum_test::projectile(24, 100, 1, 1, 0, 1);
  react(ierr);
  EXPECT_EQ(nucagt.Z(2), 2);
  EXPECT_EQ(nucagt.A(2), 4);
  EXPECT_EQ(nucagt.r0(2), parlev(13));
}

TEST_F(React, ALightIonOnAnyOtherTargetRunsAsItIs) {
  nexum_test::projectile(24, 100, 8, 1, 0, 1);
  int ierr = -1;
  react(ierr);
  EXPECT_EQ(invkin, 0);
  EXPECT_EQ(APROJ, 4.f);
  EXPECT_EQ(ZPROJ, 2.f);
  EXPECT_EQ(nucagt.A(1), 4);
  EXPECT_EQ(nucagt.Z(1), 2);
  EXPECT_EQ(nucagt.Z(2), 8);
  EXPECT_EQ(agtinp.element, 8);
}

// An inverted event of an ion of T MeV per nucleon along d, as the driver
// leaves it: agtinp the proton with the direction reversed.
void inverted(float t, const float* d) {
  agtinp = AgtInp{};
  agtinp.ct = -d[0];
  agtinp.sf = -d[1];
  agtinp.cf = -d[2];
  agtinp.energy = t;
  agtinp.jpart = 2;
  spt.fill(0.f);
  snu.fill(0.f);
}

TEST(Labant, ProductsAtRestInTheIonFrameMoveWithTheIon) {
  // The ion's direction (cos theta, sin phi, cos phi) and its vector.
  const float d[3] = {0.6f, 0.f, 1.f};
  const double u[3] = {0.8, 0, 0.6};
  const float t = 250;
  inverted(t, d);
  // A residue at rest, an empty row, a residue with a momentum of its own;
  // a proton at rest; then the end of the list.
  snu(1, 2) = 12;
  snu(1, 4) = 4;
  snu(7, 4) = 100;
  spt(1, 1) = 1;
  spt(2, 1) = spt(3, 1) = 0.70710677f;
  spt(4, 1) = 0;
  spt(5, 1) = 2;
  spt(6, 1) = 1;
  spt(1, 3) = 1;  // beyond the end of the list
  spt(4, 3) = 7;
  labant();
  const double p = 12 * std::sqrt(t * (t + 1880.0));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(snu(5 + k, 2), p * u[k], 1e-4 * p) << k;
  for (int w = 5; w <= 7; ++w) EXPECT_EQ(snu(w, 3), 0.f);
  EXPECT_GT(snu(7, 4), 0.f);  // transformed, though after an empty row
  EXPECT_NEAR(spt(4, 1), t, 1e-3 * t);
  EXPECT_NEAR(spt(1, 1), 0.6f, 1e-5);
  EXPECT_NEAR(spt(3, 1), 1.f, 1e-5);
  EXPECT_EQ(spt(5, 1), 2.f);
  EXPECT_EQ(spt(6, 1), 1.f);
  EXPECT_EQ(spt(4, 3), 7.f);  // untouched
}

TEST(Lorenz, TheFrameItselfComesToRest) {
  float e, p, px, py, pz;
  momsfe(0.6f, 0.f, 1.f, 300.f, 940.f, e, p, px, py, pz);
  EXPECT_FLOAT_EQ(e, 1240.f);
  EXPECT_FLOAT_EQ(p, std::sqrt(300.f * 2180.f));
  EXPECT_FLOAT_EQ(px, 0.8f * p);
  EXPECT_FLOAT_EQ(pz, 0.6f * p);
  EXPECT_EQ(py, 0.f);
  float e2, qx, qy, qz;
  lorenz(e, px, py, pz, e, px, py, pz, e2, qx, qy, qz);
  EXPECT_NEAR(e2, 940.f, 1e-3);
  EXPECT_NEAR(qx, 0.f, 1e-3);
  EXPECT_NEAR(qz, 0.f, 1e-3);
}

// Charge, baryon number, total energy and momentum (MeV) of the product rows
// of a hadron-hadron event. The rows follow the collision's list, whose
// entries give the masses the kinetic energies belong to (a row's type has a
// rounded mass); all is false when an entry was not handed on.
struct Sums {
  int rows = 0, charge = 0, baryons = 0;
  bool all = true;
  double e = 0, p[3] = {0, 0, 0};
};
Sums sums() {
  Sums s;
  int j = 0;
  for (int r = 1; r <= 400 && spt(5, r) >= 1; ++r) {
    ++s.rows;
    const int jp = static_cast<int>(spt(5, r));
    EXPECT_TRUE((jp >= 1 && jp <= 12) || (jp >= 21 && jp <= 24)) << jp;
    EXPECT_EQ(spt(6, r), 1.f);
    s.charge += particle_az(jp).z;
    s.baryons += jp == 1 || jp == 2 ? 1 : jp == 6 || jp == 7 ? -1 : jp > 20 ? particle_az(jp).a : 0;
    // The entry of this row.
    int type = 0;
    do {
      ++j;
      idpjpr(hhlist.ident(j), type, 0.f);
      if (type == 0 || lepton_type(type)) s.all = false;
    } while (type == 0 || lepton_type(type));
    EXPECT_EQ(type, jp) << r;
    const double m = 1000 * hhlist.pptcl(5, j), t = spt(4, r), q = std::sqrt(t * (t + 2 * m));
    const double st = std::sqrt(1.0 - double(spt(1, r)) * spt(1, r));
    s.p[0] += q * st * spt(3, r);
    s.p[1] += q * st * spt(2, r);
    s.p[2] += q * spt(1, r);
    s.e += t + m;
  }
  if (j < hhlist.NPTCL) s.all = false;
  return s;
}

TEST_F(React, APionOnHydrogenIsOneStringModelCollision) {
  for (int tries = 0; tries < 20; ++tries) {
    nexum_test::projectile(3, 1000, 1);
    int ierr = -1;
    react(ierr);
    if (nucagt.A(2) != 1) continue;  // a rare deuterium target
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(icmout, 0);
    EXPECT_EQ(NOTRE, 1);
    const Sums s = sums();
    EXPECT_GE(s.rows, 2);
    if (s.all) {
      EXPECT_EQ(s.charge, 0);
      EXPECT_EQ(s.baryons, 1);
    }
    EXPECT_EQ(snu(1, 1), 1.f);
    EXPECT_EQ(snu(2, 1), 1.f);
    EXPECT_EQ(snu(4, 1), 2.f);
    EXPECT_EQ(snu(4, 2), 6.f);
    EXPECT_EQ(snu(4, 3), 0.f);
    return;
  }
  FAIL() << "no hydrogen-1 target drawn";
}

TEST_F(React, AProtonOnHydrogenKeepsEnergyMomentumChargeAndBaryons) {
  const float dir[3] = {0.3f, 0.6f, 0.8f};  // cos theta, sin phi, cos phi
  const double st = std::sqrt(1 - 0.09);
  const double u[3] = {st * 0.8, st * 0.6, 0.3};
  // The generator's proton and target masses.
  const double m = 1000 * double(0.94f), t0 = 2000, p0 = std::sqrt(t0 * (t0 + 2 * m)), e0 = t0 + 2 * m;
  int events = 0;
  for (int n = 0; n < 200; ++n) {
    nexum_test::projectile(2, 2000, 1, dir[0], dir[1], dir[2]);
    int ierr = -1;
    react(ierr);
    if (nucagt.A(2) != 1) continue;
    ASSERT_EQ(ierr, 0);
    const Sums s = sums();
    if (!s.all) continue;  // a product not handed on (a lepton of a rare decay)
    ++events;
    EXPECT_EQ(s.charge, 2);
    EXPECT_EQ(s.baryons, 2);
    EXPECT_NEAR(s.e, e0, 1e-4 * e0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.p[k], p0 * u[k], 1e-4 * p0) << k;
  }
  EXPECT_GT(events, 150);
}

TEST(Initam, StartValuesOfTheStringModel) {
  inlevr();
  for (int* w : {&NODCAY, &NOTRE, &lprnt, &KEEPSW, &IPLAN, &DOUFLG, &IFPMOD, &DIFFLG, &IELAS, &ksrch}) *w = 9;
  lleadp = ireswd = icmout = 0;
  ecmsw = 3.8;
  initam();
  for (int* w : {&NODCAY, &NOTRE, &lprnt, &KEEPSW, &IPLAN, &DOUFLG, &IFPMOD, &DIFFLG, &IELAS, &ksrch}) EXPECT_EQ(*w, 0);
  EXPECT_EQ(lleadp, 1);
  EXPECT_EQ(ireswd, 1);
  EXPECT_EQ(icmout, 1);
  EXPECT_EQ(ecmsw, 4.4);
  const int units[4] = {18, 17, 5, 6};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(qgsio(k), units[k - 1]);
}

TEST(Initam, RefusesParametersThatGiveNoNucleus) {
  struct Case {
    int word;
    float value;
    const char* text;
  } cases[] = {
      {8, 1.0f, "Event generator parameter 8 (AGT parameter D1,D2) is 1; it must lie strictly between 0 and 1."},
      {8, 0.0f, "Event generator parameter 8 (AGT parameter D1,D2) is 0; it must lie strictly between 0 and 1."},
      {3, 0.0f, "Event generator parameter 3 (AGT parameter MMES) is 0; it must be above 0."},
      {4, -1.0f, "Event generator parameter 4 (AGT parameter MBAR) is -1; it must be above 0."},
      {7, std::nanf(""), "Event generator parameter 7 (AGT parameter C1,C2) is nan; it must be above 0."},
      {15, 0.0f, "Event generator parameter 15 (AGT parameter R0N for Li(7,3)) is 0; it must be above 0."},
      {21, -2.5f, "Event generator parameter 21 (AGT parameter R0N for O(Nat,8)) is -2.5; it must be above 0."},
  };
  for (const auto& c : cases) {
    inlevr();
    parlev(c.word) = c.value;
    const auto l = nexum_test::logged([] { initam(); });
    EXPECT_EQ(l.status, 78) << c.word;
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.lines[0], std::string("*** Error: ") + c.text);
  }
  // Words the check leaves alone.
  inlevr();
  parlev(1) = parlev(2) = parlev(5) = parlev(6) = 0;
  EXPECT_EQ(nexum_test::logged([] { initam(); }).status, -1);
  inlevr();
}

}  // namespace
