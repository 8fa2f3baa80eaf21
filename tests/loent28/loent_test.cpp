// The run's tallies of the low-energy neutron transport.
#include "loent28/loent.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;

TEST(Loent, ClerlnClearsEveryTally) {
  lntally.spsour(-1) = 1;
  lntally.spleak(kSpecEnergy) = 2;
  lntally.spcut(26) = 3;
  lntally.estim(13, kLnZones) = 4;
  lntally.capt_b10(1) = 5;
  lntally.dose_b10(kLnZones) = 6;
  clerln();
  for (float v : lntally.spsour) EXPECT_EQ(v, 0.0f);
  for (float v : lntally.spleak) EXPECT_EQ(v, 0.0f);
  for (float v : lntally.spcut) EXPECT_EQ(v, 0.0f);
  for (float v : lntally.estim) ASSERT_EQ(v, 0.0f);
  for (double v : lntally.capt_b10) ASSERT_EQ(v, 0.0);
  for (double v : lntally.dose_b10) ASSERT_EQ(v, 0.0);
}

}  // namespace
