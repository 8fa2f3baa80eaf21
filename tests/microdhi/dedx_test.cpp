#include "microdhi/dedx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "microdhi/crosec.h"
#include "microdhi/medcom.h"
#include "microdhi/stptab.h"
#include "microdhi/stp_water.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// An independent evaluation of the stopping-power model, all in double
// precision: the Bethe formula with density effect and effective charge,
// the square-root branch below the point of logarithmic slope 1/2 (found
// here by bisection on a numerical derivative), Bragg additivity, and the
// range as the integral of 1/S by Simpson's rule in u = sqrt(T).
namespace ref {

struct Proj {
  double mass, a, z;
};
struct Elem {
  double z, a, rho, ival, part;  // part: partial density in the medium
};

double bethe(const Proj& p, double t, const Elem& e) {
  const double g = 1.0 + t / p.mass;
  const double bg2 = g * g - 1.0, b2 = bg2 / (g * g);
  const double x = 0.5 * std::log10(bg2);
  const double c = 1.0 + 2.0 * std::log(e.ival / (28.8 * std::sqrt(e.rho * e.z / e.a)));
  const bool low = e.ival < 100.0;
  const double x1 = low ? 2.0 : 3.0;
  const double x0 = c < (low ? 3.681 : 5.215) ? 0.2 : 0.326 * c - (low ? 1.0 : 1.5);
  const double ad = (c - 4.606 * x0) / std::pow(x1 - x0, 3);
  const double delta = x <= x0 ? 0.0 : x <= x1 ? 4.606 * x - c + ad * std::pow(x1 - x, 3) : 4.606 * x - c;
  const double lz = std::log(e.z);
  const double q = 1.0 - (1.164 + 0.2319 * std::exp(-0.004302 * e.z) + 1.658 * std::exp(-0.0517 * p.z)) *
                             std::exp(-(0.09876 * lz + 8.144) * std::pow(t / p.a, 0.01072 * lz + 0.314) /
                                      std::pow(p.z, 0.02521 * lz + 0.5218));
  return 0.307 * e.z / e.a * p.z * p.z * q * q / b2 * (std::log(1.022e6 * bg2 / e.ival) - b2 - delta / 2.0);
}

// Bisection for the sign change of f on [lo, hi] (f(lo) and f(hi) differ).
template <class F>
double root(F f, double lo, double hi) {
  const bool up = f(lo) < 0.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if ((f(mid) < 0.0) == up)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5 * (lo + hi);
}

struct Join {
  double elim, slim;
};

Join join(const Proj& p, const Elem& e) {
  auto s = [&](double en) { return bethe(p, p.a * en, e); };
  auto ds = [&](double en) {
    const double h = 1e-6 * en;
    return (s(en + h) - s(en - h)) / (2 * h);
  };
  const double e0 = root(s, 1e-5, 50.0);
  const double emax = root(ds, e0 * 1.001, 10.0);
  const double elim = root([&](double en) { return en * ds(en) / s(en) - 0.5; }, e0 * 1.001, emax);
  return {elim, s(elim)};
}

struct Medium {
  Proj p;
  std::vector<Elem> el;
  std::vector<Join> jn;
  Medium(const Proj& pr, int m) : p(pr) {
    for (int j = 1; j <= medcom.nelemd(2, m); ++j) {
      const auto& x = medcom.elmix;
      el.push_back({x(kElZ, j, m), x(kElA, j, m), x(kElRhoEl, j, m), x(kElI, j, m), x(kElRho, j, m)});
      jn.push_back(join(p, el.back()));
    }
  }
  // Linear stopping power, MeV/cm.
  double s(double t) const {
    double sum = 0.0;
    for (std::size_t j = 0; j < el.size(); ++j) {
      const double tl = p.a * jn[j].elim;
      sum += el[j].part * (t <= tl ? jn[j].slim * std::sqrt(t / tl) : bethe(p, t, el[j]));
    }
    return sum;
  }
  double range(double t) const {
    const int n = 20000;
    const double umax = std::sqrt(t), h = umax / n;
    auto f = [&](double u) { return u == 0.0 ? 2.0 * std::sqrt(1e-12) / s(1e-12) : 2.0 * u / s(u * u); };
    double sum = f(0.0) + f(umax);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * f(i * h);
    return sum * h / 3.0;
  }
  // Optical depth: the integral of the macroscopic cross section over S.
  double depth(int m, double t) const {
    const int n = 20000;
    const double h = t / n;
    auto f = [&](double e) { return e == 0.0 ? 0.0 : macros(2, static_cast<float>(e), m) / s(e); };
    double sum = f(0.0) + f(t);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * f(i * h);
    return sum * h / 3.0;
  }
};

}  // namespace ref

int grid_index(double e) {
  for (int i = 1; i <= kNTr; ++i)
    if (stptab.tr(i) == e) return i;
  return 0;
}

struct DedxTest : ::testing::Test {
  void SetUp() override { stptest::fill_water(); }
};

// Both forms of liquid water (atom numbers and ICRU mass fractions), from
// the formula directly and from the tables.
TEST_F(DedxTest, ProtonStoppingRangeAndDepthInWaterMatchIndependentFormulas) {
  calmac(0);
  roptpr(0);
  for (int m = 1; m <= 2; ++m) {
    SCOPED_TRACE(m);
    const ref::Medium w({940, 1, 1}, m);
    srgoldmd(2, m);
    for (double t : {10.0, 100.0, 150.0}) {
      SCOPED_TRACE(t);
      const double want = w.s(t) / medcom.rhomed(m);
      EXPECT_NEAR(dedxmd(2, static_cast<float>(t), m) / medcom.rhomed(m), want, 0.01 * want);
      EXPECT_NEAR(stptab.dedxrd(grid_index(t), 1, m), want, 0.01 * want);
    }
    for (double t : {70.0, 100.0, 150.0, 200.0}) {
      SCOPED_TRACE(t);
      const double want = w.range(t);
      EXPECT_NEAR(stptab.ranmac(grid_index(t), 1, m), want, 0.01 * want);
      const double depth = w.depth(m, t);
      EXPECT_GT(depth, 0.0);
      EXPECT_NEAR(stptab.optmac(grid_index(t), 1, m), depth, 0.01 * depth);
    }
  }
}

// Below the joining energy the stopping power follows sqrt(T) down to 0 and
// meets the formula there.
TEST_F(DedxTest, LowEnergyBranchJoinsTheFormula) {
  const float z = 8, a = 15.9994f, rho = 1.568f, ival = 106;
  dedxlim.fill(0.0);
  dedxlim(1) = dedxlim(3) = dedxlim(9) = 1e-5;
  dedxlim(2) = 10;
  const double slim = srgold(2, z, a, rho, ival);
  const double elim = dedxlim(7);
  ASSERT_GT(elim, dedxlim(4));
  ASSERT_LT(elim, dedxlim(5));
  const float below = static_cast<float>(elim * (1 - 1e-4)), above = static_cast<float>(elim * (1 + 1e-4));
  EXPECT_NEAR(dedxmm(2, below, z, a, rho, ival), dedxmm(2, above, z, a, rho, ival), 1e-3 * slim);
  EXPECT_NEAR(dedxmm(2, static_cast<float>(elim / 4), z, a, rho, ival), slim / 2, 1e-6 * slim);
  EXPECT_EQ(dedxmm(2, 0.f, z, a, rho, ival), 0.0);
  EXPECT_DOUBLE_EQ(dedxmm(2, 5.f, z, a, rho, ival), dedxm(2, 5.f, z, a, rho, ival));
}

// The nuclei's mass is 940 MeV per nucleon, so the same charge at the same
// energy per nucleon stops alike.
TEST_F(DedxTest, SameChargeAndEnergyPerNucleonGiveTheSameStoppingPower) {
  struct Case {
    int j1;
    double a1;
    int j2;
    double a2;
  };
  for (const Case& c : {Case{2, 1, 21, 2}, Case{2, 1, 22, 3}, Case{23, 3, 24, 4}}) {
    for (double e : {0.01, 0.5, 20.0, 300.0}) {
      SCOPED_TRACE(testing::Message() << c.j2 << " at " << e);
      srgoldmd(c.j1, 1);
      const double s1 = dedxmd(c.j1, static_cast<float>(c.a1 * e), 1);
      srgoldmd(c.j2, 1);
      const double s2 = dedxmd(c.j2, static_cast<float>(c.a2 * e), 1);
      EXPECT_NEAR(s2, s1, 1e-4 * s1);
    }
  }
}

TEST_F(DedxTest, DegenerateCasesAndTheParticleCheck) {
  medcom.nelemd(2, 3) = 0;
  EXPECT_EQ(dedxmd(2, 100.f, 3), 0.0);
  srgoldmd(2, 1);
  EXPECT_EQ(rt1t2(2, 1, 50.0, 50.0), 0.0);
  srgoldmd(15, 1);
  EXPECT_EQ(opt1t2(15, 1, 10.0, 20.0), 0.0);
  EXPECT_GT(rt1t2(15, 1, 10.0, 20.0), 0.0);

  const auto c = kvtest::capture_stdout([] { dedx(13, 10.f, 8, 16, 1, 100); });
  EXPECT_EQ(c.status, 70);
  EXPECT_NE(c.out.find("DEDX DIAGNOSTIC: INVALID JPART=13"), std::string::npos) << c.out;
}

// IVALUE 0 would make every logarithm of the formula infinite.
TEST_F(DedxTest, ZeroMeanExcitationEnergyIsRefused) {
  medcom.elmix(kElI, 2, 1) = 0.f;
  const auto c = kvtest::capture_stdout([] { srgoldmd(2, 1); });
  EXPECT_EQ(c.status, 78);
  EXPECT_NE(c.out.find("Medium 1 of mat.dat: element 2 (Z = 8)"), std::string::npos) << c.out;
}

}  // namespace
}  // namespace kv
