// The low-energy reaction choice, its two-body channels and the angular
// distributions of two-body final states.
#include "nexum08/strings/lechoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "nexum08/ankj.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/angdist.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/hadtab.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/lelist.h"
#include "nexum08/strings/logged.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/parcro.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/resform.h"
#include "support/draws.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;

constexpr double kMpi = 0.13957, kMp = 0.93828;

// The c.m. momentum of masses m1, m2 at sqrt(s) = w.
double pstar(double w, double m1, double m2) {
  const double x = w * w - m1 * m1 - m2 * m2;
  return std::sqrt(x * x - 4 * m1 * m1 * m2 * m2) / (2 * w);
}
// Lab kinetic energy of particle 1 on particle 2 at rest.
double lab_t(double w, double m1, double m2) { return (w * w - m1 * m1 - m2 * m2) / (2 * m2) - m1; }

double delta_probability(double w) {
  const double d = w * w - double(1.5129f);
  return 0.02440156641430286 / (d * d + 0.02440156641430286);
}

// The value of f() under the draws us, and the number of draws it took.
template <class F>
auto scripted(std::initializer_list<float> us, F&& f, int* used = nullptr) {
  kvtest::ScriptedRndmd d(us);
  auto v = f();
  if (used) *used = d.used();
  return v;
}

class LowEnergy : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    lelist.NPR = 0;
    iordab(1) = 1;
    iordab(2) = 2;
    ierrev = 0;
    IERRHH = 0;
    IELAS = 0;
    SIGSPR = 0;
    ireswd = 1;
    lprnt = 0;
  }
  void TearDown() override {
    IELAS = 0;
    SIGSPR = 0;
    ireswd = 1;
    lprnt = 0;
    BSLOPE = 11;
    PVECT = 0.75;
    hhdiagrams = HhDiagrams{};
  }
  // The list's four-momentum, charge, baryon number and strangeness agree
  // with the pair (k1, k2) at rest at sqrt(s) = w.
  static void expect_conserved(int k1, int k2, double w, const std::string& what) {
    const LeList& le = lelist;
    double t[4] = {0, 0, 0, 0};
    int q = 0, b = 0, s = 0;
    for (int n = 1; n <= le.NPR; ++n) {
      for (int c = 0; c < 4; ++c) t[c] += le.pr(c + 1, n);
      ASSERT_NEAR(le.pr(4, n) * le.pr(4, n) - le.pr(1, n) * le.pr(1, n) - le.pr(2, n) * le.pr(2, n) -
                      le.pr(3, n) * le.pr(3, n),
                  prmas(n) * prmas(n), 1e-9)
          << what;
      q += iqle(le.ipr(n));
      b += ible(le.ipr(n));
      s += isle(le.ipr(n));
    }
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(t[c], 0, 1e-9 * w) << what;
    EXPECT_NEAR(t[3], w, 1e-9 * w) << what;
    EXPECT_EQ(q, iqle(k1) + iqle(k2)) << what;
    EXPECT_EQ(b, ible(k1) + ible(k2)) << what;
    EXPECT_EQ(s, isle(k1) + isle(k2)) << what;
  }
};

TEST_F(LowEnergy, DeltaFormationInElasticPionNucleonScattering) {
  EXPECT_GT(delta_probability(1.23), 1 - 1e-12);
  EXPECT_NEAR(delta_probability(2.0), 0.00393, 5e-6);
  // Just below and just above the probability at three energies.
  for (double w : {1.23, 1.5, 2.0}) {
    const double p[3] = {0, 0, pstar(w, kMpi, kMp)};
    const float pr = static_cast<float>(delta_probability(w));
    for (bool below : {true, false}) {
      if (!below && pr >= 1) continue;
      lelist.NPR = 0;
      const float r = std::nextafter(pr, below ? 0.0f : 1.0f);
      kvtest::ScriptedRndmd d({r, 0.3f, 0.3f, 0.3f, 0.3f});
      elasle(p, kMpi, kMp, 1, 37);
      ASSERT_EQ(lelist.NPR, below ? 1 : 2) << w;
      if (below) {
        EXPECT_EQ(lelist.ipr(1), 45);
        EXPECT_NEAR(prmas(1), w, 1e-12);
        EXPECT_NEAR(lelist.pr(4, 1), w, 1e-12);
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(lelist.pr(c, 1), 0, 1e-15);
        for (int c = 5; c <= 8; ++c) EXPECT_EQ(lelist.pr(c, 1), 0);
        EXPECT_EQ(iord(1), 0);
        EXPECT_EQ(plder(1), 1);
      }
      expect_conserved(1, 37, w, "pi+ p");
    }
  }
  // The Delta of the pair's charge.
  struct Pair {
    int k1, k2, delta;
  } pairs[] = {{2, 37, 48}, {7, 37, 46}, {2, 38, 47}, {1, 38, 46}, {7, 38, 48}};
  for (const Pair& c : pairs) {
    lelist.NPR = 0;
    const double p[3] = {0, 0, pstar(1.23, kMpi, kMp)};
    scripted({0.5f}, [&] { return elasle(p, kMpi, kMp, c.k1, c.k2), 0; });
    ASSERT_EQ(lelist.NPR, 1);
    EXPECT_EQ(lelist.ipr(1), c.delta) << c.k1 << " " << c.k2;
  }
  // Never with the baryon first, for kaons or above T = 2.5 GeV.
  for (int i = 0; i < 2000; ++i) {
    lelist.NPR = 0;
    const double p[3] = {0, 0, pstar(1.23, kMpi, kMp)};
    elasle(p, kMp, kMpi, 37, 1);
    ASSERT_EQ(lelist.NPR, 2);
    lelist.NPR = 0;
    const double pk[3] = {0, 0, pstar(1.5, 0.49367, kMp)};
    elasle(pk, 0.49367, kMp, 3, 37);
    ASSERT_EQ(lelist.NPR, 2);
  }
  const double w25 = std::sqrt(kMpi * kMpi + kMp * kMp + 2 * kMp * (2.5 + kMpi));
  for (double w : {w25 - 1e-9, w25 + 1e-9}) {
    lelist.NPR = 0;
    const double p[3] = {0, 0, pstar(w, kMpi, kMp)};
    scripted({1e-6f, 0.5f, 0.5f, 0.5f, 0.5f}, [&] { return elasle(p, kMpi, kMp, 1, 37), 0; });
    EXPECT_EQ(lelist.NPR, w < w25 ? 1 : 2) << lab_t(w, kMpi, kMp);
  }
}

TEST_F(LowEnergy, ElasticAngles) {
  // p pi+ with the baryon first takes the like-nucleon rules of class 1:
  // isotropic below T = 0.46 GeV, first the azimuth, then cos theta.
  const double w = 1.09;
  ASSERT_LT(lab_t(w, kMp, kMpi), 0.46);
  const double p[3] = {0, 0, pstar(w, kMp, kMpi)};
  scripted({0.25f, 0.2f}, [&] { return elasle(p, kMp, kMpi, 37, 1), 0; });
  ASSERT_EQ(lelist.NPR, 2);
  const double pf = std::sqrt(lelist.pr(1, 1) * lelist.pr(1, 1) + lelist.pr(2, 1) * lelist.pr(2, 1) +
                              lelist.pr(3, 1) * lelist.pr(3, 1));
  EXPECT_NEAR(pf, p[2], 1e-12);
  EXPECT_NEAR(lelist.pr(3, 1) / pf, 1 - 2 * double(0.2f), 1e-12);
  EXPECT_NEAR(lelist.pr(1, 1), 0, 1e-12);  // azimuth pi/2
  EXPECT_GT(lelist.pr(2, 1), 0);
  EXPECT_EQ(lelist.ipr(1), 37);
  EXPECT_EQ(lelist.ipr(2), 1);
  EXPECT_EQ(iord(1), 1);
  EXPECT_EQ(iord(2), 2);
  EXPECT_EQ(tbkin.ICLAS, 0);
  expect_conserved(37, 1, w, "p pi+");

  // n p below T = 0.97 GeV takes set 3.
  lelist.NPR = 0;
  const double wnp = std::sqrt(2 * kMp * kMp + 2 * kMp * (0.5 + kMp));
  const double pnp[3] = {0, 0, pstar(wnp, kMp, kMp)};
  scripted({0.3f, 0.6f}, [&] { return elasle(pnp, kMp, kMp, 38, 37), 0; });
  const double want = scripted({0.6f}, [&] { return cmjn(lab_t(wnp, kMp, kMp), 3); });
  EXPECT_NEAR(lelist.pr(3, 1) / pnp[2], want, 1e-9);
  EXPECT_EQ(tbkin.ICLAS, 1);

  // Classes of the pairs.
  struct Class {
    int k1, k2, icl;
  } classes[] = {{1, 37, 1}, {2, 38, 1}, {2, 37, 2}, {1, 38, 2}, {7, 37, 3}, {7, 38, 3},  {37, 37, 1},
                 {38, 38, 1}, {37, 38, 2}, {38, 37, 2}, {3, 37, 1}, {4, 37, 2}, {5, 37, 3}, {45, 37, 1}};
  for (const Class& c : classes) {
    int icl = 0;
    marle(c.k1, c.k2, icl);
    EXPECT_EQ(icl, c.icl) << c.k1 << " " << c.k2;
  }
}

// The energy ranges of the elastic distributions, each against the sampler
// it must call, under the same draws.
TEST_F(LowEnergy, DistributionsByEnergyRange) {
  auto expo = [](double c) { return [c](float r) { return 1 + 2 * std::log((std::exp(-c) - 1) * r + 1) / c; }; };
  struct Case {
    int ib, icl;
    double t;
    std::function<double()> want;
  } cases[] = {
      {1, 1, 0.3, [] { return 1 - 2 * rndmd(); }},
      {1, 1, 0.6, [] { return (cmjn(0.6, 1) + 1) / 2; }},
      {1, 2, 0.6, [] { return cmjn(0.6, 3); }},
      {1, 2, 1.5, [] { return (cmjn(1.5, 1) + 1) / 2; }},
      {1, 1, 5.0, [] { return (cmjn(5.0, 2) + 3) / 4; }},
      {1, 1, 12.0, [&] { return expo(2 * 0.94 * 12.0 * 8.7)(static_cast<float>(rndmd())); }},
      {0, 1, 1.0, [] { return cosp(1.0, 4); }},
      {0, 2, 0.2, [] { return cosp(0.2, 8); }},
      {0, 3, 0.5, [] { return rndmd() <= 0.5 ? cosp(0.5, 4) : cosp(0.5, 8); }},
      {0, 1, 3.0, [&] {
         const double c = 7.5 * (0.28 * 3.0) * 0.28 * (3.0 + 0.28) / (0.28 * 3.0 + 1.1664);
         return expo(c)(static_cast<float>(rndmd()));
       }},
  };
  for (const Case& c : cases)
    for (float r1 : {0.1f, 0.3f, 0.7f, 0.97f}) {
      const std::initializer_list<float> us = {r1, 0.45f};
      const double got = scripted(us, [&] { return cosam(c.ib, c.t, c.icl); });
      EXPECT_NEAR(got, scripted(us, c.want), 1e-12) << c.ib << " " << c.icl << " " << c.t;
      EXPECT_LE(std::fabs(got), 1.0);
    }

  // The charge-exchange and meson sets move on with the energy.
  struct Set {
    double t;
    int n, set;
  } sets[] = {{0.05, 12, 12}, {0.2, 12, 13}, {0.5, 12, 10}, {1.5, 12, 11}, {0.05, 4, 4}, {0.2, 4, 5},
              {0.5, 4, 6},    {1.5, 4, 7},   {0.08f, 8, 8}, {0.3f, 8, 9},  {1.0, 8, 10}, {2.4, 8, 11}};
  for (const Set& c : sets)
    for (float r : {0.1f, 0.5f, 0.98f})
      EXPECT_EQ(scripted({r}, [&] { return cosp(c.t, c.n); }), scripted({r}, [&] { return cmjn(c.t, c.set); }))
          << c.t << " " << c.n;
  // Charge exchange by elzple: the azimuth first, then set 12 moved on.
  double cost, phi;
  scripted({0.5f, 0.6f}, [&] { return elzple(1, 37, 0.5, cost, phi, 1), 0; });
  EXPECT_NEAR(phi, qgcons.PI * double(0.5f) * 2, 1e-12);
  EXPECT_EQ(cost, scripted({0.6f}, [] { return cmjn(0.5, 10); }));
}

// cmjn is the inverse cumulative function cmj1 in the middle and parabolas
// through -1 and +1 at the ends, always within [-1, 1].
TEST_F(LowEnergy, TabulatedSampler) {
  for (int n = 1; n <= 13; ++n)
    for (double t : {0.01, 0.05, 0.2, 0.5, 1.0, 2.0, 2.4}) {
      // The formula itself, from the coefficient table.
      const double x = 0.5;
      double a[4] = {}, sum = 0, rest = 1;
      for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 4; ++j) a[k - 1] += ankj(k, j, n) * std::pow(t, j - 1);
      for (int k = 0; k < 4; ++k) sum += a[k] * std::pow(x, k), rest -= a[k];
      const double c = 2 * std::sqrt(x) * (sum + rest * std::pow(x, 4)) - 1;
      EXPECT_NEAR(cmj1(t, n, x), std::fmax(-1.0, std::fmin(1.0, c)), 1e-9 * (1 + std::fabs(c)));
      for (float xi : {0.2f, 0.5f, 0.8f, 0.95f}) {
        const double want = cmj1(t, n, xi);
        EXPECT_EQ(scripted({xi}, [&] { return cmjn(t, n); }), want) << n << " " << t << " " << xi;
      }
      // Continuous at 0.2 and 0.95, -1 and +1 at the ends.
      EXPECT_NEAR(scripted({std::nextafter(0.2f, 0.0f)}, [&] { return cmjn(t, n); }), cmj1(t, n, 0.2), 1e-6);
      EXPECT_NEAR(scripted({std::nextafter(0.95f, 1.0f)}, [&] { return cmjn(t, n); }), cmj1(t, n, 0.95), 1e-5);
      EXPECT_NEAR(scripted({1e-7f}, [&] { return cmjn(t, n); }), -1, 1e-4);
      EXPECT_NEAR(scripted({std::nextafter(1.0f, 0.0f)}, [&] { return cmjn(t, n); }), 1, 1e-4);
      for (int i = 0; i < 200; ++i) ASSERT_LE(std::fabs(cmjn(t, n)), 1.0);
    }
}

// ang draws t from exp(B t) between the backward and forward limits.
TEST_F(LowEnergy, MomentumTransfer) {
  const double w = 2.5, m1 = kMp, m2 = kMp, m3 = 1.232, m4 = kMp;
  tbkin_pair(w * w, m1, m2);
  tbkin.AMF1 = m3;
  tbkin.AMF2 = m4;
  tbkin.AMFSQ1 = m3 * m3;
  tbkin.AMFSQ2 = m4 * m4;
  // The limits are t at cos theta = 1 and -1.
  const double p1 = pstar(w, m1, m2), p3 = pstar(w, m3, m4);
  const double e1 = std::sqrt(m1 * m1 + p1 * p1), e3 = std::sqrt(m3 * m3 + p3 * p3);
  const double tf = m1 * m1 + m3 * m3 - 2 * (e1 * e3 - p1 * p3), tb = m1 * m1 + m3 * m3 - 2 * (e1 * e3 + p1 * p3);
  for (double b : {5.0, 0.5, -2.0}) {
    BSLOPE = b;
    const int n = 100000;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      double t0, t1, t, cost, phi;
      ang(t0, t1, t, cost, phi);
      ASSERT_NEAR(t0, tf, 1e-12);
      ASSERT_NEAR(t1, tb, 1e-12);
      ASSERT_GE(t, t1 - 1e-12);
      ASSERT_LE(t, t0 + 1e-12);
      ASSERT_NEAR(cost, 1 - 2 * (t0 - t) / (t0 - t1), 1e-9);
      ASSERT_GE(phi, 0);
      ASSERT_LE(phi, 2 * qgcons.PI);
      sum += t;
    }
    const double ea = std::exp(b * (tb - tf));
    const double mean = (tf - tb * ea) / (1 - ea) - 1 / b;
    const double width = tf - tb;
    EXPECT_NEAR(sum / n, mean, 5 * width / (2 * std::sqrt(double(n)))) << b;
  }
  // A pair at rest: no range, a flat law, no NaN.
  tbkin_pair(std::pow(m1 + m2, 2), m1, m2);
  tbkin.AMF1 = m1;
  tbkin.AMF2 = m2;
  tbkin.AMFSQ1 = m1 * m1;
  tbkin.AMFSQ2 = m2 * m2;
  double c, t0, t1, t, cost, phi;
  slopeb(0, 0, tbkin.PSTAR, BSLOPE);
  ang(t0, t1, t, cost, phi);
  EXPECT_TRUE(std::isfinite(cost));
  EXPECT_TRUE(std::isfinite(t));
  slope(BSLOPE, c);
  EXPECT_EQ(c, 0);
}

TEST_F(LowEnergy, DiffractionSlopes) {
  // Elastic pp at 10 GeV: 7.9 lambda + 0.7 ln p*.
  tbkin_pair(100, kMp, kMp);
  tbkin.AMF1 = tbkin.AMF2 = kMp;
  tbkin.ICLAS = 1;
  const double w1 = kMp * kMp / 100, lam = (1 - 2 * w1) * (1 - 2 * w1) - 4 * w1 * w1;
  double b, c = 5;
  slope(b, c);
  EXPECT_NEAR(b, 7.9 * lam + 0.7 * std::log(tbkin.PSTAR), 1e-12);
  EXPECT_EQ(c, 0);
  tbkin.ICLAS = 0;
  slope(b, c);
  EXPECT_NEAR(b, 0.8 * 7.9 * lam + 0.7 * std::log(tbkin.PSTAR), 1e-12);
  // Two light mesons with little kinetic energy: 2.
  tbkin_pair(2.0, kMpi, kMpi);
  tbkin.AMF1 = tbkin.AMF2 = kMpi;
  tbkin.ICLAS = 2;
  slope(b, c);
  EXPECT_NEAR(b, 2 + 0.7 * std::log(tbkin.PSTAR), 1e-12);
  slopeb(1, 1, 4.0, b);
  EXPECT_NEAR(b, 3 + 0.7 * std::log(4.0), 1e-15);
}

TEST_F(LowEnergy, TruncatedGaussian) {
  EXPECT_EQ(widtle(0.0), 0.0);
  const double g = 0.122;
  const int n = 100000;
  double s2 = 0;
  for (int i = 0; i < n; ++i) {
    const double x = widtle(g);
    ASSERT_LE(std::fabs(x), g);
    s2 += x * x;
  }
  // A Gaussian of standard deviation g/sqrt(2) cut at +-g (z = sqrt(2)).
  const double sig2 = g * g / 2, z = std::sqrt(2.0);
  const double phi = std::exp(-z * z / 2) / std::sqrt(2 * qgcons.PI);
  const double var = sig2 * (1 - 2 * z * phi / std::erf(z / std::sqrt(2.0)));
  EXPECT_NEAR(s2 / n, var, 5 * var * std::sqrt(2.0 / n));
}

// The choice of typre over its draws: elastic by the elastic fraction when
// allowed, then binary, planar, diffraction, undeveloped cylinder by their
// shares of the inelastic cross section and the cylinder for the rest.
TEST_F(LowEnergy, ReactionChoiceFrequencies) {
  const double crosd_in[5] = {1, 2, 3, 4, 5};
  const int n = 100000;
  for (int ielas : {0, 1}) {
    IELAS = ielas;
    int count[6] = {};  // elastic, binary, planar, diffraction, undeveloped, cylinder
    for (int i = 0; i < n; ++i) {
      for (int k = 1; k <= 5; ++k) crosd.CROSD(k) = crosd_in[k - 1];
      double st = 25, se = 10;
      int iel = 0, idif = 0, iunc = 0, iplan = 0, ibin = 0;
      typre(1, kMpi, 37, kMp, 2.0, iel, idif, iunc, iplan, ibin, st, se);
      ASSERT_EQ(iel + ibin + iplan + idif + iunc, iel || ibin || iplan || idif || iunc ? 1 : 0);
      ASSERT_EQ(st, 25);
      ASSERT_EQ(se, 10);
      ++count[iel ? 0 : ibin ? 1 : iplan ? 2 : idif ? 3 : iunc ? 4 : 5];
      ASSERT_EQ(PVECT, iel ? 0.75 : 0.5);
      ASSERT_EQ(prtflg, 1);
    }
    const double pel = ielas ? 10.0 / 25 : 0;
    const double share[6] = {pel, (1 - pel) / 15, (1 - pel) * 4 / 15, (1 - pel) * 2 / 15, (1 - pel) * 3 / 15,
                             (1 - pel) * 5 / 15};
    for (int k = 0; k < 6; ++k)
      EXPECT_NEAR(count[k], n * share[k], 4 * std::sqrt(n * share[k] * (1 - share[k])) + 1) << ielas << " " << k;
  }
}

TEST_F(LowEnergy, ReactionChoiceRules) {
  auto choose = [](int k1, double m1, int k2, double m2, double ecm, std::initializer_list<double> cd,
                   double& st, double& se, std::initializer_list<float> us) {
    int k = 1;
    for (double v : cd) crosd.CROSD(k++) = v;
    int f[5] = {};
    kvtest::ScriptedRndmd d(us);
    typre(k1, m1, k2, m2, ecm, f[0], f[1], f[2], f[3], f[4], st, se);
    return std::vector<int>(f, f + 5);  // iel, idif, iunc, iplan, ibin
  };
  // At most 0.001 mb inelastic: elastic whatever IELAS says.
  for (int ielas : {0, 1}) {
    IELAS = ielas;
    double st = 20.0005, se = 20;
    EXPECT_EQ(choose(1, kMpi, 37, kMp, 2.0, {0, 0, 0, 0, 0.001}, st, se, {0.99f, 0.5f}),
              (std::vector<int>{1, 0, 0, 0, 0}));
  }
  IELAS = 0;
  {
    double st = 20.002, se = 20;  // more than 0.001: the cylinder
    EXPECT_EQ(choose(1, kMpi, 37, kMp, 2.0, {0, 0, 0, 0, 0.002}, st, se, {0.99f, 0.5f}),
              (std::vector<int>{0, 0, 0, 0, 0}));
  }
  // A meson near threshold: no diffraction or undeveloped cylinder, the
  // binary share less the strangeness channel, the elastic cross section
  // what binary and planar leave of the total.
  SIGSPR = 0.5;
  {
    double st = 30, se = 20;
    const double ecm = kMpi + kMp + 0.29;
    // Binary 2 - 0.5 of 10 - 0.5 inelastic, then planar 4; diffraction and
    // the undeveloped cylinder get nothing.
    EXPECT_EQ(choose(1, kMpi, 37, kMp, ecm, {2, 1, 1, 4, 2}, st, se, {0.5f, float(1.5 / 9.5 - 1e-6)}),
              (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(st, 29.5);
    EXPECT_EQ(se, 30 - 2 - 4);
    st = 30, se = 20;
    EXPECT_EQ(choose(1, kMpi, 37, kMp, ecm, {2, 1, 1, 4, 2}, st, se, {0.5f, float(5.5 / 9.5 - 1e-6)}),
              (std::vector<int>{0, 0, 0, 1, 0}));
    st = 30, se = 20;
    EXPECT_EQ(choose(1, kMpi, 37, kMp, ecm, {2, 1, 1, 4, 2}, st, se, {0.5f, float(5.5 / 9.5 + 1e-6)}),
              (std::vector<int>{0, 0, 0, 0, 0}));
    // A strange pair keeps its binary share.
    st = 30, se = 20;
    choose(4, 0.49367, 37, kMp, 0.49367 + kMp + 0.1, {2, 1, 1, 4, 2}, st, se, {0.5f, 0.5f});
    EXPECT_EQ(st, 30);
    EXPECT_EQ(PVECT, 0.75);
  }
  SIGSPR = 0;
  // Delta N: the binary share is N Delta -> N N.
  {
    double st = 60, se = 15;
    const double ecm = 2.5;
    const double e1 = crndnn(ecm * ecm, 1);
    ASSERT_GT(e1, 0);
    ASSERT_LT(e1, 45);
    EXPECT_EQ(choose(48, 1.232, 37, kMp, ecm, {3, 3, 3, 3, 3}, st, se, {0.5f, float(e1 / 45 - 1e-6)}),
              (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_NEAR(se, 60 - e1, 1e-12);
    st = 60, se = 15;
    EXPECT_EQ(choose(48, 1.232, 37, kMp, ecm, {3, 3, 3, 3, 3}, st, se, {0.5f, float(e1 / 45 + 1e-6)}),
              (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(PVECT, 0.75);  // two baryons
    // Total charge 3: the plain shares.
    st = 60, se = 15;
    EXPECT_EQ(choose(45, 1.232, 37, kMp, ecm, {3, 3, 3, 3, 3}, st, se, {0.5f, 0.05f}),
              (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(se, 15);
  }
  // A hadron without a row: the choice is abandoned, the printed flag kept
  // (near threshold the lookup comes before the table).
  prtflg = 1;
  {
    double st = 30, se = 10;
    const auto lines = kvtest::logged([&] { choose(0, kMpi, 37, kMp, 1.1, {1, 1, 1, 1, 1}, st, se, {0.5f}); });
    EXPECT_EQ(ierrev, 1);
    EXPECT_EQ(prtflg, 1);
    EXPECT_EQ(st, 30);
    ASSERT_EQ(lines.size(), 1u);
  }
  ierrev = 0;
}

TEST_F(LowEnergy, ReactionTablePrintout) {
  lprnt = 1;
  hhpair.IDA = 120;
  hhpair.IDB = 1120;
  crokin.P0 = 1.5;
  double st = 30, se = 10;
  for (int k = 1; k <= 5; ++k) crosd.CROSD(k) = k == 3 ? 0 : 4;
  int f[5];
  const auto lines = kvtest::logged([&] { typre(1, kMpi, 37, kMp, 2.0, f[0], f[1], f[2], f[3], f[4], st, se); });
  lprnt = 0;
  const std::vector<std::string> want = {
      "",
      "               PI+     P        COLLISION AT SCM=    4.0000 GEV**2( PLAB OF     1.5000",
      "     ELASTIC  REACTION CROSS SECTION =   10.0000MB",
      "       BINAR  DIAGRAM  CROSS SECTION =    4.0000MB",
      "   DIFRACTION DIAGRAM  CROSS SECTION =    4.0000MB",
      "    PLANAR    DIAGRAM  CROSS SECTION =    4.0000MB",
      "    CYLINDR   DIAGRAM  CROSS SECTION =    4.0000MB"};
  EXPECT_EQ(lines, want);
}

TEST_F(LowEnergy, BinaryReactions) {
  // Delta N to N N below sqrt(s) = 3 GeV.
  struct Absorb {
    int k1, k2, n1, n2;
  } absorbs[] = {{48, 37, 38, 37}, {46, 37, 37, 37}, {47, 37, 38, 38}, {37, 48, 38, 37}, {46, 38, 38, 37}};
  for (const Absorb& c : absorbs) {
    lelist.NPR = 0;
    const double m1 = c.k1 > 44 ? 1.3 : kMp, m2 = c.k2 > 44 ? 1.3 : kMp;
    const double p[3] = {0, 0, pstar(2.6, m1, m2)};
    int iret = 0;
    binale(p, m1, m2, c.k1, c.k2, iret);
    ASSERT_EQ(iret, 0);
    ASSERT_EQ(lelist.NPR, 2);
    EXPECT_EQ(lelist.ipr(1), c.n1) << c.k1 << " " << c.k2;
    EXPECT_EQ(lelist.ipr(2), c.n2);
    EXPECT_EQ(prmas(1), amasf(c.n1));
    EXPECT_EQ(iord(1), 0);
    EXPECT_EQ(iord(2), 0);
    expect_conserved(c.k1, c.k2, 2.6, "absorption");
  }
  // Quark exchange: never the incoming pair, flavour kept, masses within
  // their widths.
  struct Pair {
    int k1, k2;
    double w;
  } pairs[] = {{45, 37, 2.6}, {1, 37, 1.6}, {2, 37, 1.9}, {7, 38, 2.5}, {37, 37, 3.5}, {37, 38, 2.2},
               {4, 37, 2.0},  {3, 38, 2.3}, {44, 37, 3.0}, {18, 37, 2.8}, {10, 38, 2.4}, {45, 38, 3.4}};
  for (const Pair& c : pairs)
    for (int i = 0; i < 300; ++i) {
      lelist.NPR = 0;
      const double m1 = amasf(c.k1), m2 = amasf(c.k2);
      const double p[3] = {0, 0, pstar(c.w, m1, m2)};
      int iret = 0;
      binale(p, m1, m2, c.k1, c.k2, iret);
      if (iret == 1) continue;
      ASSERT_EQ(lelist.NPR, 2);
      const int n1 = lelist.ipr(1), n2 = lelist.ipr(2);
      ASSERT_FALSE(n1 == c.k1 && n2 == c.k2) << c.k1 << " " << c.k2;
      for (int k : {1, 2}) {
        const int row = lelist.ipr(k);
        const bool drawn = (row >= 45 && row <= 48) || row == 10 || row == 11 || row == 16;
        if (!drawn) {
          ASSERT_LE(std::fabs(prmas(k) - amasf(row)), gam(row) + 1e-15) << row;
        }
      }
      ASSERT_LE(prmas(1) + prmas(2), c.w + 1e-12);
      expect_conserved(c.k1, c.k2, c.w, std::to_string(c.k1) + " " + std::to_string(c.k2));
    }
  // Pairs without a binary reaction, and a call with IRET already 1.
  for (auto [k1, k2] : {std::pair{47, 47}, {45, 45}, {54, 54}, {18, 18}, {18, 54}}) {
    lelist.NPR = 0;
    const double p[3] = {0, 0, 1};
    int iret = 0;
    binale(p, amasf(k1), amasf(k2), k1, k2, iret);
    EXPECT_EQ(iret, 1);
    EXPECT_EQ(lelist.NPR, 0);
  }
  IERRHH = 1;
  int iret = 1;
  const double p[3] = {0, 0, 1};
  binale(p, kMpi, kMp, 1, 37, iret);
  EXPECT_EQ(iret, 1);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(lelist.NPR, 0);
  // Below every final pair: no reaction.
  iret = 0;
  const double p0[3] = {0, 0, 0};
  binale(p0, kMpi, kMp, 1, 37, iret);
  EXPECT_EQ(iret, 1);
  EXPECT_EQ(IERRHH, 0);
}

TEST_F(LowEnergy, MesonResonanceFormation) {
  ireswd = 0;
  struct Case {
    int id1, id2, kout;  // 0: none
  } cases[] = {{120, -120, 111}, {120, 110, 121},  {-120, 110, -121}, {110, 110, 0},   {130, -130, 331},
               {130, 130, 0},    {130, -120, 231}, {230, 120, 131},   {-230, 120, 0},  {-130, 120, -231},
               {230, -120, 0},   {130, 110, 131},  {-230, -120, -131}, {110, 230, 231}, {220, -130, -131}};
  for (const Case& c : cases) {
    const double m1 = amassf(c.id1), m2 = amassf(c.id2);
    // At the mass of the resonance the weight is the whole cross section.
    const double w = c.kout ? amassf(c.kout) : 1.0;
    if (w <= m1 + m2) continue;
    const double q = pstar(w, m1, m2);
    const double p1[3] = {0, 0, q}, p2[3] = {0, 0, -q};
    int kout = -99, iform = -1;
    double px = 7, py = 7, pz = 7, ww = 7;
    scripted({0.999f}, [&] { return forom(c.id1, p1, m1, c.id2, p2, m2, 5.0, kout, px, py, pz, ww, iform), 0; });
    EXPECT_EQ(iform, c.kout ? 1 : 0) << c.id1 << " " << c.id2;
    if (c.kout) {
      EXPECT_EQ(kout, c.kout) << c.id1 << " " << c.id2;
      EXPECT_NEAR(ww, w, 1e-12);
      EXPECT_NEAR(px, 0, 1e-15);
      EXPECT_NEAR(py, 0, 1e-15);
    } else {
      EXPECT_EQ(kout, -99);
      EXPECT_EQ(px, 7);
    }
  }
  // rho0 or omega by the larger weight.
  const double w = amassf(221), q = pstar(w, kMpi, kMpi);
  const double p1[3] = {0, 0, q}, p2[3] = {0, 0, -q};
  int kout, iform;
  double px, py, pz, ww;
  scripted({0.5f}, [&] { return forom(120, p1, kMpi, -120, p2, kMpi, 5.0, kout, px, py, pz, ww, iform), 0; });
  EXPECT_EQ(kout, 221);
  EXPECT_NEAR(sgro(221, 5.0, w, q), 5.0, 1e-12);
  EXPECT_NEAR(sgr(1.5, 3.0, 0.0), 3.0 * 0.02440156641430286 /
                                      (std::pow(2.25 - double(1.5129f), 2) + 0.02440156641430286), 1e-15);
}

// Elastic and binary collisions of pion-nucleon and nucleon-nucleon pairs
// through the collision driver conserve four-momentum, charge, baryon number
// and strangeness, in the pair's frame and in the caller's; so does the
// reaction choice with all its diagrams ('c'), where the high-mass
// diffraction rescales its energies to 1e-5.
char forced = 'e';
void typre_forced(const int&, const double&, const int&, const double&, const double&, int& iel, int& idif,
                  int& iunc, int& iplan, int& ibin, double&, double&) {
  iel = forced == 'e';
  ibin = forced == 'b';
  idif = iunc = iplan = 0;
}

TEST_F(LowEnergy, CollisionsConserve) {
  struct Pair {
    int id1, id2;
  } pairs[] = {{120, 1120}, {-120, 1120}, {110, 1120}, {120, 1220}, {-120, 1220}, {1120, 120},
               {1120, 1120}, {1120, 1220}, {1220, 1220}, {1111, 1120}, {1221, 1220}, {1120, 1121}};
  for (char mode : {'e', 'b', 'c'}) {
    forced = mode;
    hhdiagrams = HhDiagrams{};
    if (mode != 'c') hhdiagrams.typre = typre_forced;
    for (const Pair& pr : pairs)
      for (double excess : {0.01, 0.3, 1.0, 2.5})
        for (int cm : {1, 0}) {
          icmout = cm;
          const double m1 = amassf(pr.id1), m2 = amassf(pr.id2);
          const double w = m1 + m2 + excess;
          if (w > ecmsw) continue;
          const double e = (w * w - m1 * m1 - m2 * m2) / (2 * m2), pl = std::sqrt(e * e - m1 * m1);
          const double p1[3] = {0.3 * pl, -0.2 * pl, std::sqrt(0.87) * pl}, p2[3] = {0, 0, 0};
          const double et = cm ? w : e + m2;  // the products' energy in the frame asked for
          for (int draw = 0; draw < 50; ++draw) {
            ierrev = 0;
            collhh(pr.id1, m1, p1[0], p1[1], p1[2], pr.id2, m2, p2[0], p2[1], p2[2], 30, 0, 10);
            ASSERT_EQ(ierrev, 0);
            const HhList& hh = hhlist;
            ASSERT_GE(hh.NPTCL, 1);
            double t[4] = {0, 0, 0, 0}, q = 0;
            int b = 0, s = 0;
            for (int i = 1; i <= hh.NPTCL; ++i) {
              for (int c = 0; c < 4; ++c) t[c] += hh.pptcl(c + 1, i);
              q += charge(hh.ident(i));
              b += ib(hh.ident(i));
              s += is(hh.ident(i));
            }
            const double px = cm ? 0 : p1[0], py = cm ? 0 : p1[1], pz = cm ? 0 : p1[2];
            const double tol = (mode == 'c' ? 1e-4 : 1e-9) * et;
            ASSERT_NEAR(t[0], px, tol) << pr.id1 << " " << pr.id2 << " " << mode;
            ASSERT_NEAR(t[1], py, tol);
            ASSERT_NEAR(t[2], pz, tol);
            ASSERT_NEAR(t[3], et, tol) << pr.id1 << " " << pr.id2 << " " << mode;
            ASSERT_EQ(q, charge(pr.id1) + charge(pr.id2));
            ASSERT_EQ(b, ib(pr.id1) + ib(pr.id2));
            ASSERT_EQ(s, is(pr.id1) + is(pr.id2));
            if (mode == 'b' && IERRHH == 0) {
              ASSERT_EQ(gh1h2(8), 1);
            }
          }
        }
  }
  icmout = 1;
}

}  // namespace
