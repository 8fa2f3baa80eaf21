// Low-energy neutron collisions on small hand-made data sets: the struck
// nucleus, the reaction, fission, capture with boron-10, inelastic
// reactions, elastic scattering, the energies left at the point and the
// bank overflow. The distributions are checked over 10^5 draws.
#include "loent28/collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/history.h"
#include "ln_fixture.h"
#include "microdhi/eltab.h"
#include "scoring/score_recorder.h"

namespace {

using namespace kv;
using lntest::Row;

constexpr int kN = 100000;

// Four standard deviations of a fraction p estimated from n draws.
double tol4(double p, int n = kN) { return 4 * std::sqrt(p * (1 - p) / n); }

struct Collision : ::testing::Test {
  void SetUp() override {
    lntest::fresh_run();
    lntest::load_sphere(1e4);
  }
  void TearDown() override { score_recorder_stop(); }

  // The data set of one element-table row, in every group, as medium 1.
  static void one_element(int row, const Row& r, const char* rho = "1.0") {
    lntest::no_data();
    lntest::set_row(row, r);
    lntest::load_media(std::string("MEDIUM 1\nSTATE 2\nRHO ") + rho + "\nNUCLID " + std::to_string(row) +
                       " 1\nEND\n");
  }

  // The current neutron at a collision point in zone 1 of medium 1, flying
  // along (0.6, 0, 0.8), with an empty bank.
  static void at_point(float e, float w = 1.f) {
    lntest::current({.x = 1, .y = 2, .z = 3, .ct = 0.8f, .sp = 0, .cp = 1, .e = e, .w = w, .zone = 1});
    LnHist& h = lnhist;
    h.neut(kLnT) = 0.25f;
    h.group = ngroup(e);
    std::copy(h.neut.begin(), h.neut.end(), h.after.begin());
    lnflight.LNSTAT = kLnCollision;
    lnflight.LNMED = 1;
    lnflight.LNZON = 1;
    h.remln.fill(0.f);
    h.nrem = 0;
  }
};

// One element: struck without a draw. Two: by S-TOT x concentration.
TEST_F(Collision, StruckNucleus) {
  one_element(8, {0, 0, 0, 0, 3.76f, 0.0421f});
  at_point(1e-8f);
  const RanSave before = lntest::generator();
  prepln();
  EXPECT_EQ(lntest::generator(), before);
  EXPECT_EQ(lnflight.row, 8);
  EXPECT_EQ(lnflight.set, 8);

  lntest::reference_water();
  lntest::load_media(lntest::kWater);
  at_point(1e-8f);
  const auto& e = medcom.elmix;
  const double wh = e(kElConc, 1, 1) * (0.206 + 25.053), wo = e(kElConc, 2, 1) * 3.76;
  int nh = 0;
  for (int i = 0; i < kN; ++i) {
    prepln();
    ASSERT_TRUE(lnflight.row == 1 || lnflight.row == 8);
    nh += lnflight.row == 1;
  }
  const double p = wh / (wh + wo);
  EXPECT_NEAR(double(nh) / kN, p, tol4(p));
}

// The reaction in proportion to S-FIS, S-CAP, S-IN and S-EL.
TEST_F(Collision, ReactionChoice) {
  one_element(92, {1, 2.5f, 2, 3, 4, 0.1f});
  at_point(5.0f);
  prepln();
  int n[5] = {};
  for (int i = 0; i < kN; ++i) {
    typeln();
    ++n[lnflight.type];
  }
  for (int t = 1; t <= 4; ++t) EXPECT_NEAR(double(n[t]) / kN, 0.1 * t, tol4(0.1 * t)) << t;
}

// nu = 2.5: three neutrons with probability 0.5, else two; the spectrum is
// interpolated between the columns of 2.416 and 2.6 and the neutrons'
// groups follow it. Each is born at the point with an isotropic direction,
// the weight and zone of the neutron and its running time.
TEST_F(Collision, FissionNumberAndSpectrum) {
  one_element(92, {5, 2.5f, 0, 0, 0, 0});
  prepfi(2.5f);
  float prev = 0.f;
  std::vector<double> frac;
  for (int g = -1; g <= 13; ++g) {
    const float f = lnwork.cumfis(g) - prev;
    prev = lnwork.cumfis(g);
    const float a = fisspe(g, 2), b = fisspe(g, 3);
    EXPECT_NEAR(f, a + (b - a) * (2.5 - 2.416) / (2.6 - 2.416), 1e-6) << g;
    EXPECT_GE(f, std::min(a, b) - 1e-7f) << g;
    EXPECT_LE(f, std::max(a, b) + 1e-7f) << g;
    frac.push_back(f);
  }
  for (double& f : frac) f /= lnwork.cumfis(13);
  int three = 0, born = 0;
  std::vector<int> in_group(15, 0);
  double cz = 0, cz2 = 0;
  for (int i = 0; i < kN; ++i) {
    at_point(3.0f, 0.5f);
    ASSERT_EQ(lncoll(), kLnAbsorbed);
    ASSERT_EQ(lnflight.type, kLnFission);
    const int nf = lnhist.nrem;
    ASSERT_TRUE(nf == 2 || nf == 3);
    ASSERT_EQ(lnflight.nfisn, nf);
    three += nf == 3;
    for (int k = 1; k <= nf; ++k) {
      const auto& b = lnhist.remln;
      ASSERT_EQ(b(kLnX, k), 1.f);
      ASSERT_EQ(b(kLnY, k), 2.f);
      ASSERT_EQ(b(kLnZ, k), 3.f);
      ASSERT_EQ(b(kLnW, k), 0.5f);
      ASSERT_EQ(b(kLnZone, k), 1.f);
      ASSERT_EQ(b(kLnT0, k), 0.25f);
      ASSERT_EQ(b(kLnT, k), 0.25f);
      ASSERT_NEAR(b(kLnSp, k) * b(kLnSp, k) + b(kLnCp, k) * b(kLnCp, k), 1.f, 1e-5);
      cz += b(kLnCt, k);
      cz2 += b(kLnCt, k) * b(kLnCt, k);
      const int g = ngroup(b(kLnE, k));
      ASSERT_GE(g, 0);
      ASSERT_LE(g, 13);
      ++in_group[g + 1];
      ++born;
    }
  }
  EXPECT_NEAR(double(three) / kN, 0.5, tol4(0.5));
  EXPECT_NEAR(cz / born, 0.0, 4 * std::sqrt(1.0 / 3 / born));
  EXPECT_NEAR(cz2 / born, 1.0 / 3, 0.005);
  for (int g = 0; g <= 13; ++g) EXPECT_NEAR(double(in_group[g + 1]) / born, frac[g + 1], tol4(frac[g + 1], born)) << g;
  // Every fission left E at the point and was tallied with the weight.
  EXPECT_EQ(score_recorder.npoint, kN);
  EXPECT_NEAR(score_recorder.epoint, 3.0 * kN, 1e-6 * kN);
  EXPECT_FLOAT_EQ(lntally.estim(5, 1), 0.5f * kN);
}

// The fission neutrons of nu = 2.416 have a mean energy of 2.049 MeV: the
// group fractions times the group midpoints.
TEST_F(Collision, FissionMeanEnergy) {
  double exact = 0, sum = 0;
  for (int g = -1; g <= 13; ++g) {
    exact += fisspe(g, 2) * 0.5 * (egr(g + 1) + egr(g + 2));
    sum += fisspe(g, 2);
  }
  exact /= sum;
  EXPECT_NEAR(exact, 2.05, 0.005);
  prepfi(2.416f);
  double mean = 0;
  for (int i = 0; i < kN; ++i) mean += tneut(1);
  mean /= kN;
  EXPECT_NEAR(mean, exact, 4 * 1.68 / std::sqrt(kN));
}

// A thermal neutron keeps its energy in an elastic collision, on hydrogen
// as on oxygen; it leaves 0 at the point and its direction changes.
TEST_F(Collision, ThermalElasticKeepsTheEnergy) {
  for (int row : {1, 8}) {
    one_element(row, {0, 0, 0, 0, 4.0f, 0.3f});
    score_recorder_reset(true);
    for (int i = 0; i < 1000; ++i) {
      at_point(2.0e-7f);
      ASSERT_EQ(lncoll(), kLnScattered);
      ASSERT_EQ(lnhist.neut(kLnE), 2.0e-7f);
      ASSERT_EQ(score_recorder.points(4, i + 1), 0.0);
    }
    EXPECT_NE(lnhist.neut(kLnCt), 0.8f);
    EXPECT_FLOAT_EQ(lntally.estim(13, 1), 0.f);
  }
}

// On hydrogen mu = sqrt(r) is never negative, E'/E = mu^2 is uniform
// (Kolmogorov distance below its 1 % point) and the azimuth is uniform.
TEST_F(Collision, HydrogenScattering) {
  one_element(1, {0, 0, 0, 0, 4.0f, 0.667f});
  at_point(1.0f);
  prepln();
  std::vector<double> ratio(kN);
  double ss = 0, s = 0, c = 0;
  for (int i = 0; i < kN; ++i) {
    float mu, sp, cp, enew;
    elscln(mu, sp, cp, enew);
    ASSERT_GE(mu, 0.f);
    ASSERT_LE(mu, 1.f);
    ASSERT_FLOAT_EQ(enew, mu * mu * 1.0f);
    ASSERT_NEAR(sp * sp + cp * cp, 1.f, 1e-5);
    ratio[i] = enew;
    s += sp;
    c += cp;
    ss += sp * sp;
  }
  std::sort(ratio.begin(), ratio.end());
  double d = 0;
  for (int i = 0; i < kN; ++i) d = std::max({d, std::fabs(ratio[i] - double(i) / kN), std::fabs(ratio[i] - double(i + 1) / kN)});
  EXPECT_LT(d, 1.63 / std::sqrt(kN));
  EXPECT_NEAR(s / kN, 0, 4 * std::sqrt(0.5 / kN));
  EXPECT_NEAR(c / kN, 0, 4 * std::sqrt(0.5 / kN));
  EXPECT_NEAR(ss / kN, 0.5, 0.005);
}

// Other nuclei: the mean of mu is COS-EL for each law (isotropic, linear,
// power), mu stays in [-1, 1], E' follows the laboratory kinematics with the
// atomic weight, and the new direction makes the angle mu with the old.
// Deuterium takes this law, not hydrogen's.
TEST_F(Collision, MeanCosineAndKinematics) {
  struct Case {
    int row;
    float c;
  } cases[] = {{8, 0.0421f}, {8, 0.f}, {8, -0.2f}, {8, 0.5f}, {8, -0.5f}, {6, 0.9f}, {101, 0.3f}};
  for (const Case& k : cases) {
    one_element(k.row, {0, 0, 0, 0, 4.0f, k.c});
    const double a = eltab.atwei(k.row);
    double mean = 0, neg = 0;
    for (int i = 0; i < kN; ++i) {
      at_point(1.0f);
      const float ct0 = lnhist.neut(kLnCt);
      ASSERT_EQ(lncoll(), kLnScattered);
      // The angle between the directions before and after.
      const auto& n = lnhist.neut;
      const double st0 = std::sqrt(1.0 - double(ct0) * ct0), ct = n(kLnCt);
      const double st = std::sqrt(std::max(0.0, 1.0 - ct * ct));
      const double mu = st0 * st * n(kLnCp) + ct0 * ct;  // old direction (st0, 0, ct0)
      ASSERT_GE(mu, -1.0 - 1e-5);
      ASSERT_LE(mu, 1.0 + 1e-5);
      const double q = (mu + std::sqrt(a * a + mu * mu - 1)) / (a + 1);
      ASSERT_NEAR(n(kLnE), q * q, 2e-4) << k.row << " " << mu;
      ASSERT_NEAR(score_recorder.points(4, score_recorder.nptkept), 1.0 - n(kLnE), 1e-6);
      mean += mu;
      neg += mu < 0;
      if (score_recorder.nptkept == ScoreRecorder::kKeep) score_recorder_reset(true);
    }
    EXPECT_NEAR(mean / kN, k.c, 0.0075) << k.row << " " << k.c;
    if (k.row == 101) {
      EXPECT_GT(neg, 0);
    }
  }
}

// (n,2n): two neutrons with probability (SUMMA - S-IN) / S-IN, whose
// energies always add up to less than E; one neutron otherwise. The point
// gets E - E1 (- E2), and the tallies the weight and that loss.
TEST_F(Collision, InelasticReactions) {
  one_element(6, {0, 0, 0, 1.0f, 0, 0});
  // Group 0 (10.5 to 14 MeV): staying in the group, or going 1 to 11
  // groups down; SUMMA 1.5 gives (n,2n) half of the time.
  for (int k = 1; k <= 12; ++k) suv(k, 0, 6) = 0.125f;
  suv(kSumma, 0, 6) = 1.5f;
  int two = 0;
  double loss1 = 0, loss2 = 0;
  for (int i = 0; i < kN; ++i) {
    at_point(13.0f);
    ASSERT_EQ(lncoll(), kLnAbsorbed);
    ASSERT_EQ(lnflight.type, kLnInelastic);
    const int nn = lnhist.nrem;
    ASSERT_EQ(lnflight.nsecn, nn);
    const float e1 = lnhist.remln(kLnE, 1), e2 = lnhist.remln(kLnE, 2);
    ASSERT_LT(e1, 13.0f);
    ASSERT_GT(e1, egr(13));
    const double point = score_recorder.points(4, score_recorder.nptkept);
    if (nn == 2) {
      ++two;
      ASSERT_LT(e1 + e2, 13.0f);
      ASSERT_FLOAT_EQ(point, 13.0f - e1 - e2);
      loss2 += point;
    } else {
      ASSERT_EQ(nn, 1);
      ASSERT_FLOAT_EQ(point, 13.0f - e1);
      loss1 += point;
    }
    if (score_recorder.nptkept == ScoreRecorder::kKeep) score_recorder_reset(true);
  }
  EXPECT_NEAR(double(two) / kN, 0.5, tol4(0.5));
  const auto& t = lntally.estim;
  EXPECT_FLOAT_EQ(t(8, 1), float(kN - two));
  EXPECT_FLOAT_EQ(t(10, 1), float(two));
  EXPECT_NEAR(t(9, 1), loss1, 1e-4 * loss1);
  EXPECT_NEAR(t(11, 1), loss2, 1e-4 * loss2);
}

// Boron-10 in group 26: Q = 2.31 MeV with probability 3596 / 3836.5, else
// 2.792 MeV; (Q + E) x weight is reported and tallied in the zone.
TEST_F(Collision, Boron10Capture) {
  one_element(kB10Row, {0, 0, 3836.0f, 0, 2.1f, 0.067f}, "2.3");
  const float e = 2.5e-8f;
  int excited = 0;
  for (int i = 0; i < kN; ++i) {
    at_point(e, i % 2 == 0 ? 1.f : 0.5f);
    lnflight.type = 0;
    while (lnflight.type != kLnCapture) {
      at_point(e, i % 2 == 0 ? 1.f : 0.5f);
      ASSERT_NE(lncoll(), kLnOverflow);
    }
    const double d = score_recorder.points(4, score_recorder.nptkept);
    const double w = lnhist.neut(kLnW);
    const float q1 = (2.31f + e) * float(w), q2 = (2.792f + e) * float(w);
    ASSERT_TRUE(d == q1 || d == q2) << d;
    excited += d == q1;
    if (score_recorder.nptkept >= ScoreRecorder::kKeep - 100) score_recorder_reset(true);
  }
  const double p = 3596.0 / (240.5 + 3596.0);
  EXPECT_NEAR(p, 0.937, 5e-4);
  EXPECT_NEAR(double(excited) / kN, p, tol4(p));
  EXPECT_DOUBLE_EQ(lntally.capt_b10(1), 0.75 * kN);
  const double dose = 0.75 * kN * (p * 2.31 + (1 - p) * 2.792);
  EXPECT_NEAR(lntally.dose_b10(1), dose, 5 * 0.5 * 0.75 * std::sqrt(p * (1 - p) * kN));
  EXPECT_FLOAT_EQ(lntally.estim(6, 1), 0.75f * kN);
}

// The energy left at the point by each reaction.
TEST_F(Collision, EnergyLeftAtThePoint) {
  struct Case {
    const char* name;
    int row;
    Row r;
    float e;
  } cases[] = {
      {"fission", 92, {1, 2.0f, 0, 0, 0, 0}, 1.0f},
      {"capture", 1, {0, 0, 1, 0, 0, 0}, 1.0f},
      {"inelastic", 6, {0, 0, 0, 1, 0, 0}, 5.0f},
      {"elastic", 8, {0, 0, 0, 0, 1, 0.2f}, 1.0f},
  };
  for (const Case& c : cases) {
    one_element(c.row, c.r);
    suv(3, 2, 6) = 1.f;  // group 2 to group 4
    suv(kSumma, 2, 6) = 1.f;
    score_recorder_reset(true);
    at_point(c.e);
    lncoll();
    ASSERT_EQ(score_recorder.nptkept, 1) << c.name;
    const double* p = &score_recorder.points(1, 1);
    EXPECT_EQ(p[0], 1.0) << c.name;
    EXPECT_EQ(p[1], 2.0);
    EXPECT_EQ(p[2], 3.0);
    EXPECT_EQ(p[4], kNeutron);
    EXPECT_EQ(p[5], 1);
    double want = c.e;
    if (c.row == 6) want = c.e - lnhist.remln(kLnE, 1);
    if (c.row == 8) want = c.e - lnhist.neut(kLnE);
    EXPECT_FLOAT_EQ(p[3], want) << c.name;
    if (c.row == 6) {
      EXPECT_GT(lnhist.remln(kLnE, 1), 1.4f);
      EXPECT_LE(lnhist.remln(kLnE, 1), 2.5f);
    }
  }
}

// A reaction that would overflow the bank logs the overfilling line and
// neither tallies nor scores anything.
TEST_F(Collision, BankOverflow) {
  struct Case {
    int row;
    Row r;
    int nrem;
    const char* line;
  } cases[] = {
      {92, {1, 3.0f, 0, 0, 0, 0}, 48, " LOENT DIAGNOSTIC: NEUTRON MEMORY OVERFILLING, NFISN= 3, IXINIT=        4711, NUMTRE=    17"},
      {6, {0, 0, 0, 1, 0, 0}, 49, " LOENT DIAGNOSTIC: NEUTRON MEMORY OVERFILLING, NSECN= 2, IXINIT=        4711, NUMTRE=    17"},
      {6, {0, 0, 0, 1, 0, 0}, 50, " LOENT DIAGNOSTIC: NEUTRON MEMORY OVERFILLING, NSECN= 1, IXINIT=        4711, NUMTRE=    17"},
  };
  for (const Case& c : cases) {
    one_element(c.row, c.r);
    suv(1, 0, 6) = 1.f;
    suv(kSumma, 0, 6) = c.nrem == 49 ? 2.f : 1.f;  // (n,2n) always, or never
    clerln();
    score_recorder_reset(true);
    at_point(12.0f);
    lnhist.nrem = c.nrem;
    LnFate fate = kLnAbsorbed;
    const auto l = lntest::with_log([&] { fate = lncoll(); });
    EXPECT_EQ(fate, kLnOverflow);
    ASSERT_EQ(l.log.size(), 1u);
    EXPECT_EQ(l.log[0], c.line);
    EXPECT_EQ(lnhist.nrem, c.nrem);
    EXPECT_EQ(score_recorder.npoint, 0);
    for (float v : lntally.estim) ASSERT_EQ(v, 0.f);
  }
}

}  // namespace
