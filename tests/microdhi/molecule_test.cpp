#include "microdhi/molecule.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/kvtest.h"

namespace kv {
namespace {

// One element of a test medium: nuclide index, Z, atomic mass and either a
// NUCLID fraction (atoms) or a mass fraction (ICRU material).
struct El {
  int nuc;
  float z, a;
  double f;
};

// Atomic masses of the elements used here (g/mol).
constexpr float kH = 1.007975f, kC = 12.0106f, kN = 14.006855f, kO = 15.9994f, kF = 18.998403f,
                kCa = 40.078f;

// Medium m as mat.dat leaves it: NUCLID fractions (icru 0) or the mass
// fractions of an ICRU material of density rho.
void medium(int m, const std::vector<El>& els, int icru = 0, float rho = 1.0f) {
  for (int l = 1; l <= kMaxElem; ++l) {
    for (int w = 1; w <= 8; ++w) medcom.elmix(w, l, m) = 0;
    medset.m2(l, m) = 0;
  }
  medset.icru_no(m) = icru;
  medcom.rhomed(m) = rho;
  medcom.nelemd(2, m) = static_cast<int>(els.size());
  double s = 0;  // atoms times mass, for partial densities of NUCLID media
  for (const El& e : els) s += e.f * e.a;
  int l = 0;
  for (const El& e : els) {
    ++l;
    medcom.elmix(kElNcl, l, m) = static_cast<float>(e.nuc);
    medcom.elmix(kElZ, l, m) = e.z;
    medcom.elmix(kElA, l, m) = e.a;
    medcom.elmix(kElRho, l, m) = icru ? static_cast<float>(e.f * rho) : static_cast<float>(e.f * e.a * rho / s);
    if (!icru) medset.m2(l, m) = e.f;
  }
}

struct Molecule : ::testing::Test {
  void SetUp() override { molclear(); }
};

TEST_F(Molecule, AtomsBondsAndElectrons) {
  struct Case {
    const char* name;
    std::vector<El> els;
    int icru;
    float rho;
    int ihyd;
    std::vector<int> m1;
    double x;
    int nelec;
  };
  const std::vector<Case> cases = {
      // Two elements: atoms only, no bond balance.
      {"water NUCLID", {{1, 1, kH, 2}, {8, 8, kO, 1}}, 0, 1.0f, 1, {2, 1}, 0, 0},
      {"water ICRU 276", {{1, 1, kH, 0.111894}, {8, 8, kO, 0.888106}}, 276, 1.0f, 1, {2, 1}, 0, 0},
      // Carbon 3 free valences, oxygen 1: T = H = 4, no pass.
      {"methanol", {{6, 6, kC, 1}, {8, 8, kO, 1}, {1, 1, kH, 4}}, 0, 0.79f, 3, {1, 1, 4},
       3.0f / 36.0f + 1.0f / 64.0f, 18},
      // C2H6O: T = 7 > H = 6, one pass takes the oxygen's bond.
      {"ethanol", {{6, 6, kC, 2}, {8, 8, kO, 1}, {1, 1, kH, 6}}, 0, 0.79f, 3, {2, 1, 6},
       6.0f / 36.0f, 26},
      // Nitrogen is the least electronegative and gives up all its bonds at once.
      {"CNH3", {{7, 7, kN, 1}, {6, 6, kC, 1}, {1, 1, kH, 3}}, 0, 1.0f, 3, {1, 1, 3},
       3.0f / 36.0f, 16},
      // Mass fractions rescaled to C5H8O2 (the second element needs k = 2).
      {"PMMA ICRU 223", {{1, 1, kH, 0.080538}, {6, 6, kC, 0.599848}, {8, 8, kO, 0.319614}}, 223, 1.19f,
       1, {8, 5, 2}, 8.0f / 36.0f, 8 + 30 + 16},
      // The tissue media: fractions 0.
      {"CT tissue", {{1, 1, kH, 0}, {6, 6, kC, 0}, {8, 8, kO, 0}}, 0, 1.0f, 1, {0, 0, 0}, 0, 0},
      {"no hydrogen", {{6, 6, kC, 1}, {8, 8, kO, 2}}, 0, 1.0f, 0, {0, 0}, 0, 0},
  };
  int m = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++m;
    medium(m, c.els, c.icru, c.rho);
    molecule(m);
    EXPECT_EQ(molval.ihyd(m), c.ihyd);
    for (std::size_t l = 0; l < c.m1.size(); ++l) EXPECT_EQ(molval.m1(l + 1, m), c.m1[l]) << "element " << l + 1;
    EXPECT_NEAR(molval.x(m), c.x, 1e-6);
    EXPECT_EQ(molval.nelec(m), c.nelec);
    if (c.ihyd && c.els.size() > 2) { EXPECT_EQ(molval.v1(c.ihyd, m), -2); }
  }
}

TEST_F(Molecule, MixtureTooLargeForAMoleculeUsesTheAtomicLaw) {
  // A-150 tissue-equivalent plastic (ICRU 99): six mass fractions whose
  // whole-number formula runs into billions of atoms.
  medium(7,
         {{1, 1, kH, 0.101327}, {6, 6, kC, 0.775501}, {7, 7, kN, 0.035057}, {8, 8, kO, 0.052316},
          {9, 9, kF, 0.017422}, {20, 20, kCa, 0.018378}},
         99, 1.127f);
  molecule(7);
  EXPECT_EQ(molval.ihyd(7), 1);
  for (int l = 1; l <= 6; ++l) EXPECT_EQ(molval.m1(l, 7), 0);
  EXPECT_EQ(molval.nelec(7), 0);
  EXPECT_EQ(molval.x(7), 0);
}

TEST_F(Molecule, ForbiddenValencies) {
  struct Case {
    int nuc, from, to;
  };
  const Case cases[] = {{33, 4, 3}, {33, 3, 3}, {34, 3, 2}, {51, 2, 0}, {54, 5, 4},
                        {60, 1, 0}, {86, 4, 2}, {86, 2, 2}, {6, 4, 4},  {100, 1, 0}};
  for (const Case& c : cases) {
    medcom.elmix(kElNcl, 2, 1) = static_cast<float>(c.nuc);
    int v[3] = {0, c.from, 0};
    long long total = 10;
    forbidden_valency(v, total, 2, 3, 1);
    EXPECT_EQ(v[1], c.to) << "nuclide " << c.nuc << " from " << c.from;
    EXPECT_EQ(total, 10 - (c.from - c.to));
  }
}

}  // namespace
}  // namespace kv
