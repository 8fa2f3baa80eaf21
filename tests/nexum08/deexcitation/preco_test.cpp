#include "nexum08/deexcitation/preco.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/log.h"
#include "main/parlev.h"
#include "nexum08/cascmem.h"
#include "nexum08/deexcitation/preco_parts.h"
#include "nexum08/preres.h"
#include "random/ranshi.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// A residue handed to preco: U in GeV, momentum in GeV/c, exciton numbers.
struct In {
  float U, A, Z;
  float px = 0, py = 0, pz = 0;
  int n = 3;
  float p = 2, h = 1, c = 1;
};

// What one call left: the rows it wrote, the momentum, the counters, the log.
struct Out {
  int R0 = 1, R = 1, kfinis = 0;
  float px = 0, py = 0, pz = 0;
  PreRes res;
  std::vector<std::string> log;
  int rows() const { return R - R0; }
};

class Preco : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    init_ran(4711);
  }

  // One call from row R0, the memory filled with a mark first.
  static Out call(const In& in, int R0 = 1) {
    Out o;
    o.R0 = o.R = R0;
    o.px = in.px;
    o.py = in.py;
    o.pz = in.pz;
    memagt.pme.fill(-7.0);
    memagt.ime.fill(-7);
    preco(in.U, in.A, in.Z, o.px, o.py, o.pz, 0.1f, 0.1f, 1.3f, o.R, in.n, in.p, in.h, in.c, o.kfinis);
    o.res = preres;
    return o;
  }
  // The same with the log read back.
  static Out logged(const In& in, int R0 = 1) {
    const std::string dir = kvtest::temp_dir("preco");
    kv_log_open(dir.c_str(), 4, -1);
    Out o = call(in, R0);
    kv_log_close();
    o.log = kvtest::lines(kvtest::read_file(dir + "kalvento.log"));
    return o;
  }
};

// Kinetic energy (MeV) of row r in the rest frame of the nucleus of mass
// number A that emitted it while moving with the momentum P (GeV/c).
double rest_frame_T(int r, const double (&P)[3], double A) {
  const double M = 0.94 * A, m = memagt.pme(9, r);
  const double e = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2] + M * M);
  double b[3], b2 = 0, bp = 0;
  for (int i = 0; i < 3; ++i) {
    b[i] = P[i] / e;
    b2 += b[i] * b[i];
    bp += b[i] * memagt.pme(4 + i, r);
  }
  const double g = 1 / std::sqrt(1 - b2);
  return 1000 * (g * (memagt.pme(8, r) + m - bp) - m);
}

TEST_F(Preco, ResiduesLeftAlone) {
  struct Case {
    const char* what;
    In in;
  };
  const Case cases[] = {
      {"below 1 MeV", {0.0009f, 56, 26, 0.1f, 0.2f, -0.3f}},
      {"at equilibrium", {0.030f, 56, 26, 0, 0, 0.2f, 14, 8, 6, 4}},  // n_eq = nint(sqrt(200.42)) = 14
      {"alpha below 20 MeV", {0.0199f, 4, 2, 0, 0.1f, 0}},
      {"A = 3 below 6 MeV", {0.0059f, 3, 1}},
      {"He-3 below 6 MeV", {0.0059f, 3, 2}},
  };
  for (const Case& k : cases) {
    const Out o = call(k.in, 17);
    EXPECT_EQ(o.rows(), 0) << k.what;
    EXPECT_EQ(o.kfinis, 17) << k.what;
    EXPECT_EQ(memagt.ime(1, 17), -7) << k.what;
    EXPECT_EQ(o.px, k.in.px) << k.what;
    EXPECT_EQ(o.py, k.in.py) << k.what;
    EXPECT_EQ(o.pz, k.in.pz) << k.what;
    EXPECT_EQ(o.res.U, 1000 * k.in.U) << k.what;
    EXPECT_EQ(o.res.A, k.in.A) << k.what;
    EXPECT_EQ(o.res.Z, k.in.Z) << k.what;
  }
  // Two excitons below equilibrium the same nucleus may emit.
  int emitted = 0;
  for (int k = 0; k < 500; ++k) emitted += call({0.030f, 56, 26, 0, 0, 0.2f, 12, 7, 5, 4}).rows() > 0;
  EXPECT_GT(emitted, 0);
}

TEST_F(Preco, ASingleNucleonTakesTheWholeMomentum) {
  for (const float z : {1.f, 0.f}) {
    const Out o = call({0.005f, 1, z, 0.1f, -0.2f, 0.3f}, 40);
    ASSERT_EQ(o.rows(), 1);
    EXPECT_FLOAT_EQ(memagt.pme(4, 40), 0.1f);
    EXPECT_FLOAT_EQ(memagt.pme(5, 40), -0.2f);
    EXPECT_FLOAT_EQ(memagt.pme(6, 40), 0.3f);
    EXPECT_EQ(memagt.pme(7, 40), 0.0);
    EXPECT_NEAR(memagt.pme(8, 40), std::sqrt(0.14 + 0.8836) - 0.94, 1e-6);
    EXPECT_FLOAT_EQ(memagt.pme(9, 40), 0.94f);
    EXPECT_EQ(memagt.ime(1, 40), z > 0 ? 1 : 0);
    EXPECT_EQ(memagt.ime(2, 40), 0);
    EXPECT_EQ(memagt.ime(3, 40), 0);
    EXPECT_EQ(memagt.ime(4, 40), 1);
    EXPECT_EQ(memagt.pme(1, 40), -7.0);  // words the stage does not write
    EXPECT_EQ(memagt.ime(5, 40), -7);
    EXPECT_EQ(o.px, 0.f);
    EXPECT_EQ(o.py, 0.f);
    EXPECT_EQ(o.pz, 0.f);
    EXPECT_EQ(o.res.U, 0.f);
    EXPECT_EQ(o.res.A, 0.f);
    EXPECT_EQ(o.res.Z, 0.f);
    EXPECT_EQ(o.kfinis, 40);  // peeled nucleons are not counted
  }
}

TEST_F(Preco, LightResiduesArePeeledProtonsFirst) {
  struct Case {
    In in;
    std::vector<int> charges;
    double T;  // MeV, in the rest frame of the emitter, every row but the last
  };
  const Case cases[] = {
      {{0.040f, 4, 2}, {1, 1, 0, 0}, 10},                            // the last 10 MeV are dropped
      {{0.012f, 6, 2, 0.05f, 0, -0.1f}, {1, 1, 0, 0, 0, 0}, 2},      // U/A = 2 MeV all along
      {{0.0015f, 9, 1, 0, 0, 0.2f, 7, 4, 3, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, 1.5 / 9},
      {{0.005f, 3, 0}, {0, 0, 0}, 5.0 / 3},                          // no charge: not kept below 6 MeV
  };
  for (const Case& k : cases) {
    RanSave before, after, expect;
    ranout(before);
    const Out o = call(k.in, 3);
    const int nrows = static_cast<int>(k.charges.size());
    ASSERT_EQ(o.rows(), nrows) << k.in.A;
    double P[3] = {k.in.px, k.in.py, k.in.pz};
    for (int i = 0; i < nrows; ++i) {
      const int r = 3 + i;
      EXPECT_EQ(memagt.ime(1, r), k.charges[i]) << k.in.A << " row " << r;
      EXPECT_EQ(memagt.ime(4, r), 1);
      EXPECT_NEAR(memagt.pme(9, r), 0.94, 1e-6);
      if (i + 1 < nrows) { EXPECT_NEAR(rest_frame_T(r, P, k.in.A - i), k.T, 2e-4) << k.in.A << " row " << r; }
      for (int w = 0; w < 3; ++w) P[w] -= memagt.pme(4 + w, r);
    }
    for (int w = 0; w < 3; ++w) EXPECT_NEAR(P[w], 0, 1e-6);
    EXPECT_EQ(o.px, 0.f);
    EXPECT_EQ(o.res.A, 0.f);
    EXPECT_EQ(o.kfinis, 3);
    // Two draws (the direction) for each nucleon but the last.
    ranout(after);
    ranin(before);
    for (int i = 0; i < 2 * (nrows - 1); ++i) grn(ixseed);
    ranout(expect);
    EXPECT_EQ(after, expect) << k.in.A;
  }
}

TEST_F(Preco, AFullMemoryEndsTheStage) {
  // The row after the last one is written, then the stage stops.
  Out o = logged({0.012f, 6, 2, 0, 0, 0.1f}, kMemagt);
  ASSERT_EQ(o.rows(), 1);
  EXPECT_EQ(memagt.ime(1, kMemagt), 1);
  EXPECT_EQ(o.R, kMemagt + 1);
  EXPECT_EQ(o.res.U, 10.f);
  EXPECT_EQ(o.res.A, 5.f);
  EXPECT_EQ(o.res.Z, 1.f);
  EXPECT_FLOAT_EQ(o.pz, 0.1f - static_cast<float>(memagt.pme(6, kMemagt)));
  ASSERT_EQ(o.log.size(), 1u);
  EXPECT_EQ(o.log[0], "          MEMAGT IS EXCEEDED IN PRECO,  U=  10.00000  A=  5.0  Z= 1.0");
  // Full at entry: nothing is written.
  o = logged({0.040f, 15, 8}, kMemagt + 1);
  EXPECT_EQ(o.rows(), 0);
  EXPECT_EQ(o.res.U, 40.f);
  ASSERT_EQ(o.log.size(), 1u);
  EXPECT_EQ(o.log[0], "          MEMAGT IS EXCEEDED IN PRECO,  U=  40.00000  A= 15.0  Z= 8.0");
  // Too cold to emit: not a word.
  o = logged({0.0005f, 15, 8}, kMemagt + 1);
  EXPECT_TRUE(o.log.empty());
}

TEST_F(Preco, NegativeInputIsLoggedAndClamped) {
  Out o = logged({-0.005f, 12, 6, 0.1f, 0, -0.25f});
  ASSERT_EQ(o.log.size(), 1u);
  EXPECT_EQ(o.log[0], " Invalid PRECO input: U=  -5.00 A=  12.0 Z=   6.0  P(vect) -    0.10   0.00  -0.25");
  EXPECT_EQ(o.rows(), 0);
  EXPECT_EQ(o.res.U, 0.f);
  EXPECT_EQ(o.res.A, 12.f);
  EXPECT_EQ(o.res.Z, 6.f);
  EXPECT_EQ(o.pz, -0.25f);

  o = logged({0.020f, -1, 6});
  ASSERT_EQ(o.log.size(), 1u);
  EXPECT_EQ(o.log[0], " Invalid PRECO input: U=  20.00 A=  -1.0 Z=   6.0  P(vect) -    0.00   0.00   0.00");
  EXPECT_EQ(o.rows(), 0);
  EXPECT_EQ(o.res.A, 0.f);
  EXPECT_EQ(o.res.U, 20.f);

  // A negative charge becomes 0: six neutrons.
  o = logged({0.020f, 6, -2});
  ASSERT_EQ(o.log.size(), 1u);
  ASSERT_EQ(o.rows(), 6);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(memagt.ime(1, r), 0);
}

TEST(PrecoParts, GaussLegendreIsExactUpToDegree15) {
  for (int k = 0; k <= 15; ++k) {
    const float got = gu8(0.5f, 2.f, [k](float x) { return std::pow(x, static_cast<float>(k)); });
    const double want = (std::pow(2.0, k + 1) - std::pow(0.5, k + 1)) / (k + 1);
    EXPECT_NEAR(got, want, 4e-6 * want) << "degree " << k;
  }
}

TEST(PrecoParts, InterpolationOverTheChargeGrid) {
  const float e[5] = {10, 20, 30, 50, 70};
  const float y[5] = {0.42f, 0.58f, 0.68f, 0.77f, 0.80f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(subev(e[i], e, y), y[i], 1e-6) << e[i];
  // The parabola through points i0..i0+2 (0-based).
  const auto par = [&](double z, int i0) {
    double s = 0;
    for (int a = i0; a < i0 + 3; ++a) {
      double l = y[a];
      for (int b = i0; b < i0 + 3; ++b)
        if (b != a) l *= (z - e[b]) / (e[a] - e[b]);
      s += l;
    }
    return s;
  };
  const struct {
    float z;
    int i0;  // -1: the last value
  } cases[] = {{3, 0}, {15, 0}, {25, 1}, {40, 2}, {60, 2}, {70, 2}, {71, -1}, {92, -1}};
  for (const auto& c : cases)
    EXPECT_NEAR(subev(c.z, e, y), c.i0 < 0 ? y[4] : par(c.z, c.i0), 2e-6) << c.z;
}

TEST(PrecoParts, TransitionRatesHaveTheirSigns) {
  for (const float A : {12.f, 56.f, 208.f})
    for (const float U : {1.f, 10.f, 100.f, 600.f})
      for (int p = 1; p <= 6; ++p)
        for (int h = 0; h <= 6; ++h) {
          float lp, lm, l0;
          trans(static_cast<float>(p), static_cast<float>(h), 0.0595f, U, A, lp, lm, l0);
          EXPECT_GT(lp, 0.f) << A << " " << U << " " << p << " " << h;
          EXPECT_GT(l0, 0.f) << A << " " << U << " " << p << " " << h;
          EXPECT_GE(lm, 0.f) << A << " " << U << " " << p << " " << h;
          if (h == 0 || p + h <= 2) { EXPECT_EQ(lm, 0.f); }
        }
}

TEST(PrecoParts, SeparationEnergiesAreNearMeasuredOnes) {
  // Neutron, proton and alpha separation energies (MeV) of the nuclear data tables.
  const struct {
    float A, Z, sn, sp, sa;
  } cases[] = {{40, 20, 15.64f, 8.33f, 7.04f}, {56, 26, 11.20f, 10.18f, 7.61f}, {208, 82, 7.37f, 8.00f, -0.52f}};
  for (const auto& c : cases) {
    PrecoNuc s;
    s.U = 20;
    s.A = c.A;
    s.Z = c.Z;
    preco_nucleus(s);
    EXPECT_NEAR(s.bj(1), c.sn, 1.7f) << c.A;
    EXPECT_NEAR(s.bj(2), c.sp, 1.7f) << c.A;
    EXPECT_NEAR(s.bj(6), c.sa, 1.7f) << c.A;
    EXPECT_EQ(s.vj(1), 0.f);
    for (int j = 2; j <= 6; ++j) EXPECT_GT(s.vj(j), 0.f) << c.A << " " << j;
  }
  // Beyond the shell tables (Z above 130 or N above 200) the smooth part alone.
  EXPECT_TRUE(std::isfinite(predel(476, 184)));
  EXPECT_TRUE(std::isfinite(predel(300, 60)));
}

TEST(PrecoParts, ClosedChannelsAreNeverChosen) {
  const struct {
    float U, A, Z, p, h, c;
  } cases[] = {
      {12, 56, 26, 1, 1, 0},    // only the neutron has energy and excitons
      {100, 56, 26, 4, 1, 0},   // no charged exciton
      {100, 56, 26, 1, 2, 1},   // one particle exciton: nucleons only
      {100, 56, 26, 4, 2, 2},   // all open
      {40, 208, 82, 3, 1, 1},   // the alpha below its barrier
      {150, 16, 8, 2, 1, 2},
  };
  for (const auto& k : cases) {
    PrecoNuc s;
    s.U = k.U;
    s.A = k.A;
    s.Z = k.Z;
    preco_nucleus(s);
    preco_step(s, k.p, k.h);
    PrecoRates gam;
    const float total = preco_rates(s, k.c, gam);
    for (int j = 1; j <= 6; ++j) {
      const bool open = k.p >= kPrecoAj(j) && k.p + k.h > kPrecoAj(j) && k.c >= kPrecoZj(j) && s.rj(j) > 0;
      EXPECT_EQ(gam(j) > 0, open) << k.U << " " << k.A << " j " << j;
    }
    ASSERT_GT(total, 0.f);
    for (int i = 0; i <= 1000; ++i) {
      const int j = preco_choose(gam, total * static_cast<float>(i) / 1000.f);
      ASSERT_TRUE(j >= 1 && j <= 6 && gam(j) > 0) << k.U << " " << k.A << " r " << i;
    }
  }
}

// A PrecoNuc of the nucleus (A, Z, U) at the step (p, h).
PrecoNuc nucleus(float A, float Z, float U, float p, float h) {
  PrecoNuc s;
  s.U = U;
  s.A = A;
  s.Z = Z;
  preco_nucleus(s);
  preco_step(s, p, h);
  return s;
}

TEST_F(Preco, UnboundClustersStayBelowTheirUpperEnd) {
  // An alpha unbound by more than its barrier, in both trial branches;
  // Li-6 is a real such nucleus.
  PrecoNuc s = nucleus(100, 40, 20, 4, 1);
  const auto make_deep = [](PrecoNuc& t) {
    t.bj(6) = -15.f;
    t.vj(6) = 5.f;
    t.rj(6) = (t.U - t.bj(6)) / (1.f + 4.f / t.A) - t.vj(6);
  };
  make_deep(s);
  PrecoNuc s9 = nucleus(100, 40, 20, 5, 4);
  make_deep(s9);
  PrecoNuc li6 = nucleus(6, 3, 3, 4, 2);
  ASSERT_LT(li6.bj(6), -li6.vj(6));
  for (const PrecoNuc* t : {&s, &s9, &li6}) {
    const float c = t->vj(6) + t->rj(6);
    for (int k = 0; k < 100000; ++k) {
      const float e = tkinm(*t, 6);
      ASSERT_LE(e, c) << t->N;
      ASSERT_GE(e, -t->bj(6)) << t->N;
    }
  }
  // Nothing to draw from when the cluster's energy range ends below |bj|.
  PrecoNuc cold = nucleus(100, 40, 0.3f, 4, 1);
  make_deep(cold);
  EXPECT_EQ(tkinm(cold, 6), cold.vj(6) + cold.rj(6));
}

TEST_F(Preco, NeutronEnergiesFollowTheirLaw) {
  // Sampled mean against the mean of (e + beta)(c - e)^a over [0, c], for
  // a neutron with room to spare and one barely open at many excitons.
  for (const PrecoNuc& s : {nucleus(56, 26, 40, 3, 2), nucleus(60, 34, 21.6447f, 1, 12)}) {
    const double c = s.rj(1), a = s.N - 2, b = s.beta;
    double w = 0, we = 0;
    for (int i = 0; i < 100000; ++i) {
      const double e = c * (i + 0.5) / 100000, f = (e + b) * std::pow(c - e, a);
      w += f;
      we += f * e;
    }
    const double mean = we / w;
    double sum = 0, sum2 = 0;
    const int n = 20000;
    for (int k = 0; k < n; ++k) {
      const double e = tkinm(s, 1);
      ASSERT_GE(e, 0);
      ASSERT_LE(e, c);
      sum += e;
      sum2 += e * e;
    }
    const double m = sum / n, sd = std::sqrt((sum2 / n - m * m) / n);
    EXPECT_NEAR(m, mean, 4 * sd) << "c " << c;
  }
}

TEST_F(Preco, MomentumNucleonsChargeAndExcitationAddUp) {
  const struct {
    float A, Z;
  } nuclei[] = {{12, 6}, {16, 8}, {27, 13}, {40, 20}, {56, 26}, {90, 40}, {120, 50}, {160, 66}, {208, 82}};
  int calls = 0, emitted = 0, balanced = 0;
  for (const auto& nu : nuclei)
    for (int k = 0; k < 150; ++k) {
      In in{0.001f + 0.3f * grn(ixseed), nu.A, nu.Z};
      in.px = 0.8f * grn(ixseed) - 0.4f;
      in.py = 0.8f * grn(ixseed) - 0.4f;
      in.pz = 0.8f * grn(ixseed) - 0.2f;
      in.n = 1 + static_cast<int>(6 * grn(ixseed));
      in.h = std::floor(static_cast<float>(in.n) * grn(ixseed));
      in.p = static_cast<float>(in.n) - in.h;
      in.c = std::floor((in.p + 0.99f) * grn(ixseed));
      const Out o = call(in, 101);
      ++calls;
      emitted += o.rows();
      double P[3] = {o.px, o.py, o.pz}, A = o.res.A, Z = o.res.Z;
      for (int r = o.R0; r < o.R; ++r) {
        for (int w = 0; w < 3; ++w) P[w] += memagt.pme(4 + w, r);
        A += memagt.ime(4, r);
        Z += memagt.ime(1, r);
      }
      EXPECT_NEAR(P[0], in.px, 1e-5) << nu.A << " call " << k;
      EXPECT_NEAR(P[1], in.py, 1e-5) << nu.A << " call " << k;
      EXPECT_NEAR(P[2], in.pz, 1e-5) << nu.A << " call " << k;
      EXPECT_EQ(A, in.A) << nu.A << " call " << k;
      EXPECT_EQ(Z, in.Z) << nu.A << " call " << k;
      // Every row from the exciton model (none peeled): the excitation goes
      // into separation energies and kinetic energies with the recoil.
      if (o.kfinis - o.R0 != o.rows() || o.rows() == 0) continue;
      ++balanced;
      double Pn[3] = {in.px, in.py, in.pz}, An = in.A, Zn = in.Z, spent = 0;
      for (int r = o.R0; r < o.R; ++r) {
        const double aj = memagt.ime(4, r), zj = memagt.ime(1, r);
        const double bj = predel(float(An - aj), float(Zn - zj)) - predel(float(An), float(Zn)) +
                          kPrecoDmj(aj == 1 ? (zj == 0 ? 1 : 2) : aj == 2 ? 3 : aj == 3 ? (zj == 1 ? 4 : 5) : 6);
        spent += bj + (1 + aj / An) * rest_frame_T(r, Pn, An);
        for (int w = 0; w < 3; ++w) Pn[w] -= memagt.pme(4 + w, r);
        An -= aj;
        Zn -= zj;
      }
      EXPECT_NEAR(1000.0 * in.U, spent + o.res.U, 2e-3 * o.rows() + 2e-5 * 1000 * in.U) << nu.A << " call " << k;
    }
  EXPECT_GT(emitted, calls);
  EXPECT_GT(balanced, calls / 3);
}

TEST_F(Preco, PreEquilibriumProtonsAreHarderThanEvaporation) {
  // Fe-56 at 100 MeV with 3 excitons: the mean proton energy against the
  // temperature sqrt(U/a) of an equilibrated nucleus (a = 0.1 A).
  double sum = 0;
  int protons = 0;
  for (int k = 0; k < 3000; ++k) {
    const Out o = call({0.100f, 56, 26, 0, 0, 0, 3, 2, 1, 1});
    for (int r = o.R0; r < o.R; ++r)
      if (memagt.ime(1, r) == 1 && memagt.ime(4, r) == 1) {
        sum += 1000 * memagt.pme(8, r);
        ++protons;
      }
  }
  ASSERT_GT(protons, 300);
  EXPECT_GT(sum / protons, 3 * std::sqrt(100 / (0.1 * 56)));
}

TEST_F(Preco, DrawsComeInTheirOrder) {
  // Fe-56 at 100 MeV with one particle and one hole: the first step emits
  // (r1), the neutron is chosen (its share comes first), its energy takes
  // one draw (two excitons: no trials), then the direction, cos theta = 0
  // and phi = pi/2.
  const PrecoNuc s = nucleus(56, 26, 100, 1, 1);
  PrecoRates gam;
  const float total = preco_rates(s, 1, gam);
  float lp, lm, l0;
  trans(1, 1, s.g, 100, 56, lp, lm, l0);
  // Draws near 0.001 that the generator can give.
  const float r1 = static_cast<float>(2147483) * 4.656613e-10f + 1e-10f;
  const float u = static_cast<float>(2147493) * 4.656613e-10f + 1e-10f;
  ASSERT_LT(r1, total / (total + lp + lm + l0));
  ASSERT_LT(u, gam(1) / total);
  kvtest::next_draws({r1, u, 0.75f, 0.5f, 0.25f});
  const Out o = call({0.100f, 56, 26, 0, 0, 0, 2, 1, 1, 1});
  ASSERT_GE(o.rows(), 1);
  EXPECT_EQ(o.kfinis, o.R0 + o.rows());
  EXPECT_EQ(memagt.ime(1, 1), 0);
  EXPECT_EQ(memagt.ime(4, 1), 1);
  const float rj = s.rj(1), b = s.beta;
  const float T = std::sqrt(b * b + (2.f * b * rj + rj * rj) * 0.75f) - b;
  EXPECT_FLOAT_EQ(memagt.pme(8, 1), T / 1000.f);
  const double pm = std::sqrt((1880.0 + T) * T) / 1000;
  EXPECT_NEAR(memagt.pme(4, 1), 0, 1e-6 * pm);
  EXPECT_NEAR(memagt.pme(5, 1), pm, 1e-6 * pm);
  EXPECT_EQ(memagt.pme(6, 1), 0.0);
}

}  // namespace
}  // namespace kv
