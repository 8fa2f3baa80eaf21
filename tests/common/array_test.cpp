/*
 * Checks the array templates' storage order and bound errors, and the blank padding of
 * fixed-length text. The arrays are shared by the tests.
 */
#include "common/array.h"
#include "common/ftext.h"

#include <gtest/gtest.h>

#include "support/kvtest.h"

namespace kv {
namespace {

Arr<"tree", float, 15, 30000> t_tree;
Array<"iso", int, Dim<0, 3352>> t_iso;

TEST(CheckedArray, FirstIndexFastestAndDeclaredBounds) {
  t_tree(1, 2) = 1.f;
  t_tree(15, 1) = 2.f;
  // One step in the second index skips a whole column of 15, so (15, 1) sits just before (1, 2) at
  // offset 14.
  EXPECT_EQ(&t_tree(1, 2) - &t_tree(1, 1), 15);
  EXPECT_EQ(t_tree.data()[15], 1.f);
  EXPECT_EQ(t_tree.data()[14], 2.f);
  t_iso(0) = 5;
  t_iso(3352) = 6;
  EXPECT_EQ(t_iso.data()[0], 5);
  EXPECT_EQ(decltype(t_iso)::count, 3353u);
}

TEST(CheckedArray, BoundErrorNamesArrayDimensionAndIndex) {
  auto c = kvtest::capture_stdout([] { t_tree(1, 30001) = 0; });
  EXPECT_EQ(c.status, 70);
  EXPECT_EQ(c.out, "*** Error: Index 30001 out of bounds (1:30000) in dimension 2 of array tree.\n");
  c = kvtest::capture_stdout([] { (void)t_tree(0, 1); });
  EXPECT_EQ(c.out, "*** Error: Index 0 out of bounds (1:15) in dimension 1 of array tree.\n");
  // A lower bound of 0 still rejects -1.
  EXPECT_EXIT_STATUS(t_iso(-1), 70);
}

TEST(FixedText, PaddingTrimAndNul) {
  FText<8> f("ab");
  EXPECT_EQ(f.view(), "ab      ");
  EXPECT_EQ(f.trimmed(), "ab");
  f.set("abcdefghij");
  EXPECT_EQ(f.view(), "abcdefgh");
  f.set_nul("xy");
  EXPECT_EQ(f.name(), "xy");
  EXPECT_EQ(f[2], '\0');
  // Trailing blanks do not count in a comparison, even at different lengths.
  EXPECT_TRUE(FText<4>("a") == "a  ");
}

}  // namespace
}  // namespace kv
