#include "nexum08/cascade/pairlist.h"

#include <vector>

#include "events.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

std::vector<int> pairs() {
  std::vector<int> v;
  for (int n = 1; n <= nint4; ++n) v.push_back(int4(n));
  return v;
}

TEST(PairList, EraseExaminesTheMovedLastPairInTurn) {
  // The last pair also holds entry 7: moved into the first freed place, it
  // goes too, and so does the one that follows it there.
  cascade_test::set_pairs({70003, 50002, 90007, 80001, 40007, 70005});
  const double t2 = tij4(2), t4 = tij4(4);
  eraij(7);
  EXPECT_EQ(pairs(), (std::vector<int>{80001, 50002}));
  EXPECT_EQ(tij4(1), t4);
  EXPECT_EQ(tij4(2), t2);
  eraij(2);
  eraij(1);
  EXPECT_EQ(nint4, 0);
  eraij(1);
  EXPECT_EQ(nint4, 0);
}

TEST(PairList, RenameTakesEveryPlace) {
  cascade_test::set_pairs({120003, 50012, 120012, 40001, 59990012});
  repij(7, 12);
  EXPECT_EQ(pairs(), (std::vector<int>{70003, 50007, 70007, 40001, 59990007}));
  repij(5999, 7);
  EXPECT_EQ(pairs(), (std::vector<int>{59990003, 55999, 59995999, 40001, 59995999}));
}

}  // namespace
