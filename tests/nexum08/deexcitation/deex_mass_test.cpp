#include "nexum08/deexcitation/deex_mass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "support/kvtest.h"

namespace kv {
namespace {

struct Mass {
  float dm = -999, dw = -999, bf = -999;
};
Mass mass(float A, float Z) {
  Mass m;
  delam(A, Z, m.dm, m.dw, m.bf);
  return m;
}

TEST(Delam, LightNuclei) {
  struct Case {
    float A, Z, dm, dw;
  };
  // dw of a tabulated nucleus is its table value less the liquid drop.
  const Case cases[] = {
      {12, 6, 0.f, 0.f - dmld(12, 6)},          {1, 0, 8.071f, 0.f},
      {1, 1, 7.289f, 0.f},                      {2, 2, 14.578f, 0.f},
      {4, 2, 2.425f, 2.425f - dmld(4, 2)},      {16, 8, -4.737f, -4.737f - dmld(16, 8)},
      {3, 0, 3 * 8.071f, 0.f},                  {20, 10, -7.041f, -7.041f - dmld(20, 10)},
      // Outside the table: liquid drop plus S(Z) + S(N) (S(20) + S(20)).
      {40, 20, dmld(40, 20) + (8.41f + -12.38f), 8.41f + -12.38f},
  };
  for (const Case& c : cases) {
    const Mass m = mass(c.A, c.Z);
    EXPECT_FLOAT_EQ(m.dm, c.dm) << c.A << "," << c.Z;
    EXPECT_FLOAT_EQ(m.dw, c.dw) << c.A << "," << c.Z;
    EXPECT_EQ(m.bf, 1001.f) << c.A << "," << c.Z;
  }
}

TEST(Delam, ShellEffectsFadeOutBetween55And65) {
  // Ni-60: halfway between the value with S(28) + S(32) and the liquid drop.
  const float s = 0.82f + -7.13f;
  const Mass m = mass(60, 28);
  EXPECT_FLOAT_EQ(m.dw, s);
  EXPECT_FLOAT_EQ(m.dm, 0.5f * (dmld(60, 28) + s) + 0.5f * dmld(60, 28));
  EXPECT_FLOAT_EQ(mass(55, 25).dm, dmld(55, 25) + (5.88f + -8.89f));
  // From A = 65 on the mass excess is the plain liquid drop.
  for (auto [A, Z] : {std::pair{65.f, 30.f}, {120.f, 50.f}, {208.f, 82.f}, {238.f, 92.f}, {300.f, 100.f}})
    EXPECT_EQ(mass(A, Z).dm, dmld(A, Z)) << A << "," << Z;
}

TEST(Delam, FissionBarriers) {
  const Mass pb = mass(208, 82), u = mass(238, 92);
  EXPECT_GT(pb.bf, 20.f);
  EXPECT_LT(pb.bf, 30.f);
  EXPECT_LT(pb.dw, -8.f);  // doubly magic: strongly bound
  EXPECT_GT(u.bf, 4.f);
  EXPECT_LT(u.bf, 8.f);
  // No nucleon above 240: the Z^2/A formula.
  EXPECT_EQ(mass(400, 150).bf, barie1(400, 150));
  // A neutron-only nucleus gets no barrier and no shell term.
  const Mass n = mass(70, 0);
  EXPECT_EQ(n.bf, 0.f);
  EXPECT_FLOAT_EQ(n.dw, -11.f / std::sqrt(70.f));
  float dm = -1, bf = -1;
  int fail = 0;
  lymasm(0, 70, dm, bf, fail);
  EXPECT_EQ(fail, 1);
  EXPECT_EQ(dm, 0.f);
  EXPECT_EQ(bf, 0.f);
}

TEST(Delam, BarrierFormulaNeverNegative) {
  for (float A = 100; A <= 500; A += 7)
    for (float Z = 30; Z <= 0.6f * A; Z += 3) EXPECT_GE(barie1(A, Z), 0.f) << A << "," << Z;
  EXPECT_EQ(barie1(300, 120), 0.f);  // Z^2/A = 48
}

TEST(Delam, BarrierFactorTable) {
  // Exactly the table at its points, 0 beyond it.
  const std::pair<int, float> points[] = {{0, 0.259f},    {1, 0.2552f},   {10, 0.203f},  {20, 0.13284f},
                                          {25, 0.09535f}, {40, 0.00591f}, {49, 0.00001f}, {50, 0.f}};
  for (auto [k, y] : points) {
    const float x = static_cast<float>(k) / 50.f;
    ASSERT_EQ(50.f * x, static_cast<float>(k));
    EXPECT_EQ(xi(x), y) << k;
  }
  // Between the points: within the neighbours.
  EXPECT_LT(xi(0.01f), 0.259f);
  EXPECT_GT(xi(0.01f), 0.2552f);
  EXPECT_LT(xi(0.61f), 0.05695f);
  EXPECT_GT(xi(0.61f), 0.04937f);
  EXPECT_EQ(xi(1.02f), 0.f);
  EXPECT_EQ(xi(1.5f), 0.f);
}

TEST(Delam, NegativeNeutronNumberIsReported) {
  Mass m;
  const auto out = kvtest::capture_stdout([&] { delam(2, 3, m.dm, m.dw, m.bf); });
  EXPECT_EQ(out.out, "  ERROR IN DELAM: IZ=    3 IN=   -1\n");
  EXPECT_EQ(m.dm, -999.f);
  EXPECT_EQ(m.dw, -999.f);
  EXPECT_EQ(m.bf, -999.f);
}

TEST(Delam, NucleonNumberBeyondTheLastMagicNumberStops) {
  float dm, bf;
  int fail;
  const auto out = kvtest::capture_stdout([&] { lymasm(100, 400, dm, bf, fail); });
  EXPECT_EQ(out.status, 70);
  EXPECT_EQ(out.out, "1FAILURE IN LYMASS - Y(1) EXCEEDS LAST MAGIC NO.\n");
}

}  // namespace
}  // namespace kv
