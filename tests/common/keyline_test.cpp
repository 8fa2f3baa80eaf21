/*
 * Checks the readers of keyed text files and of numbers within a line, together with interpolation
 * and interval search on tables. The exact results at ends, on nodes and for bad input are fixed
 * here, including the exit statuses 69, 70 and 78.
 */
#include "common/bisect.h"
#include "common/interp.h"
#include "common/keyline.h"

#include <gtest/gtest.h>

#include "support/kvtest.h"

namespace kv {
namespace {

TEST(LineReader, KeysValuesCommentsAndLineNumbers) {
  const std::string dir = kvtest::temp_dir("rl");
  kvtest::write_file(dir + "f",
                     "KEY  12.5  # comment\n"
                     "  # x\n"
                     "* y\n"
                     "! z\n"
                     "\n"
                     "KEY # c\n"
                     "KEY\n"
                     "key 2*3\n"
                     "v 1 2 3 ! tail\n"
                     "last no newline");
  kv_file f;
  kv_fopen(f, dir + "f");
  struct Want {
    const char* key;
    bool has_value;
    const char* value;
    int line;
  };
  const Want want[] = {{"KEY", true, "12.5", 1}, {"KEY", false, "", 6},   {"KEY", true, "", 7},
                       {"key", true, "2", 8},    {"v", true, "1 2 3", 9}, {"last", true, "no newline", -1}};
  kv_line l;
  for (const auto& w : want) {
    ASSERT_GT(kv_readline_key(f, l), 0);
    EXPECT_EQ(l.key, w.key);
    EXPECT_EQ(l.has_value, w.has_value) << w.line;
    EXPECT_EQ(l.value, w.value) << w.line;
    EXPECT_EQ(l.lineno, w.line);
  }
  EXPECT_EQ(kv_readline_key(f, l), -1);
  kv_fclose(f);
}

TEST(LineReader, EmptyFileWarnsThenEnds) {
  const std::string dir = kvtest::temp_dir("rl");
  kvtest::write_file(dir + "empty", "");
  kv_file f;
  // The warning comes from opening the file and does not stop the program; the first read then
  // reports the end.
  const auto cap = kvtest::capture_stdout([&] { kv_fopen(f, dir + "empty"); });
  EXPECT_EQ(cap.out, "*** Warning: Empty or no newlines found in file. Check your input files.\n\n");
  kv_line l;
  EXPECT_EQ(kv_readline_key(f, l), -1);
  kv_fclose(f);
}

TEST(LineReader, MissingFileAndOverlongLine) {
  const std::string dir = kvtest::temp_dir("rl");
  kv_file f;
  auto cap = kvtest::capture_stdout([&] { kv_fopen(f, dir + "nothere"); });
  EXPECT_EQ(cap.status, 69);
  EXPECT_EQ(cap.out, "*** Error: kv_fopen() cannot open file " + dir + "nothere for reading.\n\n");
  // The limit includes the newline: 4095 characters and a newline make 4096 and are read, one more
  // is fatal.
  kvtest::write_file(dir + "long", std::string(4095, 'a') + "\n" + std::string(4096, 'b') + "\n");
  kv_fopen(f, dir + "long");
  kv_line l;
  EXPECT_EQ(kv_readline_key(f, l), 4096);
  cap = kvtest::capture_stdout([&] { kv_readline_key(f, l); });
  EXPECT_EQ(cap.status, 78);
  EXPECT_NE(cap.out.find("kv_readline(): string too large"), std::string::npos);
  kv_fclose(f);
}

TEST(Interpolate, ModesOutsideAndExactNodes) {
  const double xs[] = {1, 2, 4};
  const double ys[] = {10, 20, 0};
  // Outside the table, mode 0 gives 0, mode 1 the nearest end's value and mode 2 extends the end
  // interval. At 5 the last slope is (0 - 20) / 2 = -10, so mode 2 gives -10. Mode 255 exits, as
  // does a table of one node.
  EXPECT_EQ(kv_interpolate_d(0, xs, ys, 3, 0), 0);
  EXPECT_EQ(kv_interpolate_d(0, xs, ys, 3, 1), 10);
  EXPECT_EQ(kv_interpolate_d(0, xs, ys, 3, 2), 0);
  EXPECT_EQ(kv_interpolate_d(5, xs, ys, 3, 1), 0);
  EXPECT_EQ(kv_interpolate_d(5, xs, ys, 3, 2), -10);
  EXPECT_EQ(kv_interpolate_d(3, xs, ys, 3, 0), 10);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(kv_interpolate_d(xs[k], xs, ys, 3, 0), ys[k]);
  const float xf[] = {0.f, 1.f};
  const float yf[] = {0.f, 3.f};
  EXPECT_FLOAT_EQ(static_cast<float>(kv_interpolate(0.5f, xf, yf, 2, 0)), 1.5f);
  EXPECT_EXIT_STATUS(kv_interpolate_d(0, xs, ys, 3, 255), 70);
  EXPECT_EXIT_STATUS(kv_interpolate_d(9, xs, ys, 3, 255), 70);
  EXPECT_EXIT_STATUS(kv_interpolate_d(1, xs, ys, 1, 0), 70);
}

TEST(Bsearch, IntervalsAndEnds) {
  const double xs[] = {1, 2, 4, 8};
  // The result is the 0-based lower end of the interval. A value on an inner node belongs to the
  // interval below it, values outside go to the end intervals, and one node gives -1.
  EXPECT_EQ(kv_bsearch(0.5, xs, 4), 0);
  EXPECT_EQ(kv_bsearch(2, xs, 4), 0);
  EXPECT_EQ(kv_bsearch(3, xs, 4), 1);
  EXPECT_EQ(kv_bsearch(9, xs, 4), 2);
  EXPECT_EQ(kv_bsearch(1, xs, 1), -1);
  const double down[] = {8, 4, 2, 1};
  // This search counts from 1 and takes either order; 0 and n mean outside the table.
  EXPECT_EQ(kv_bsearch_any(3, xs, 4), 2);
  EXPECT_EQ(kv_bsearch_any(1, xs, 4), 1);
  EXPECT_EQ(kv_bsearch_any(8, xs, 4), 3);
  EXPECT_EQ(kv_bsearch_any(3, down, 4), 2);
  EXPECT_EQ(kv_bsearch_any(0, xs, 4), 0);
  EXPECT_EQ(kv_bsearch_any(9, xs, 4), 4);
}

TEST(KeylineNumbers, RealsAreCheckedWholeNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double v;
    std::size_t end;
  } cases[] = {
      {" 1.5e3 x", true, 1500, 6}, {"+.5", true, 0.5, 3},     {"-2.", true, -2, 3},
      {"3e", true, 3, 1},          {"7E+2", true, 700, 4},     {"1e999", false, 0, 0},
      {"inf", false, 0, 0},        {"nan", false, 0, 0},       {"0x10", true, 0, 1},
      {"", false, 0, 0},           {" - 1", false, 0, 0},      {".", false, 0, 0},
  };
  // Scanning stops where the number stops: 3e is 3 ending at 1, and 0x10 is 0. A refused text
  // leaves both pos and v alone.
  for (const auto& c : cases) {
    std::size_t pos = 0;
    double v = -1;
    EXPECT_EQ(scan_real(c.text, pos, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.v) << c.text;
      EXPECT_EQ(pos, c.end) << c.text;
    } else {
      EXPECT_EQ(pos, 0u) << c.text;
      EXPECT_EQ(v, -1) << c.text;
    }
  }
  // A list ends at the first text that is not a number standing alone.
  double v[3] = {0, 0, 0};
  std::size_t end = 0;
  EXPECT_EQ(read_reals("0 10 5 log", v, 3, &end), 3);
  EXPECT_EQ(end, 6u);
  EXPECT_EQ(v[2], 5);
  // The 5 is not counted because cm touches it; likewise the comma in 1,2 leaves nothing to read.
  EXPECT_EQ(read_reals("0 10 5cm", v, 3), 2);
  EXPECT_EQ(read_reals("1,2", v, 3), 0);
}

TEST(KeylineNumbers, WholeNumbersByTheirPrefix) {
  struct Case {
    const char* text;
    bool ok;
    long v;
  } cases[] = {
      {"42]", true, 42},  {" -7", true, -7},   {"0x1F", true, 31}, {"010", true, 8},
      {"08", true, 0},    {"0x", true, 0},     {"abc", false, 0},  {"99999999999999999999", false, 0},
      {"-9223372036854775808", true, -9223372036854775807L - 1},
  };
  // A leading 0x means hexadecimal and a leading 0 octal, so 010 is 8 and 08 stops after its 0. A
  // number too large for long is refused.
  for (const auto& c : cases) {
    std::size_t pos = 0;
    long v = -1;
    EXPECT_EQ(scan_int(c.text, pos, v), c.ok) << c.text;
    if (c.ok) { EXPECT_EQ(v, c.v) << c.text; }
  }
}

}  // namespace
}  // namespace kv
