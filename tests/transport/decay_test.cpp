/*
 * Checks the decay of a particle through decay1, and the two- and three-body kinematics under it.
 * Each test writes an end line into the tree, calls decay1 and reads the products back from the
 * rows of spt. The channel text, the momentum vectors and the mass table are the common means of
 * judging them. Where a test depends on one particular draw, that draw is forced just before the
 * call; the others run on the seeded generator.
 */
#include "transport/decay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/messages.h"
#include "random/ranshi.h"
#include "support/draws.h"
#include "support/kvtest.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {
namespace {

void next_draw(float u) { kvtest::next_draws({u}); }

// Decay-kinematics mass of a product type (MeV).
float mass(int jpart) {
  switch (jpart) {
    case 3: case 4: case 5: return 140.f;
    case 15: case 16: return 105.f;
    case 13: case 14: return 0.511f;
    // Types 12 and 17 to 20, which occur in the channels below, count as massless.
    default: return 0.f;
  }
}

// The end line of a particle of type jpart, kinetic energy t (KSTATE 5
// in flight, 6 at rest), direction cos theta ct and azimuth phi.
void end_line(int jpart, int kstate, float t, float ct = 1.f, float phi = 0.f, int k0l = 0, int k0s = 0) {
  treectl.LINE2 = 3;
  tree(4, 4) = ct;
  tree(5, 4) = std::sin(phi);
  tree(6, 4) = std::cos(phi);
  tree(7, 4) = t;
  tree(10, 4) = static_cast<float>(k0l);
  tree(11, 4) = static_cast<float>(k0s);
  itree(1, 4) = jpart;
  itree(7, 4) = kstate;
}

// Momentum vector of spt row i (MeV/c).
std::vector<double> momentum(int i) {
  const double t = spt(4, i), m = mass(static_cast<int>(spt(5, i)));
  // From kinetic energy, p = sqrt(t(t + 2m)). The clamps here and on the sine keep a slightly
  // negative rounding error from turning into a NaN.
  const double p = std::sqrt(std::max(t * (t + 2 * m), 0.0));
  const double st = std::sqrt(std::max(1.0 - spt(1, i) * spt(1, i), 0.0));
  return {p * st * spt(3, i), p * st * spt(2, i), p * spt(1, i)};
}

// The products of spt as a text of types, for counting channels.
std::string channel() {
  std::string s;
  // The text keeps the order of the rows, so "4 5 " and "5 4 " are different channels. It ends at
  // the first row whose type is below 1, which relies on decay1 leaving no products of an earlier
  // decay behind.
  for (int i = 1; i <= 400 && spt(5, i) >= 1; ++i) s += std::to_string(static_cast<int>(spt(5, i))) + " ";
  return s;
}

// The seed and history number are fixed because the diagnostics test compares messages that print
// both.
struct Decay : ::testing::Test {
  void SetUp() override {
    init_ran(88824798);
    clear();
    establ();
    IXINIT = 88824798;
    NUMTRE = 3;
  }
};

TEST_F(Decay, AtRestEnergies) {
  end_line(5, 6, 50.f);  // the energy of a decay at rest is not used
  decay1();
  EXPECT_EQ(channel(), "12 12 ");
  // Two massless products share the parent's 140 MeV equally and leave back to back.
  EXPECT_FLOAT_EQ(spt(4, 1), 70.f);
  EXPECT_FLOAT_EQ(spt(4, 2), 70.f);
  EXPECT_FLOAT_EQ(spt(1, 1), -spt(1, 2));
  EXPECT_FLOAT_EQ(spt(2, 1), -spt(2, 2));
  EXPECT_FLOAT_EQ(spt(3, 1), -spt(3, 2));
  EXPECT_EQ(spt(6, 1), 1.f);

  end_line(4, 6, 0.f);
  decay1();
  EXPECT_EQ(channel(), "16 19 ");
  // With masses 140 and 105 and a massless partner, the heavier product gets (140 - 105)^2 / (2 *
  // 140) = 4.375 MeV and the partner the rest of the 35 MeV, 30.625.
  EXPECT_NEAR(spt(4, 1), 4.375f, 1e-4);
  EXPECT_NEAR(spt(4, 2), 30.625f, 1e-4);
  for (int i = 3; i <= 400; ++i)
    for (int w = 1; w <= 6; ++w) ASSERT_EQ(spt(w, i), 0.f);
  for (int j = 1; j <= 51; ++j)
    for (int w = 1; w <= 10; ++w) ASSERT_EQ(snu(w, j), 0.f);
}

TEST_F(Decay, ChannelBoundIsInclusive) {
  end_line(9, 6, 0.f);
  // The first channel of type 9 has fraction 0.635, and a draw equal to that bound still selects
  // it; 0.6351 falls into the next one. The draw is forced at the generator's current position, so
  // nothing may draw between this call and decay1.
  next_draw(0.635f);
  decay1();
  EXPECT_EQ(channel(), "16 19 ");
  end_line(9, 6, 0.f);
  next_draw(0.6351f);
  decay1();
  EXPECT_EQ(channel(), "4 5 ");
}

TEST_F(Decay, BranchingFractions) {
  struct Case {
    int jpart, k0l, k0s;
    std::map<std::string, double> fractions;
  };
  const std::vector<Case> cases = {
      {8, 0, 0, {{"15 20 ", 0.635}, {"3 5 ", 0.212}, {"3 3 4 ", 0.056}, {"3 5 5 ", 0.017},
                 {"15 20 5 ", 0.032}, {"13 18 5 ", 0.048}}},
      {9, 0, 0, {{"16 19 ", 0.635}, {"4 5 ", 0.212}, {"4 4 3 ", 0.056}, {"4 5 5 ", 0.017},
                 {"16 19 5 ", 0.032}, {"14 17 5 ", 0.048}}},
      {10, 1, 0, {{"5 5 5 ", 0.22}, {"4 3 5 ", 0.124}, {"4 15 20 ", 0.135}, {"3 16 19 ", 0.135},
                  {"4 13 18 ", 0.193}, {"3 14 17 ", 0.193}}},
      {11, 0, 1, {{"4 3 ", 0.69}, {"5 5 ", 0.31}}},
      {3, 0, 0, {{"15 20 ", 1}}},
      {15, 0, 0, {{"13 18 19 ", 1}}},
      {16, 0, 0, {{"14 17 20 ", 1}}},
  };
  // The spread of a measured fraction is at most sqrt(0.25 / 1e6) = 0.0005, so the tolerance of
  // 0.0025 below is five times that.
  const int n = 1000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jpart);
    std::map<std::string, int> seen;
    for (int k = 0; k < n; ++k) {
      end_line(c.jpart, 6, 0.f, 1.f, 0.f, c.k0l, c.k0s);
      decay1();
      ++seen[channel()];
    }
    // Catches channels that are not in the table. It has to come before the loop, since seen[ch]
    // inserts a missing channel and would change the size.
    EXPECT_EQ(seen.size(), c.fractions.size());
    for (const auto& [ch, f] : c.fractions) EXPECT_NEAR(seen[ch] / double(n), f, 2.5e-3) << ch;
  }
}

// Energy and momentum balance of every channel, in flight and at rest.
TEST_F(Decay, KinematicsConserveEnergyAndMomentum) {
  struct Case {
    int jpart, k0l, k0s;
    float m;
  };
  const Case parents[] = {{3, 0, 0, 140},  {4, 0, 0, 140},  {5, 0, 0, 140}, {8, 0, 0, 495}, {9, 0, 0, 495},
                          {10, 1, 0, 495}, {10, 0, 1, 495}, {15, 0, 0, 105}, {16, 0, 0, 105}};
  for (const Case& c : parents) {
    for (float t : {0.f, 30.f, 800.f}) {
      for (int k = 0; k < 2000; ++k) {
        const float ct = 0.3f, phi = 1.1f;
        const int kstate = t > 0 ? 5 : 6;
        end_line(c.jpart, kstate, t, ct, phi, c.k0l, c.k0s);
        decay1();
        const double p0 = std::sqrt(t * (t + 2.0 * c.m)), st = std::sqrt(1 - ct * ct);
        double e = 0, px = 0, py = 0, pz = 0;
        for (int i = 1; i <= 3 && spt(5, i) >= 1; ++i) {
          ASSERT_GE(spt(4, i), -1e-3) << channel();
          e += spt(4, i) + mass(static_cast<int>(spt(5, i)));
          const auto p = momentum(i);
          px += p[0];
          py += p[1];
          pz += p[2];
        }
        // The tolerance scales with the total energy: 0.94 MeV for a 140 MeV parent at 800 MeV,
        // 0.105 MeV for a 105 MeV parent at rest.
        const double tol = 1e-3 * (c.m + t);  // single-precision kinematics
        ASSERT_NEAR(e, t + c.m, tol) << c.jpart << " " << channel();
        ASSERT_NEAR(px, p0 * st * std::cos(phi), tol) << c.jpart << " " << channel();
        ASSERT_NEAR(py, p0 * st * std::sin(phi), tol) << c.jpart << " " << channel();
        ASSERT_NEAR(pz, p0 * ct, tol) << c.jpart << " " << channel();
      }
    }
  }
}

TEST_F(Decay, ThreeBodyAtThePairThreshold) {
  // A pair-mass draw of 1.0 puts the third product at rest in the parent's
  // frame; the run goes on.
  float t[3], ct[3], sf[3], cf[3];
  next_draw(1.0f);
  decay3(105.f, 0.f, 1.f, 0.f, 1.f, 0.511f, 0.f, 0.f, t[0], ct[0], sf[0], cf[0], t[1], ct[1], sf[1], cf[1], t[2],
         ct[2], sf[2], cf[2]);
  EXPECT_NEAR(t[2], 0.f, 1e-4);
  // The parent is at rest with 105 MeV in all; less the first product's mass of 0.511, the first
  // two share 104.489 MeV.
  EXPECT_NEAR(t[0] + t[1] + 0.511f, 105.f, 1e-3);
}

TEST_F(Decay, Diagnostics) {
  end_line(2, 6, 0.f);
  EXPECT_EXIT_STATUS(decay1(), 70);
  EXPECT_EQ(logmsg.trimmed(), " DECAY1 DIAGNOSTIC: INVALID JPART=   2, IXINIT=    88824798, NUMTRE=     3");
  end_line(4, 4, 0.f);
  EXPECT_EXIT_STATUS(decay1(), 70);
  EXPECT_EQ(logmsg.trimmed(), " DECAY1 DIAGNOSTIC: INVALID KSTATE= 4, IXINIT=    88824798, NUMTRE=     3");
  // A type 10 line needs exactly one of the two flags set; neither and both are rejected alike.
  for (int l : {0, 1}) {
    end_line(10, 5, 10.f, 1.f, 0.f, l, l);
    EXPECT_EXIT_STATUS(decay1(), 70);
    EXPECT_EQ(logmsg.trimmed(), " DECAY1 DIAGNOSTIC: INVALID K0, K0L= " + std::to_string(l) + ", K0S= " +
                                    std::to_string(l) + ", IXINIT=    88824798, NUMTRE=     3");
  }
  float t1, c1, s1, f1, t2, c2, s2, f2, t3, c3, s3, f3;
  // The product masses add up to exactly the parent's mass, 50 + 50 = 100, and equality is already
  // an error. The three-body call below does the same with 50 + 50 + 40 = 140.
  EXPECT_EXIT_STATUS(decay2(100.f, 0.f, 1.f, 0.f, 1.f, 50.f, 50.f, t1, c1, s1, f1, t2, c2, s2, f2), 70);
  EXPECT_EQ(logmsg.trimmed(), "DECAY2");
  EXPECT_EXIT_STATUS(
      decay3(140.f, 0.f, 1.f, 0.f, 1.f, 50.f, 50.f, 40.f, t1, c1, s1, f1, t2, c2, s2, f2, t3, c3, s3, f3), 70);
  EXPECT_EQ(logmsg.trimmed(), "DECAY3");
}

}  // namespace
}  // namespace kv
