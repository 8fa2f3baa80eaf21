// The scoring hooks fill the scored records from tracking and transport.
#include <gtest/gtest.h>

#include <cmath>

#include "detect/legacy_score.h"
#include "score_fixture.h"
#include "transport/partree.h"

using namespace kv;

namespace {

// Holds what the fake environment callbacks hand out. The lambdas below capture nothing, so they
// reach this data through the one file-level object, and a test changes it to steer the next hook
// call.
struct Fake {
  double pos[3] = {1, 2, 3};
  double dir[3] = {0, 0, 1};
  double flight[3] = {0, 0, 1};
  int zone = 4;
  int rho_queries = 0;
  int nprim = 17;
};
Fake fake;

void use_fakes() {
  fake = Fake{};
  score_env.track = [](double p[3], double d[3], int& z) {
    for (int i = 0; i < 3; ++i) {
      p[i] = fake.pos[i];
      d[i] = fake.dir[i];
    }
    z = fake.zone;
  };
  score_env.rhocurpos = [] {
    ++fake.rho_queries;
    return 1.25f;
  };
  score_env.rhoxyz = [](double, double, double, int) {
    ++fake.rho_queries;
    return 0.5f;
  };
  // Zone 9 is the only one in medium 1000, where the hooks must set density 0 without a query;
  // other zones give medium 3.
  score_env.zmed = [](int zone) { return zone == 9 ? 1000 : 3; };
  score_env.flight_dir = [](double d[3]) {
    for (int i = 0; i < 3; ++i) d[i] = fake.flight[i];
  };
  score_env.nprim = [] { return fake.nprim; };
}

class Hooks : public testing::Test {
  void SetUp() override {
    scoretest::reset();
    use_fakes();
    // Cleared so that the legacy values checked in the last test can only come from that test's
    // own calls.
    lgstep = LgStep{};
    APROJ = 1;
    ZPROJ = 1;
    iwp(5) = 3;
  }
};

TEST_F(Hooks, PrepFillsRunStartAndParticle) {
  // Fractional inputs show rounding to the nearest integer: 11.6 gives A = 12 and 5.5 gives Z = 6,
  // where truncation would give 11 and 5.
  APROJ = 11.6f;
  ZPROJ = 5.5f;
  kv_score_prep(2, 9, 9, 9, 25);  // the coordinates are not read
  EXPECT_EQ(scr_step.x0, 1);
  EXPECT_EQ(scr_step.z1, 3);
  EXPECT_EQ(scr_zs, 3);
  EXPECT_EQ(scr_step.w, 1);
  EXPECT_DOUBLE_EQ(scr_step.rho, 1.25);
  EXPECT_EQ(scr_step.medium, 2);
  EXPECT_EQ(scr_step.zone, 4);
  EXPECT_EQ(scr_step.csys, 1);
  EXPECT_EQ(scr_particle.A, 12);
  EXPECT_EQ(scr_particle.Z, 6);
  EXPECT_EQ(scr_particle.id, 1);
  EXPECT_EQ(scr_particle.gen, 3);
  EXPECT_EQ(scr_particle.nprim, 17);
  EXPECT_EQ(scr_particle.jpart, 25);
  EXPECT_NEAR(scr_particle.amu, 12.0, 1e-6);
  // no density query in medium 1000
  fake.rho_queries = 0;
  kv_score_prep(1000, 0, 0, 0, 2);
  EXPECT_EQ(scr_step.rho, 0.0);
  EXPECT_EQ(fake.rho_queries, 0);
}

TEST_F(Hooks, ChargedStepsChainAndTurnWithTheFlight) {
  // The tracking direction stays (0, 0, 1), so an end point that moves along x proves that the
  // step was turned by the flight direction.
  fake.flight[0] = 1;  // flying along +x
  fake.flight[2] = 0;
  kv_score_prep(1, 0, 0, 0, 2);
  kv_score_step(1, 0.5, 100, 1.0, 1.0, 0, 0, 1.0);
  EXPECT_DOUBLE_EQ(scr_step.E0, 100);
  EXPECT_DOUBLE_EQ(scr_step.dE, 0.5);
  EXPECT_DOUBLE_EQ(scr_step.E1, 99.5);
  EXPECT_NEAR(scr_step.u, 1, 1e-12);
  EXPECT_NEAR(scr_step.x1, 2, 1e-12);  // run start 1 + 1 along x
  EXPECT_NEAR(scr_step.z1, 3, 1e-12);
  kv_score_step(1, 0.5, 99.5, 1.0, 2.0, 0, 0, 2.0);
  EXPECT_NEAR(scr_step.x0, 2, 1e-12);  // starts where the previous ended
  EXPECT_NEAR(scr_step.x1, 3, 1e-12);
}

TEST_F(Hooks, NeutralStepsStartAtTheRunStart) {
  // The end point is the run start plus r times this unit vector: r = 2 gives x1 = 1 + 1.2 = 2.2
  // and z1 = 3 + 1.6 = 4.6, while x0 and z0 stay at the start.
  fake.dir[0] = 0.6;
  fake.dir[2] = 0.8;
  kv_score_prep(1, 0, 0, 0, 1);
  ASSERT_EQ(scr_particle.Z, 0);
  for (double r : {1.0, 2.0}) {
    kv_score_step(1, 0, 10, r, r, 0, 0, r);
    EXPECT_EQ(scr_step.x0, 1);
    EXPECT_EQ(scr_step.z0, 3);
    EXPECT_NEAR(scr_step.x1, 1 + 0.6 * r, 1e-12);
    EXPECT_NEAR(scr_step.z1, 3 + 0.8 * r, 1e-12);
  }
}

TEST_F(Hooks, PointRecordAndLegacyRouting) {
  kv_score_point(1, 2, 3, 7.5, 24, 5);
  EXPECT_EQ(scr_point.E, 7.5);
  EXPECT_EQ(scr_point.medium, 3);
  EXPECT_DOUBLE_EQ(scr_point.rho, 0.5);
  EXPECT_EQ(scr_point.w, 1);
  EXPECT_EQ(scr_particle.A, 4);
  fake.rho_queries = 0;
  kv_score_point(1, 2, 3, 7.5, 24, 9);  // medium 1000: density 0, not asked
  EXPECT_EQ(scr_point.rho, 0.0);
  EXPECT_EQ(fake.rho_queries, 0);

  // From here the hooks feed the legacy scorer, so scr_step must keep the values copied just
  // below.
  runopts.legacydet = 1;
  const ScrStep before = scr_step;
  kv_score_prep(2, 4, 5, 6, 2);
  kv_score_step(1, 2, 3, 4, 5, 6, 7, 8);
  fake.rho_queries = 0;
  kv_score_point(1, 1, 1, 2, 2, 5);
  EXPECT_EQ(fake.rho_queries, 1);  // the point hook still asks first
  EXPECT_EQ(scr_step.x0, before.x0);
  EXPECT_EQ(scr_step.E0, before.E0);
  // The legacy scorer took the run and the step: from (4, 5, 6) along
  // (6, 7, 8) in the frame of the flight direction, here the z axis.
  EXPECT_EQ(lgstep.med, 2);
  EXPECT_EQ(lgstep.jpart, 2);
  EXPECT_EQ(lgstep.xb, 4);
  // The length of (6, 7, 8). The hook gets a vector that is not of unit length, so the path of 5
  // is laid along the normalised vector.
  const double n = std::sqrt(149.0);
  EXPECT_NEAR(lgstep.xe, 4 + 5 * 6 / n, 1e-12);
  EXPECT_NEAR(lgstep.ze, 6 + 5 * 8 / n, 1e-12);
}

}  // namespace
