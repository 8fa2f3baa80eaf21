#include "random/ranshi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/kvtest.h"

namespace kv {
namespace {

void set_state(std::uint32_t fill, std::uint32_t angle, std::uint32_t red) {
  for (int k = 1; k <= 512; ++k) ranbuf(k) = fill;
  ranbuf(kAngle) = angle;
  ranbuf(kRedBall) = red;
}

RanSave snapshot() {
  RanSave s;
  ranout(s);
  return s;
}

std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

TEST(Ranshi, DefaultSeedGivesTheSameNumbers) {
  init_ran(88824798);
  // The first draws after seeding with the default seed, bit for bit.
  const std::uint32_t want[] = {1057332331, 1064558833, 1033043307, 1056869164,
                                1050003366, 1049462632, 1060993568, 1050974968};
  for (std::uint32_t w : want) EXPECT_EQ(bits(grn(ixseed)), w);
  init_ran(88824798);
  EXPECT_FLOAT_EQ(grn(ixseed), 0.521918f);

  init_ran(88824799);  // a neighbouring seed gives another sequence
  EXPECT_NE(bits(grn(ixseed)), want[0]);
}

TEST(Ranshi, SeedingMakesAValidIndexFromAnyWord) {
  for (int seed : {0, 1, -1, 88824798, 2147483647, -2147483647 - 1}) {
    init_ran(seed);
    EXPECT_GE(ranbuf(kAngle), 1u) << seed;
    EXPECT_LE(ranbuf(kAngle), 512u) << seed;
    for (int i = 0; i < 1000; ++i) {
      const float u = grn(ixseed);
      ASSERT_GE(u, 1e-10f);
      ASSERT_LE(u, 1.0f);
    }
  }
}

TEST(Ranshi, HandBuiltStatesGiveTheEndsOfTheRange) {
  set_state(0, 1, 0);
  EXPECT_EQ(grn(ixseed), 1e-10f);  // never 0
  set_state(0xFFFFFFFFu, 7, 0);
  EXPECT_EQ(grn(ixseed), 1.0f);  // 2^31 - 1 rounds up to 2^31
  // The word read is rotated by 17 and mixed with the word read before.
  EXPECT_EQ(ranbuf(7), 0xFFFFFFFFu);
  EXPECT_EQ(ranbuf(kAngle), ((0xFFFFFFFFu + 1u) & 511u) + 1u);
  EXPECT_EQ(ranbuf(kRedBall), 0xFFFFFFFFu);

  set_state(0, 3, 0x5u);
  ranbuf(3) = 0x80000001u;
  grn(ixseed);
  EXPECT_EQ(ranbuf(3), ((0x80000001u << 17) | (0x80000001u >> 15)) ^ 0x5u);
  EXPECT_EQ(ranbuf(kAngle), ((0x80000001u + 1u) & 511u) + 1u);
}

TEST(Ranshi, CountOfZeroOrLessChangesNothing) {
  init_ran(12345);
  const RanSave before = snapshot();
  float v[3] = {-1, -2, -3};
  std::int32_t iv[2] = {-7, -8};
  ranshi(0, v);
  ranshi(-4, v);
  iranshi(0, iv);
  ran(v, -1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(v[2], -3);
  EXPECT_EQ(iv[0], -7);
}

TEST(Ranshi, SavedStateReplaysExactly) {
  init_ran(4711);
  for (int i = 0; i < 37; ++i) grn(ixseed);
  RanSave s;
  ranout(s);
  std::vector<float> first;
  for (int i = 0; i < 1000; ++i) first.push_back(grn(ixseed));
  float block[50];
  ran(block, 50);
  ranin(s);
  EXPECT_EQ(snapshot(), s);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(first[i], grn(ixseed)) << i;
  float again[50];
  ranshi(50, again);
  EXPECT_EQ(0, std::memcmp(block, again, sizeof block));
}

// A record of mixed single and block draws turns the state back to the one
// before any call, and a full record says so.
TEST(Ranshi, RecordedDrawsUndoToAnyEarlierCall) {
  init_ran(4711);
  for (int i = 0; i < 5; ++i) grn(ixseed);
  const RanSave start = snapshot();
  ran_record();
  std::vector<std::pair<int, RanSave>> calls;  // draws recorded and state before each call
  float block[3];
  for (int i = 0; i < 40; ++i) {
    calls.push_back({ranundo.n, snapshot()});
    if (i % 5 == 2)
      ran(block, 3);
    else
      grn(ixseed);
  }
  const RanSave end = snapshot();
  const int n = ranundo.n;
  ASSERT_EQ(n, 40 + 8 * 2);
  EXPECT_EQ(calls[0].second, start);
  calls.push_back({n, end});
  for (const auto& [pos, state] : calls) {
    ranin(end);
    ranundo.on = true;
    ranundo.n = n;
    ran_undo_to(pos, start[kRedBall - 1]);
    EXPECT_FALSE(ranundo.on);
    EXPECT_EQ(snapshot(), state) << pos;
  }

  ran_record();
  for (int i = 0; i <= RanUndo::kCap; ++i) grn(ixseed);
  EXPECT_TRUE(ranundo.full);
  EXPECT_FALSE(ranundo.on);
}

TEST(Ranshi, OneCallOfTenDiffersFromTenCallsOfOne) {
  init_ran(99);
  const RanSave s = snapshot();
  float ten[10];
  ranshi(10, ten);
  ranin(s);
  float single[10];
  for (float& x : single) x = grn(ixseed);
  EXPECT_EQ(ten[0], single[0]);  // the first index step is the same
  EXPECT_NE(0, std::memcmp(ten, single, sizeof ten));

  // iranshi runs the same recurrence and gives the raw words.
  ranin(s);
  std::int32_t raw[10];
  iranshi(10, raw);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(ten[i], static_cast<float>(static_cast<std::uint32_t>(raw[i]) >> 1) * 4.656613e-10f + 1e-10f);
}

TEST(Ranshi, IntegerBuffersRefillOnFirstAndNinthCall) {
  init_ran(2024);
  ivecbuf = IvecBuf{};
  const RanSave s = snapshot();
  std::int32_t expect[16];
  iranshi(8, expect);
  iranshi(8, expect + 8);
  ranin(s);

  EXPECT_EQ(igrn(), expect[0]);
  const RanSave after_refill = snapshot();
  for (int i = 1; i < 8; ++i) EXPECT_EQ(igrn(), expect[i]);
  EXPECT_EQ(snapshot(), after_refill);  // calls 2-8 draw nothing
  EXPECT_EQ(igrn(), expect[8]);         // the ninth refills
  EXPECT_NE(snapshot(), after_refill);

  // lgrn keeps a buffer and counter of its own.
  ranin(s);
  std::int32_t w = 0;
  lgrn(w);
  EXPECT_EQ(w, expect[0]);
  EXPECT_EQ(ivecbuf.lcount, 1);
  EXPECT_EQ(ivecbuf.icount, 1);
}

TEST(Ranshi, UnseededStateIsABoundsError) {
  set_state(0, 0, 0);
  EXPECT_EXIT_STATUS(grn(ixseed), 70);
  set_state(0, 515, 0);
  float v[1];
  EXPECT_EXIT_STATUS(ranshi(1, v), 70);
  set_state(0, 514, 3);  // the last word of the block is still inside: it reads RED BALL
  EXPECT_EQ(grn(ixseed), 1.0f * 4.656613e-10f + 1e-10f);
}

TEST(Ranshi, StateAsText) {
  const std::string dir = kvtest::temp_dir("outran");
  set_state(0, 5, 0xFFFFFFFFu);
  ranbuf(1) = 1;
  TextFile f;
  ASSERT_TRUE(f.open(dir + "state.txt", TextFile::Mode::write));
  out_ran(f);
  f.close();
  const std::string text = kvtest::read_file(dir + "state.txt");
  const std::string head =
            " Final state of RANSHI random generator.\n"
            " ANGLE           5\n"
            " RED BALL          -1\n"
            " MBUFF(512):\n"
            "            1           0           0           0\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 128);
}

}  // namespace
}  // namespace kv
