#include "transport/partree.h"

#include <gtest/gtest.h>

#include "control/log.h"
#include "support/kvtest.h"
#include "transport/send.h"

namespace kv {
namespace {

// A waiting particle line of type jpart, tagged by its energy.
void waiting(int line, int jpart, float energy, int parent_branch = 0) {
  for (int w = 1; w <= 15; ++w) tree(w, line) = 0.f;
  tree(7, line) = energy;
  itree(1, line) = jpart;
  itree(3, line) = parent_branch;
  itree(6, line) = -1;
  itree(7, line) = -1;
}

struct Tree : ::testing::Test {
  void SetUp() override {
    clear();
    establ();
    treectl.NTREE = 5;
  }
};

TEST_F(Tree, EstablSetsTheCounters) {
  const TreeCtl& t = treectl;
  EXPECT_EQ(t.NSCAN, 2);
  EXPECT_EQ(t.LINE2, 3);
  EXPECT_EQ(t.NBRMAX, 0);
  EXPECT_EQ(t.NNEUTR, 2);
  EXPECT_EQ(t.NGAMMA, 2);
  EXPECT_EQ(t.NSTRAN, 2);
  EXPECT_EQ(t.NANUM, 2);
  EXPECT_EQ(t.NTREE, 5);  // not touched by establ
}

TEST_F(Tree, FirstTakeIsLineTwoWithBranchOne) {
  waiting(2, 25, 100.f);
  tree(14, 2) = 12.f;
  tree(15, 2) = 6.f;
  int st = -1;
  takpar(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(treectl.LINE2, 2);
  EXPECT_EQ(treectl.NSCAN, 2);
  EXPECT_EQ(itree(3, 2), 1);
  EXPECT_EQ(itree(4, 2), 0);
  EXPECT_EQ(itree(6, 2), 0);
  EXPECT_EQ(APROJ, 12.f);
  EXPECT_EQ(ZPROJ, 6.f);
  takpar(st);
  EXPECT_EQ(st, 1);  // LINE2 not above NSCAN
}

TEST_F(Tree, OldestWaitingFirstAndResidualLinesSkipped) {
  // Lines 2-3: a flown particle; 4: residual nucleus; 5, 6: waiting products.
  itree(1, 2) = 2;
  itree(6, 2) = 0;
  itree(1, 3) = 2;
  itree(6, 3) = 1;
  itree(1, 4) = 0;  // residual nucleus
  itree(6, 4) = -1;
  tree(4, 4) = 15.f;
  waiting(5, 1, 50.f, 7);
  waiting(6, 2, 60.f, 7);
  treectl.LINE2 = 7;
  treectl.NBRMAX = 1;
  int st = -1;
  takpar(st);
  ASSERT_EQ(st, 0);
  // Line 5 was taken (oldest); the lines after it moved down by one.
  EXPECT_EQ(treectl.LINE2, 6);
  EXPECT_EQ(treectl.NSCAN, 5);
  EXPECT_EQ(tree(7, 6), 50.f);
  EXPECT_EQ(itree(3, 6), 2);
  EXPECT_EQ(itree(4, 6), 7);
  EXPECT_EQ(tree(7, 5), 60.f);  // the other waiting line moved to 5
  EXPECT_EQ(itree(1, 4), 0);    // the residual line stays where it was
  EXPECT_EQ(tree(4, 4), 15.f);

  // A residual line between waiting lines moves down when one before it is taken.
  clear();
  establ();
  waiting(2, 2, 1.f);
  itree(1, 3) = 0;
  tree(4, 3) = 4.f;
  waiting(4, 3, 2.f);
  treectl.LINE2 = 5;
  takpar(st);
  EXPECT_EQ(tree(4, 2), 4.f);
  EXPECT_EQ(tree(7, 3), 2.f);
  EXPECT_EQ(tree(7, 4), 1.f);
}

TEST_F(Tree, NothingWaitingReportsOne) {
  itree(1, 2) = 0;  // only a residual line
  treectl.LINE2 = 4;
  int st = -1;
  takpar(st);
  EXPECT_EQ(st, 1);
}

TEST_F(Tree, StepListLimits) {
  treectl.LINE2 = 2;
  itree(1, 2) = 2;
  itree(2, 2) = 5;
  itree(3, 2) = 1;
  auto& s = treectl.stepr;
  s(2, 1) = 9;  // ISTEP
  for (int i = 1; i <= 10; ++i) {
    s(1, i) = i - 1;
    s(4, i) = 0.1 * i;
    s(9, i) = 100.0 - i;
  }
  s(2, 2) = 3;
  s(3, 2) = 4;
  int st = -1;
  treectl.NSTRAN = 19990;  // 19990 + 9 = 19999: fits
  sens(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(treectl.NSTRAN, 20000);
  EXPECT_EQ(itran(5, 19990), 9);  // the start point carries ISTEP as medium
  EXPECT_EQ(itran(4, 19999), 9);
  EXPECT_DOUBLE_EQ(tran(1, 19991), 0.2);
  EXPECT_EQ(itran(5, 19991), 3);
  EXPECT_EQ(itran(6, 19991), 4);
  EXPECT_EQ(itran(1, 19991), 2);
  EXPECT_EQ(itran(3, 19991), 1);

  kv_log_open(kvtest::temp_dir("sens").c_str(), 0, -1);
  treectl.NSTRAN = 19991;  // 19991 + 9 = 20000: overflow
  IXINIT = 88824798;
  NUMTRE = 17;
  sens(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(treectl.NSTRAN, 19991);
  EXPECT_NE(kvtest::read_file(kv_log_name()).find(" SENS DIAGNOSTIC: ARRAY TRAN EXCEEDED, IXINIT=    88824798, NUMTRE=    17\n"),
            std::string::npos);
}

TEST_F(Tree, CloseWritesHeadersAndEndMarkers) {
  treectl.NELAS = 3;
  treectl.NSTOP = 1;
  treectl.LINE2 = 9;
  treectl.NBRMAX = 3;
  treectl.NNEUTR = 3;
  treectl.NGAMMA = 1000 + 4;  // beyond the store
  treectl.NSTRAN = 40;
  close(0);
  EXPECT_EQ(tree(1, 1), 3.0f);
  EXPECT_EQ(tree(5, 1), 1.0f);
  EXPECT_EQ(itree(2, 1), 5);
  EXPECT_EQ(itree(3, 1), 7);
  EXPECT_EQ(itree(4, 1), 3);
  EXPECT_EQ(itree(6, 1), 1);
  EXPECT_EQ(itree(2, 9), -5);
  EXPECT_EQ(itree(3, 9), 0);
  EXPECT_EQ(isourn(6, 1), 1);
  EXPECT_EQ(isourn(7, 1), 1);
  EXPECT_EQ(isourn(2, 3), -5);
  EXPECT_EQ(isourg(2, 1000), -5);  // marker on the last entry
  EXPECT_EQ(isemin(7, 1), 0);
  EXPECT_EQ(isemin(2, 2), -5);
  EXPECT_EQ(itran(3, 1), 38);
  EXPECT_EQ(itran(2, 40), -5);
}

TEST_F(Tree, ClosacReportsFillLevels) {
  kv_log_open(kvtest::temp_dir("closac").c_str(), 0, -1);
  treectl.LINE2 = 29998;
  treectl.NBRMAX = 1234567;
  sendcnt = SendCnt{};
  sendcnt.KPRINU = 1;
  sendcnt.KSECNU = 123;  // does not fit I2
  sendcnt.KGAMMA = 2;
  treectl.stepr(2, 1) = 12;
  closac();
  const std::string expected =
      " OVERFILLING OF THE TREE OR SOURCES OR TRAN NTREE=     5     NBRMAX=******     NSTRAN=     2\n"
      "          LINE2=29998     KPRINU=1     KSECNU=**     KCASC=   0\n"
      "          NNEUTR=   2     KNEUTR=   0\n"
      "          NGAMMA=   2     KGAMMA=   2\n"
      "          NEMIN=   2     KEMIN=   0\n"
      "          NEPLS=   2     KEPLS=   0\n"
      "          NNUEL=   2     KNUEL=   0\n"
      "          NANUE=   2     KANUE=   0\n"
      "          NNUMU=   2     KNUMU=   0\n"
      "          NANUM=   2     KANUM=   0\n"
      "          ISTEP=  12\n";
  EXPECT_EQ(kvtest::read_file(kv_log_name()), expected);
  EXPECT_EQ(itree(3, 29998), 1);  // closed with flag 1
}

}  // namespace
}  // namespace kv
