#include "elscathi/elscat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/isotopes.h"
#include "control/log.h"
#include "random/ranshi.h"
#include "support/draws.h"
#include "support/kvtest.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {
namespace {

struct Elscat : ::testing::Test {
  void SetUp() override {
    init_ran(88824798);
    initis();
    IXINIT = 88824798;
    NUMTRE = 4;
  }
};

// The projectile of agtinp: type, energy (per nucleon for ions), target
// element row and direction (cos theta, phi).
void projectile(int jpart, float t, int element, float ct = 0.6f, float phi = 0.9f) {
  agtinp = AgtInp{};
  agtinp.ct = ct;
  agtinp.sf = std::sin(phi);
  agtinp.cf = std::cos(phi);
  agtinp.energy = t;
  agtinp.weight = 1.f;
  agtinp.jpart = jpart;
  agtinp.element = element;
  agtinp.kstate = 1;
}

struct Vec {
  double x, y, z;
};

Vec along(double p, float ct, float sf, float cf) {
  const double st = std::sqrt(std::max(0.0, 1.0 - double(ct) * ct));
  return {p * st * cf, p * st * sf, p * ct};
}

// Mass (MeV) and whole kinetic energy (MeV) of the projectile as scattering
// takes them.
void projectile_mass(int jpart, double& m, double& t) {
  const double e = agtinp.energy;
  switch (jpart) {
    case 3: case 4: m = 140; t = e; break;
    case 8: case 9: case 10: case 11: m = 495; t = e; break;
    case 15: case 16: m = 105; t = e; break;
    case 21: m = 1880; t = 2 * e; break;
    case 22: case 23: m = 2820; t = 3 * e; break;
    case 24: m = 3760; t = 4 * e; break;
    case 25: m = 940.0 * APROJ; t = APROJ * e; break;
    default: m = 940; t = e; break;
  }
}

// Checks energy and momentum between the incoming projectile, the scattered
// one and the recoil; returns the scattering angle.
double check_balance(const std::string& what) {
  const AgtInp& g = agtinp;
  double m, t;
  projectile_mass(g.jpart, m, t);
  const double p = std::sqrt(t * (t + 2 * m));
  const Vec in = along(p, g.ct, g.sf, g.cf);
  const double mt = 940.0 * snu(1, 2);
  const Vec q{snu(5, 2), snu(6, 2), snu(7, 2)};
  const double tr = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + mt * mt) - mt;
  Vec out;
  double t1;
  if (g.jpart == 25) {
    out = {snu(5, 3), snu(6, 3), snu(7, 3)};
    t1 = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z + m * m) - m;
    EXPECT_EQ(spt(5, 1), 0.f) << what;
  } else {
    t1 = spt(4, 1);
    out = along(std::sqrt(std::max(0.0, t1 * (t1 + 2 * m))), spt(1, 1), spt(2, 1), spt(3, 1));
    EXPECT_EQ(spt(5, 1), static_cast<float>(g.jpart)) << what;
    EXPECT_EQ(spt(6, 1), 1.f) << what;
  }
  // Directions pass through single precision (a recoil close to the axis
  // loses most digits of its sine).
  const double tol = 1e-3 * p + 1e-4 * t + 1e-3;
  EXPECT_NEAR(t1 + tr, t, tol) << what;
  EXPECT_NEAR(out.x + q.x, in.x, tol) << what;
  EXPECT_NEAR(out.y + q.y, in.y, tol) << what;
  EXPECT_NEAR(out.z + q.z, in.z, tol) << what;
  const double pout = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
  if (pout == 0) return 0;
  return std::acos(std::clamp((out.x * in.x + out.y * in.y + out.z * in.z) / (pout * p), -1.0, 1.0));
}

TEST_F(Elscat, EnergyAndMomentumBalance) {
  struct Case {
    int jpart;
    float t;  // MeV, per nucleon for ions
    int element;
    float aproj, zproj;
  };
  const Case cases[] = {
      {2, 100, 6, 0, 0},    {1, 20, 8, 0, 0},    {7, 500, 82, 0, 0},  {4, 200, 8, 0, 0},
      {8, 300, 26, 0, 0},   {15, 50, 13, 0, 0},  {21, 50, 6, 0, 0},   {24, 25, 26, 0, 0},
      {2, 1, 82, 0, 0},     {25, 200, 1, 12, 6}, {25, 100, 6, 12, 6}, {25, 0.05f, 3, 12, 6},
      {23, 0.1f, 6, 0, 0},
  };
  for (const Case& c : cases) {
    APROJ = c.aproj;
    ZPROJ = c.zproj;
    int backward = 0;
    for (int k = 0; k < 3000; ++k) {
      projectile(c.jpart, c.t, c.element);
      elscat();
      const std::string what = std::to_string(c.jpart) + " on row " + std::to_string(c.element);
      const double theta = check_balance(what);
      if (theta > M_PI / 2) ++backward;
      ASSERT_FALSE(HasFailure()) << what << " draw " << k;
      // Target and recoil rows hold the struck nucleus.
      for (int j : {1, 2}) {
        EXPECT_EQ(snu(2, j), static_cast<float>(c.element));  // rows 1-100 are Z
        EXPECT_EQ(snu(4, j), 1.f);
      }
      if (c.jpart == 25) {
        EXPECT_EQ(snu(1, 3), c.aproj);
        EXPECT_EQ(snu(2, 3), c.zproj);
        // A heavier projectile stays within asin(M/m).
        const double ratio = 940.0 * snu(1, 1) / (940.0 * c.aproj);
        if (ratio < 1) { ASSERT_LE(theta, std::asin(ratio) + 2e-3) << what; }
      }
    }
    // Slow light projectiles on lead do scatter backwards.
    if (c.jpart == 2 && c.element == 82) { EXPECT_GT(backward, 0); }
  }
}

TEST_F(Elscat, MeanSquareAngleOfADiffractionPeak) {
  // 100 MeV protons on carbon: p = 0.4450 GeV/c and <theta^2> =
  // 3 / (7.098 p A^(1/3))^2 (carbon is 98.9 % A = 12).
  const double p = std::sqrt((0.1 + 2 * 0.94) * 0.1);
  EXPECT_NEAR(p, 0.4450, 1e-4);
  const double expected = 3 / std::pow(7.098 * p * std::cbrt(12.0), 2);
  const int n = 100000;
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    projectile(2, 100.f, 6, 1.f, 0.f);
    elscat();
    const double theta = std::acos(std::clamp(double(spt(1, 1)), -1.0, 1.0));
    sum += theta * theta;
  }
  EXPECT_NEAR(sum / n / expected, 1.0, 0.015);
}

TEST_F(Elscat, ForwardDrawGivesNoRecoil) {
  projectile(2, 100.f, 6);
  kvtest::next_draws({0.5f, 1.0f});  // isotope, then the angle
  elscat();
  EXPECT_NEAR(spt(4, 1), 100.f, 1e-3);
  EXPECT_NEAR(spt(1, 1), agtinp.ct, 1e-6);
  EXPECT_EQ(snu(1, 2), 12.f);
  EXPECT_EQ(snu(2, 2), 6.f);
  EXPECT_NEAR(std::hypot(snu(5, 2), snu(6, 2), snu(7, 2)), 0.0, 0.05);
  for (int j = 1; j <= 2; ++j) EXPECT_EQ(snu(3, j), 0.f);
  for (int w = 5; w <= 7; ++w) EXPECT_EQ(snu(w, 1), 0.f);
  EXPECT_EQ(snu(4, 3), 0.f);
  EXPECT_EQ(spt(5, 2), 0.f);
}

TEST_F(Elscat, InvalidTypeEndsTheRun) {
  kv_log_open(kvtest::temp_dir("elscat").c_str(), 0, -1);
  for (int jpart : {5, 12, 13, 17, 0}) {
    projectile(jpart, 10.f, 6);
    EXPECT_EXIT_STATUS(elscat(), 70);
  }
  const std::string log = kvtest::read_file(kv_log_name());
  EXPECT_NE(log.find(" ELSCAT DIAGNOSTIC: INVALID JPART=   5, IXINIT=    88824798, NUMTRE=     4\n"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace kv
