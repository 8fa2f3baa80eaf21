#include "nexum08/deexcitation/deex_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/log.h"
#include "main/parlev.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "random/ranshi.h"
#include "support/kvtest.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {
namespace {

// One deex call on cleared lists from spt row 1 and snu row 2; the log
// lines it wrote and what it printed.
struct Call {
  int kstart = 1, nstart = 2, iret = 0;
  std::vector<std::string> log;
  std::string out;
};

class Deex : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    init_ran(2024);
    IXINIT = 123456789;
    NUMTRE = 42;
    mfstate.err = MfErr{};
    mfstate.cache = MfCache{};
  }
  Call run(float U, float A, float Z, float px = 0, float py = 0, float pz = 0, int kstart = 1, int nstart = 2) {
    const std::string dir = kvtest::temp_dir("deex");
    kv_log_open(dir.c_str(), 4, -1);
    spt.fill(0.f);
    snu.fill(0.f);
    Call c;
    c.kstart = kstart;
    c.nstart = nstart;
    c.out = kvtest::capture_stdout([&] { deex(U, A, Z, px, py, pz, c.kstart, c.nstart, c.iret); }).out;
    kv_log_close();
    c.log = kvtest::lines(kvtest::read_file(dir + "kalvento.log"));
    return c;
  }
};

// What the products of the last call add up to: nucleons, charge and
// momentum (MeV/c) over spt and snu; finite is false when a word written
// is not a number.
struct Totals {
  float a = 0, z = 0;
  double p[3] = {};
  bool finite = true;
};
Totals totals(const Call& c) {
  Totals t;
  for (int r = 1; r < c.kstart; ++r) {
    for (int w = 1; w <= 6; ++w) t.finite = t.finite && std::isfinite(spt(w, r));
    t.a += std::round(spt(6, r) / 940.f);
    t.z += spt(5, r);
    const double e = spt(4, r), m = spt(6, r), q = std::sqrt((2 * m + e) * e);
    const double st = std::sqrt(std::max(1.0 - spt(1, r) * spt(1, r), 0.0));
    t.p[0] += q * st * spt(3, r);
    t.p[1] += q * st * spt(2, r);
    t.p[2] += q * spt(1, r);
  }
  for (int r = 2; r < c.nstart; ++r) {
    for (int w = 1; w <= 7; ++w) t.finite = t.finite && std::isfinite(snu(w, r));
    t.a += snu(1, r);
    t.z += snu(2, r);
    for (int i = 0; i < 3; ++i) t.p[i] += snu(5 + i, r);
  }
  return t;
}

TEST_F(Deex, NothingToDeexciteLeavesTheMarker) {
  // A below 0.1, and a nucleus that breaks up into light particles only.
  for (const float a : {0.05f, 4.f, 1.f}) {
    const Call c = run(10, a, a == 4.f ? 2.f : 0.f);
    EXPECT_EQ(c.nstart, 2) << a;
    EXPECT_EQ(snu(4, 2), 6.f) << a;
    EXPECT_EQ(snu(1, 2), 0.f) << a;
    EXPECT_EQ(c.kstart, a < 0.1f ? 1 : 2) << a;
    EXPECT_TRUE(c.log.empty());
    EXPECT_EQ(c.iret, 0);
  }
  EXPECT_EQ(spt(5, 1), 0.f);      // the neutron of the last call
  EXPECT_EQ(spt(6, 1), 940.f);
}

TEST_F(Deex, UnboundNucleiFallApartIntoLightParticles) {
  // Residues beyond the drip lines, cold (written whole by the break-up,
  // no partition being open) and hot: every nucleon and every charge comes
  // back as n, p, d, t, He-3 or He-4 in spt, with the residue's momentum.
  struct Case {
    float A, Z;
  };
  const float P[3] = {40, -30, 600};
  const Case cases[] = {{2, 2}, {2, 0}, {3, 3}, {3, 0}, {4, 4}, {4, 3}, {4, 1}, {4, 0},
                        {5, 5}, {5, 4}, {5, 1}, {5, 0}, {6, 1}, {7, 6}, {12, 0}};
  for (const Case k : cases) {
    for (const float U : {0.f, 0.5f, 4.f, 30.f}) {
      for (int rep = 0; rep < 5; ++rep) {
        const Call c = run(U, k.A, k.Z, P[0], P[1], P[2]);
        const Totals t = totals(c);
        ASSERT_TRUE(t.finite);
        ASSERT_EQ(t.a, k.A) << k.A << "," << k.Z << " at " << U;
        ASSERT_EQ(t.z, k.Z) << k.A << "," << k.Z << " at " << U;
        EXPECT_EQ(c.iret, 0);
        EXPECT_TRUE(c.log.empty()) << c.log[0];
        for (int r = 1; r < c.kstart; ++r) {
          const float a = std::round(spt(6, r) / 940.f), z = spt(5, r);
          EXPECT_TRUE((a == 1 && z <= 1) || (a == 2 && z == 1) || (a == 3 && (z == 1 || z == 2)) ||
                      (a == 4 && z == 2))
              << a << "," << z << " from " << k.A << "," << k.Z;
        }
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.p[i], P[i], 0.02 * 600) << k.A << "," << k.Z << " " << i;
      }
    }
  }
  // Cold 2He: two protons, each with half the momentum, and no nucleus.
  const Call c = run(0, 2, 2, 0, 0, 50);
  ASSERT_EQ(c.kstart, 3);
  EXPECT_EQ(c.nstart, 2);
  EXPECT_EQ(snu(4, 2), 6.f);
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(spt(5, r), 1.f);
    EXPECT_EQ(spt(6, r), 940.f);
    EXPECT_FLOAT_EQ(spt(1, r), 1.f);
    EXPECT_NEAR(spt(4, r), 25.f * 25.f / (2 * 940.f), 2e-3);
  }
}

TEST_F(Deex, FullListsAreReported) {
  // spt: room for one light particle of the several Ca-40 evaporates.
  Call c = run(100, 40, 20, 0, 0, 0, 400, 2);
  EXPECT_EQ(c.iret, 1);
  EXPECT_EQ(c.kstart, 401);
  ASSERT_EQ(c.log.size(), 1u);
  EXPECT_EQ(c.log[0], "  Deex: Massive SPT exceeded, KSTART= 401  IXINIT=   123456789  NUMTRE=          42");
  EXPECT_EQ(snu(4, 2), 0.f);  // no marker after an overflow
  // An unbound residue that falls apart beyond the end of spt.
  c = run(0, 2, 2, 0, 0, 0, 400, 2);
  EXPECT_EQ(c.iret, 1);
  EXPECT_EQ(c.kstart, 401);
  EXPECT_EQ(spt(5, 400), 1.f);
  ASSERT_EQ(c.log.size(), 1u);
  EXPECT_EQ(c.log[0], "  Deex: Massive SPT exceeded, KSTART= 401  IXINIT=   123456789  NUMTRE=          42");
  // snu: the list is full already.
  c = run(0, 12, 6, 0, 0, 0, 1, 52);
  EXPECT_EQ(c.iret, 1);
  EXPECT_EQ(c.nstart, 52);
  ASSERT_EQ(c.log.size(), 1u);
  EXPECT_EQ(c.log[0], "  Deex: Massive SNU exceeded, NSTART=  52  IXINIT=   123456789  NUMTRE=          42");
  // The last row still takes a residue.
  c = run(0, 12, 6, 0, 0, 0, 1, 51);
  EXPECT_EQ(c.iret, 0);
  EXPECT_EQ(snu(1, 51), 12.f);
  EXPECT_EQ(snu(4, 51), 2.f);
}

TEST_F(Deex, InvalidInputIsLoggedAndClamped) {
  Call c = run(-5, 40, 20);
  ASSERT_EQ(c.log.size(), 2u);
  EXPECT_EQ(c.log[0], " DEEX DIAGNOSTIC: INVALID INPUT FOR DEEX, A=40.00 Z=20.00 U=    -0.0");
  EXPECT_EQ(c.log[1], std::string(20, ' ') + "IXINIT=   123456789  NUMTRE=    42");
  ASSERT_EQ(c.nstart, 3);  // at U = 0 the nucleus stays whole
  EXPECT_EQ(snu(1, 2), 40.f);
  EXPECT_EQ(snu(3, 2), 0.f);
  c = run(10, -1, 3);
  EXPECT_EQ(c.log.size(), 2u);
  EXPECT_EQ(snu(4, 2), 6.f);
  EXPECT_EQ(c.nstart, 2);
}

TEST_F(Deex, EvaporationOrMultifragmentation) {
  Call c = run(1.5f * 40, 40, 20);
  EXPECT_EQ(deexpar.mfflag, 0);
  EXPECT_GT(c.kstart, 1);
  c = run(3.f * 40, 40, 20);
  EXPECT_EQ(deexpar.mfflag, 1);
  EXPECT_GT(c.kstart, 1);
  // Light nuclei never multifragment.
  run(3.f * 16, 16, 8);
  EXPECT_EQ(deexpar.mfflag, 0);
  // Every call takes the settings anew.
  parlev(23) = 1.7f;
  run(50, 40, 20);
  EXPECT_EQ(deexpar.ICAN, 1);
}

TEST_F(Deex, ResiduesOfAFissionAreLabelled) {
  bool seen = false;
  for (int k = 0; k < 300 && !seen; ++k) {
    const Call c = run(60, 236, 92, 0, 0, 1000);
    if (!deexcall.fission) continue;
    seen = true;
    ASSERT_GE(c.nstart, 4);
    for (int r = 2; r < c.nstart; ++r) EXPECT_EQ(snu(4, r), 3.f);
    EXPECT_LT(snu(1, 2) + snu(1, 3), 236.f);  // the fragments evaporated
  }
  ASSERT_TRUE(seen) << "no fission of U-236 at 60 MeV in 300 calls";
  const Call c = run(50, 40, 20);
  ASSERT_EQ(c.nstart, 3);
  EXPECT_EQ(snu(4, 2), 2.f);
}

TEST_F(Deex, ProductsKeepNucleonsChargeAndMomentum) {
  // Evaporation of a medium nucleus; break-up of light residues, whose
  // fragments move with the velocity of 0.94 GeV per nucleon and so keep
  // the momentum only to the mass defect (under 1 %).
  struct Case {
    float U, A, Z, tol;
  };
  const float P[3] = {300, -100, 2000};
  for (const Case k : {Case{80, 64, 29, 5}, Case{50, 16, 8, 25}, Case{30, 12, 6, 25}, Case{40, 15, 7, 25}}) {
    for (int rep = 0; rep < 20; ++rep) {
      const Call c = run(k.U, k.A, k.Z, P[0], P[1], P[2]);
      const Totals t = totals(c);
      for (int r = 2; r < c.nstart; ++r) EXPECT_EQ(snu(4, r), 2.f);
      ASSERT_EQ(t.a, k.A);
      ASSERT_EQ(t.z, k.Z);
      EXPECT_TRUE(c.log.empty());
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.p[i], P[i], k.tol) << k.A << " " << i;
    }
  }
}

TEST_F(Deex, HotNucleiMultifragmentOnceEnsemblesAreKnown) {
  // A = 40 at 3 MeV per nucleon goes to the multifragmentation branch,
  // which keeps the nucleus in its cache.
  const float eps = 1000.f * (120.f / 1000.f) / 40.f;
  run(120, 40, 20);
  const MfCache& c = mfstate.cache;
  ASSERT_TRUE(c.valid);
  EXPECT_EQ(c.A, 40.f);
  EXPECT_EQ(c.Z, 20.f);
  EXPECT_EQ(c.eps, eps);
  EXPECT_GT(c.T, 3.f);
  // The same nucleus again takes the ensembles from the cache: a changed
  // temperature there survives the call.
  mfstate.cache.T = 4.321f;
  run(120, 40, 20, 0, 0, 500);
  EXPECT_EQ(c.T, 4.321f);
  // A different excitation recomputes them.
  run(121, 40, 20);
  EXPECT_NE(c.T, 4.321f);
  EXPECT_EQ(c.eps, 1000.f * (121.f / 1000.f) / 40.f);
}

TEST_F(Deex, EndMessagesOfMultifragmentation) {
  parlev(24) = 0;  // the grand-canonical route leaves ERRMI as it was
  run(120, 40, 20);
  // Make every draw from the cached ensemble sixty free nucleons, which the
  // 3 MeV per nucleon cannot pay for: no freeze-out temperature, eleven
  // times, and the whole nucleus evaporates instead.
  MfState& s = mfstate;
  ASSERT_TRUE(s.cache.valid);
  s.ngc.fill(0.f);
  s.ngc(1) = 40.f;
  s.Yn = s.Yp = 1.f;
  s.err.ERRMI = 1;
  const Call c = run(120, 40, 20);
  const auto lines = kvtest::lines(c.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "  SUSPECTING EVENT: AA,ZZ,EE=  40.0000  20.0000   0.1200 ERRMI,ERRMA=      1.0      0.0");
  EXPECT_EQ(lines[1], "     EVENT EXCLUDED: AA,ZZ,EE=  40.0000  20.0000   0.1200 ERRFR=      1.0");
  const Totals t = totals(c);
  EXPECT_EQ(t.a, 40.f);
  EXPECT_EQ(t.z, 20.f);
  // Evaporation clears the words, and prints nothing.
  EXPECT_TRUE(run(60, 40, 20).out.empty());
  EXPECT_EQ(s.err.ERRMI, 0.f);
  EXPECT_EQ(s.err.ERRFR, 0.f);
}

TEST_F(Deex, MultifragmentationKeepsNucleonsChargeAndMomentum) {
  // Hot nuclei A 20-200 at 2.2-8 MeV per nucleon, in each ensemble choice.
  // The fragments' kinematics uses 0.94 GeV per nucleon and leaves out
  // their excitation, so the momentum holds to a few per cent of U, and
  // the break-up of light fragments to the mass defect (1 % of P).
  int multifragmented = 0, calls = 0;
  for (const float ima : {3.f, 0.f, 2.f, 4.f}) {
    parlev(24) = ima;
    for (int ia = 20; ia <= 200; ia += 30) {
      for (const float eps : {2.2f, 3.5f, 5.f, 8.f}) {
        const float A = float(ia), Z = std::round(A * (ia < 40 ? 0.5f : 0.42f)), U = eps * A;
        const float P[3] = {0.5f * U, -200.f, 3.f * U};
        mfstate.cache = MfCache{};
        const Call c = run(U, A, Z, P[0], P[1], P[2]);
        ++calls;
        multifragmented += mfstate.cache.valid;
        ASSERT_EQ(c.iret, 0);
        const Totals t = totals(c);
        ASSERT_TRUE(t.finite);
        ASSERT_EQ(t.a, A) << A << " " << eps << " " << ima;
        ASSERT_EQ(t.z, Z) << A << " " << eps << " " << ima;
        EXPECT_TRUE(c.out.empty()) << c.out;
        const double tol = 0.03 * U + 0.01 * std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.p[i], P[i], tol) << A << " " << eps << " " << i;
      }
    }
  }
  EXPECT_EQ(multifragmented, calls);
}

}  // namespace
}  // namespace kv
