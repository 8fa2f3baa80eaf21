/*
 * Checks the Fermi break-up of light nuclei against independent calculations: partition lists
 * against a plain recursion, weights against a closed formula, and single break-ups against
 * conservation laws. The helper parts() asks for the partition list of one nucleus, while run()
 * performs a complete break-up that writes its products into the shared list sptu. The tests also
 * steer shared state: the parlev settings select the table, fermicache.use switches the cache, and
 * deexcall reports overflow. The fixture therefore restores the settings around each test.
 * Lower-level pieces, the energy sharing and the decay of unstable products, are then called
 * directly.
 */
#include "nexum08/deexcitation/deex_fermi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "main/parlev.h"
#include "nexum08/deexcitation/deex_kin.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "nexum08/deexcitation/sptu_tally.h"
#include "random/ranshi.h"

namespace kv {
namespace {

class Fermi : public testing::Test {
 protected:
  // The fixed seed makes the statistical tests below repeatable. inlevr() comes first so that a
  // parlev entry changed by an earlier test cannot select another table here.
  void SetUp() override {
    inlevr();
    init_ran(31415);
    fermicache.use = true;
    sptu.fill(0.f);
    deexcall = DeexCall{};
  }
  void TearDown() override {
    inlevr();
    fermicache.use = true;
  }
  // One break-up from record kst of a cleared list; returns the next free
  // record.
  int run(float U, float A, float Z, const float* p = nullptr, int kst = 1) {
    // A null p means a nucleus at rest. The list and the flags are wiped on each call, but the
    // random sequence runs on, so repeated calls with equal arguments give different break-ups.
    const float zero[3] = {0, 0, 0};
    sptu.fill(0.f);
    deexcall = DeexCall{};
    razval(U, A, Z, p ? p : zero, kst);
    return kst;
  }
  // helpra() runs before each lookup because the tests change parlev between calls. The result is
  // a reference into shared storage: finish with it, or copy values out, before asking for another
  // nucleus or other settings.
  const FermiPartitions& parts(int A, int Z) {
    helpra();
    return fermi_partitions(A, Z);
  }
};

std::vector<int> rows_of(const FermiPartitions& e, const FermiPartition& q) {
  return {e.rows.begin() + q.first, e.rows.begin() + q.first + q.n};
}

TEST_F(Fermi, HeliumFourPartitionsInOrder) {
  const FermiPartitions& e = parts(4, 2);
  ASSERT_EQ(e.part.size(), 5u);
  // Rows are table indices: 1 neutron, 2 proton, 3 deuteron, 4 triton, 5 He-3, 6 alpha. {1, 1, 2,
  // 2} is thus the split into four nucleons. The order runs by number of fragments, and nk(n)
  // counts the partitions with n of them: 3 + 1 + 1 = 5.
  const std::vector<std::vector<int>> want = {{3, 3}, {2, 4}, {1, 5}, {1, 2, 3}, {1, 1, 2, 2}};
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(rows_of(e, e.part[k]), want[k]) << k;
  EXPECT_EQ(e.nk(2), 3);
  EXPECT_EQ(e.nk(3), 1);
  EXPECT_EQ(e.nk(4), 1);
}

TEST_F(Fermi, OxygenSixteenPartitionCounts) {
  struct Case {
    int ilevra, parts, entries;
  };
  // The same nucleus is asked for twice with the cache on, so the second count is right only if a
  // change of parlev(32) leads to a new enumeration.
  for (const Case c : {Case{2, 1071, 5748}, Case{1, 572, 3564}}) {
    parlev(32) = static_cast<float>(c.ilevra);
    const FermiPartitions& e = parts(16, 8);
    EXPECT_EQ(e.part.size(), std::size_t(c.parts)) << c.ilevra;
    EXPECT_EQ(e.rows.size(), std::size_t(c.entries)) << c.ilevra;
  }
}

// Every multiset of at least two states with the right A and Z, found by a
// plain recursion over the table.
std::set<std::vector<int>> all_partitions(const FermiStates& t, int A, int Z) {
  std::set<std::vector<int>> out;
  std::vector<int> cur;
  std::function<void(int, int, int)> rec = [&](int from, int a, int z) {
    // All mass is used up. The charge must come out at zero as well, and a single state is refused
    // because a nucleus left whole is no break-up.
    if (a == 0) {
      if (z == 0 && cur.size() >= 2) out.insert(cur);
      return;
    }
    // Starting at from keeps the rows in non-decreasing order, so a multiset is found once and not
    // once per permutation. Ending the loop at the first row that is too heavy relies on the table
    // being sorted by mass; charge has no such order, hence the continue below.
    for (int r = from; r <= t.rows && t.ian(r) <= a; ++r) {
      if (t.izn(r) > z) continue;
      cur.push_back(r);
      rec(r, a - t.ian(r), z - t.izn(r));
      cur.pop_back();
    }
  };
  rec(1, A, Z);
  return out;
}

TEST_F(Fermi, EnumerationMissesNothingAndKeepsTheOdometerOrder) {
  for (const int ilevra : {2, 1}) {
    parlev(32) = static_cast<float>(ilevra);
    for (int a = 2; a <= 17; ++a) {
      // The bounds keep Z at most 10 and N at most 11: for a = 17 the charge runs from 6 to 10.
      for (int z = std::max(0, a - 11); z <= std::min(10, a); ++z) {
        const FermiPartitions& e = parts(a, z);
        const std::set<std::vector<int>> want = all_partitions(*fermic.tab, a, z);
        std::set<std::vector<int>> got;
        std::vector<int> prev;
        for (const FermiPartition& q : e.part) {
          std::vector<int> r = rows_of(e, q);
          ASSERT_TRUE(std::is_sorted(r.begin(), r.end()));
          // Within one multiplicity the last position turns slowest.
          std::vector<int> rev(r.rbegin(), r.rend());
          // Reversed rows compare the last position first. For He-4 the pairs {3,3}, {2,4}, {1,5}
          // reverse to {3,3}, {4,2}, {5,1}, which rise strictly.
          if (prev.size() == rev.size()) {
            EXPECT_LT(prev, rev) << a << " " << z;
          }
          prev = rev;
          got.insert(r);
        }
        // A set drops repeats, so equal sizes prove that no partition is listed twice. The
        // comparison with want then catches both missing and surplus ones.
        EXPECT_EQ(got.size(), e.part.size()) << a << " " << z;
        EXPECT_EQ(got, want) << a << " " << z << " ILEVRA " << ilevra;
      }
    }
  }
}

TEST_F(Fermi, GroundStateTableExcitesOnlyTheMassFiveLevels) {
  parlev(32) = 1;
  parlev(30) = 18;
  for (const int z : {7, 8, 9, 10}) {
    const FermiPartitions& e = parts(18, z);
    ASSERT_FALSE(e.part.empty());
    for (int r : e.rows) {
      const FermiStates& t = *fermic.tab;
      // The excited states allowed here are the mass-five levels near 16.7 MeV; exn is in MeV,
      // unlike the GeV used for energies passed to run().
      if (t.ian(r) == 5) EXPECT_GT(t.exn(r), 16.f);
      else EXPECT_EQ(t.exn(r), 0.f) << r;
    }
  }
  // O-18 breaks up with this table.
  const int kst = run(0.04f, 18, 8);
  EXPECT_GT(kst, 2);
  const kvtest::SptuTally s = kvtest::sptu_tally(kst);
  EXPECT_EQ(s.a, 18.f);
  EXPECT_EQ(s.z, 8.f);
}

// The weight in closed form: (C A)^(n-1) (prod A_i / A)^(3/2) prod (2J_i+1)
// (T - E_C)^((3n-5)/2) / Gamma(3(n-1)/2), divided by the product of the
// factorials of the multiplicities of repeated states.
TEST_F(Fermi, WeightsFollowThePhaseSpace) {
  struct Case {
    int a, z;
    float u;
  };
  int checked = 0;
  bool dd_seen = false;
  for (const Case c : {Case{4, 2, 0.04f}, Case{8, 4, 0.03f}, Case{12, 6, 0.05f}, Case{16, 8, 0.08f}}) {
    // The reference is taken before razval and its weights are read afterwards, so both calls have
    // to work on the same stored list.
    const FermiPartitions& e = parts(c.a, c.z);
    float p[3] = {0, 0, 0};
    int kst = 1;
    sptu.fill(0.f);
    razval(c.u, float(c.a), float(c.z), p, kst);  // fills e.w
    const FermiStates& t = *fermic.tab;
    const double mstar = double(gmass(c.a, c.z)) + c.u;
    const double C = 18.0 * std::pow(6.384989, 3) * 0.7978845 * 0.333333;
    for (std::size_t k = 0; k < e.part.size(); ++k) {
      const std::vector<int> r = rows_of(e, e.part[k]);
      const int n = static_cast<int>(r.size());
      double msum = 0, d = 1, g = 1, s = 0, ident = 1;
      for (int i = 0; i < n; ++i) {
        msum += t.mass(r[i]);
        d *= t.ian(r[i]);
        g *= t.ign(r[i]);
        s += double(t.izn(r[i])) * t.izn(r[i]) / std::cbrt(double(t.ian(r[i])));
      }
      for (int i = 0, run = 1; i < n; ++i) {
        // run counts equal neighbours, and multiplying its values gives the factorials: {1,1,2,2}
        // yields 1·2·1·2 = 4 = 2!·2!. It works because equal rows stand next to each other.
        run = i > 0 && r[i] == r[i - 1] ? run + 1 : 1;
        ident *= run;
      }
      // Charge term of the whole nucleus minus those of the fragments, never below zero. For He-4
      // into two deuterons the bracket is 2.520 - 1.587 = 0.932, which gives about 0.52 MeV.
      const double ec = std::max(0.0, 0.6646154e-3 / std::cbrt(1.65) * (c.z * c.z / std::cbrt(double(c.a)) - s));
      const double T = mstar - msum - ec;
      // A partition whose masses and Coulomb term exceed the available energy is closed and gets
      // weight zero; this also keeps pow away from a negative base. For two fragments the power of
      // T is 1/2, for three it is 2.
      const double w = T <= 0 ? 0.0
                              : std::pow(C * c.a, n - 1) * std::pow(d / c.a, 1.5) * g *
                                    std::pow(T, (3.0 * n - 5) / 2) / std::tgamma(1.5 * (n - 1)) / ident;
      EXPECT_NEAR(e.part[k].ec, ec, 2e-6 + 1e-4 * ec) << c.a << " partition " << k;
      if (w == 0 || T < 1e-4) continue;  // at threshold single precision has no digits left
      // T is the small difference of masses of about A GeV, each good to a
      // few 1e-7 relative, raised to the power 1.5n - 2.5.
      const double tol = 1e-3 + (1.5 * n) * 4e-7 * mstar / T;
      EXPECT_NEAR(e.w[k] / w, 1.0, tol) << c.a << " partition " << k;
      ++checked;
      if (r == std::vector<int>{3, 3}) {
        dd_seen = true;
        EXPECT_EQ(ident, 2.0);
      }
    }
  }
  // Closed and near-threshold partitions are skipped above, so these two checks make sure that
  // enough were really compared, among them one with identical fragments.
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(dd_seen);
}

TEST_F(Fermi, CoulombTermOfHeliumFiveIsClipped) {
  const FermiPartitions& e = parts(5, 2);
  const FermiPartition* an = nullptr;
  for (const FermiPartition& q : e.part)
    if (rows_of(e, q) == std::vector<int>{1, 6}) an = &q;
  ASSERT_NE(an, nullptr);
  // Neutron plus alpha: 2.339 - 2.520 = -0.181. The alpha holds the same charge in a smaller
  // volume than He-5, so the unclipped term would add energy instead of costing it.
  const double raw = 4 / std::cbrt(5.0) - 4 / std::cbrt(4.0);
  ASSERT_LT(raw, 0);
  EXPECT_EQ(an->ec, 0.f);
}

TEST_F(Fermi, BerylliumEightBelowAndAboveTheCoulombTerm) {
  const float q = 0.000092f;
  // The alpha + alpha term is about 1.665 MeV, and 0.092 MeV of it is covered by the mass
  // difference, which leaves the threshold at 1.573 MeV. The values 1.56 and 1.58 MeV lie on
  // either side.
  for (const float u : {0.f, 0.0010f, 0.00156f}) {
    const int kst = run(u, 8, 4);
    ASSERT_EQ(kst, 3) << u;
    for (float w : parts(8, 4).w) EXPECT_EQ(w, 0.f);
    double t = 0;
    for (int r = 1; r <= 2; ++r) {
      EXPECT_EQ(sptu(8, r), 2.f);
      EXPECT_EQ(sptu(9, r), 0.94f * 4);
      t += sptu(7, r);
    }
    // Written whole, then two alpha particles sharing the 0.092 MeV.
    EXPECT_NEAR(t, q, 1e-6) << u;
  }
  // Above about 1.573 MeV the alpha + alpha partition opens.
  const int kst = run(0.00158f, 8, 4);
  ASSERT_EQ(kst, 3);
  const FermiPartitions& e = parts(8, 4);
  int open = 0;
  for (std::size_t k = 0; k < e.part.size(); ++k)
    if (e.w[k] > 0) {
      ++open;
      EXPECT_EQ(rows_of(e, e.part[k]), (std::vector<int>{6, 6}));
    }
  EXPECT_EQ(open, 1);
  EXPECT_NEAR(sptu(7, 1) + sptu(7, 2), 0.00158 + q, 1e-6);
}

TEST_F(Fermi, NucleonsAndEmptyNuclei) {
  const float p[3] = {0.1f, -0.2f, 0.3f};
  struct Case {
    float a, z;
  };
  // A = 1.5 still counts as a single nucleon with mass 0.94 · 1.5, while A = 0.5 further down
  // writes no record and leaves kst at 1.
  for (const Case c : {Case{1, 0}, Case{1, 1}, Case{1.5f, 1}}) {
    const int kst = run(0.02f, c.a, c.z, p);
    ASSERT_EQ(kst, 2) << c.a;
    EXPECT_EQ(sptu(9, 1), 0.94f * c.a);
    EXPECT_EQ(sptu(8, 1), c.z);
    float t, sf, cf, st, ct;
    // The expected energy comes from p and the mass alone, so the 20 MeV of excitation passed to
    // run() must not show up in the record.
    pint(0.94f * c.a, t, sf, cf, st, ct, p);
    EXPECT_EQ(sptu(7, 1), t);
    EXPECT_EQ(sptu(4, 1), ct);
  }
  EXPECT_EQ(run(0.02f, 0.5f, 0), 1);
  EXPECT_EQ(sptu(9, 1), 0.f);
}

TEST_F(Fermi, BreakUpConservesNucleonsChargeAndEnergy) {
  struct Case {
    float u, a, z;
  };
  for (const Case c : {Case{0.05f, 16, 8}, Case{0.03f, 12, 6}, Case{0.04f, 15, 7}, Case{0.02f, 6, 3},
                       Case{0.06f, 17, 8}, Case{0.015f, 9, 5}}) {
    for (int k = 0; k < 200; ++k) {
      const int kst = run(c.u, c.a, c.z);
      const kvtest::SptuTally s = kvtest::sptu_tally(kst);
      ASSERT_EQ(s.a, c.a);
      ASSERT_EQ(s.z, c.z);
      // Nothing unstable is left, and the kinetic energies at rest add up to
      // the energy above the masses of the products.
      double t = 0, m = 0;
      for (int r = 1; r < kst; ++r) {
        // Field 9 holds 0.94 GeV per nucleon, not the true mass, so dividing by 0.94 gives A back.
        // The energy balance needs the real masses and takes them from gmass.
        const int a = static_cast<int>(std::lround(sptu(9, r) / 0.94f)), z = static_cast<int>(sptu(8, r));
        // He-5, Li-5, Be-8 and B-9 have to be gone by now, replaced by their decay products.
        ASSERT_FALSE((a == 5 && (z == 2 || z == 3)) || (a == 8 && z == 4) || (a == 9 && z == 5)) << a << " " << z;
        t += sptu(7, r);
        m += gmass(a, z);
      }
      // Fragments may be left in an excited level, which only lowers t.
      EXPECT_LE(t, gmass(int(c.a), int(c.z)) + c.u - m + 2e-5);
      EXPECT_GT(t, 0.0);
    }
  }
}

TEST_F(Fermi, CachedAndUncachedBreakUpsAreIdentical) {
  struct Case {
    float u, a, z;
    int ilevra;
  };
  // The list returns to nuclei seen before and meets O-16 with both values of parlev(32), so a
  // cache entry kept for the wrong table or energy would change the result.
  const Case cases[] = {{0.05f, 16, 8, 2}, {0.03f, 12, 6, 2},    {0.0016f, 8, 4, 2}, {0.04f, 15, 7, 2},
                        {0.02f, 6, 3, 2},  {0.06f, 16, 8, 1},    {0.025f, 4, 2, 2},  {0.015f, 10, 5, 2},
                        {0.05f, 16, 8, 2}, {0.1f, 17, 9, 2},     {0.012f, 11, 5, 1}, {0.03f, 12, 6, 2}};
  const float p[3] = {0.05f, 0.2f, -0.4f};
  auto pass = [&](bool use) {
    fermicache.use = use;
    // Each pass starts from the same seed. If one path drew a single random number more than the
    // other, everything after it would differ.
    init_ran(2718);
    std::vector<float> out;
    for (int rep = 0; rep < 20; ++rep)
      for (const Case& c : cases) {
        parlev(32) = static_cast<float>(c.ilevra);
        const int kst = run(c.u, c.a, c.z, p);
        out.push_back(static_cast<float>(kst));
        // Copies the kst - 1 written records, ten values each, straight from the storage.
        out.insert(out.end(), sptu.begin(), sptu.begin() + 10 * (kst - 1));
      }
    return out;
  };
  pass(true);  // every nucleus in the cache
  const std::vector<float> cached = pass(true), fresh = pass(false);
  ASSERT_EQ(cached.size(), fresh.size());
  // A byte comparison accepts no rounding difference, so the cached path must do the same
  // arithmetic in the same order.
  EXPECT_EQ(std::memcmp(cached.data(), fresh.data(), cached.size() * sizeof(float)), 0);

  // A change of the Coulomb constant is not served from the cache.
  fermicache.use = true;
  parlev(32) = 2;
  // Copied by value, because the next lookup may overwrite the entry it comes from.
  const float ec = parts(16, 8).part.back().ec;
  parlev(33) = 0.3f;
  EXPECT_GT(parts(16, 8).part.back().ec, ec);
}

// The list has 500 records and kst is the next free one, so 501 means full. run() clears the
// overflow flag each time, so the last case cannot inherit it from those before.
TEST_F(Fermi, FullListTakesNoBreakUp) {
  // O-16 at 50 MeV breaks into at least two fragments: no room at 500.
  int kst = run(0.05f, 16, 8, nullptr, 500);
  EXPECT_EQ(kst, 500);
  EXPECT_TRUE(deexcall.overflow);
  EXPECT_EQ(sptu(9, 500), 0.f);
  // Be-8 written whole at 500, but its two alpha particles do not fit.
  kst = run(0.001f, 8, 4, nullptr, 500);
  EXPECT_EQ(kst, 501);
  EXPECT_TRUE(deexcall.overflow);
  EXPECT_EQ(sptu(8, 500), 4.f);
  // A nucleon with no room left.
  kst = run(0.001f, 1, 0, nullptr, 501);
  EXPECT_EQ(kst, 501);
  EXPECT_TRUE(deexcall.overflow);
  // The last record still takes one.
  kst = run(0.001f, 1, 0, nullptr, 500);
  EXPECT_EQ(kst, 501);
  EXPECT_FALSE(deexcall.overflow);
}

TEST_F(Fermi, SharingConservesMomentumAndEnergy) {
  FragMass m;
  FragMom P;
  struct Case {
    int n;
    float t;
  };
  for (const Case c : {Case{2, 0.01f}, Case{3, 0.02f}, Case{5, 0.03f}, Case{12, 0.08f}}) {
    for (int k = 0; k < 100; ++k) {
      // The masses cycle through 3, 5, 2, 4 and 1 nucleons, so neighbouring fragments differ in
      // weight.
      for (int i = 1; i <= c.n; ++i) m(i) = 0.9395f * static_cast<float>(1 + (i * 7) % 5);
      disimp(c.n, m, P, c.t);
      double s[3] = {}, t = 0, pscale = 0;
      for (int i = 1; i <= c.n; ++i) {
        double p2 = 0;
        for (int x = 1; x <= 3; ++x) {
          s[x - 1] += P(x, i);
          p2 += double(P(x, i)) * P(x, i);
        }
        t += p2 / (2 * m(i));
        pscale = std::max(pscale, std::sqrt(p2));
      }
      for (double v : s) EXPECT_NEAR(v, 0.0, 1e-5 * pscale) << c.n;
      EXPECT_NEAR(t, c.t, 1e-5 * c.t) << c.n;
    }
  }
  // A single fragment at rest in total cannot carry kinetic energy, so its momentum is zero
  // although 0.1 GeV is offered.
  disimp(1, m, P, 0.1f);
  EXPECT_EQ(P(1, 1), 0.f);
  EXPECT_EQ(P(3, 1), 0.f);
}

TEST_F(Fermi, DecaysConserveEnergyWithTheListedMasses) {
  const float alpha = 3.728173f, n = 0.939508f, p = 0.938726f;
  struct Case {
    int a, z;
    float q;
    std::vector<float> m;
    std::vector<float> zc;
  };
  // For A = 5 the released energy includes the excitation of the level: He-5 gives 16.76 + 0.894 =
  // 17.654 MeV.
  const Case cases[] = {{5, 2, 0.017654004f, {alpha, n}, {2, 0}},
                        {5, 3, 0.018626003f, {alpha, p}, {2, 1}},
                        {8, 4, 0.000092f, {alpha, alpha}, {2, 2}},
                        {9, 5, 0.000277f, {alpha, alpha, p}, {2, 2, 1}}};
  for (const Case& c : cases) {
    // The masses agree with the mass table and the levels of the A = 5 nuclei.
    double msum = 0;
    for (float m : c.m) msum += m;
    const double level = c.a == 5 ? (c.z == 2 ? 0.01676 : 0.01666) : 0.0;
    EXPECT_NEAR(msum + c.q, gmass(c.a, c.z) + level, 2e-6) << c.a;
    for (const float tl : {0.f, 0.2f}) {
      // The product moves along (0.6, 0.8, 0) with kinetic energy tl.
      sptu.fill(0.f);
      // Fields 4 to 9 of a record are cos(theta), sin(phi), cos(phi), kinetic energy, charge and
      // mass. The output array sfr holds the same six in fields 1 to 6.
      sptu(4, 3) = 0;
      sptu(5, 3) = 0.8f;
      sptu(6, 3) = 0.6f;
      sptu(7, 3) = tl;
      sptu(8, 3) = static_cast<float>(c.z);
      sptu(9, 3) = 0.94f * static_cast<float>(c.a);
      sptu(9, 4) = 0.94f;  // a neutron after it is copied unchanged
      sptu(7, 4) = 0.005f;
      int nout = 0;
      povraz(3, 4, nout);
      ASSERT_EQ(nout, static_cast<int>(c.m.size()) + 1);
      // The boost uses the listed mass of 0.94 GeV per nucleon. For A = 5 and tl = 0.2 it is g = 1
      // + 0.2 / 4.7 = 1.0426 and bg = 0.295.
      const double g = double(tl) / (0.94 * c.a) + 1, bg = std::sqrt(g * g - 1);
      double e = 0, px = 0, py = 0, pz = 0, tnr = 0;
      for (int r = 1; r < nout; ++r) {
        EXPECT_EQ(sfr(5, r), c.zc[r - 1]);
        EXPECT_EQ(sfr(6, r), c.zc[r - 1] == 2 ? 0.94f * 4 : 0.94f);
        const double m = c.m[r - 1], t = sfr(4, r), q = std::sqrt((2 * m + t) * t);
        const double st = std::sqrt(std::max(0.0, 1.0 - double(sfr(1, r)) * sfr(1, r)));
        e += m + t;
        tnr += q * q / (2 * m);
        px += q * st * sfr(3, r);
        py += q * st * sfr(2, r);
        pz += q * sfr(1, r);
      }
      // Q is shared non-relativistically in the rest frame: there the
      // energies p^2/2m add up to Q; the total energy misses Q^2/2m at most.
      if (tl == 0) {
        EXPECT_NEAR(tnr, c.q, 1e-3 * c.q + 1e-6) << c.a;
      }
      EXPECT_LE(e, g * (msum + c.q) + 1e-5) << c.a << " " << tl;
      // For Q = 17.65 MeV the allowed shortfall Q^2/2m is about 0.17 MeV in the rest frame.
      EXPECT_GE(e, g * (msum + c.q - c.q * c.q / (2 * 0.9385)) - 1e-5) << c.a << " " << tl;
      EXPECT_NEAR(px, 0.6 * bg * (msum + c.q), 2e-4) << c.a;
      EXPECT_NEAR(py, 0.8 * bg * (msum + c.q), 2e-4) << c.a;
      EXPECT_NEAR(pz, 0.0, 2e-4) << c.a;
      EXPECT_EQ(sfr(6, nout), 0.94f);
      EXPECT_EQ(sfr(4, nout), 0.005f);
    }
  }
  int nout = 7;
  // First record beyond the last: an empty range must reset the count to 0, not leave the old 7.
  povraz(5, 4, nout);
  EXPECT_EQ(nout, 0);
}

TEST_F(Fermi, ShareKeptByTheRemainingFragments) {
  // Density xi^(1.5k - 2.5) sqrt(1 - xi), 10^5 draws in 20 bins.
  for (const int k : {2, 3, 6}) {
    const int bins = 20, draws = 100000;
    std::vector<int> h(bins, 0);
    for (int i = 0; i < draws; ++i) {
      const float x = rnksi(k);
      ASSERT_GT(x, 0.f);
      ASSERT_LT(x, 1.f);
      // The product x * bins can round up to 20 for x just below 1, hence the cap at the last bin.
      ++h[std::min(bins - 1, static_cast<int>(x * bins))];
    }
    const double e = 1.5 * k - 2.5;
    auto f = [&](double x) { return std::pow(x, e) * std::sqrt(1 - x); };
    std::vector<double> mass(bins, 0);
    double total = 0;
    for (int b = 0; b < bins; ++b) {
      const int steps = 2000;
      // Midpoint sums without the step width: the constant factor cancels in the division by
      // total.
      for (int s = 0; s < steps; ++s) mass[b] += f((b + (s + 0.5) / steps) / bins);
      total += mass[b];
    }
    double chi2 = 0;
    for (int b = 0; b < bins; ++b) {
      const double want = draws * mass[b] / total;
      chi2 += (h[b] - want) * (h[b] - want) / want;
    }
    EXPECT_LT(chi2, 45.0) << "k = " << k;  // 19 degrees of freedom
  }
}

}  // namespace
}  // namespace kv
