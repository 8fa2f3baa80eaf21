/*
 * Checks that copying, swapping and regrouping entries of the particle memory carries their words
 * along together. One helper stamps an entry with values derived from a base number, and its
 * counterpart reads them back, so a base identifies where an entry's contents came from. The tests
 * work on the global memagt and refill the slots they use before moving them.
 */
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascmem.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

// Entry k holding distinct values in every word, from base.
void fill_entry(int k, int base) {
  // Offsets stay below 28 and bases lie at least 100 apart, so no two stamped entries share a
  // value. The fractions are multiples of 1/8, exact in binary, which lets the checks use
  // EXPECT_EQ.
  for (int i = 1; i <= 9; ++i) memagt.pme(i, k) = base + 0.5 * i;
  for (int i = 1; i <= 5; ++i) memagt.ime(i, k) = base + 10 + i;
  memagt.idpme(k) = base + 20;
  memagt.clider(k) = base + 0.25;
  memagt.myp(k) = base + 21;
  memagt.myt(k) = base + 22;
  memagt.myc(k) = base + 23;
  memagt.mvcoll(k) = base + 24;
  for (int i = 1; i <= 3; ++i) memagt.iparnt(i, k) = base + 24 + i;
  memagt.tbirth(k) = base + 0.75;
  memagt.ecmbir(k) = base + 0.125;
}

void expect_entry(int k, int base) {
  SCOPED_TRACE(testing::Message() << "entry " << k << " base " << base);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(memagt.pme(i, k), base + 0.5 * i);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(memagt.ime(i, k), base + 10 + i);
  EXPECT_EQ(memagt.idpme(k), base + 20);
  EXPECT_EQ(memagt.clider(k), base + 0.25);
  EXPECT_EQ(memagt.myp(k), base + 21);
  EXPECT_EQ(memagt.myt(k), base + 22);
  EXPECT_EQ(memagt.myc(k), base + 23);
  EXPECT_EQ(memagt.mvcoll(k), base + 24);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(memagt.iparnt(i, k), base + 24 + i);
  EXPECT_EQ(memagt.tbirth(k), base + 0.75);
  EXPECT_EQ(memagt.ecmbir(k), base + 0.125);
}

TEST(Memagt, CopyAndSwapMoveEveryWordOfAnEntry) {
  fill_entry(1, 100);
  fill_entry(2, 200);
  fill_entry(kMemagt, 300);
  // Swapping with kMemagt exercises the last valid slot; entry 2 must stay untouched.
  memagt.swap(1, kMemagt);
  expect_entry(1, 300);
  expect_entry(kMemagt, 100);
  expect_entry(2, 200);
  memagt.copy(2, 1);
  expect_entry(2, 300);
  expect_entry(1, 300);
  EXPECT_EXIT_STATUS(memagt.copy(kMemagt + 1, 1), 70);
}

TEST(Memagt, RecordsAreTheEntrysWords) {
  fill_entry(5, 0);
  Rec r = memagt.rec(5);
  Irec q = memagt.irec(5);
  EXPECT_EQ(r(9), memagt.pme(9, 5));
  // Writing through the record must show up in memagt itself: it is a view, not a copy.
  q(4) = -1;
  EXPECT_EQ(memagt.ime(4, 5), -1);
  CRec c = r;
  EXPECT_EQ(c(1), 0.5);
  const auto out = kvtest::capture_stdout([&] { r(10); });
  EXPECT_EQ(out.status, 70);
  EXPECT_NE(out.out.find("Index 10 out of bounds (1:9) in dimension 1 of array rec"), std::string::npos)
      << out.out;
}

TEST(SlotConvention, BringsTheLeadingParticlesTogether) {
  const int m = 40;
  for (int np : {1, 2, 3, 5}) {
    SCOPED_TRACE(np);
    for (int s = 1; s <= 5; ++s) fill_entry(m + s, 1000 * s);
    gather_leading(m, np);
    expect_entry(m + 1, 1000);
    // With two products the second leading one sits in m+3 and is copied down, so m+3 keeps its
    // old contents: bases 1000, 3000, 3000.
    if (np == 2) {
      expect_entry(m + 2, 3000);
      expect_entry(m + 3, 3000);
    } else if (np >= 3) {
      expect_entry(m + 2, 3000);
      expect_entry(m + 3, 2000);
    } else {
      expect_entry(m + 2, 2000);
      expect_entry(m + 3, 3000);
    }
    expect_entry(m + 4, 4000);
  }
}

}  // namespace
