#include "control/cmdline.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>

namespace kv {
namespace {

TEST(Cmdline, TimeLimitsAreReadExactly) {
  struct Case {
    const char* text;
    HhmmssStatus status;
    int seconds;
  };
  const Case cases[] = {
      {"1:30:00", HhmmssStatus::ok, 5400},
      {"0:90:0", HhmmssStatus::ok, 5400},         // no range limits on the fields
      {" 1: 2:3 and more", HhmmssStatus::ok, 3723},  // blanks before numbers, text after the third
      {"596523:14:07", HhmmssStatus::ok, INT_MAX},
      {"-596523:-14:-8", HhmmssStatus::ok, INT_MIN},
      {"596523:14:08", HhmmssStatus::range, 0},
      {"596524:0:0", HhmmssStatus::range, 0},
      {"99999999999:0:0", HhmmssStatus::range, 0},
      {"0:0:2147483648", HhmmssStatus::range, 0},
      {"90", HhmmssStatus::bad, 0},
      {"1:2", HhmmssStatus::bad, 0},
      {"1 :2:3", HhmmssStatus::bad, 0},
      {"a:b:c", HhmmssStatus::bad, 0},
  };
  for (const Case& c : cases) {
    int t = 0;
    EXPECT_EQ(kv_parse_hhmmss(c.text, t), c.status) << c.text;
    if (c.status == HhmmssStatus::ok) { EXPECT_EQ(t, c.seconds) << c.text; }
    EXPECT_EQ(kv_parse_hhmmss(c.text), c.status == HhmmssStatus::ok ? c.seconds : -1) << c.text;
  }
}

// A save request that comes before the loop over histories is kept for it.
TEST(Cmdline, SaveRequestBeforeTheFirstHistoryIsKept) {
  kv_save_signal_init();
  EXPECT_EQ(kv_save_request, 0);
  std::raise(SIGUSR1);
  EXPECT_EQ(kv_save_request, 1);
  kv_stop_request = 1;
  kv_signals_init();
  EXPECT_EQ(kv_stop_request, 0);
  EXPECT_EQ(kv_save_request, 1);
  kv_save_request = 0;
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace kv
