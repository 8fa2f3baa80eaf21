/*
 * Runs messages of different severity through the logger and compares what reaches standard output
 * with what reaches the log file. The level filters standard output, while the file receives
 * everything. Errors end the run, so they are sent last inside a capture that hands back the exit
 * status.
 */
#include "control/log.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// Gives each test its own directory and closes a log that the test left open, so the next test can
// open its own.
struct LogFixture : ::testing::Test {
  std::string dir;
  void SetUp() override { dir = kvtest::temp_dir("log"); }
  void TearDown() override {
    if (kv_log_is_open()) kv_log_close();
  }
  std::string log(const char* name = "kalvento.log") { return kvtest::read_file(dir + name); }
};

TEST_F(LogFixture, LevelsDecideWhatReachesStandardOutput) {
  struct Case {
    int level;
    const char* out;
  };
  const Case cases[] = {
      {0, ""},
      {2, "*** Error: e\n"},
      {3, "*** Error: e\n*** Warning: w\n"},
      {4, "*** Error: e\n*** Warning: w\n  i\n"},
      {5, "*** Error: e\n*** Warning: w\n  i\n"},
  };
  for (const auto& c : cases) {
    kv_log_open(dir.c_str(), c.level, -1);
    const auto cap = kvtest::capture_stdout([] {
      kv_printf_warn("w");
      kv_printf_info("i");
      kv_printf_log("l");
      kv_printf_err(65, "e");
    });
    kv_log_close();
    EXPECT_EQ(cap.status, 65);
    // The order on standard output follows the calls.
    std::string expected = c.out;
    // The table lists the error first, but it is sent last, so its line is moved behind the
    // others.
    if (!expected.empty() && expected.rfind("*** Error", 0) == 0) {
      expected = expected.substr(std::string("*** Error: e\n").size()) + "*** Error: e\n";
    }
    EXPECT_EQ(cap.out, expected) << "level " << c.level;
    EXPECT_EQ(log(), "*** Warning: w\n  i\nl\n*** Error: e\n") << "level " << c.level;
  }
}

TEST_F(LogFixture, LiteralTextBlankTextAndTrailingNewline) {
  kv_log_open(dir.c_str(), 4, 7);
  const auto cap = kvtest::capture_stdout([] {
    kv_info("50%d done   ");
    kv_info("      ");
    kv_printf_info("Using new detector format.\n");
  });
  // kv_info takes its text literally, so %d stays, and trailing blanks are dropped. The formatted
  // call adds its own newline to the one in the text, which leaves an empty line.
  EXPECT_EQ(cap.out, "  50%d done\n  \n  Using new detector format.\n\n");
  EXPECT_EQ(log("kalvento0007.log"), cap.out);
  EXPECT_EQ(kv_log_name(), dir + "kalvento0007.log");
}

TEST_F(LogFixture, ExistingLogIsOverwrittenAndOffsetZeroHasSuffix) {
  kvtest::write_file(dir + "kalvento0000.log", "old contents\n");
  kv_log_open(dir.c_str(), 0, 0);
  kv_printf_log("new");
  // The log is still open here, so the line must reach the file without waiting for the close.
  EXPECT_EQ(log("kalvento0000.log"), "new\n");
}

TEST_F(LogFixture, MessagesBeforeTheLogOpensReachStandardOutputOnly) {
  kv_log_set_level(0);  // not open: refused
  EXPECT_EQ(kv_log_get_level(), 4);
  const auto cap = kvtest::capture_stdout([] { kv_printf_err(78, "Unknown option -%c.", 'q'); });
  EXPECT_EQ(cap.status, 78);
  EXPECT_EQ(cap.out, "*** Error: Unknown option -q.\n");
}

TEST_F(LogFixture, UnopenableLogEndsWith74) {
  EXPECT_EXIT_STATUS(kv_log_open((dir + "missing/").c_str(), 4, -1), 74);
}

}  // namespace
}  // namespace kv
