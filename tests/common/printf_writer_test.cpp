/*
 * Sends one message through each of three printf-style writers while standard output and standard
 * error are captured, then compares both streams and the log file byte for byte.
 */
#include "common/printf_writer.h"

#include <gtest/gtest.h>

#include "control/log.h"
#include "support/kvtest.h"

namespace kv {
namespace {

TEST(PrintfWriter, ErrorStreamReachesTheLogAndStandardOutputKeepsItsOrder) {
  const std::string dir = kvtest::temp_dir("printf");
  // Offset -1 gives the unnumbered name kalvento.log, which is read back below.
  kv_log_open(dir.c_str(), 4, -1);
  testing::internal::CaptureStderr();
  const auto out = kvtest::capture_stdout([] {
    kv_out("before %d\n", 1);
    kv_errout("Parse error in detect.dat in line %i\n", 7);
    kv_stderr("*** Error: file not found %s\n", "geo.dat");
  });
  const std::string err = testing::internal::GetCapturedStderr();
  kv_log_close();
  EXPECT_EQ(out.out, "before 1\n");
  EXPECT_EQ(err, "Parse error in detect.dat in line 7\n*** Error: file not found geo.dat\n");
  // The error stream is copied into the log as it stands; kv_stderr is not.
  EXPECT_EQ(kvtest::read_file(dir + "kalvento.log"), "Parse error in detect.dat in line 7\n");
  // The width 04 pads 42 with zeros to 0042.
  EXPECT_EQ(kv_sprintf("_%04i", 42), "_0042");
  EXPECT_EQ(kv_sprintf("%s", ""), "");
}

}  // namespace
}  // namespace kv
