// The cascade's attempts and their initial state: the impact-parameter
// range, the Coulomb energies, the nucleons of a nucleus, a deuteron
// projectile and the give-up after 10000 transparent attempts.
#include "nexum08/cascade/cascan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "control/isotopes.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "main/parlev.h"
#include "nexum08/agtfixture.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/evsetup.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascmem.h"
#include "nexum08/react.h"
#include "random/ranshi.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;

class Cascan : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    initis();
    initam();
  }

  // The event set-up of a projectile on element `element`, drawn until the
  // target has mass number a, with the radii the driver gives the nuclei.
  static void event(int jpart, float t, int element, int a, float aproj = 0, float zproj = 0) {
    APROJ = aproj;
    ZPROJ = zproj;
    for (int n = 0; n < 1000; ++n) {
      nexum_test::projectile(jpart, t, element);
      memagt.clear_used();
      ierrev = 0;
      conagt();
      if (nucagt.A(2) == a) break;
    }
    ASSERT_EQ(nucagt.A(2), a);
    Nucagt& g = nucagt;
    for (int k = 1; k <= 2; ++k) {
      g.C(k) = g.TF(k) = g.R(k) = 0;
      if (g.A(k) > 1.1) ghelp(g.r0(k), g.A(k), g.C(k), g.a(k), g.d(k), g.TF(k), g.R(k));
    }
  }
};

TEST_F(Cascan, ImpactParameterRangeAndCoulombEnergy) {
  event(kHeavyIon, 290, 6, 12, 12, 6);
  EXPECT_NEAR(impact_range(1.3), 9.782, 5e-4);
  event(kProton, 100, 82, 208);
  EXPECT_NEAR(impact_range(1.3), 9.849, 5e-4);
  event(kProton, 200, 6, 12);
  int nf = 0, nmem = 0, iret = -1, ierr = -1;
  cascan(nf, 0.2, 1.3, nmem, iret, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(iret, 0);
  EXPECT_NEAR(vcoul(2), 0.002099, 5e-7);
  EXPECT_EQ(vcoul(1), 0.0);
}

double distance2(int k, int i, int j) {
  double d2 = 0;
  for (int w = 1; w <= 3; ++w) d2 += (xc(k, i, w) - xc(k, j, w)) * (xc(k, i, w) - xc(k, j, w));
  return d2;
}

// Oxygen takes the Fermi density, carbon-10 (A = 10) the Gaussian one.
TEST_F(Cascan, NucleonsKeepTheirDistanceAndTheFirstZAreProtons) {
  for (int element : {8, 82}) {
    event(kHeavyIon, 290, element, element == 8 ? 16 : 208, 10, 6);
    double x, y, z;
    int nmem = -1;
    pinpn(0.2, x, y, z, nmem, 1.3, 0);
    EXPECT_EQ(nmem, 0);
    for (int k = 1; k <= 2; ++k) {
      const int a = static_cast<int>(nucagt.A(k)), zc = static_cast<int>(nucagt.Z(k));
      std::vector<double> d0;
      for (int i = 1; i <= a; ++i) {
        EXPECT_EQ(iz(k, i), i <= zc ? 1 : 0);
        double r2 = 0;
        for (int w = 1; w <= 3; ++w) r2 += xc(k, i, w) * xc(k, i, w);
        EXPECT_LE(std::sqrt(r2), nucagt.R(k));
        for (int j = 1; j < i; ++j) {
          d0.push_back(distance2(k, i, j));
          EXPECT_GE(d0.back(), 0.16);
        }
      }
      // A later attempt turns the same nucleons.
      const double before = xc(k, 1, 1);
      pinpn(0.2, x, y, z, nmem, 1.3, 1);
      EXPECT_NE(xc(k, 1, 1), before);
      std::size_t n = 0;
      for (int i = 1; i <= a; ++i)
        for (int j = 1; j < i; ++j) EXPECT_NEAR(distance2(k, i, j), d0[n++], 1e-9);
    }
  }
}

TEST_F(Cascan, AnAttemptAfterATransparentOneTurnsTheNucleonsTheLastStartedWith) {
  // An attempt whose target ends unexcited may still have taken a nucleon
  // out (the last one moves into its slot) and captured another: the next
  // attempt turns the nucleons it started with, with their charges.
  event(kProton, 200, 8, 16);
  double x, y, z;
  int nmem = -1;
  pinpn(0.2, x, y, z, nmem, 1.3, 0);
  const double d0 = distance2(2, 1, 16);
  for (int w = 1; w <= 3; ++w) xc(2, 1, w) = xc(2, 16, w);
  iz(2, 1) = iz(2, 16);
  iz(2, 2) = 1 - iz(2, 2);
  pinpn(0.2, x, y, z, nmem, 1.3, 1);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(iz(2, i), i <= 8 ? 1 : 0) << i;
  EXPECT_NEAR(distance2(2, 1, 16), d0, 1e-9);
}

// 2 (atan g - g / (1 + g^2)), the integral of 4 g^2 / (1 + g^2)^2 from 0.
double relative_momentum_integral(double g) { return 2 * (std::atan(g) - g / (1 + g * g)); }

TEST_F(Cascan, ADeuteronsNucleonsSitSymmetricAboutTheImpactPoint) {
  event(kDeuteron, 200, 6, 12, 2, 1);
  const int n = 20000;
  int below1 = 0, below3 = 0;
  for (int e = 0; e < n; ++e) {
    double x, y, z;
    int nmem = 0;
    pinpn(0.2, x, y, z, nmem, 1.3, 1);
    ASSERT_EQ(nmem, 2);
    const Memagt& g = memagt;
    EXPECT_NEAR((g.pme(1, 1) + g.pme(1, 2)) / 2, x, 1e-12);
    EXPECT_NEAR((g.pme(2, 1) + g.pme(2, 2)) / 2, y, 1e-12);
    EXPECT_NEAR((g.pme(3, 1) + g.pme(3, 2)) / 2, z, 1e-12);
    EXPECT_EQ(g.idpme(1), 1220);
    EXPECT_EQ(g.idpme(2), 1120);
    EXPECT_EQ(resnuc.A(1), 0.0);
    // The relative momentum, undone from the boost along z.
    const double gam = 1 + nucagt.T0 / 0.94f;
    const double px = g.pme(4, 1), py = g.pme(5, 1), pz = (g.pme(6, 1) - g.pme(6, 2)) / (2 * gam);
    EXPECT_NEAR(g.pme(4, 2), -px, 1e-15);
    const double gr = std::sqrt(px * px + py * py + pz * pz) / 0.045784275643353696;
    EXPECT_LE(gr, 10.0);
    below1 += gr < 1;
    below3 += gr < 3;
  }
  const double all = relative_momentum_integral(10);
  EXPECT_NEAR(double(below1) / n, relative_momentum_integral(1) / all, 0.012);
  EXPECT_NEAR(double(below3) / n, relative_momentum_integral(3) / all, 0.012);
}

TEST_F(Cascan, GivesUpAfter10000TransparentAttempts) {
  event(kProton, 200, 6, 12);
  agtmod.bscale = 100;  // every impact point far outside the target
  int nf = 0, nmem = 0, iret = -1, ierr = 0;
  cascan(nf, 0.2, 1.3, nmem, iret, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(nf, 10000);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nmem, 1);
  EXPECT_EQ(resnuc.A(2), 12);
  // A fair impact range has the proton excite the target.
  agtmod.bscale = 1;
  cascan(nf, 0.2, 1.3, nmem, iret, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(resnuc.U(2), 1e-7);
}

// The projectile and the residues of a carbon-on-carbon cascade: angular
// momenta in units of hbar, the projectile residue with its motion.
TEST_F(Cascan, AProjectileResidueKeepsItsMotion) {
  event(kHeavyIon, 290, 6, 12, 12, 6);
  int nf = 0, nmem = 0, iret = -1, ierr = -1;
  double pz = 0;
  int n = 0;
  for (int e = 0; e < 50; ++e) {
    cascan(nf, 0.2, 1.3, nmem, iret, ierr);
    ASSERT_EQ(ierr, 0);
    if (resnuc.A(1) < 6) continue;
    pz += resnuc.P(3, 1) / resnuc.A(1);
    ++n;
  }
  ASSERT_GT(n, 10);
  // About the beam's momentum per nucleon, 0.79 GeV/c.
  EXPECT_NEAR(pz / n, std::sqrt(0.29 * (0.29 + 1.88)), 0.05);
}

}  // namespace
