// Binary output files and the 24-character date text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/binfile.h"
#include "common/ctime24.h"
#include "support/kvtest.h"

using namespace kv;

namespace {

// Copies the bytes out because a value may start at an unaligned offset, such as 22 below.
template <class T>
T get(const std::string& b, std::size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

TEST(BinFile, ReplacesItsDestinationOnlyWhenComplete) {
  const std::string dir = kvtest::temp_dir("binfile");
  kvtest::write_file(dir + "out", "old");
  {
    SeqFile f;
    ASSERT_TRUE(f.open(dir + "out"));
    const std::int32_t v[2] = {7, 8};
    f.record_of(v, 2);
    f.record("ab", 2);
    EXPECT_EQ(kvtest::read_file(dir + "out"), "old");  // written aside
    ASSERT_TRUE(f.commit());
  }
  const std::string b = kvtest::read_file(dir + "out");
  // Two 4-byte counts around 8 bytes of data, then two around 2 bytes: 26 in all. The second
  // record therefore starts at offset 16.
  ASSERT_EQ(b.size(), 8u + 8 + 8 + 2);
  EXPECT_EQ(get<std::int32_t>(b, 0), 8);  // each record framed by its byte count
  EXPECT_EQ(get<std::int32_t>(b, 4), 7);
  EXPECT_EQ(get<std::int32_t>(b, 12), 8);
  EXPECT_EQ(get<std::int32_t>(b, 16), 2);
  EXPECT_EQ(b.substr(20, 2), "ab");
  EXPECT_EQ(get<std::int32_t>(b, 22), 2);
  {
    BinFile f;  // abandoned: nothing changes, nothing is left behind
    ASSERT_TRUE(f.open(dir + "out"));
    f.write("new", 3);
  }
  {
    BinFile f;  // a failed write keeps the old file
    ASSERT_TRUE(f.open(dir + "out"));
    f.write("new", 3);
    // Marks the file as failed, so commit must refuse and leave the destination alone.
    f.fail();
    EXPECT_FALSE(f.commit());
  }
  EXPECT_EQ(kvtest::read_file(dir + "out"), b);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  // One file means that neither the abandoned nor the failed output left a temporary file beside
  // the destination.
  EXPECT_EQ(files, 1);
  BinFile nowhere;
  EXPECT_FALSE(nowhere.open(dir + "no/such/dir/out"));
}

TEST(Ctime24, WeekdayMonthDayTimeYear) {
  const char* old = std::getenv("TZ");
  // Copied before setenv, which may invalidate the text getenv returned; afterwards old only tells
  // whether TZ was set.
  const std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // The expected texts are in UTC, hence the zone set above. A one-digit day is padded with a
  // blank, which keeps the length at 24.
  EXPECT_EQ(ctime24(0), "Thu Jan  1 00:00:00 1970");
  EXPECT_EQ(ctime24(1623264249), "Wed Jun  9 18:44:09 2021");
  EXPECT_EQ(ctime24(1700000000), "Tue Nov 14 22:13:20 2023");
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_EQ(ctime24_now().size(), 24u);
}

}  // namespace
