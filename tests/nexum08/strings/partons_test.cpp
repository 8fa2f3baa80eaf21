// The samplers of parton momentum fractions and transverse momenta, the root
// finder and the balance of a hadron's partons.
#include "nexum08/strings/partons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/logged.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/rzero.h"
#include "nexum08/strings/xsamplers.h"

namespace {

using namespace kv;

// Mean and variance of n draws.
struct Moments {
  double mean, var;
};
Moments moments(int n, const std::function<double()>& draw) {
  double s = 0, s2 = 0;
  for (int i = 0; i < n; ++i) {
    const double x = draw();
    s += x;
    s2 += x * x;
  }
  const double m = s / n;
  return {m, s2 / n - m * m};
}

// The moments of n draws agree with the mean and variance of a density
// within five standard errors.
void expect_moments(const Moments& got, double mean, double var, int n, const std::string& what) {
  EXPECT_NEAR(got.mean, mean, 5 * std::sqrt(var / n)) << what;
  EXPECT_NEAR(got.var, var, 5 * var * std::sqrt(2.0 / n) + 1e-4) << what;
}
Moments beta_moments(double p, double q) {
  return {p / (p + q), p * q / ((p + q) * (p + q) * (p + q + 1))};
}

TEST(FractionSamplers, MomentsFollowTheirDensities) {
  setcon();
  const int n = 100000;
  struct Beta {
    double p, q;
  } betas[] = {{0.5, 2.5}, {0.5, 1.0}, {2.0, 3.0}, {1.5, 0.7}};
  for (const Beta& b : betas) {
    const Moments want = beta_moments(b.p, b.q);
    expect_moments(moments(n, [&] {
                     double x;
                     sbeta(x, b.p, b.q);
                     return x;
                   }),
                   want.mean, want.var, n, "sbeta " + std::to_string(b.p) + " " + std::to_string(b.q));
  }
  // x2dist: x (1 - x) for two u quarks, x^3 (1 - x) for u and d.
  struct Pair {
    int f1, f2;
    double p, q;
  } pairs[] = {{1, 1, 2, 2}, {1, 2, 4, 2}, {-2, 1, 2, 4}, {3, 3, 4, 4}};
  for (const Pair& c : pairs) {
    const Moments want = beta_moments(c.p, c.q);
    expect_moments(moments(n, [&] {
                     double x1, x2;
                     x2dist(x1, x2, c.f1, c.f2);
                     EXPECT_EQ(x1 + x2, 1.0);
                     return x1;
                   }),
                   want.mean, want.var, n, "x2dist " + std::to_string(c.f1) + " " + std::to_string(c.f2));
  }
  // xdist2: the arcsine density.
  expect_moments(moments(n, [] {
                   double x1, x2;
                   xdist2(x1, x2);
                   return x1;
                 }),
                 0.5, 0.125, n, "xdist2");
  // xdist: a u quark of a baryon beta(0.5, 2.5), its d beta(0.5, 3.5), a
  // strange meson beta(0.5, 1) never flipped, another meson flipped half the
  // time (symmetric about 1/2).
  struct First {
    int ib, is, ifl;
    Moments want;
  } firsts[] = {{1, 0, 1, beta_moments(0.5, 2.5)},  {-1, 0, 2, beta_moments(0.5, 3.5)},
                {0, 1, 1, beta_moments(0.5, 1.0)},  {0, -1, 3, beta_moments(0.5, 1.0)},
                {0, 0, 1, {0.5, beta_moments(0.5, 2.5).var + 1.0 / 9}}};
  for (const First& f : firsts)
    expect_moments(moments(n, [&] { return xdist(0.0, f.ib, f.is, f.ifl); }), f.want.mean, f.want.var, n,
                   "xdist " + std::to_string(f.ib) + " " + std::to_string(f.is));
  // x3dist adds up to 1; gauspt has pt^2 of mean sigma^2.
  for (int i = 0; i < 1000; ++i) {
    double x1, x2, x3;
    x3dist(x1, x2, x3, 1, 1, 2);
    ASSERT_NEAR(x1 + x2 + x3, 1.0, 1e-15);
    ASSERT_GT(x2, 0);
    ASSERT_GT(x3, 0);
  }
  const Moments pt2 = moments(n, [] {
    double pt;
    gauspt(pt, 0.6);
    return pt * pt;
  });
  expect_moments(pt2, 0.36, 0.36 * 0.36, n, "gauspt");
  EXPECT_GT(xdist(0.3, 1, 0, 1), 0.3);
}

TEST(FractionSamplers, SeaFraction) {
  const int n = 100000;
  const double xmin = 0.01;
  double xmax = 1.5;
  BETQ = 2.5;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    double x;
    xsdis(x, xmin, xmax);
    ASSERT_EQ(xmax, 1.0);  // written back
    ASSERT_GE(x, xmin);
    ASSERT_LE(x, 1.0);
    s += x;
  }
  EXPECT_EQ(BETQ, 2.5);
  // The density 1/x + (1 - x)^3 on [0.01, 1].
  const double norm = std::log(1 / xmin) + std::pow(1 - xmin, 4) / 4;
  const double first = (1 - xmin) + (std::pow(1 - xmin, 4) / 4 - std::pow(1 - xmin, 5) / 5);
  const double mean = first / norm;
  EXPECT_NEAR(s / n, mean, 5 * std::sqrt(mean * (1 - mean) / n));
  // Below 1 the upper limit holds and stays.
  xmax = 0.2;
  for (int i = 0; i < 1000; ++i) {
    double x;
    xsdis(x, xmin, xmax);
    ASSERT_LE(x, 0.2 + 1e-15);
  }
  EXPECT_EQ(xmax, 0.2);
}

// A rejection loop ends after its bound and returns its last draw.
TEST(FractionSamplers, RejectionLoopsAreBounded) {
  std::vector<float> v(2 * pass_limit(), 0.999f);
  rndmd_script = {v.data(), static_cast<int>(v.size()), 0};
  double x;
  sbeta(x, 0.5, 0.5);  // a + b >= 1 every time
  EXPECT_EQ(rndmd_script.used, 2 * pass_limit());
  EXPECT_NEAR(x, 0.5, 1e-12);
  rndmd_script = {};
}

int calls = 0;
double same_sign(const double& x) { return ++calls, 1 + x * x; }
double two(const double& x) { return ++calls, x * x - 2; }
double cosine(const double& x) { return ++calls, std::cos(x); }
double steep(const double& x) { return ++calls, std::exp(8 * x) - 3; }
double linear(const double& x) { return ++calls, 3 - x; }

TEST(Rzero, RootsAndFailures) {
  double x0 = 7, r = 7;
  calls = 0;
  rzero(1.0, 4.0, x0, r, 0.001, 200, same_sign);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(r, -6);
  EXPECT_EQ(calls, 2);
  rzero(4.0, 1.0, x0, r, 0.001, 200, same_sign);  // the ends in either order
  EXPECT_EQ(r, -6);

  struct Case {
    RzeroFn f;
    double a, b, root;
  } cases[] = {{two, 0, 2, std::sqrt(2.0)}, {cosine, 0, 3, std::acos(0.0)}, {steep, -1, 1, std::log(3.0) / 8},
               {linear, 0, 3, 3}, {linear, 3, 10, 3}, {two, 2, 0, std::sqrt(2.0)}};
  for (const Case& c : cases)
    for (double eps : {1e-3, 1e-9}) {
      calls = 0;
      rzero(c.a, c.b, x0, r, eps, 200, c.f);
      EXPECT_GE(r, 0) << c.root;
      const double e = std::max(eps, 1e-6) * (1 + std::fabs(x0));
      EXPECT_NEAR(r, e, 1e-15) << c.root;
      EXPECT_LE(std::fabs(x0 - c.root), e) << c.root << " " << eps;
      EXPECT_LE(calls, 200 + 3);
    }
  // Too few calls: the last bracket's half width, negative.
  calls = 0;
  rzero(0.0, 3.0, x0, r, 1e-9, 3, cosine);
  EXPECT_LT(r, 0);
  EXPECT_LE(-r, 1.5);
  EXPECT_LE(calls, 4);
}

// The parton record of side a with pomeron count n and valence flavours.
void set_side(QSide& q, int n, int first, int middle, int last) {
  q.NPOM = n;
  q.iflval(1) = first;
  q.iflval(2) = middle;
  q.iflval(3) = last;
}

class Partons : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    chainrecs.nac.fill(0);
    ANNFLG = 0;
    hhpair.PCM = 20;
    hhpair.AMA = 0.13957;
    hhpair.AMB = 0.93828;
    hhpair.ECM = 41.0;
  }
  void TearDown() override {
    ANNFLG = 0;
    chainrecs.nac.fill(0);
    XMAXQ = 1;
  }
  static double xmin() { return 0.015 / hhpair.ECM; }
};

TEST_F(Partons, OnePomeronDrawsOnlyTheValenceFraction) {
  set_side(qsidea, 1, 1, 0, -2);
  set_side(qsideb, 1, 2, 0, 6);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(xquark(0, xmin(), XMAXQ, ALFQ, BETQ, 0), 0);
    ASSERT_EQ(xquark(1, xmin(), XMAXQ, ALFQ, BETQ, 1), 0);
    for (const QSide* q : {&qsidea, &qsideb}) {
      ASSERT_EQ(q->xval(2), 0);
      ASSERT_GE(q->xval(1), xmin());
      ASSERT_LE(q->xval(1), 1);
    }
    ASSERT_EQ(qsideb.xval(3), qsideb.xval(1));  // S is the one fraction
    // The meson of side A gives the drawn fraction to either parton, so S is
    // the first or the last parton's share.
    ASSERT_NEAR(qsidea.xval(3) + (1 - qsidea.xval(1)), 1.0, 1e-15);
  }
  // The meson's first parton takes the small and the large fraction alike.
  double s = 0;
  for (int i = 0; i < 20000; ++i) {
    xquark(0, xmin(), XMAXQ, ALFQ, BETQ, 0);
    s += qsidea.xval(1);
  }
  EXPECT_NEAR(s / 20000, 0.5, 0.01);
}

// The fractions of several pomerons lie above xmin and leave the last
// parton its share; in annihilation mode the three valence fractions and
// the sea add up to 1.
TEST_F(Partons, SeveralPomeronsAndAnnihilation) {
  for (int ann : {0, 1})
    for (int n : {2, 4, 10}) {
      ANNFLG = ann;
      set_side(qsidea, n, -1, -1, -2);
      set_side(qsideb, n, 1, 1, 2);
      for (int i = 0; i < 300; ++i)
        for (int iab : {0, 1}) {
          ASSERT_EQ(xquark(iab, xmin(), XMAXQ, ALFQ, BETQ, iab == 0 ? -1 : 1), 0);
          const QSide& q = iab == 0 ? qsidea : qsideb;
          double sea = 0;
          for (int k = 1; k < n; ++k) {
            ASSERT_GE(q.xsea1(k), xmin());
            ASSERT_GE(q.xsea2(k), xmin());
            sea += q.xsea1(k) + q.xsea2(k);
          }
          ASSERT_GE(q.xval(1), xmin());
          if (ann) {
            ASSERT_GE(q.xval(2), xmin());
            ASSERT_GE(q.xval(3), xmin());
            ASSERT_NEAR(q.xval(1) + q.xval(2) + q.xval(3) + sea, 1.0, 1e-12);
          } else {
            ASSERT_EQ(q.xval(2), 0);
            ASSERT_NEAR(q.xval(3), q.xval(1) + sea, 1e-12);
            ASSERT_GT(1 - q.xval(3), xmin());
          }
        }
    }
}

TEST_F(Partons, TooManyPomeronsFailTheSide) {
  set_side(qsideb, 14, 1, 0, 6);
  int ret = 0;
  const auto lines = kvtest::logged([&] { ret = xquark(1, xmin(), XMAXQ, ALFQ, BETQ, 1); });
  EXPECT_EQ(ret, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "          NUMBER OF COLLISIONS TOO HIGH,NSB=   13");
  // No room above xmin for the sea: the line, and the fractions so far.
  set_side(qsidea, 3, 1, 0, -1);
  const auto low = kvtest::logged([&] { ret = xquark(0, 0.25, XMAXQ, ALFQ, BETQ, 0); });
  EXPECT_EQ(ret, 0);
  ASSERT_EQ(low.size(), 2u);
  EXPECT_EQ(low[1], "          ...STOP IN XQUARK..XMIN= 0.2500E+00NSA=  2");
}

// After ptquar the energies sqrt((x p)^2 + t^2 + m^2) of the partons of a
// side add up to the hadron's energy: all partons share one transverse mass
// square mu2, the root of the balance to the accuracy 0.001 (1 + mu2), and
// their transverse momenta add up to 0.
TEST_F(Partons, TransverseMomentaBalanceTheEnergy) {
  for (int ann : {0, 1})
    for (int n : {1, 3, 9})
      for (double pcm : {2.0, 20.0, 150.0}) {
        ANNFLG = ann;
        hhpair.PCM = pcm;
        hhpair.ECM = 2 * pcm;
        set_side(qsidea, n, -1, -2, -2);
        set_side(qsideb, n, 1, 1, 2);
        for (int iab : {0, 1}) {
          ASSERT_EQ(xquark(iab, xmin(), XMAXQ, ALFQ, BETQ, iab == 0 ? -1 : 1), 0);
          ASSERT_EQ(ptquar(iab), 0);
          const QSide& q = iab == 0 ? qsidea : qsideb;
          const double m = iab == 0 ? hhpair.AMA : hhpair.AMB;
          // Fraction, transverse momentum and mass square of every parton.
          struct Parton {
            double x, tx, ty, mq;
          };
          std::vector<Parton> ps;
          for (int k = 1; k < n; ++k) {
            ps.push_back({q.xsea1(k), q.ptsea1(1, k), q.ptsea1(2, k), q.amqsea1(k)});
            ps.push_back({q.xsea2(k), q.ptsea2(1, k), q.ptsea2(2, k), q.amqsea2(k)});
          }
          ps.push_back({q.xval(1), q.ptval(1, 1), q.ptval(2, 1), q.amqval(1)});
          if (ann)
            ps.push_back({q.xval(2), q.ptval(1, 2), q.ptval(2, 2), q.amqval(2)});
          else
            EXPECT_EQ(q.amqval(2), 0);
          ps.push_back({ann ? q.xval(3) : 1 - q.xval(3), q.ptval(1, 3), q.ptval(2, 3), q.amqval(3)});
          double e = 0, tx = 0, ty = 0;
          const double mu2 = ps[0].mq + ps[0].tx * ps[0].tx + ps[0].ty * ps[0].ty;
          for (const Parton& p : ps) {
            const double ek = std::sqrt(p.x * pcm * p.x * pcm + p.tx * p.tx + p.ty * p.ty + p.mq);
            e += ek;
            tx += p.tx;
            ty += p.ty;
            ASSERT_NEAR(p.mq + p.tx * p.tx + p.ty * p.ty, mu2, 1e-12);  // one transverse mass
          }
          ASSERT_EQ(xi2.n, static_cast<int>(ps.size()));
          EXPECT_NEAR(tx, 0, 1e-12);
          EXPECT_NEAR(ty, 0, 1e-12);
          EXPECT_NEAR(e, std::sqrt(pcm * pcm + m * m) - fmq2(mu2), 1e-12);
          const double acc = 0.001 * (1 + mu2);
          EXPECT_GE(fmq2(std::fmax(0.0, mu2 - acc)), 0) << ann << " " << n << " " << pcm << " " << iab;
          EXPECT_LE(fmq2(std::fmin(15.0, mu2 + acc)), 0) << ann << " " << n << " " << pcm << " " << iab;
          if (pcm > 10) {
            EXPECT_NEAR(e / std::sqrt(pcm * pcm + m * m), 1, 1e-3);
          }
        }
      }
}

// The participation mode: a sea pair of opposite transverse momenta to the
// remnant, fractions scaled by the balance.
TEST_F(Partons, ParticipationMode) {
  chainrecs.nac(3, 1) = 1;
  set_side(qsidea, 1, 1, 0, -2);
  XMAXQ = 1.5;
  ASSERT_EQ(xquark(0, xmin(), XMAXQ, ALFQ, BETQ, 0), 0);
  EXPECT_EQ(XMAXQ, 1.0);
  const double x1 = qsidea.xval(1), x2 = qsidea.xval(2);
  EXPECT_NEAR(qsidea.xval(3), x1 + x2, 1e-15);
  EXPECT_LT(x1 + x2, 1);
  ASSERT_EQ(ptquar(0), 0);
  const double t = qsidea.xval(1) / x1;
  EXPECT_NEAR(qsidea.xval(2) / x2, t, 1e-12);
  EXPECT_NEAR(qsidea.xval(3), qsidea.xval(1) + qsidea.xval(2), 1e-15);
  EXPECT_NEAR(fp02(t * t * hhpair.PCM * hhpair.PCM), 0, 0.02);
  for (int c = 1; c <= 2; ++c)
    EXPECT_NEAR(qsidea.ptval(c, 1) + qsidea.ptval(c, 2) + qsidea.ptval(c, 3), 0, 1e-15);
  EXPECT_EQ(qsidea.amqval(1), 0);
  EXPECT_EQ(qsidea.amqval(2), 0);
  EXPECT_NEAR(qsidea.amqval(3), hhpair.AMA * hhpair.AMA, 1e-15);
}

}  // namespace
