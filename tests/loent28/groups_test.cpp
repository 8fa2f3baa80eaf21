// The group structure and the compiled-in group constants.
#include "loent28/groups.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;

TEST(Groups, GroupOfAnEnergy) {
  const struct {
    float e;
    int group;
  } cases[] = {
      {14.0f, 0},   {14.0001f, -1}, {14.5f, -1},    {20.0f, -1},     {10.5f, 1},     {10.50001f, 0},
      {1.0e-3f, 15}, {3.0e-7f, 25}, {4.65e-7f, 25}, {2.15e-7f, 26},  {1.0e-9f, 26},  {0.0f, 26},
      {-1.0f, 26},
  };
  for (const auto& c : cases) EXPECT_EQ(ngroup(c.e), c.group) << c.e;
  // Every group holds its upper boundary and not its lower one.
  for (int g = -1; g <= 25; ++g) {
    EXPECT_EQ(ngroup(egr(g + 1)), g);
    EXPECT_EQ(ngroup(egr(g + 2)), g + 1);
  }
}

TEST(Groups, FixedTablesAsTyped) {
  for (int i = 1; i <= 28; ++i) EXPECT_LT(egr(i), egr(i - 1)) << i;
  // Each fission spectrum is a distribution over the groups -1..13.
  for (int j = 1; j <= 10; ++j) {
    float sum = 0;
    for (int g = -1; g <= 13; ++g) sum += fisspe(g, j);
    EXPECT_NEAR(sum, 1.0f, 2e-4f) << "column " << j;
    if (j > 1) {
      EXPECT_GT(vnu(j), vnu(j - 1));
    }
  }
  EXPECT_EQ(fisspe(4, 5), 0.2686f);
  EXPECT_EQ(vnu(10), 3.746f);
  EXPECT_EQ(alpha1(-1), 0.0373f);
  EXPECT_EQ(alpha1(26), 240.5f);
  EXPECT_EQ(alpha2(6), 0.479f);
  EXPECT_EQ(alpha2(26), 3596.0f);
}

TEST(Groups, GeneratedSetsHoldTheReferenceRowsExactly) {
  iren = make_iren();
  sgln = make_sgln();
  suv = make_suv();
  const struct {
    int set, group;
    float v[6];  // S-FIS NU S-CAP S-IN S-EL COS-EL
  } rows[] = {
      {1, -1, {0, 0, 0, 0, 0.678f, 0.66f}},
      {1, 26, {0, 0, 0.206f, 0, 25.053f, 0.667f}},
      {8, -1, {0, 0, 0.328f, 0.31f, 0.982f, 0.583f}},
      {8, 26, {0, 0, 0, 0, 3.76f, 0.0421f}},
      {92, -1, {1.1768f, 4.4637f, 0.0027f, 1.7935f, 2.807f, 0.8588f}},
      {92, 26, {0, 0, 2.71f, 0, 8.0f, 0.0028f}},
      {106, 26, {0, 0, 3836.0f, 0, 2.1f, 0.067f}},
  };
  for (const auto& r : rows)
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(sgln(r.group, k, r.set), r.v[k - 1]) << r.set << " " << r.group << " " << k;
  const float carbon[13] = {0, 0, 0.197f, 0.031f, 0.045f, 0.071f, 0.05f, 0.03f, 0.01f, 0.003f, 0.001f, 0, 0.438f};
  for (int k = 1; k <= 13; ++k) EXPECT_EQ(suv(k, -1, 6), carbon[k - 1]) << k;

  // Rows with a set map to themselves; rows without data (neon, and
  // manganese, whose set is missing) to -1. S-TOT waits for the set-up.
  const struct {
    int row, set;
  } map[] = {{1, 1}, {8, 8}, {10, -1}, {21, -1}, {25, -1}, {26, 26}, {92, 92}, {94, -1}, {106, 106}, {110, -1}};
  for (const auto& m : map) EXPECT_EQ(iren(m.row), m.set) << m.row;
  for (int s = 1; s <= kNElTab; ++s)
    for (int g = -1; g <= 26; ++g) ASSERT_EQ(sgln(g, kSTot, s), 0.0f);
}

}  // namespace
