/*
 * Checks hadron and nucleus cross sections at three levels: the stored tables, the values microd
 * derives from them, and the macroscopic sums per medium. The helper table reads a slot directly
 * and serves as the reference for micro, which adds interpolation between nuclides and the scale
 * factors. Nucleus pairs are compared with sigion, and sigion with a separate double-precision
 * formula. The last steps fill a medium, run calmac and calmhi, and read the result back through
 * macros.
 */
#include <cmath>

#include "control/log.h"
#include "main/beamdat.h"
#include "main/parlev.h"
#include "microdhi/crosec.h"
#include "microdhi/eltab.h"
#include "microdhi/medcom.h"
#include "support/kvtest.h"
#include "transport/partree.h"

namespace {

using namespace kv;

class Crosec : public testing::Test {
 protected:
  // These are globals that tests overwrite, so each test starts again with carbon 12 as projectile
  // and APCORR off. Calls with jpart 25 depend on APROJ and ZPROJ.
  void SetUp() override {
    inlevr();
    beamopts.APCORR = 0;
    APROJ = 12;
    ZPROJ = 6;
  }
};

struct Xs {
  float tot, inel;
};
// The result does not include the parlev factors, even after a test has changed them.
Xs table(int slot, float t, int rec) {
  Xs x;
  miclin(slot, t, rec, x.tot, x.inel);
  return x;
}
// The energy t is that of the whole projectile in MeV, so calls for nuclei pass the mass number
// times the energy per nucleon.
Xs micro(int jpart, float t, int nuclide) {
  Xs x;
  microd(jpart, t, nuclide, x.tot, x.inel);
  return x;
}

TEST_F(Crosec, TableRecordsAndReferenceValues) {
  const auto& c = hadtab.crosec;
  for (int slot = 1; slot <= 10; ++slot)
    for (int rec = 1; rec <= 20; ++rec) {
      // Row 51 of column 1 holds the number of points, not an energy. In rows 1 to n, column 1 is
      // the energy, 2 the total and 3 the inelastic value.
      const int n = static_cast<int>(c(51, 1, rec, slot));
      if (rec == 2 || rec == 4) {
        EXPECT_EQ(n, 0);
        continue;
      }
      // An ASSERT, because n is used as a table index just below.
      ASSERT_GE(n, 31) << slot << " " << rec;
      EXPECT_EQ(c(n, 1, rec, slot), 1e6f);
      for (int i = 1; i <= n; ++i) {
        EXPECT_LE(c(i, 3, rec, slot), c(i, 2, rec, slot)) << slot << " " << rec << " " << i;
        if (i > 1) { EXPECT_GT(c(i, 1, rec, slot), c(i - 1, 1, rec, slot)); }
      }
    }
  EXPECT_EQ(c(1, 1, 1, 2), 0.0f);   // nucleons on H and He start at 0
  EXPECT_EQ(c(1, 1, 3, 1), 0.0f);
  EXPECT_EQ(c(1, 1, 6, 2), 14.0f);  // on nuclei at 14 MeV
  EXPECT_EQ(c(1, 1, 6, 6), 10.0f);  // antinucleons
  EXPECT_EQ(c(1, 1, 6, 3), 20.0f);  // mesons
  for (float t = 100; t <= 200; t += 5) {
    EXPECT_GE(table(2, t, 6).inel, 205.0f) << t;
    EXPECT_LE(table(2, t, 6).inel, 222.0f) << t;
    EXPECT_GE(table(2, t, 8).inel, 276.0f) << t;
    EXPECT_LE(table(2, t, 8).inel, 293.0f) << t;
  }
  // Antiproton on carbon at 1 GeV/c; K+ on carbon at 1 GeV.
  const float t = std::sqrt(1.0f + 0.93827231f * 0.93827231f) - 0.93827231f;
  // The variable t is in GeV: momentum 1 GeV/c gives sqrt(1 + 0.938^2) - 0.938 = 0.433, so the
  // table is read near 433 MeV.
  const Xs pbar = table(6, t * 1000, 6);
  EXPECT_NEAR(pbar.tot, 707, 10);
  EXPECT_NEAR(pbar.inel, 446, 7);
  const Xs kp = table(8, 1000, 6);
  EXPECT_NEAR(kp.tot, 190, 10);
  EXPECT_NEAR(kp.inel, 162, 8);
  EXPECT_EQ(table(2, 100, 6).tot, 475.0f);  // a grid point of the evaluation
  EXPECT_EQ(table(2, 100, 6).inel, 222.0f);
}

TEST_F(Crosec, RecordIndexTables) {
  EXPECT_EQ(hadtab.nrec(1), 1);
  EXPECT_EQ(hadtab.nrec(92), 20);
  // A negative entry marks a nuclide without a record of its own; nuc12 then names the two records
  // to use.
  EXPECT_LT(hadtab.nrec(3), 0);
  EXPECT_LT(hadtab.nrec(101), 0);
  // Each row is nuclide, lower record, upper record. Lithium (3) gets 3 and 5 because record 4 is
  // empty; nuclides beyond uranium get record 20 twice.
  const int cases[][3] = {{3, 3, 5},    {5, 5, 6},    {17, 11, 12}, {22, 12, 13},  {79, 18, 19}, {93, 20, 20},
                          {100, 20, 20}, {101, 1, 3},  {102, 1, 3},  {103, 19, 20}, {104, 1, 3},  {105, 3, 5},
                          {106, 5, 6},   {107, 20, 20}, {9, 8, 9},   {30, 14, 15}};
  for (const auto& k : cases) {
    EXPECT_EQ(hadtab.nuc12(1, k[0]), k[1]) << k[0];
    EXPECT_EQ(hadtab.nuc12(2, k[0]), k[2]) << k[0];
  }
}

TEST_F(Crosec, HadronsInterpolatedAndScaled) {
  const float t = 300;
  // Lithium is interpolated linearly in A^(2/3) between helium and beryllium. With weights near
  // 6.94, 4.00 and 9.01 the fraction is about 0.62.
  const float g = std::pow(eltab.atwei(3), 2.f / 3), g1 = std::pow(eltab.atwei(2), 2.f / 3),
              g2 = std::pow(eltab.atwei(4), 2.f / 3);
  const Xs he = table(1, t, 3), be = table(1, t, 5), li = micro(1, t, 3);
  EXPECT_NEAR(li.tot, he.tot + (be.tot - he.tot) * (g - g1) / (g2 - g1), 1e-3f * li.tot);
  // Both neighbours of nuclide 93 are the uranium record, so there is no interval to interpolate
  // over and the value is scaled by the ratio of A^(2/3).
  const Xs u = table(2, t, 20), np = micro(2, t, 93);
  EXPECT_NEAR(np.inel, u.inel * std::pow(eltab.atwei(93) / eltab.atwei(92), 2.f / 3), 1e-3f * np.inel);
  parlev(40) = 2;
  EXPECT_FLOAT_EQ(micro(2, 100, 6).tot, 950.0f);
  // The APCORR factor 1.08 multiplies the parlev factor for jpart 7; the proton value must stay at
  // 2 * 475 = 950.
  beamopts.APCORR = 1;
  EXPECT_FLOAT_EQ(micro(7, t, 6).tot, 2 * 1.08f * table(6, t, 6).tot);
  EXPECT_FLOAT_EQ(micro(2, 100, 6).tot, 950.0f);
}

TEST_F(Crosec, NucleiInverseKinematicsAndDeuterium) {
  // Different factors show which one was applied: 3 for nucleus on nucleus, 2 for hadrons. Carbon
  // on hydrogen must show 2, since it is taken as a proton of 150 MeV on carbon.
  parlev(39) = 3;
  parlev(40) = 2;
  const Xs c_on_h = micro(25, 12 * 150.f, 1);
  const Xs p_on_c = table(2, 150, 6);
  EXPECT_FLOAT_EQ(c_on_h.tot, 2 * p_on_c.tot);
  EXPECT_FLOAT_EQ(c_on_h.inel, 2 * p_on_c.inel);
  const float t = 4 * 200.f;
  const Xs a_on_d = micro(24, t, 101);
  // Deuterium enters the formula as A = 4, Z = 2 and the result is multiplied by 0.63; given
  // deuterium itself, sigion returns 0, as checked below.
  EXPECT_FLOAT_EQ(a_on_d.tot, 3 * 0.63f * sigion(1, 4.f, 2.f, 4.f, 2.f, t));
  EXPECT_FLOAT_EQ(a_on_d.inel, 3 * 0.63f * sigion(2, 4.f, 2.f, 4.f, 2.f, t));
  const Xs d_on_d = micro(21, 2 * 200.f, 101);
  EXPECT_LE(d_on_d.inel, d_on_d.tot);
  EXPECT_GT(d_on_d.tot, 0.f);
  EXPECT_EQ(sigion(1, 4.f, 2.f, 2.f, 1.f, t), 0.f);
  // Below min(At, Ap) MeV the value falls to 0 at 0 (heavy pairs too).
  APROJ = 238;
  ZPROJ = 92;
  const Xs low = micro(25, 0.5f, 82);
  EXPECT_TRUE(std::isfinite(low.tot));
  EXPECT_GE(low.tot, 0.f);
  EXPECT_EQ(micro(25, 0.f, 82).tot, 0.f);
}

TEST_F(Crosec, InelasticJoinIsContinuous) {
  for (float eps : {450.f, 700.f}) {
    const Xs a = micro(25, 12 * (eps - 0.01f), 6), b = micro(25, 12 * (eps + 0.01f), 6);
    EXPECT_NEAR(a.inel, b.inel, 2e-3f * a.inel) << eps;
  }
  // In the formula of sigion_cc the inelastic c changes at 560 from 1.624 + 0.2336 * log10(560) =
  // 2.266 to 1.98, which alone would make a jump. The result of microd must pass this energy
  // smoothly.
  const Xs a = micro(25, 12 * 559.9f, 6), b = micro(25, 12 * 560.1f, 6);
  EXPECT_NEAR(a.inel, b.inel, 2e-3f * a.inel);
  for (float eps = 100; eps < 1500; eps += 20) EXPECT_LE(micro(25, 12 * eps, 6).inel, micro(25, 12 * eps, 6).tot);
}

// The nucleus-nucleus formula for carbon on carbon, in double precision.
double sigion_cc(int mode, double eps) {
  const double a = 12, z = 6, m = 930.63 * a, cube = std::pow(a, 0.333333), b0 = 1.44 * z * z;
  const double c0 = mode == 1 ? 2.45 : 1.98;
  const double v = mode == 1 ? 225 : 560, a1 = mode == 1 ? -2.25 : 1.624, b1 = mode == 1 ? 2.0 : 0.2336,
               w = mode == 1 ? 100 : 195, a2 = mode == 1 ? -4.61 : -1.112, b2 = mode == 1 ? 3.18 : 1.427;
  const int k = mode == 1 ? 2 : 1;
  auto fhs = [&](double e, double c) {
    // Squared momentum in the centre of mass: the laboratory value e * (e + 2m) times m^2, divided
    // by the squared invariant mass 4m^2 + 2me of two equal masses.
    const double p2 = m * m * e * (e + 2 * m) / (4 * m * m + 2 * m * e);
    const double lam = 197.4 / std::sqrt(p2);
    const double ecm = 2 * (std::sqrt(m * m + p2) - m);
    const double r = 2 * cube + 1.85 * cube / 2 + lam - c;
    const double bb = b0 / (1.4 * 2 * cube + lam);
    return k * 38.013363 * r * r * (1 - bb / ecm);
  };
  auto fc = [&](double e, double bb) {
    const double ecm = e / 2, x = (ecm - bb) / 1.2;
    // Above x = 5 the logarithm is replaced by x, which differs by less than 0.007 and keeps exp
    // from overflowing.
    return x > 5 ? x / ecm : std::log(1 + std::exp(x)) / ecm;
  };
  if (eps >= 10) {
    // For example, mode 1 at 150 MeV per nucleon lies between w = 100 and v = 225, so c = -2.25 +
    // 2 * log10(150) = 2.10.
    const double c = eps >= v ? c0 : eps >= w ? a1 + b1 * std::log10(eps) : a2 + b2 * std::log10(eps);
    return fhs(a * eps, c);
  }
  const double bb = b0 / (1.45 * 2 * cube);
  // Below 10 MeV per nucleon the value at 10 is scaled by a ratio that is 1 at 10, so the branches
  // meet; c is a2 + b2 there because log10(10) = 1.
  return fhs(10 * a, a2 + b2) * fc(a * eps, bb) / fc(10 * a, bb);
}

TEST_F(Crosec, SigionCarbonOnCarbon) {
  // The energies reach every branch in both modes: 150 is in the middle range for mode 1 only, 300
  // for mode 2 only.
  for (int mode : {1, 2})
    for (double eps : {2.0, 5.0, 20.0, 150.0, 300.0, 1000.0}) {
      const float e = static_cast<float>(12 * eps);
      EXPECT_NEAR(sigion(mode, 12.f, 6.f, 12.f, 6.f, e), sigion_cc(mode, eps), 2e-3 * sigion_cc(mode, eps))
          << mode << " " << eps;
    }
  EXPECT_EQ(sigion(1, 12.f, 6.f, 12.f, 6.f, 0.5f), 0.f);
  // Partners exchanged: the same energy per nucleon gives the same value.
  EXPECT_FLOAT_EQ(sigion(2, 16.f, 8.f, 4.f, 2.f, 16 * 100.f), sigion(2, 4.f, 2.f, 16.f, 8.f, 4 * 100.f));
}

TEST_F(Crosec, MacroscopicTablesAndLookup) {
  medcom.NUMMED = 1;
  medcom.nelemd(2, 1) = 2;
  medcom.elmix(kElNcl, 1, 1) = 1;
  medcom.elmix(kElConc, 1, 1) = 0.0668f;
  medcom.elmix(kElNcl, 2, 1) = 8;
  medcom.elmix(kElConc, 2, 1) = 0.0334f;
  // Both calls use the medium filled in above, and calmhi also the projectile of the fixture.
  calmac(0);
  calmhi(0);
  const auto& e = sigtab.enet;
  const auto& s = sigtab.sigmac;
  const Xs h = micro(2, e(60), 1), o = micro(2, e(60), 8);
  EXPECT_FLOAT_EQ(s(60, 2, 1), 0.0668f * h.tot + 0.0334f * o.tot);
  EXPECT_FLOAT_EQ(macros(2, e(60), 1), s(60, 2, 1));
  // Below the first grid energy the value is proportional to the energy, falling to 0 at 0.
  EXPECT_FLOAT_EQ(macros(2, 0.0125f, 1), 0.5f * s(1, 2, 1));
  const float mid = 0.5f * (e(60) + e(61));
  EXPECT_FLOAT_EQ(macros(2, mid, 1), 0.5f * (s(60, 2, 1) + s(61, 2, 1)));
  const float above = macros(2, 2200, 1);
  // Above the grid the last slope is continued; the 2 is (2200 - e(100)) / (e(100) - e(99)).
  EXPECT_FLOAT_EQ(above, s(100, 2, 1) + (s(100, 2, 1) - s(99, 2, 1)) * 2);
  // Per nucleon for light and heavy ions.
  EXPECT_FLOAT_EQ(macros(24, 4 * e(60), 1), s(60, 14, 1));
  EXPECT_FLOAT_EQ(macros(25, 12 * e(60), 1), s(60, 15, 1));
  EXPECT_GT(s(60, 15, 1), 0.f);
  const std::string dir = kvtest::temp_dir("calmac");
  ASSERT_EQ(kv_log_open(dir.c_str(), 0, -1), 0);
  // Argument 1 prints the tables, so the log is opened before these calls and closed before it is
  // read.
  calmac(1);
  calmhi(1);
  kv_log_close();
  const std::string log = kvtest::read_file(kv_log_name());
  kv_log_reset();
  for (const char* want :
       {"     MACROSCOPICAL CROSS SECTIONS (1/CM) FOR MEDIUM NO. 1\n",
        "  E(MEV/A)  NEUTRON   PROTON      PI-      PI+  DEUTRON   TRITON      He3      He4\n",
        "          Total Macroscopic cross section (1/cm) for Nucleus  C(  6, 12.0) in Media Nos:\n",
        "  E(MeV/A)        1\n", "Macroscopic inelasctic cross section", "Inelasctic Macroscopic cross section"})
    EXPECT_NE(log.find(want), std::string::npos) << want;
  const auto bad = kvtest::capture_stdout([] { macros(5, 100.f, 1); });
  EXPECT_EQ(bad.status, 70);
  EXPECT_NE(bad.out.find("MACROS DIAGNOSTIC: INVALID JPART= 5"), std::string::npos);
}

TEST_F(Crosec, MicrodDiagnostics) {
  // Nuclide 108 is the first placeholder row of eltab, so 107 is the last nuclide before the
  // refused ones.
  const auto c = kvtest::capture_stdout([] { micro(2, 100.f, 108); });
  EXPECT_EQ(c.status, 70);
  EXPECT_NE(c.out.find("MICROD DIAGNOSTIC: INVALID NUCLID=   108"), std::string::npos);
  EXPECT_EXIT_STATUS(micro(2, 100.f, 0), 70);
  EXPECT_EXIT_STATUS(micro(2, -1.f, 6), 70);
  const auto d = kvtest::capture_stdout([] { micro(12, 100.f, 6); });
  EXPECT_EQ(d.status, 70);
  EXPECT_NE(d.out.find("MICROD DIAGNOSTIC: PARTICLE TYPE JPART=12 DON'T ESTABLISHED"), std::string::npos);
}

}  // namespace
