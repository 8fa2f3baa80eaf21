// The diffraction, undeveloped-cylinder, triple-reggeon, annihilation,
// planar, binary and elastic diagrams, each driven alone on a pair record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/diffraction.h"
#include "nexum08/strings/fragment.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/hepair.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/parcro.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/twobody.h"
#include "nexum08/strings/uncylinder.h"
#include "nexum08/strings/xsamplers.h"
#include "random/ranshi.h"
#include "support/draws.h"

namespace {

using namespace kv;

std::vector<std::string> g_lines;
void keep_line(int, std::string_view r) { g_lines.emplace_back(r); }

struct Totals {
  double p[4] = {0, 0, 0, 0};
  double q = 0;
  int b = 0, s = 0;
};
Totals totals(int first, int last) {
  Totals t;
  const HhList& hh = hhlist;
  for (int i = first; i <= last; ++i) {
    for (int c = 0; c < 4; ++c) t.p[c] += hh.pptcl(c + 1, i);
    t.q += charge(hh.ident(i));
    t.b += ib(hh.ident(i));
    t.s += is(hh.ident(i));
  }
  return t;
}

using Diagram = void (*)(int&);

class HeDiagrams : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    setdky(0);
    init_ran(4711);
    g_lines.clear();
    set_unit_sink(keep_line);
    hhlist.NPTCL = 0;
    iordab(1) = 1;
    iordab(2) = 2;
    flvrec(1) = -2;
  }
  void TearDown() override {
    set_unit_sink(nullptr);
    ANNFLG = 0;
    DOUFLG = DIFFLG = 0;
    IXCREJ = 0;
    IPLAN = 0;
    NTRIES = 20;
    MULTCH = 1;
    lprnt = 0;
    SIGAN = SIGEL = SIGTOT = 0;
    chainrecs = ChainRecs{};
    hhpair = HhPair{};
  }
  static void pair(int ida, int idb, double w) { kvtest::set_pair(ida, idb, w); }
  // Runs d once; on success the list carries the pair's four-momentum and
  // quantum numbers, and origin orig (-1: any) on every entry.
  static int run(Diagram d, int orig = -1) {
    hhlist.NPTCL = 0;
    IERRHH = 0;
    int iret = -1;
    d(iret);
    EXPECT_TRUE(iret == 0 || iret == 1);
    if (iret != 0) return iret;
    const HhList& hh = hhlist;
    const HhPair& hp = hhpair;
    EXPECT_GE(hh.NPTCL, 1);
    const Totals t = totals(1, hh.NPTCL);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(t.p[c], 0, 1e-9 * hp.ECM) << c;
    // rescal stops within 1e-5 of the energy.
    EXPECT_NEAR(t.p[3], hp.ECM, 2e-5 * hp.ECM);
    EXPECT_NEAR(t.q, charge(hp.IDA) + charge(hp.IDB), 1e-9);
    EXPECT_EQ(t.b, ib(hp.IDA) + ib(hp.IDB));
    EXPECT_EQ(t.s, is(hp.IDA) + is(hp.IDB));
    for (int i = 1; i <= hh.NPTCL; ++i) {
      if (orig >= 0) EXPECT_EQ(hh.iorig(i), orig) << i;
      const double* p = &hh.pptcl(1, i);
      EXPECT_NEAR(p[3], std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[4] * p[4]),
                  1e-9 * hp.ECM);
    }
    return 0;
  }
};

// Every diagram on the pairs it serves, from near its threshold up.
TEST_F(HeDiagrams, ConserveWhatThePairCarries) {
  const struct {
    Diagram d;
    const char* name;
    int orig;
    std::vector<std::vector<int>> pairs;
  } diagrams[] = {
      {difsma, "difsma", 6, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {130, 1120}, {120, -120}}},
      {diftri, "diftri", 1, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {-130, 1120}, {120, -120}}},
      {douby, "douby", 11, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {130, 1120}}},
      {doublo, "doublo", 11, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {-130, 2130}}},
      {doubsm, "doubsm", 11, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {130, 1220}}},
      {uncyli, "uncyli", 3, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {-130, 1120}, {120, 110}}},
      {regtri, "regtri", 10, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {130, 1120}, {120, 110}}},
      {twoshe, "twoshe", 25, {{-1120, 1120}, {-1120, 1220}, {-2130, 1120}}},
      {threes, "threes", 35, {{-1120, 1120}, {-1120, 1220}, {-2130, 1120}}},
      {planar, "planar", 2, {{120, 1120}, {-120, 1120}, {-1120, 1120}, {120, -120}, {-130, 1120}}},
      {binar, "binar", 8, {{120, 1120}, {1120, 1120}, {120, -120}, {-130, 1120}, {120, -1120}}},
      {elast, "elast", -1, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {120, -120}, {130, 1120}}},
  };
  for (const auto& dg : diagrams)
    for (const auto& pr : dg.pairs)
      for (double w : {3.0, 6.0, 20.0, 60.0}) {
        pair(pr[0], pr[1], w);
        int made = 0;
        const bool before = HasFailure();
        for (int k = 0; k < 50; ++k) {
          made += run(dg.d, dg.orig) == 0;
          if (HasFailure() && !before) FAIL() << dg.name << " " << pr[0] << " " << pr[1] << " " << w;
        }
        // Several diagrams want room above the pair's masses; uncyli's light
        // pair grows rare at high energies.
        if (w == 6) EXPECT_GT(made, 10) << dg.name << " " << pr[0] << " " << pr[1];
      }
}

}  // namespace
