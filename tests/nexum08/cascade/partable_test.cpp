#include "nexum08/cascade/partable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nexum08/agtset.h"
#include "nexum08/hhstate.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

TEST(PanTable, LookupsByCodeRowAndName) {
  struct Case {
    int code, row;
    const char* name;
  } cases[] = {{120, 1, "PI+"},   {1230, 41, "S0"}, {-1230, 23, "AS0"}, {2130, 44, "L"}, {3331, 54, "OM-"},
               {20, 55, "KS"},    {-20, 56, "KL"},  {10, 57, "GM"},     {12, 58, "E-"},  {-13, 65, "ANUM"}};
  for (const auto& c : cases) {
    int row = -1, code = 0;
    FText<8> name("old");
    panuid(c.code, row, name);
    EXPECT_EQ(row, c.row) << c.code;
    EXPECT_EQ(name, c.name) << c.code;
    panrow(code, c.row, name);
    EXPECT_EQ(code, c.code) << c.row;
    row = 0;
    code = 0;
    pannam(code, row, FText<8>(c.name));
    EXPECT_EQ(row, c.row) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
  }
  int row = -1, code = 7;
  FText<8> name("old");
  panuid(1111 + 1, row, name);  // no such code
  EXPECT_EQ(row, 0);
  EXPECT_EQ(name, "old");
  pannam(code, row, FText<8>("NOPE"));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(code, 7);
  EXPECT_EXIT_STATUS(panrow(code, 66, name), 70);
}

TEST(PanTable, RowFromTheQuantumNumbersOfARecord) {
  struct Case {
    int q, code, s, b, life;
    double mass;
    int row;
  } cases[] = {
      {0, 0, -1, 1, 0, 1.116, 44},     // the neutral strange baryon is L, never S0
      {0, 0, 1, -1, 0, 1.116, 26},     // and AL
      {0, 0, 0, 0, 0, 0.7, 7},         // pi0 whatever its mass
      {0, 0, 0, 0, 5, 0.545, 8},       // eta within 0.01 GeV
      {0, 0, 0, 0, 5, 0.70, 16},       // rho0 otherwise
      {0, 0, 0, 0, 5, 0.95, 9},        // eta'
      {0, 0, 0, 0, 5, 0.79, 17},       // omega
      {0, 0, 0, 0, 5, 1.015, 18},      // phi
      {1, 0, 0, 1, 0, 0.94, 37},       // p
      {1, 0, 0, 1, 9, 1.2, 46},        // Delta+
      {2, 0, 0, 1, 0, 1.2, 0},         // no stable ++ baryon
      {2, 0, 0, 1, 9, 1.2, 45},        // Delta++
      {-2, 0, 0, -1, 9, 1.2, 27},      // anti-Delta++
      {-1, 0, -3, 1, 0, 1.67, 54},     // omega-
      {-1, 0, -3, 1, 9, 1.67, 0},      // and no omega- resonance
      {1, 0, 3, -1, 0, 1.67, 36},      // anti-omega-
      {0, 0, 1, 0, 3, 0.9, 14},        // K*0
      {3, 0, 0, 1, 0, 1.0, 0},         // nothing
      {-1, 12, 0, 0, 0, 0.0005, 58},   // the lepton code decides
      {0, 10, 0, 0, 0, 0, 57},         // gamma
  };
  for (const auto& c : cases) {
    PmeRec p;
    ImeRec i;
    p(9) = c.mass;
    i(1) = c.q;
    i(2) = c.code;
    i(3) = c.s;
    i(4) = c.b;
    i(5) = c.life;
    int row = -1;
    panun(p, i, row);
    EXPECT_EQ(row, c.row) << c.q << " " << c.s << " " << c.b << " " << c.life << " " << c.mass;
  }
}

class Raspan : public testing::Test {
 protected:
  void SetUp() override {
    memagt.clear_used();
    agtmod = Agtmod{};
    plider.fill(0);
  }
  const double p[3] = {0.1, -0.2, 0.3};
  const double x[4] = {1.5, -2.5, 3.5, 4.5};
};

TEST_F(Raspan, StoresTheProductWithItsQuantumNumbers) {
  plider(1) = 0.25;
  plider(2) = 0.75;
  int kl = 0;
  {
    // A Delta++ at entry 11: its life time from one draw.
    kvtest::ScriptedRndmd draw({0.5f});
    raspan(1111, 45, 1.232, p, x, kl, 10);
    EXPECT_EQ(draw.used(), 1);
  }
  EXPECT_EQ(kl, 1);
  const int want = idintg(1000.0 * (-std::log(double(0.5f)) * 0.197f / double(0.122f)));
  const int ime[5] = {2, 0, 0, 1, want};
  for (int w = 1; w <= 5; ++w) EXPECT_EQ(memagt.ime(w, 11), ime[w - 1]) << w;
  EXPECT_EQ(memagt.idpme(11), 1111);
  EXPECT_EQ(memagt.clider(11), 0.25);
  for (int w : {1, 2, 3, 7, 8}) EXPECT_EQ(memagt.pme(w, 11), 0.0) << w;  // kform 2: at the origin
  EXPECT_EQ(memagt.pme(4, 11), 0.1);
  EXPECT_EQ(memagt.pme(6, 11), 0.3);
  EXPECT_EQ(memagt.pme(9, 11), 1.232);
  EXPECT_EQ(memagt.used, 11);

  // An electron with production points kept: a lepton code, no life time.
  agtmod.kform = 3;
  raspan(12, 58, 0.000511, p, x, kl, 10);
  EXPECT_EQ(kl, 2);
  const int e[5] = {-1, 12, 0, 0, 0};
  for (int w = 1; w <= 5; ++w) EXPECT_EQ(memagt.ime(w, 12), e[w - 1]) << w;
  EXPECT_EQ(memagt.pme(1, 12), 1.5);
  EXPECT_EQ(memagt.pme(3, 12), 3.5);
  EXPECT_EQ(memagt.pme(7, 12), 4.5);
  EXPECT_EQ(memagt.clider(12), 0.75);
}

TEST_F(Raspan, RefusesRowsOutsideTheTableAndEntriesBeyondTheMemory) {
  int kl = 0;
  raspan(120, 66, 0.14, p, x, kl, 0);
  raspan(120, 0, 0.14, p, x, kl, 0);
  EXPECT_EQ(kl, 0);
  EXPECT_EQ(memagt.idpme(1), 0);
  kl = 1;
  raspan(120, 1, 0.14, p, x, kl, kMemagt - 1);  // entry 6000
  EXPECT_EQ(kl, 1);
  kl = 0;
  raspan(120, 1, 0.14, p, x, kl, kMemagt - 1);  // entry 5999 still fits
  EXPECT_EQ(kl, 1);
  EXPECT_EQ(memagt.idpme(kMemagt), 120);
  EXPECT_EQ(memagt.ime(5, kMemagt), 0);
}

TEST(Taun, ExponentialLifeTimesWithinTheirLimits) {
  double sum = 0;
  double lo = 1e30, hi = 0;
  const int n = 100000;
  for (int k = 0; k < n; ++k) {
    const double t = taun(46);
    sum += t;
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  EXPECT_NEAR(sum / n, 1.615, 0.02 * 1.615);
  // Below 0.001 fm/c a life time becomes 0.0011; one between the two stays.
  EXPECT_GE(lo, 0.001f);
  EXPECT_LE(hi, 1000);
  {
    kvtest::ScriptedRndmd draw({0.99999f, 0.5f, 0.5f});
    EXPECT_EQ(taun(45), double(0.0011f));
    // An anti-Delta takes its width from the baryon row.
    EXPECT_DOUBLE_EQ(taun(27), -std::log(double(0.5f)) * 0.197f / double(0.122f));
    EXPECT_EQ(taun(8), 1000.0);  // eta: far beyond the upper limit
  }
  EXPECT_EQ(taun(37), 1e10);
  EXPECT_EQ(taun(1), 1e10);
  int eta1000 = 0;
  for (int k = 0; k < 1000; ++k) eta1000 += taun(8) == 1000.0;
  EXPECT_GE(eta1000, 990);
  // The shortest life time of a stored resonance gives the code 1.
  EXPECT_EQ(idintg(1000 * double(0.0011f)), 1);
}

TEST(Ymem, RapidityOfAMemoryEntry) {
  memagt.pme(4, 7) = 0.3;
  memagt.pme(5, 7) = 0;
  memagt.pme(6, 7) = 0.4;
  memagt.pme(9, 7) = 1.2;
  const double e = 1.3;
  EXPECT_DOUBLE_EQ(ymem(7), 0.5 * std::log((e + 0.4) / (e - 0.4)));
  memagt.pme(6, 7) = -0.4;
  EXPECT_DOUBLE_EQ(ymem(7), -0.5 * std::log((e + 0.4) / (e - 0.4)));
}

}  // namespace
