// The response helpers of the legacy detectors: alanine, the PET nuclides
// and the turn of a direction from the flight frame into the laboratory.
#include <gtest/gtest.h>

#include <cmath>

#include "control/particle_codes.h"
#include "control/projectile.h"
#include "detect/legacy_direction.h"
#include "detect/legacy_response.h"
#include "legacy_steps.h"
#include "support/kvtest.h"

using namespace kv;

namespace {

// 10 to the polynomial of one row, evaluated here from the listed
// coefficients.
double row(int z, double x) {
  const float c[6][7] = {
      {-0.11157f, 0.20489f, -0.17707f, 0.10375f, -0.041892f, 0.0099014f, -0.0009912f},
      {-0.3078f, 0.34219f, -0.13186f, 0.098529f, -0.1059f, 0.045992f, -0.0065743f},
      {-0.41578f, 0.3092f, -0.074314f, 0.14397f, -0.1506f, 0.055563f, -0.0069034f},
      {-0.45724f, 0.28374f, -0.15943f, 0.23361f, -0.13681f, 0.028907f, -0.0016492f},
      {-0.48919f, 0.27817f, -0.21775f, 0.27529f, -0.12609f, 0.017352f, 0.00025007f},
      {-0.51196f, 0.28205f, -0.25975f, 0.295f, -0.12248f, 0.015699f, 0.00019709f}};
  double s = 0;
  for (int i = 0; i < 7; ++i) s += c[z - 1][i] * std::pow(x, i);
  return std::pow(10.0, s);
}

TEST(LegacyResponse, AlanineByChargeAndEnergy) {
  realanine_reset();
  // The notice comes with the first call only.
  const auto first = kvtest::capture_stdout([] { realanine(10, kProton); });
  EXPECT_NE(first.out.find("Hansen & Olsen"), std::string::npos) << first.out;
  EXPECT_EQ(kvtest::capture_stdout([] { realanine(10, kProton); }).out, "");

  ZPROJ = 1;
  struct Case {
    double e;
    int jpart;
    float zproj;
    double want;
  };
  const double edge = std::pow(10.0, -1.03);
  const Case cases[] = {
      {edge, kProton, 1, 0.3},           {0.01, kProton, 1, 0.3},     {1000, kProton, 1, 1},
      {5000, kAlpha, 1, 1},               {10, kNeutron, 1, 1},        {10, kGamma, 1, 1},
      {0, kProton, 1, 1},                 {10, kHeavyIon, 8, 1},       {10, kHeavyIon, 0, 0},
      {10, kProton, 1, row(1, 1)},        {10, kTriton, 1, row(1, 1)}, {3, kHelium3, 1, row(2, std::log10(3.0))},
      {10, kHeavyIon, 6, row(6, 1)},      {0.5, kHeavyIon, 6.9f, row(6, std::log10(0.5))},
      {0.01, kHeavyIon, 8, 0.3},
  };
  for (const Case& c : cases) {
    ZPROJ = c.zproj;
    EXPECT_NEAR(realanine(c.e, c.jpart), c.want, 1e-6 * c.want) << c.e << " " << c.jpart << " " << c.zproj;
  }
  // A proton of 10 MeV: 10^(sum of the row-1 coefficients).
  EXPECT_NEAR(realanine(10, kProton), 0.9706, 1e-4);
  ZPROJ = 1;
}

TEST(LegacyResponse, PetNuclides) {
  EXPECT_EQ(petiso(11, 6), 1);
  EXPECT_EQ(petiso(12, 6), 0);
  EXPECT_EQ(petiso(8, 5), 1);
  EXPECT_EQ(petiso(39, 20), 1);
  EXPECT_EQ(petiso(40, 20), 0);
  EXPECT_EQ(petiso(15, 8), 1);
  EXPECT_EQ(petiso(6, 11), 0);  // A and Z the other way round
  int n = 0;
  for (int z = 1; z <= 30; ++z)
    for (int a = 1; a <= 60; ++a) n += petiso(a, z);
  EXPECT_EQ(n, 47);
}

TEST(LegacyResponse, DirectionFromTheFlightFrame) {
  legacytest::use_env();
  const double s = std::sqrt(0.5);
  legacytest::env.flight[0] = s;
  legacytest::env.flight[2] = s;
  double x, y, z;
  // Along the frame's third axis, or no vector at all: the flight direction.
  for (const double w : {5.0, 0.0}) {
    muldi3(0, 0, w, x, y, z);
    EXPECT_NEAR(x, s, 1e-15);
    EXPECT_NEAR(y, 0, 1e-15);
    EXPECT_NEAR(z, s, 1e-15);
  }
  // Perpendicular to the flight, a unit vector perpendicular to it.
  muldi3(3, 0, 0, x, y, z);
  EXPECT_NEAR(x * s + z * s, 0, 1e-15);
  EXPECT_NEAR(x * x + y * y + z * z, 1, 1e-15);
  // Flight along z: the vector itself, normalised.
  legacytest::env.flight[0] = 0;
  legacytest::env.flight[2] = 1;
  muldi3(1, 2, 2, x, y, z);
  EXPECT_NEAR(x, 1.0 / 3, 1e-15);
  EXPECT_NEAR(y, 2.0 / 3, 1e-15);
  EXPECT_NEAR(z, 2.0 / 3, 1e-15);
  score_env = score_env_default();
}

}  // namespace
