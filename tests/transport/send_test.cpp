/*
 * Checks how the secondaries of an ended flight are spread over the particle tree and the per-type
 * stores. A test writes the parent's end line with parent(), lists the products in spt and the
 * nuclei in snu, calls send(), then reads back tree lines, store entries, counters and the log.
 * All of this lives in global arrays, so the fixture's SetUp() must run before parent() and the
 * lists are filled, and tests with several cases call it again for each. The status is 0 when
 * everything fitted and 1 after an overflow or an unknown end state.
 */
#include "transport/send.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/isotopes.h"
#include "control/log.h"
#include "elscathi/elscat.h"
#include "gemca/geo_cards.h"
#include "main/beamdat.h"
#include "main/cutoff.h"
#include "random/ranshi.h"
#include "support/kvtest.h"
#include "transport/partree.h"

namespace kv {
namespace {

// The integer words of the parent differ from each other, so a product that takes over the wrong
// word fails its comparison. The weight 0.5 is exact in binary, which lets weights be compared
// with EXPECT_EQ.
inline constexpr int kLine2 = 9;
inline constexpr int kHistory = 7;
inline constexpr int kBranch = 5;
inline constexpr int kGeneration = 1;
inline constexpr int kZone = 2;
inline constexpr float kWeight = 0.5f;

// Zone 1 a sphere of 10 cm around the origin, zone 2 the shell out to 100 cm.
void test_geometry() {
  using namespace geocards;
  // Z2 is the large sphere minus the small one, so a point belongs to just one zone and a zone
  // lookup has a single answer.
  load_ok(title() + body("SPH", {0, 0, 0, 10}) + body("SPH", {0, 0, 0, 100}) + end_bodies() +
          zone("Z1", {{"  ", 1}}) + zone("Z2", {{"  ", 2}, {"  ", -1}}) + end_zones() + media({1, 1}));
}

// Asks the geometry itself for the zone, independently of the zone word stored in a tree line.
int zone_at(float x, float y, float z) { return geocards::start(x, y, z, 0, 0, 1); }

struct Send : ::testing::Test {
  void SetUp() override {
    clear();
    establ();
    cutoff();
    // send() is given no product count, so the rows behind those a test fills have to be zero.
    // Rows left from an earlier case would be sent along with the new ones.
    spt.fill(0.f);
    snu.fill(0.f);
    beamopts.NEUTRFAST = 1;
    IXINIT = 88824798;
    NUMTRE = kHistory;
    treectl.NTREE = kHistory;
    test_geometry();
  }

  // The current particle's start line at line2 and its end line with the
  // given end state.
  static void parent(int kstate, int line2 = kLine2) {
    // LINE2 is the start line, which is not filled here; the end line is the one behind it, and
    // new lines follow from line2 + 2. The position (1, 2, 3) is 3.74 cm from the origin and thus
    // in zone 1, while word 9 says zone 2. This mismatch shows whether a product copied the
    // parent's zone or had it looked up.
    treectl.LINE2 = line2;
    const int e = line2 + 1;
    tree(1, e) = 1.f;
    tree(2, e) = 2.f;
    tree(3, e) = 3.f;
    tree(4, e) = 1.f;
    tree(7, e) = 100.f;
    tree(8, e) = kWeight;
    tree(9, e) = static_cast<float>(kZone);
    itree(1, e) = 2;
    itree(2, e) = kHistory;
    itree(3, e) = kBranch;
    itree(4, e) = 3;
    itree(5, e) = kGeneration;
    itree(6, e) = 1;
    itree(7, e) = kstate;
  }
};

// One products-list row.
void product(int i, int jpart, float t, float weight = 1.f) {
  spt(1, i) = 0.6f;
  spt(2, i) = 0.8f;
  spt(3, i) = 0.f;
  spt(4, i) = t;
  spt(5, i) = static_cast<float>(jpart);
  // The weight is a factor on the parent's weight: 0.5 here with a parent of 0.5 gives 0.25 in the
  // store.
  spt(6, i) = weight;
}

// One residual-nucleus row with its momentum (MeV/c) along z.
void nucleus(int j, float a, float z, float pz, int kinter = 1) {
  snu(1, j) = a;
  snu(2, j) = z;
  snu(3, j) = 2.5f;
  snu(4, j) = static_cast<float>(kinter);
  // Words 5 and 6 are not written and stay 0 from SetUp().
  snu(7, j) = pz;
}

TEST_F(Send, DecayIntoTwoGammasFillsTheGammaStore) {
  parent(5);
  product(1, 12, 70.f, 1.f);
  product(2, 12, 70.f, 0.5f);
  // Starting from -1, a call that leaves the status untouched cannot pass for success or overflow.
  int st = -1;
  send(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(sendcnt.KPRINU, 0);
  EXPECT_EQ(sendcnt.KGAMMA, 2);
  EXPECT_EQ(sendcnt.KCASC, 0);
  EXPECT_EQ(treectl.LINE2, kLine2 + 2);
  // The counter names the next free entry: the first gamma goes to entry 2, the second to 3, which
  // leaves 4. LINE2 likewise ends on the next free tree line and does not move for stored gammas.
  EXPECT_EQ(treectl.NGAMMA, 4);
  for (int e : {2, 3}) {
    EXPECT_EQ(isourg(1, e), 12);
    EXPECT_EQ(isourg(2, e), kHistory);
    EXPECT_EQ(isourg(3, e), kBranch);
    EXPECT_EQ(isourg(4, e), 0);
    EXPECT_EQ(isourg(5, e), kGeneration + 1);
    EXPECT_EQ(isourg(6, e), -1);
    EXPECT_EQ(isourg(7, e), -1);
    EXPECT_EQ(sourg(1, e), 1.f);
    EXPECT_EQ(sourg(3, e), 3.f);
    EXPECT_EQ(sourg(7, e), 70.f);  // stores keep MeV
    EXPECT_EQ(sourg(9, e), static_cast<float>(kZone));
  }
  EXPECT_EQ(sourg(8, 2), kWeight);
  EXPECT_EQ(sourg(8, 3), kWeight * 0.5f);
}

TEST_F(Send, RoutingByTypeAndEnergy) {
  struct Case {
    int jpart;
    float t;
    int neutrfast;
    int store;    // sendpr mode of the destination, 0 dropped
    float tree7;  // energy word of a tree line
  };
  // Neutrons change over at 14.5 MeV: below it they go to the neutron store, from it on to the
  // tree, or nowhere with NEUTRFAST 0. Tree lines of types 21 to 24 hold energy per nucleon, so
  // 100 MeV of type 21 becomes 50 and 90 MeV of type 22 becomes 30.
  const Case cases[] = {
      {1, 14.499f, 1, 2, 0},  {1, 14.5f, 1, 1, 14.5f}, {1, 14.5f, 0, 0, 0},  {12, 1.f, 1, 3, 0},
      {13, 1.f, 1, 4, 0},     {14, 1.f, 1, 5, 0},      {17, 1.f, 1, 6, 0},   {18, 1.f, 1, 7, 0},
      {19, 1.f, 1, 8, 0},     {20, 1.f, 1, 9, 0},      {2, 80.f, 1, 1, 80.f}, {21, 100.f, 1, 1, 50.f},
      {22, 90.f, 1, 1, 30.f}, {23, 90.f, 1, 1, 30.f},  {24, 100.f, 1, 1, 25.f}, {8, 5.f, 1, 1, 5.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.jpart) + " at " + std::to_string(c.t));
    SetUp();
    beamopts.NEUTRFAST = c.neutrfast;
    parent(6);
    product(1, c.jpart, c.t);
    int st = -1;
    send(st);
    EXPECT_EQ(st, 0);
    // Ordered by sendpr mode, so that counts[mode - 1] belongs to the mode. Checking all nine also
    // catches a product counted twice, and a dropped one must leave every counter at 0.
    const int counts[] = {sendcnt.KCASC,  sendcnt.KNEUTR, sendcnt.KGAMMA, sendcnt.KEMIN, sendcnt.KEPLS,
                          sendcnt.KNUEL, sendcnt.KANUE,  sendcnt.KNUMU,  sendcnt.KANUM};
    for (int mode = 1; mode <= 9; ++mode) EXPECT_EQ(counts[mode - 1], mode == c.store ? 1 : 0) << mode;
    EXPECT_EQ(treectl.LINE2, kLine2 + 2 + (c.store == 1 ? 1 : 0));
    if (c.store == 1) {
      const int l = kLine2 + 2;
      EXPECT_EQ(itree(1, l), c.jpart);
      EXPECT_FLOAT_EQ(tree(7, l), c.tree7);
      EXPECT_EQ(itree(6, l), -1);
    }
  }
}

TEST_F(Send, NuclearInteractionLayout) {
  parent(2);
  // Row 1 is the struck nucleus and gets the target line; secondary nuclei start at row 2.
  nucleus(1, 16, 8, 0);
  nucleus(2, 4, 2, 10.f);  // slow: stays a residual nucleus
  nucleus(3, 1, 1, 1.f, 0);  // KINTER 0 ends the list
  product(1, 2, 50.f);
  product(2, 1, 3.f);
  product(3, 3, 40.f);
  int st = -1;
  send(st);
  ASSERT_EQ(st, 0);
  const int l = kLine2;
  EXPECT_EQ(sendcnt.KPRINU, 1);
  EXPECT_EQ(sendcnt.KSECNU, 1);
  EXPECT_EQ(sendcnt.KCASC, 2);
  EXPECT_EQ(sendcnt.KNEUTR, 1);
  // Target, then the secondary nucleus, then the particles in list order.
  EXPECT_EQ(itree(1, l + 2), 0);
  EXPECT_EQ(itree(6, l + 2), 0);
  EXPECT_EQ(tree(4, l + 2), 16.f);
  EXPECT_EQ(tree(7, l + 2), 1.f);
  EXPECT_EQ(itree(1, l + 3), 0);
  EXPECT_EQ(itree(6, l + 3), 1);
  EXPECT_EQ(itree(7, l + 3), 1);
  EXPECT_EQ(tree(6, l + 3), 2.5f);
  EXPECT_EQ(tree(7, l + 3), kWeight);
  EXPECT_EQ(tree(10, l + 3), 10.f);
  EXPECT_EQ(itree(5, l + 3), kGeneration + 1);
  EXPECT_EQ(itree(1, l + 4), 2);
  EXPECT_EQ(itree(1, l + 5), 3);
  // Two lines for the parent, then target, nucleus and two particles. The 3 MeV neutron went to
  // its store and leaves no gap between the other two.
  EXPECT_EQ(treectl.LINE2, l + 2 + 1 + 1 + 2);
  EXPECT_EQ(isourn(1, 2), 1);
}

TEST_F(Send, ElasticRecoilBecomesAnIonBehindAPlaceholder) {
  parent(1);
  nucleus(1, 12, 6, 0);
  nucleus(2, 12, 6, 600.f);  // T/A about 1.33 MeV
  product(1, 2, 90.f);
  int st = -1;
  send(st);
  ASSERT_EQ(st, 0);
  const int l = kLine2;
  // The lines from l + 2 on are target, placeholder, ion and proton. The placeholder stands in
  // because the only secondary nucleus was turned into an ion.
  EXPECT_EQ(treectl.LINE2, l + 2 + 1 + 1 + 1 + 1);
  // Placeholder: the target line with A, Z and excitation 0 and the
  // parent's weight.
  EXPECT_EQ(itree(1, l + 3), 0);
  EXPECT_EQ(itree(6, l + 3), 1);
  EXPECT_EQ(itree(7, l + 3), 6);
  EXPECT_EQ(tree(4, l + 3), 0.f);
  EXPECT_EQ(tree(5, l + 3), 0.f);
  EXPECT_EQ(tree(6, l + 3), 0.f);
  EXPECT_EQ(tree(7, l + 3), kWeight);
  // The recoil, now a waiting heavy ion.
  const int ion = l + 4;
  EXPECT_EQ(itree(1, ion), 25);
  EXPECT_EQ(itree(6, ion), -1);
  EXPECT_EQ(itree(7, ion), -1);
  EXPECT_EQ(itree(5, ion), kGeneration);  // elastic: the parent's generation
  EXPECT_NEAR(tree(7, ion), (std::sqrt(600.0 * 600 + 11280.0 * 11280) - 11280) / 12, 2e-3);
  EXPECT_NEAR(tree(7, ion), 1.33, 0.01);
  EXPECT_EQ(tree(8, ion), kWeight);
  EXPECT_EQ(tree(4, ion), 1.f);  // along z
  EXPECT_EQ(tree(14, ion), 12.f);
  EXPECT_EQ(tree(15, ion), 6.f);
  EXPECT_EQ(tree(9, ion), 1.f);  // found at the position, not the parent's zone 2
  EXPECT_EQ(zone_at(tree(1, ion), tree(2, ion), tree(3, ion)), 1);
  // The scattered proton keeps the parent's generation.
  EXPECT_EQ(itree(1, l + 5), 2);
  EXPECT_EQ(itree(5, l + 5), kGeneration);
}

TEST_F(Send, ConversionThresholds) {
  struct Case {
    float a, z, ta;  // T/A in MeV
    bool ion;
  };
  // The limit depends on the nucleus: at 0.9 MeV per nucleon A 26 converts but A 56 does not, and
  // A 56 does at 1.1. The row with A 0 must stay unconverted although it has momentum.
  const Case cases[] = {
      {12, 6, 1.33f, true}, {12, 6, 0.072f, true}, {4, 2, 0.02f, false}, {26, 12, 0.9f, true},
      {56, 26, 0.9f, false}, {56, 26, 1.1f, true}, {0, 0, 1.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("A " + std::to_string(c.a) + " Z " + std::to_string(c.z) + " T/A " + std::to_string(c.ta));
    SetUp();
    parent(2);
    nucleus(1, 16, 8, 0);
    // Momentum of the kinetic energy A T/A with 940 MeV per nucleon.
    const double t = c.a * c.ta, m = 940.0 * c.a;
    // Relativistic p = sqrt(T (T + 2m)). For A 12 at 1.33 MeV per nucleon T is 15.96 and m 11280,
    // which gives about 600 MeV/c.
    nucleus(2, c.a, c.z, c.a > 0 ? static_cast<float>(std::sqrt(t * (t + 2 * m))) : 600.f);
    int st = -1;
    send(st);
    ASSERT_EQ(st, 0);
    // Without conversion the nucleus itself takes line kLine2 + 3, and kLine2 + 4 is still an
    // empty line with type 0.
    EXPECT_EQ(itree(1, kLine2 + 4), c.ion ? 25 : 0);  // behind the placeholder
    EXPECT_EQ(treectl.LINE2, kLine2 + 4 + (c.ion ? 1 : 0));
  }
}

TEST_F(Send, RemainingNucleiComeFirstAfterPartialConversion) {
  parent(2);
  nucleus(1, 16, 8, 0);
  nucleus(2, 12, 6, 600.f);  // ion
  nucleus(3, 4, 2, 1.f);     // stays
  nucleus(4, 11, 5, 600.f);  // ion
  nucleus(5, 3, 1, 1.f);     // stays
  product(1, 2, 30.f);
  int st = -1;
  send(st);
  ASSERT_EQ(st, 0);
  const int f = kLine2 + 3;
  // Target, four nuclei and the proton. No placeholder is added here, since two nuclei remain as
  // such.
  EXPECT_EQ(treectl.LINE2, kLine2 + 2 + 1 + 4 + 1);
  EXPECT_EQ(itree(1, f), 0);
  EXPECT_EQ(tree(4, f), 4.f);
  EXPECT_EQ(itree(1, f + 1), 0);
  EXPECT_EQ(tree(4, f + 1), 3.f);
  EXPECT_EQ(itree(1, f + 2), 25);
  EXPECT_EQ(itree(1, f + 3), 25);
  EXPECT_EQ(itree(1, f + 4), 2);  // the proton after the nuclei
}

TEST_F(Send, NotANucleusIsReported) {
  kv_log_open(kvtest::temp_dir("nucpar").c_str(), 0, -1);
  parent(2);
  const int f = kLine2 + 3;
  itree(1, f) = 2;
  itree(2, f) = 7;
  itree(3, f) = 5;
  itree(6, f) = -1;
  tree(4, f) = 0;
  int ins = -1;
  // Called directly on a line of type 2. The log then shows the seven integer words of that line;
  // words 4, 5 and 7 are 0 because the tree was cleared.
  nucpar(f, f, f + 1, f, ins);
  EXPECT_EQ(ins, 0);
  const std::string log = kvtest::read_file(kv_log_name());
  EXPECT_NE(log.find(" NUCPAR DIAGNOSTIC: This is not a nucleus.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\n         2   7   5   0   0  -1   0\n"), std::string::npos) << log;
}

TEST_F(Send, StoreOverflowLimits) {
  // Two neutrons: from entry 4997 they fit (last 4998); from 4998 the
  // counter would reach 5000.
  for (int start : {4997, 4998}) {
    SetUp();
    kv_log_open(kvtest::temp_dir("store" + std::to_string(start)).c_str(), 0, -1);
    treectl.NNEUTR = start;
    parent(5);
    product(1, 1, 2.f);
    product(2, 1, 3.f);
    int st = -1;
    send(st);
    const bool fits = start + 2 < 5000;
    EXPECT_EQ(st, fits ? 0 : 1) << start;
    // The counter advances by both neutrons even when the status reports the overflow: 4998 + 2 =
    // 5000.
    EXPECT_EQ(treectl.NNEUTR, start + 2);
    const std::string log = kvtest::read_file(kv_log_name());
    EXPECT_EQ(log.find(" SEND DIAGNOSTIC: ARRAYS OVERFILLING") != std::string::npos, !fits) << log;
  }
  // A third neutron from 4998 would need entry 5000: refused before writing.
  SetUp();
  treectl.NNEUTR = 4998;
  parent(5);
  for (int i = 1; i <= 3; ++i) product(i, 1, 2.f);
  int st = -1;
  send(st);
  EXPECT_EQ(st, 1);
  // Entry 4999 is the last that may be written, and it is still filled before the refusal.
  EXPECT_EQ(isourn(1, 4999), 1);
}

TEST_F(Send, TreeOverflowLimits) {
  // A decay with n products advances LINE2 by 2 + n, which must stay below
  // 29998.
  for (int line2 : {29992, 29993}) {
    SetUp();
    parent(5, line2);
    product(1, 4, 10.f);
    product(2, 4, 10.f);
    product(3, 4, 10.f);
    int st = -1;
    send(st);
    // 29992 + 5 = 29997 still passes, 29993 + 5 = 29998 does not.
    EXPECT_EQ(st, line2 + 5 < 29998 ? 0 : 1) << line2;
  }
  // Lines at 30000 and beyond are never written.
  SetUp();
  kv_log_open(kvtest::temp_dir("tree").c_str(), 0, -1);
  parent(5, 29996);
  for (int i = 1; i <= 5; ++i) product(i, 4, 10.f);
  int st = -1;
  send(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(itree(1, 29999), 4);
  const std::string log = kvtest::read_file(kv_log_name());
  EXPECT_NE(log.find(" SEND DIAGNOSTIC: ARRAYS OVERFILLING, IXINIT=    88824798, NUMTRE=     7 LINE2=30001"),
            std::string::npos)
      << log;
}

TEST_F(Send, ScatteredHeavyIonBecomesAWaitingIon) {
  init_ran(88824798);
  initis();
  parent(1);
  const int e = kLine2 + 1;
  itree(1, e) = 25;
  tree(7, e) = 100.f;
  tree(14, e) = 12.f;
  tree(15, e) = 6.f;
  APROJ = 12.f;
  ZPROJ = 6.f;
  // Filled by hand in place of prepar(), so type, energy and weight have to agree with the end
  // line above. elscat() must then run before send(), which distributes the nuclei it produces.
  agtinp = AgtInp{1.f, 0.f, 1.f, 100.f, kWeight, 25, 6, 1};
  elscat();
  int st = -1;
  send(st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(sendcnt.KCASC, 0);
  // Both the scattered ion and the recoil pass through the list of nuclei; neither counts as a
  // cascade particle.
  EXPECT_EQ(sendcnt.KSECNU, 2);
  int ions = 0;
  for (int l = kLine2 + 3; l < treectl.LINE2; ++l) {
    // The ion's line depends on whether the recoil is converted too, so it is searched for. At
    // least 90 of the initial 100 MeV per nucleon tells it from a slow recoil.
    if (itree(1, l) != 25 || tree(15, l) != 6.f || tree(7, l) < 90.f) continue;
    ++ions;
    EXPECT_EQ(itree(6, l), -1);
    EXPECT_EQ(tree(14, l), 12.f);
    EXPECT_EQ(itree(5, l), kGeneration);
    EXPECT_EQ(tree(8, l), kWeight);
    EXPECT_EQ(tree(9, l), 1.f);
  }
  EXPECT_EQ(ions, 1);
}

TEST_F(Send, UnrecognizedEndState) {
  kv_log_open(kvtest::temp_dir("kstate").c_str(), 0, -1);
  parent(3);
  product(1, 2, 10.f);
  int st = -1;
  send(st);
  EXPECT_EQ(st, 1);
  // The product is not written: the first line behind the parent stays empty.
  EXPECT_EQ(itree(1, kLine2 + 2), 0);
  const std::string log = kvtest::read_file(kv_log_name());
  EXPECT_NE(log.find(" UNRECOGNIZED PARTICLE STATUS IN SUBR. SEND,  KSTATE=  3\n SEND DIAGNOSTIC"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace kv
