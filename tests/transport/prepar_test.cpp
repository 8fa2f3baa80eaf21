#include "transport/prepar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "main/beamdat.h"
#include "main/parlev.h"
#include "microdhi/crosec.h"
#include "microdhi/medcom.h"
#include "microdhi/molecule.h"
#include "random/ranshi.h"
#include "support/draws.h"
#include "support/kvtest.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {
namespace {

struct El {
  int row;
  float conc;  // 10^27 atoms/cm^3
  float z;
};

// Medium m with the given elements (rows of the element table).
void medium(int m, const std::vector<El>& els) {
  medcom.nelemd(2, m) = static_cast<int>(els.size());
  int j = 0;
  for (const El& e : els) {
    ++j;
    medcom.elmix(kElNcl, j, m) = static_cast<float>(e.row);
    medcom.elmix(kElConc, j, m) = e.conc;
    medcom.elmix(kElZ, j, m) = e.z;
  }
}

const std::vector<El> kWater = {{1, 0.0669f, 1}, {8, 0.0334f, 8}};

// The flight that just ended: type, end state, energy (per nucleon for
// ions), A of a heavy ion, in medium med.
void end_line(int jpart, int kstate, float t, int med, float a = 0) {
  treectl.LINE2 = 3;
  tree(4, 4) = 0.6f;
  tree(5, 4) = 0.8f;
  tree(6, 4) = 0.f;
  tree(7, 4) = t;
  tree(8, 4) = 0.25f;
  tree(14, 4) = a;
  itree(1, 4) = jpart;
  itree(7, 4) = kstate;
  treectl.NSTRAN = 5;
  itran(5, 4) = med;
}

struct Prepar : ::testing::Test {
  void SetUp() override {
    init_ran(88824798);
    inlevr();
    clear();
    establ();
    molclear();
    beamopts.APCORR = 0;
    medium(1, {{1, 0.05f, 1}});
    medium(2, kWater);
  }
};

// Counts of (element row, KSTATE) over n collisions.
std::map<std::pair<int, int>, int> tally(int jpart, int kstate, float t, int med, int n, float a = 0) {
  std::map<std::pair<int, int>, int> seen;
  for (int k = 0; k < n; ++k) {
    end_line(jpart, kstate, t, med, a);
    prepar();
    EXPECT_EQ(itree(7, 4), agtinp.kstate);
    ++seen[{agtinp.element, agtinp.kstate}];
  }
  return seen;
}

void expect_fraction(const std::map<std::pair<int, int>, int>& seen, std::pair<int, int> key, double p, int n) {
  const auto it = seen.find(key);
  const double f = it == seen.end() ? 0 : it->second / double(n);
  EXPECT_NEAR(f, p, 5 * std::sqrt(p * (1 - p) / n) + 1e-9)
      << "element " << key.first << " KSTATE " << key.second;
}

TEST_F(Prepar, SingleElementMediumDrawsNothing) {
  RanSave before, after;
  for (int jpart : {2, 7}) {
    ranout(before);
    end_line(jpart, jpart == 7 ? 2 : 0, 80.f, 1);
    prepar();
    ranout(after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(agtinp.element, 1);
    EXPECT_EQ(agtinp.kstate, 2);  // hydrogen: never elastic; the antiproton is no decay
    EXPECT_EQ(itree(7, 4), 2);
    EXPECT_EQ(agtinp.jpart, jpart);
    EXPECT_EQ(agtinp.ct, 0.6f);
    EXPECT_EQ(agtinp.sf, 0.8f);
    EXPECT_EQ(agtinp.weight, 0.25f);
    EXPECT_EQ(agtinp.energy, jpart == 7 ? 1.0f : 80.f);
  }
}

TEST_F(Prepar, CollisionInFlightFollowsConcentrationTimesCrossSection) {
  struct Case {
    int jpart;
    float t, a, z, f;  // energy per nucleon, A and Z of the ion, nucleon factor
  };
  const Case cases[] = {
      {2, 150.f, 0, 0, 1}, {1, 40.f, 0, 0, 1}, {4, 300.f, 0, 0, 1}, {21, 50.f, 2, 1, 2}, {25, 100.f, 12, 6, 12}};
  const int n = 100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jpart);
    APROJ = c.a;  // the ion being transported
    ZPROJ = c.z;
    float th, ih, to, io;
    microd(c.jpart, c.f * c.t, 1, th, ih);
    microd(c.jpart, c.f * c.t, 8, to, io);
    const double wh = 0.0669f * th, wo = 0.0334f * to;
    const double ph = wh / (wh + wo);
    const auto seen = tally(c.jpart, 0, c.t, 2, n, c.jpart == 25 ? c.a : 0);
    expect_fraction(seen, {1, 2}, ph, n);
    expect_fraction(seen, {8, 2}, (1 - ph) * io / to, n);
    expect_fraction(seen, {8, 1}, (1 - ph) * (1 - io / to), n);
  }
}

TEST_F(Prepar, CaptureAtRest) {
  struct Case {
    const char* name;
    int jpart, apcorr;
    double ph;  // share of hydrogen
    int kstate_h;
  };
  // Z law: 2*1 / (2*1 + 1*8); with the molecule of water
  // 13 (1 - g) 2 / (8^2 (1*8 + 2)), g = 0.9 (pi-), 0.7 (K-), 0 (antiproton).
  const Case cases[] = {
      {"pi- Z law", 3, 0, 0.2, 6},
      {"K- Z law", 8, 0, 0.2, 6},
      {"antiproton Z law", 7, 0, 0.2, 2},
      {"pi- molecule", 3, 1, 13 * (1 - double(0.9f)) * 2 / 640, 6},
      {"K- molecule", 8, 1, 13 * (1 - double(0.7f)) * 2 / 640, 6},
      {"antiproton molecule", 7, 1, 13.0 * 2 / 640, 2},
  };
  const int n = 1000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    beamopts.APCORR = c.apcorr;
    molclear();
    if (c.apcorr == 1) {
      medset.m2(1, 2) = 2;
      medset.m2(2, 2) = 1;
      medset.icru_no(2) = 0;
      molecule(2);
    }
    const auto seen = tally(c.jpart, 2, 7.f, 2, n);
    EXPECT_EQ(agtinp.energy, 1.0f);
    expect_fraction(seen, {1, c.kstate_h}, c.ph, n);
    expect_fraction(seen, {8, 2}, 1 - c.ph, n);
  }
  EXPECT_NEAR(13 * (1 - double(0.9f)) * 2 / 640, 0.0041, 1e-4);
}

TEST_F(Prepar, CaptureWeightsOfLargerMedia) {
  beamopts.APCORR = 1;
  // Atomic weights conc Z^(1/3) ln(0.57 Z).
  auto atomic = [](float conc, double z) { return conc * std::pow(z, double(1.f / 3.f)) * std::log(double(0.57f) * z); };
  const int n = 400000;
  // Methanol: hydrogen share 13 (1 - 0.9) x / nelec with x = 3/36 + 1/64,
  // nelec 18; carbon and oxygen share the rest by their atomic weights.
  medium(3, {{6, 0.0149f, 6}, {8, 0.0149f, 8}, {1, 0.0596f, 1}});
  molval.ihyd(3) = 3;
  molval.x(3) = 3.0f / 36.0f + 1.0f / 64.0f;
  molval.nelec(3) = 18;
  {
    const double ph = 13 * (1 - double(0.9f)) * molval.x(3) / 18;
    const double wc = atomic(0.0149f, 6), wo = atomic(0.0149f, 8);
    const auto seen = tally(3, 2, 1.f, 3, n);
    expect_fraction(seen, {1, 6}, ph, n);
    expect_fraction(seen, {6, 2}, (1 - ph) * wc / (wc + wo), n);
    expect_fraction(seen, {8, 2}, (1 - ph) * wo / (wc + wo), n);
  }
  // No hydrogen: atomic weights for every element.
  medium(4, {{6, 0.02f, 6}, {8, 0.03f, 8}});
  {
    const double wc = atomic(0.02f, 6), wo = atomic(0.03f, 8);
    const auto seen = tally(8, 2, 1.f, 4, n);
    expect_fraction(seen, {6, 2}, wc / (wc + wo), n);
  }
  // Hydrogen without molecule data (tissue media): the Z law.
  medium(5, {{1, 0.06f, 1}, {6, 0.01f, 6}, {8, 0.03f, 8}});
  molval.ihyd(5) = 1;
  {
    const auto seen = tally(3, 2, 1.f, 5, n);
    expect_fraction(seen, {1, 6}, 0.06 / (0.06 + 0.06 + 0.24), n);
    expect_fraction(seen, {6, 2}, 0.06 / (0.06 + 0.06 + 0.24), n);
  }
}

TEST_F(Prepar, DrawOfOnePicksTheLastElement) {
  end_line(3, 2, 1.f, 2);
  kvtest::next_draws({1.0f});
  prepar();
  EXPECT_EQ(agtinp.element, 8);
  init_ran(88824798);
  end_line(2, 0, 100.f, 2);
  kvtest::next_draws({1.0f, 0.5f});  // element, then elastic or not
  prepar();
  EXPECT_EQ(agtinp.element, 8);
}

TEST_F(Prepar, MediumWithoutElementsIsAnIndexError) {
  medcom.nelemd(2, 6) = 0;
  end_line(2, 0, 100.f, 6);
  EXPECT_EXIT_STATUS(prepar(), 70);
  end_line(2, 0, 100.f, 1000);
  EXPECT_EXIT_STATUS(prepar(), 70);
}

}  // namespace
}  // namespace kv
