/*
 * Checks the kinematics of a colliding pair: its energy, velocity and relative kinetic energy, its
 * channel index and distribution numbers, and how final states close in the pair frame. The
 * two-body test hands what tinvu returns to abel and measures the result against cinema. The
 * many-body test goes through the shared list memagt: load writes momentum magnitudes there, and
 * direct has to turn them into vectors that add up to zero.
 */
#include "nexum08/cascade/twobody.h"

#include <cmath>
#include <vector>

#include "fixture.h"
#include "nexum08/cascade/kinema.h"
#include "support/kvtest.h"

namespace {

using namespace kv;
using cascade_test::particle;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST(Tinvu, PairInvariants) {
  const PmeRec a = particle(0.3, -0.1, 1.2, 0.14), b = particle(-0.1, 0.2, 0.05, 0.94);
  double sqrts, v[3], t;
  tinvu(a, b, sqrts, v, t);
  // Words 8 and 9 are kinetic energy and mass, so e is the pair's total energy.
  const double e = a(8) + a(9) + b(8) + b(9);
  // Sum of the two momenta, e.g. 1.2 + 0.05 = 1.25 along z.
  const double p[3] = {0.2, 0.1, 1.25};
  EXPECT_NEAR(sqrts, std::sqrt(e * e - dot(p, p)), 1e-14);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], p[i] / e, 1e-15);
  // Kinetic energy of particle 1 in the rest frame of particle 2.
  const double vb[3] = {0.1 / (b(8) + 0.94), -0.2 / (b(8) + 0.94), -0.05 / (b(8) + 0.94)};
  double pp[3], ct, st, cf, sf, t1;
  // vb is minus the velocity of b, so the boost brings b to rest; &a(4) relies on words 4 to 6
  // being consecutive.
  kinema(&a(4), vb, pp, ct, st, cf, sf, t1, 0.14);
  EXPECT_NEAR(t, t1, 1e-13);
}

// The fifth word separates states that agree in the first four: with 9 there, D+ p is channel 5,
// while p p with 0 is channel 1.
ImeRec quanta(int q, int l, int s, int b, int life) {
  ImeRec r;
  r(1) = q;
  r(2) = l;
  r(3) = s;
  r(4) = b;
  r(5) = life;
  return r;
}

TEST(Slqek, ChannelIndexOfAPair) {
  const ImeRec p = quanta(1, 0, 0, 1, 0), n = quanta(0, 0, 0, 1, 0);
  struct Case {
    const char* what;
    ImeRec a, b;
    // 0 stands for a pair without a channel, such as K+ K0.
    int ich;
  } cases[] = {
      {"pi+ p", quanta(1, 0, 0, 0, 0), p, 1},   {"pi- n", quanta(-1, 0, 0, 0, 0), n, 1},
      {"pi- p", quanta(-1, 0, 0, 0, 0), p, 2},  {"pi+ n", quanta(1, 0, 0, 0, 0), n, 2},
      {"pi0 p", quanta(0, 0, 0, 0, 0), p, 3},   {"pi0 n", quanta(0, 0, 0, 0, 0), n, 3},
      {"rho+ p", quanta(1, 0, 0, 0, 300), p, 1}, {"p p", p, p, 1},
      {"n n", n, n, 1},                         {"n p", n, p, 2},
      {"D++ p", quanta(2, 0, 0, 1, 9), p, 6},   {"D- n", quanta(-1, 0, 0, 1, 9), n, 6},
      {"D++ n", quanta(2, 0, 0, 1, 9), n, 3},   {"D- p", quanta(-1, 0, 0, 1, 9), p, 3},
      {"D+ p", quanta(1, 0, 0, 1, 9), p, 5},    {"D0 n", quanta(0, 0, 0, 1, 9), n, 5},
      {"D+ n", quanta(1, 0, 0, 1, 9), n, 4},    {"D0 p", quanta(0, 0, 0, 1, 9), p, 4},
      {"K+ p", quanta(1, 0, 1, 0, 0), p, 1},    {"K0 n", quanta(0, 0, 1, 0, 0), n, 1},
      {"K- n", quanta(-1, 0, -1, 0, 0), n, 1},  {"aK0 p", quanta(0, 0, -1, 0, 0), p, 1},
      {"K+ n", quanta(1, 0, 1, 0, 0), n, 2},    {"K0 p", quanta(0, 0, 1, 0, 0), p, 2},
      {"K- p", quanta(-1, 0, -1, 0, 0), p, 2},  {"aK0 n", quanta(0, 0, -1, 0, 0), n, 2},
      {"K*- p", quanta(-1, 0, -1, 0, 40), p, 2}, {"p K+", p, quanta(1, 0, 1, 0, 0), 1},
      {"S+ p", quanta(1, 0, -1, 1, 0), p, 1},   {"Xi- p", quanta(-1, 0, -2, 1, 0), p, 1},
      {"Om- p", quanta(-1, 0, -3, 1, 0), p, 1}, {"S- p", quanta(-1, 0, -1, 1, 0), p, 2},
      {"Xi0 p", quanta(0, 0, -2, 1, 0), p, 2},  {"Om- n", quanta(-1, 0, -3, 1, 0), n, 2},
      {"L p", quanta(0, 0, -1, 1, 0), p, 3},    {"Xi- n", quanta(-1, 0, -2, 1, 0), n, 3},
      {"S+ n", quanta(1, 0, -1, 1, 0), n, 4},   {"Xi0 n", quanta(0, 0, -2, 1, 0), n, 4},
      {"S- n", quanta(-1, 0, -1, 1, 0), n, 5},  {"L n", quanta(0, 0, -1, 1, 0), n, 6},
      {"S*+ n", quanta(1, 0, -1, 1, 30), n, 4}, {"gamma p", quanta(0, 10, 0, 0, 0), p, 1},
      {"aL p", quanta(0, 0, 1, -1, 0), p, 0},   {"K+ K-", quanta(1, 0, 1, 0, 0), quanta(-1, 0, -1, 0, 0), 3},
      {"K+ K0", quanta(1, 0, 1, 0, 0), quanta(0, 0, 1, 0, 0), 0},
  };
  for (const Case& c : cases) {
    // No expected value in the table is 9, so an output that slqek leaves unwritten fails the
    // comparison.
    int l = 9, s = 9, b = 9, ich = 9, q = 9;
    slqek(l, s, b, ich, q, c.a, c.b);
    EXPECT_EQ(ich, c.ich) << c.what;
    EXPECT_EQ(q, c.a(1) + c.b(1)) << c.what;
    EXPECT_EQ(l, c.a(2) + c.b(2)) << c.what;
    EXPECT_EQ(s, c.a(3) + c.b(3)) << c.what;
    EXPECT_EQ(b, c.a(4) + c.b(4)) << c.what;
  }
}

TEST(Jtyp, DistributionNumbersOfPionProduction) {
  struct Case {
    int ionepi, b, i, jb;
  } cases[] = {{1, 2, 1, 1}, {1, 2, 3, 1}, {1, 2, 2, 2}, {1, 2, 4, 2}, {0, 2, 3, 3}, {0, 3, 5, 4},
               {1, 1, 1, 5}, {1, 0, 2, 6}, {0, 1, 1, 7}, {0, 1, 3, 8}, {0, -1, 6, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(jtypb(c.ionepi, c.b, c.i), c.jb) << c.ionepi << c.b << c.i;
    // Both functions share one numbering, shifted by 13: (0, 1, 3) gives 8 from jtypb and 21 from
    // jtypa.
    EXPECT_EQ(jtypa(c.ionepi, c.b, c.i), c.jb + 13) << c.ionepi << c.b << c.i;
  }
}

TEST(Abel, TwoBodyStateClosesInThePairFrame) {
  const PmeRec a = particle(0.4, 0.3, 1.5, 0.14), b = particle(0.0, -0.2, 0.1, 0.94);
  double sqrts, v[3], t;
  tinvu(a, b, sqrts, v, t);
  double axis[3], ct, st, cf, sf, ta;
  const double mv[3] = {-v[0], -v[1], -v[2]};
  // Boosting a by -v gives its momentum in the pair frame, the axis from which abel measures cth.
  cinema(&a(4), mv, axis, ct, st, cf, sf, ta, 0.14);
  // Both mass pairs lie below the available energy: sqrts is about 1.95 GeV, the heavier pair
  // needs 1.372.
  for (auto [mA, mB] : {std::pair{0.94, 0.14}, std::pair{1.232, 0.14}}) {
    for (double cth : {-0.7, 0.0, 0.35, 1.0}) {
      double pa[3], pb[3];
      abel(a, v, sqrts, pa, pb, cth, 1.1, mA, mB);
      const double p2 = dot(pa, pa);
      const double e = std::sqrt(p2 + mA * mA) + std::sqrt(dot(pb, pb) + mB * mB);
      EXPECT_NEAR(e, sqrts, 1e-6 * sqrts);
      // The comparison with 0 is exact, so pb has to be the negative of pa in each component, not
      // just close to it.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(pa[i] + pb[i], 0.0);
      EXPECT_NEAR(dot(pa, axis) / std::sqrt(p2 * dot(axis, axis)), cth, 1e-12);
    }
  }
}

// A final state of np products in the pair frame: masses and momentum
// magnitudes go into slots m+1..m+np.
void load(int m, const std::vector<std::vector<double>>& p, const std::vector<double>& mass) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int s = m + 1 + int(i);
    // Word 8 carries a momentum magnitude here, not the kinetic energy it holds in the pair
    // records above. The directions are dropped, so direct has to find its own.
    memagt.pme(8, s) = std::sqrt(dot(p[i].data(), p[i].data()));
    memagt.pme(9, s) = mass[i];
  }
}

TEST(Direct, ClosesMomentumOfPionProduction) {
  const PmeRec a = particle(0.2, -0.1, 1.6, 0.94);
  const double v[3] = {0.05, -0.02, 0.45};
  const int m = 20;
  // np = 3 from a consistent triangle, np = 4 and 5 from balanced momenta.
  const std::vector<std::vector<std::vector<double>>> states = {
      {{0.3, 0.1, 0.2}, {-0.1, 0.25, -0.3}, {-0.2, -0.35, 0.1}},
      {{0.3, 0.1, 0.2}, {-0.1, 0.25, -0.3}, {0.05, -0.05, 0.15}, {-0.25, -0.3, -0.05}},
      {{0.4, 0.1, 0.2}, {-0.1, 0.35, -0.3}, {0.05, -0.05, 0.15}, {-0.2, -0.1, -0.05}, {-0.15, -0.3, 0.0}},
  };
  for (const auto& st : states) {
    const int np = int(st.size());
    SCOPED_TRACE(np);
    std::vector<double> mass(np, 0.14);
    mass[0] = mass[2] = 0.94;
    for (int b : {2, 1}) {
      for (int rep = 0; rep < 20; ++rep) {
        // Loading again before each call gives every repetition the same starting magnitudes.
        load(m, st, mass);
        int fail = -1;
        // The last argument is 1 for three products only; the larger states pass 0.
        direct(v, 0.8, b, m, np, a, fail, np == 3 ? 1 : 0);
        ASSERT_EQ(fail, 0);
        double sum[3] = {0, 0, 0}, big = 0;
        for (int i = 1; i <= np; ++i) {
          const double* p = &memagt.pme(4, m + i);
          for (int k = 0; k < 3; ++k) sum[k] += p[k];
          EXPECT_NEAR(std::sqrt(dot(p, p)), memagt.pme(8, m + i), 1e-12);
          EXPECT_EQ(memagt.pme(7, m + i), 0.0);
          // The largest magnitude sets the scale of the closure tolerance: about 0.415 GeV/c in
          // the first state, which allows 4e-7 per component.
          big = std::max(big, memagt.pme(8, m + i));
        }
        for (double c : sum) EXPECT_NEAR(c, 0.0, 1e-6 * big);
      }
    }
  }
  // Magnitudes that cannot close: 100 failed attempts.
  load(m, {{2.0, 0, 0}, {0.1, 0, 0}, {3.0, 0, 0}, {0.1, 0, 0}}, {0.94, 0.14, 0.94, 0.14});
  // The 3.0 exceeds the other three together (2.0 + 0.1 + 0.1 = 2.2), so no choice of directions
  // can add up to zero.
  int fail = -1;
  direct(v, 0.8, 2, m, 4, a, fail, 0);
  EXPECT_EQ(fail, 2);
}

}  // namespace
