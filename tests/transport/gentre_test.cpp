/*
 * Tests how gentre runs one history, with the flight of the particle replaced by a script. The
 * hook receives each flight, writes an end line with the next scripted state and returns a status
 * that lets gentre go on or restart. The tests then read the counters, the header and end lines of
 * the tree and the log. The fixture opens the log, sets the beam and seeds, and installs the hook
 * anew for each test.
 */
#include "transport/gentre.h"

#include <gtest/gtest.h>

#include "control/log.h"
#include "main/beamdat.h"
#include "main/cutoff.h"
#include "random/ranshi.h"
#include "support/kvtest.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {
namespace {

// What the scripted flights do: the end state of each flight in turn (the
// last one repeats), and optionally a tree line to jump to.
struct Script {
  // Needs at least one state as soon as a flight gets past the restart phase, because the lookup
  // uses size() - 1.
  std::vector<int> kstate;
  std::size_t next = 0;
  int restart_first = 0;  // flights that ask for a restart before the script starts
  int flights = 0;
  int jump_line2 = 0;     // LINE2 set at the first flight, to reach the table's end
};
// Global because the hook is a plain function and can carry no state of its own.
Script script;

void scripted_flight(int& status) {
  ++script.flights;
  if (script.restart_first > 0) {
    // Returns before next advances, so a restarted flight uses up no scripted state.
    --script.restart_first;
    status = 1;
    return;
  }
  int L = treectl.LINE2;
  if (script.jump_line2 && script.flights == 1) {
    // Copies the current line to the target before LINE2 moves there, so the flight goes on with
    // the same particle near the table's end.
    for (int w = 1; w <= 15; ++w) tree(w, script.jump_line2) = tree(w, L);
    for (int w = 1; w <= 7; ++w) itree(w, script.jump_line2) = itree(w, L);
    treectl.LINE2 = L = script.jump_line2;
  }
  for (int w = 1; w <= 15; ++w) tree(w, L + 1) = tree(w, L);
  for (int w = 1; w <= 7; ++w) itree(w, L + 1) = itree(w, L);
  itree(6, L + 1) = 1;
  const int ks = script.kstate[std::min(script.next, script.kstate.size() - 1)];
  ++script.next;
  itree(7, L + 1) = ks;
  // A step count of 0 leaves no step points to store for this flight.
  treectl.stepr(2, 1) = 0;
  status = 0;
}

struct Gentre : ::testing::Test {
  std::string dir;
  void SetUp() override {
    dir = kvtest::temp_dir("gentre");
    kv_log_open(dir.c_str(), 0, -1);
    set_run_defaults();
    beamsrc.TMAX0 = 100.f;
    init_ran(88824798);
    ixseed = IXFIRS;
    cutoff();
    script = Script{};
    set_gentre_flight(&scripted_flight);
  }
  // The hook outlives the fixture, so it is withdrawn here.
  void TearDown() override { set_gentre_flight(nullptr); }
  std::string log() { return kvtest::read_file(kv_log_name()); }
};

TEST_F(Gentre, StoppedLeftAndCutFlightsCloseTheHistory) {
  struct Case {
    int kstate;
    int TreeCtl::*count;
  };
  const Case cases[] = {{4, &TreeCtl::NSTOP}, {3, &TreeCtl::NLEFT}, {7, &TreeCtl::NCUT}};
  for (const auto& c : cases) {
    script = Script{{c.kstate}};
    gentre(5);
    EXPECT_EQ(treectl.*c.count, 1) << c.kstate;
    EXPECT_EQ(treectl.LINE2, 4);
    EXPECT_EQ(itree(3, 1), 2);
    EXPECT_EQ(itree(4, 1), 1);
    EXPECT_EQ(itree(2, 1), 5);
    EXPECT_EQ(itree(2, 4), -5);  // end marker, flag 0
    EXPECT_EQ(itree(3, 4), 0);
    EXPECT_EQ(NUMTRE, 5);
    EXPECT_EQ(IXINIT, 88824798);
  }
}

TEST_F(Gentre, DecayInFlightSendsItsProducts) {
  beamsrc.JPART0 = 5;  // pi0: two gammas
  script = Script{{5}};
  gentre(1);
  EXPECT_EQ(treectl.NDECAY, 1);
  // The gamma counter starts at 2, so two products bring it to 4, and the header of the source
  // holds the count itself, 2.
  EXPECT_EQ(treectl.NGAMMA, 4);
  EXPECT_EQ(treectl.LINE2, 4);
  EXPECT_EQ(isourg(7, 1), 2);
}

TEST_F(Gentre, RestartKeepsTheHistoryNumber) {
  script = Script{{4}};
  script.restart_first = 3;
  gentre(9);
  EXPECT_EQ(script.flights, 4);
  EXPECT_EQ(treectl.NTREE, 9);
  EXPECT_EQ(treectl.NSTOP, 1);
  EXPECT_EQ(itree(3, 1), 2);
}

TEST_F(Gentre, EndlessRestartsEndTheRun) {
  script = Script{{4}};
  script.restart_first = 1 << 30;
  const auto c = kvtest::capture_stdout([] { gentre(3); });
  EXPECT_EQ(c.status, 70);
  // The first flight is not a restart, so the limit is passed on flight kMaxRestarts + 1.
  EXPECT_EQ(script.flights, kMaxRestarts + 1);
  EXPECT_NE(log().find("history 3 restarted 1000 times in a row, last after RANGE"), std::string::npos);
}

TEST_F(Gentre, UnrecognisedStateIsReportedAndClosedWithFlagOne) {
  script = Script{{8}};
  gentre(2);
  const std::string l = log();
  EXPECT_NE(l.find(" GENTRE DIAGNOSTIC: UNRECOGNIZED PARTICLE STATUS AFTER RANGE. KSTATE=  8, IXINIT=    88824798,"
                   " NUMTRE=     2\n OVERFILLING OF THE TREE OR SOURCES OR TRAN"),
            std::string::npos)
      << l;
  EXPECT_EQ(itree(3, treectl.LINE2), 1);
}

TEST_F(Gentre, TreeLimitRestartsTheHistory) {
  // Closing a flight at 29995 raises LINE2 to 29997: the history goes on.
  script = Script{{4}};
  script.jump_line2 = 29995;
  gentre(1);
  EXPECT_EQ(script.flights, 1);
  EXPECT_EQ(treectl.LINE2, 29997);
  // At 29996 it reaches 29998: "ARRAY TREE EXCEEDED" and a restart.
  script = Script{{4}};
  script.jump_line2 = 29996;
  gentre(1);
  EXPECT_EQ(script.flights, 2);
  EXPECT_EQ(treectl.LINE2, 4);
  EXPECT_NE(log().find(" GENTRE DIAGNOSTIC: ARRAY TREE EXCEEDED, IXINIT=    88824798, NUMTRE=     1\n"),
            std::string::npos);
}

TEST_F(Gentre, SlowPrimaryNeutronClosesAtOnce) {
  beamsrc.JPART0 = 1;
  beamsrc.TMAX0 = 10.f;
  script = Script{{4}};
  gentre(1);
  // The neutron never reaches the flight: it goes straight to the neutron source as its one entry,
  // and the tree header counts one line where a flown particle gives 2.
  EXPECT_EQ(script.flights, 0);
  EXPECT_EQ(itree(3, 1), 1);
  EXPECT_EQ(isourn(6, 1), 1);
  EXPECT_EQ(isourn(7, 1), 1);
}

}  // namespace
}  // namespace kv
