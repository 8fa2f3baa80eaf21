// Quark-content codes, names, masses, quark-pair hadrons and the hadron table.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/hadtab.h"
#include "nexum08/strings/labels.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/quarkpairs.h"
#include "nexum08/strings/resmass.h"
#include "support/draws.h"
#include "random/ranshi.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

std::string name(int id) { return std::string(label(id).trimmed()); }

// Decoding the mixed neutral mesons draws numbers: every test starts from a
// seeded generator.
struct Seeded : testing::Test {
  void SetUp() override { init_ran(271828); }
};
using Flavor = Seeded;
using QuantumNumbers = Seeded;
using Label = Seeded;
using HadronTable = Seeded;
using Masses = Seeded;
using ResonanceMasses = Seeded;
using QuarkPairs = Seeded;
using Constants = Seeded;

TEST_F(Flavor, DecodesEveryKindOfCode) {
  struct Case {
    int id, f1, f2, f3, spin, index;
  };
  // A meson such as 120 leaves f1 at zero and puts its quark and antiquark in f2 and f3. A
  // negative code flips the flavours and keeps the index, but -20 has an index of its own, 21
  // beside 20. Diquarks such as 1200 have index 0.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},        {120, 0, 1, -2, 0, 54},      {-120, 0, -1, 2, 0, 54},
      {131, 0, 1, -3, 1, 92},    {1120, 1, 1, 2, 0, 126},     {-1120, -1, -1, -2, 0, 126},
      {2130, 2, 1, 3, 0, 133},   {1111, 1, 1, 1, 1, 234},     {3331, 3, 3, 3, 1, 245},
      {1200, 1, 2, 0, 0, 0},     {-2100, -2, -1, 0, 0, 0},    {12, 0, 0, 0, 0, 12},
      {20, 0, 0, 0, 0, 20},      {-20, 0, 0, 0, 0, 21},       {30, 0, 0, 0, 0, 31},
      {80, 0, 0, 0, 0, 42},      {1160, 1, 1, 6, 0, 180},     {1170, 1, 1, 7, 0, 216},
  };
  for (const Case& c : cases) {
    int f1, f2, f3, js, idx;
    flavor(c.id, f1, f2, f3, js, idx);
    EXPECT_EQ((std::vector{f1, f2, f3, js, idx}), (std::vector{c.f1, c.f2, c.f3, c.spin, c.index})) << c.id;
  }
}

TEST_F(Flavor, MixedNeutralMesonsDrawTheirFlavourAndFillTheRecordOnce) {
  int f1, f2, f3, js, idx;
  {
    kvtest::ScriptedRndmd r({0.3f, 0.7f});
    flavor(110, f1, f2, f3, js, idx);
    EXPECT_EQ((std::vector{f2, f3}), (std::vector{1, -1}));
    flavor(221, f1, f2, f3, js, idx);
    EXPECT_EQ((std::vector{f2, f3}), (std::vector{2, -2}));
  }
  {
    kvtest::ScriptedRndmd r({0.8f, 0.1f, 0.6f});
    flavor(330, f1, f2, f3, js, idx);  // s s-bar with one draw
    EXPECT_EQ(f2, 3);
    flavor(220, f1, f2, f3, js, idx);  // not s: u or d by a second draw
    EXPECT_EQ((std::vector{f2, f3}), (std::vector{2, -2}));
    EXPECT_EQ(r.used(), 3);
  }
  {
    // A draw from an empty script ends the program, so these two calls also show that the negative
    // code -110 is decoded without one.
    kvtest::ScriptedRndmd none({});
    flavor(331, f1, f2, f3, js, idx);  // the phi is s s-bar without a draw
    flavor(-110, f1, f2, f3, js, idx);
    EXPECT_EQ(none.used(), 0);
  }
  // A first word of -1 arms the record. The next mixed meson decoded, 221 with the draw 0.2,
  // stores code, three flavours, spin and index; the 111 after it finds the record filled and
  // leaves it alone.
  flvrec.fill(0);
  flvrec(1) = -1;
  {
    kvtest::ScriptedRndmd r({0.2f, 0.9f});
    flavor(221, f1, f2, f3, js, idx);
    flavor(111, f1, f2, f3, js, idx);
  }
  EXPECT_EQ((std::vector(flvrec.begin(), flvrec.end())), (std::vector{221, 0, 1, -1, 1, 91}));
}

TEST_F(QuantumNumbers, BaryonNumberStrangenessCharge) {
  struct Case {
    int id, b, s;
    double q;
  };
  // Charge comes from the quarks, so the diquark 1200 has 2/3 - 1/3 = 1/3, yet its baryon number
  // is a whole 1. Strangeness is -1 for each s quark: 3331 has -3, and 130 with its s-bar +1.
  const Case cases[] = {
      {1120, 1, 0, 1},   {-1120, -1, 0, -1}, {2221, 1, 0, -1},  {1111, 1, 0, 2},   {12, 0, 0, -1},
      {-12, 0, 0, 1},    {130, 0, 1, 1},     {-130, 0, -1, -1}, {3331, 1, -3, -1}, {-2130, -1, 1, 0},
      {2330, 1, -2, -1}, {120, 0, 0, 1},     {110, 0, 0, 0},    {330, 0, 0, 0},    {0, 0, 0, 0},
      {1200, 1, 0, 1.0 / 3}, {-2200, -1, 0, 2.0 / 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ib(c.id), c.b) << c.id;
    EXPECT_EQ(is(c.id), c.s) << c.id;
    EXPECT_DOUBLE_EQ(charge(c.id), c.q) << c.id;
  }
}

TEST_F(Label, NamesLightAndHeavyCodes) {
  // Names do not lead back to one code: 1200 and 2100 are both UD0. Three equal flavours with spin
  // 0, as in 1110, give ERR, and so does -9 although 9 has a name.
  const std::map<int, std::string> names = {
      {120, "PI+"},    {-120, "PI-"},  {220, "ETA"},    {-230, "AK0"},   {-140, "D0"},  {121, "RHO+"},
      {331, "PHI"},    {150, "UB."},   {-150, "BU."},   {151, "UB*"},    {551, "UPSL"}, {1120, "P"},
      {-1120, "AP"},   {-2130, "AL"},  {-1130, "AS-"},  {-1111, "ADL--"}, {-3331, "AOM+"},
      {1140, "SC++"},  {2140, "LC+"},  {1150, "UUB."},  {2150, "DUB."},  {2151, "ERR"},
      {5551, "BBB*"},  {1160, "UUT."}, {1161, "UUT*"},  {6661, "TTT*"},  {1170, "UUY."},
      {1171, "UUY*"},  {1180, "UUX."}, {1110, "ERR"},   {1200, "UD0."},  {2100, "UD0."},
      {-1200, "AUD0."}, {6600, "TT0."}, {12, "E-"},      {-12, "E+"},     {20, "KS"},
      {-20, "KL"},     {9, "GL"},      {-9, "ERR"},     {80, "W+"},      {-80, "W-"},
      {90, "Z0"},
  };
  for (const auto& [id, n] : names) EXPECT_EQ(name(id), n) << id;
  // The mixed neutral mesons are named by their nominal flavours; names,
  // quantum numbers, masses and widths draw nothing.
  kvtest::ScriptedRndmd none({});
  for (int id : {110, 111, 220, 221, 330}) {
    int f1, f2, f3, js, idx;
    flavor_nominal(id, f1, f2, f3, js, idx);
    // The expected flavours are the hundreds and tens digits of the code: 330 gives 3 and -3.
    EXPECT_EQ((std::vector{f2, f3}), (std::vector{id / 100, -(id / 10 % 10)})) << id;
    EXPECT_EQ(is(id) + ib(id), 0);
    EXPECT_EQ(charge(id), 0.0);
    EXPECT_GT(amassf(id), 0.1);
    EXPECT_GE(gamhe(id), 0.0);
  }
  EXPECT_EQ(name(110), "PI0");
  EXPECT_EQ(name(111), "RHO0");
  EXPECT_EQ(name(221), "OMEG");
  EXPECT_EQ(name(330), "ETAP");
  EXPECT_EQ(none.used(), 0);
}

TEST_F(HadronTable, RowsAndCodesMapBothWays) {
  for (int k = 1; k <= 54; ++k) {
    int id, back;
    forid(k, id);
    EXPECT_EQ(id, hadtable.hadcod(k));
    backid(id, back);
    // forid gives out the codes of rows 19 to 36, but backid answers 0 for them, as it does for
    // the diquark and the charmed baryon below.
    if (k <= 18 || k >= 37)
      EXPECT_EQ(back, k) << id;
    else
      EXPECT_EQ(back, 0) << id;  // antibaryons
  }
  int k;
  backid(1200, k);
  EXPECT_EQ(k, 0);
  backid(2140, k);
  EXPECT_EQ(k, 0);
  EXPECT_EXIT_STATUS(forid(55, k), 70);
}

TEST_F(Masses, TablesAndSums) {
  // With ireswd at 1 amass draws the mass of a resonance, with 0 it returns the fixed one. amassf
  // stays at the fixed mass even with 1, as -1121 shows. The switch is global, so the test sets it
  // before each part that depends on it.
  ireswd = 1;
  // Masses written as sums are built from quark masses in GeV: 150 is 0.14 + 4.9 - 0.03 = 5.01,
  // and 151 adds 0.04 for spin 1. A diquark adds 0.5 to its two quarks, so 2100 is 0.78.
  const std::map<int, double> m = {
      {1120, 0.93828}, {-1120, 0.93828}, {1220, 0.93957}, {2130, 1.1156}, {3331, 1.6722},
      {-1121, 1.232},  {110, 0.13496},   {-130, 0.49367}, {221, 0.7826},  {12, 0.000511003},
      {20, 0.49767},   {2100, 0.14 + 0.14 + 0.5}, {3300, 0.45 + 0.45 + 0.5},
      {150, 0.14 + 4.9 - 0.03}, {151, 0.14 + 4.9 - 0.03 + 0.04}, {1150, 0.14 + 4.9 - 0.03 + 0.14},
      {440, 2.976},    {1140, 2.43},
  };
  for (const auto& [id, v] : m) EXPECT_NEAR(amassf(id), v, 1e-12) << id;
  EXPECT_DOUBLE_EQ(amass(1120), 0.93828);
  {
    kvtest::ScriptedRndmd r({0.5f, 0.5f});  // the rho- mass drawn near the pole and accepted
    EXPECT_NEAR(amass(-121), 0.281 + 0.919 * 0.5, 1e-6);
  }
  ireswd = 0;
  EXPECT_DOUBLE_EQ(amass(1121), 1.232);
  EXPECT_DOUBLE_EQ(amass(121), 0.776);
  ireswd = 1;
  {
    // The first number places the mass in the range 1.081 to 1.7, here at 1.3905, and the second
    // decides acceptance. It is small because this mass lies well above the pole at 1.232, where
    // the line shape is lower.
    kvtest::ScriptedRndmd r({0.5f, 1e-3f});  // a Delta mass accepted at the first try
    EXPECT_NEAR(amass(1221), 1.081 + 0.619 * 0.5, 1e-6);
  }
  // These are fixed widths: the Delta has 0.122 here, while the mass-dependent gdm gives 0.110 at
  // the pole.
  const std::map<int, double> g = {{121, 0.152}, {-1111, 0.122}, {1120, 0.0}, {220, 8.3e-7},
                                   {2231, 0.042}, {12, 0.0},      {1200, 0.0}};
  for (const auto& [id, v] : g) EXPECT_DOUBLE_EQ(gamhe(id), v) << id;
}

// The accepted masses follow the Breit-Wigner b(m) on the sampling range.
template <class Draw, class Shape>
void expect_line_shape(Draw draw, Shape shape, double lo, double hi) {
  constexpr int kBins = 12, kDraws = 100000;
  std::vector<double> seen(kBins), want(kBins);
  for (int i = 0; i < kDraws; ++i) {
    double m, w;
    draw(m, w);
    // The lower edge is rounded to float because that may fall slightly below the double lo. A
    // failing ASSERT returns from this helper, not from the calling test.
    ASSERT_GE(m, static_cast<float>(lo) - 1e-7);
    ASSERT_LE(m, hi + 1e-7);
    // A mass a hair below lo still lands in bin 0, since the cast truncates toward zero; one at hi
    // would give index 12 and is held in the last bin.
    seen[std::min(kBins - 1, static_cast<int>((m - lo) / (hi - lo) * kBins))] += 1.0 / kDraws;
  }
  double sum = 0;
  for (int b = 0; b < kBins; ++b) {
    // The shape is summed at 200 midpoints per bin and divided by the total below, so its constant
    // factors do not matter.
    for (int k = 0; k < 200; ++k) want[b] += shape(lo + (hi - lo) * (b + (k + 0.5) / 200) / kBins);
    sum += want[b];
  }
  for (int b = 0; b < kBins; ++b) {
    const double p = want[b] / sum;
    // The margin is about four standard deviations of the bin's share: for p = 0.1 it is 0.004 +
    // 0.0001.
    EXPECT_NEAR(seen[b], p, 4 * std::sqrt(p / kDraws) + 1e-4) << "bin " << b;
  }
}

TEST_F(ResonanceMasses, DeltaWidthAndLineShape) {
  EXPECT_NEAR(gdm(1.232), 0.110, 1e-6);
  init_ran(4242);
  expect_line_shape(
      [](double& m, double& w) {
        mdelta(m, w);
        EXPECT_DOUBLE_EQ(w, gdm(m));
      },
      [](double m) {
        const double g = gdm(m);
        return g * g / 4 / ((m - 1.232) * (m - 1.232) + g * g / 4);
      },
      1.081, 1.7);
}

TEST_F(ResonanceMasses, DeltaBelowThresholdPrintsItsLine) {
  // The lambda given to the sink captures nothing and can reach recs because it is static; being
  // static, it must be cleared before use.
  static std::vector<std::string> recs;
  recs.clear();
  set_unit_sink([](int unit, std::string_view r) { recs.emplace_back(std::to_string(unit) + ":" + std::string(r)); });
  // qgsio(4) is the unit gdm prints to, hence the prefix 16 expected below.
  qgsio(4) = 16;
  const double w = gdm(1.0);
  // The sink is removed before the checks, since a failing ASSERT would return and leave it
  // installed for later tests.
  set_unit_sink(nullptr);
  EXPECT_GT(w, 0.0);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].rfind("16: GDM: QX,AMD=", 0), 0u) << recs[0];
}

TEST_F(ResonanceMasses, RhoLineShape) {
  init_ran(99);
  auto width = [](double m) {
    // 0.0784 is 0.28 squared, twice the pion mass of 0.14, so q is the pion momentum and stays
    // real from the lower edge 0.281 upward. At m = 0.77 q is about 0.359 and the width about
    // 0.151.
    const double q = 0.5 * std::sqrt(m * m - 0.0784);
    const double x = (q / 0.14) / (1 + (q / 0.77) * (q / 0.77));
    return 0.095 * q * x * x;
  };
  expect_line_shape(
      [&](double& m, double& w) {
        mrho(m, w);
        EXPECT_NEAR(w, width(m), 1e-6);
      },
      [&](double m) {
        const double g = width(m);
        return g * g / 4 / ((m - 0.77) * (m - 0.77) + g * g / 4);
      },
      0.281, 1.2);
}

TEST_F(QuarkPairs, MesonsFromQuarkPairs) {
  struct Case {
    int a, b, sw, req, code;
  };
  // With sw at 1, req 2 asks for spin 0 and req 1 for spin 1; with sw at 0 the spin is drawn. The
  // order of the two quarks does not matter, but which one is the antiquark sets the sign: 1, -2
  // gives 120 and 2, -1 gives -120.
  const Case cases[] = {{1, -2, 1, 2, 120}, {-2, 1, 1, 2, 120}, {2, -1, 1, 2, -120}, {1, -2, 1, 1, 121}, {2, -3, 1, 2, 230},
                        {3, -1, 1, 2, -130}, {-3, 1, 1, 1, 131}, {3, -3, 1, 1, 331}};
  for (const Case& c : cases) EXPECT_EQ(idpars(c.a, c.b, c.sw, c.req), c.code) << c.a << " " << c.b;
  init_ran(2024);
  std::map<int, int> uu, ss;
  constexpr int kN = 100000;
  for (int i = 0; i < kN; ++i) {
    ++uu[idpars(1, -1, 0, 0)];
    ++ss[idparc(3, -3, 0, 0)];
  }
  // u u-bar: spin 1 with 0.5; pseudoscalars pi0 : eta : eta' = 1/2 : 1/4 : 1/4, vectors rho0 : omega.
  const std::map<int, double> want = {{110, 0.25}, {220, 0.125}, {330, 0.125}, {111, 0.25}, {221, 0.25}};
  // The size is checked before the loop because uu[code] would insert a missing code; equal sizes
  // also rule out unexpected mesons.
  ASSERT_EQ(uu.size(), want.size());
  for (const auto& [code, p] : want) EXPECT_NEAR(uu[code] / double(kN), p, 0.005) << code;
  ASSERT_EQ(ss.size(), 3u);
  EXPECT_NEAR(ss[220] / double(kN), 0.25, 0.005);
  EXPECT_NEAR(ss[330] / double(kN), 0.25, 0.005);
  EXPECT_NEAR(ss[331] / double(kN), 0.5, 0.005);
}

TEST_F(QuarkPairs, BaryonsFromQuarkAndDiquark) {
  init_ran(7);
  std::map<int, int> uds, any;
  for (int i = 0; i < 20000; ++i) {
    // u, d and s with spin 1/2 make two different baryons, 1230 and 2130, and a draw chooses
    // between them with equal chance.
    ++uds[idpars(1200, 3, 1, 2)];
    ++any[idpars(3, 2100, 0, 0)];
    EXPECT_EQ(idpars(1100, 1, 0, 0), 1111);
    EXPECT_EQ(idparc(-2200, -2, 1, 2), -2221);  // three equal flavours: always spin 3/2
  }
  ASSERT_EQ(uds.size(), 2u);
  EXPECT_NEAR(uds[1230] / 20000.0, 0.5, 0.015);
  EXPECT_NEAR(uds[2130] / 20000.0, 0.5, 0.015);
  EXPECT_EQ(any.size(), 3u);  // 1231, 1230, 2130
  EXPECT_NEAR(any[1231] / 20000.0, 0.5, 0.015);
  {
    // Without the swap the result would be -1230; exchanging the first two flavours makes it
    // -2130.
    kvtest::ScriptedRndmd r({0.1f, 0.1f});  // spin 1/2, then the swap
    EXPECT_EQ(idpars(-3, -1200, 0, 0), -2130);
  }
  {
    kvtest::ScriptedRndmd r({0.9f});  // spin 3/2: no further draw
    EXPECT_EQ(idpars(1, 1200, 0, 0), 1121);
  }
}

TEST_F(QuarkPairs, SplitIntoQuarkAndDiquark) {
  struct Case {
    int id;
    float r;
    int q, dq;
  };
  // The draw picks the quark that leaves, and the other two form the diquark: from 1120, 0.5 takes
  // the second u and leaves 1200, 0.9 takes the d and leaves 1100. The spin digit is dropped and
  // an antibaryon gives negative codes.
  const Case cases[] = {{1120, 0.1f, 1, 1200}, {1120, 0.5f, 1, 1200}, {1120, 0.9f, 2, 1100},
                        {1120, 1.0f, 2, 1100},  // a draw of exactly 1 takes the third quark
                        {-2130, 0.1f, -2, -1300}, {3331, 0.7f, 3, 3300}};
  for (const Case& c : cases) {
    kvtest::ScriptedRndmd r({c.r});
    int q, dq;
    flavob(c.id, q, dq);
    EXPECT_EQ((std::vector{q, dq}), (std::vector{c.q, c.dq})) << c.id << " " << c.r;
  }
  int q, dq;
  // For a meson dq receives the other quark or antiquark instead of a diquark.
  flavob(-130, q, dq);
  EXPECT_EQ((std::vector{q, dq}), (std::vector{-1, 3}));
}

TEST_F(Constants, Setcon) {
  setcon();
  EXPECT_EQ(qgcons.PI, 3.141592653589793);
  EXPECT_EQ(qgcons.SQRT2, 1.4142135623730951);
  // ALFA and UNITS hold single-precision values widened to double, so an exact comparison with the
  // plain double literals would fail.
  EXPECT_EQ(qgcons.ALFA, static_cast<double>(0.007297353f));
  EXPECT_EQ(qgcons.GF, 1.1657e-5);
  EXPECT_EQ(qgcons.UNITS, static_cast<double>(0.38938534f));
}

}  // namespace
