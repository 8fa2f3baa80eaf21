/*
 * Pins down the Fortran-style text input and output: formatted and free writing, formatted and
 * free reading, and the text and binary files beneath them. Most tests run tables of a format or
 * text with its expected result, so a new case is usually one more row. Failed reads are checked
 * for what they leave in their targets and for their message. The file tests work in temporary
 * directories.
 */
#include "common/fio.h"

#include <gtest/gtest.h>

#include "support/kvtest.h"

namespace kv {
namespace {

// One write: the format, the values it takes and the records it must produce, one string for each
// record.
struct OutCase {
  const char* format;
  std::vector<FVal> items;
  std::vector<std::string> expected;
};

TEST(FormattedWrite, TableOfCases) {
  // A field too narrow for its value is filled with stars: -1 in E8.3 needs nine characters. The
  // optional leading zero is dropped first, so 0.5 fits F3.2 as .50. A three-digit exponent loses
  // its letter, as in 0.1000-119. Rounding can raise the exponent: 9.999e99 is 0.9999 times 10 to
  // the 100, which rounds to 0.10+101. Negative values keep their sign even when they round to
  // zero.
  const std::vector<OutCase> cases = {
      {"(F5.2)", {-0.001f}, {"-0.00"}},
      {"(F4.0)", {6.0f}, {"  6."}},
      {"(F3.2)", {0.5f}, {".50"}},
      {"(F4.2)", {0.5f}, {"0.50"}},
      {"(E12.3)", {1.0f}, {"   0.100E+01"}},
      {"(E9.3)", {1.0f}, {"0.100E+01"}},
      {"(E8.3)", {1.0f}, {".100E+01"}},
      {"(E8.3)", {-1.0f}, {"********"}},
      {"(E11.4)", {1.0e-120}, {" 0.1000-119"}},
      {"(E11.4)", {0.0f}, {" 0.0000E+00"}},
      {"(D10.3)", {123.456}, {" 0.123D+03"}},
      {"(1PE12.4)", {123.456}, {"  1.2346E+02"}},
      {"(A,5X)", {"ab"}, {"ab"}},
      {"(A3)", {"abcdef"}, {"abc"}},
      {"(A8)", {"abc"}, {"     abc"}},
      {"(I3)", {12345}, {"***"}},
      {"(I5.3)", {7}, {"  007"}},
      {"(I3.0)", {0}, {"   "}},
      {"(I5)", {-42}, {"  -42"}},
      {"(L3)", {true}, {"  T"}},
      {"(G12.4)", {123.456f}, {"   123.5    "}},
      {"(G12.4)", {0.0123456f}, {"  0.1235E-01"}},
      {"(3I3)", {1, 2, 3, 4, 5, 6, 7}, {"  1  2  3", "  4  5  6", "  7"}},
      {"(I3,2(I2,1X))", {1, 2, 3, 4, 5, 6, 7}, {"  1 2  3", " 4  5", " 6  7"}},
      {"(F6.3)", {-0.0f}, {"-0.000"}},
      {"(E10.3,8(XE9.3))", {1.0f, 2.0f, 3.0f}, {" 0.100E+01 0.200E+01 0.300E+01"}},
      {"(F10.3)", {1.0e12f}, {"**********"}},
      {"(E12.4)", {1.0e100}, {"  0.1000+101"}},
      {"(E9.2)", {9.999e99}, {" 0.10+101"}},
      {"(E10.3)", {9.9996f}, {" 0.100E+02"}},
      {"('It''s',I2)", {5}, {"It's 5"}},
      {"(I2,:,' x',I2)", {5}, {" 5"}},
      {"(I2,' x',I2)", {5}, {" 5 x"}},
      {"(T5,A,T2,A)", {"ab", "c"}, {" c  ab"}},
      {"(2HAB,I2)", {3}, {"AB 3"}},
      {"(I4/)", {3}, {"   3", ""}},
      {"(//I4)", {3}, {"", "", "   3"}},
      {"(5X,'NUCLEAR reactions are switched ON')", {}, {"     NUCLEAR reactions are switched ON"}},
      {"(I9,I5,8E11.4)",
       {7, 2, 1.5f, -2.25f, 0.0f, 3e5f, 1e-3f, 0.1f, 7.77f, 123456.f},
       {"        7    2 0.1500E+01-0.2250E+01 0.0000E+00 0.3000E+06 0.1000E-02 0.1000E+00 "
        "0.7770E+01 0.1235E+06"}},
      {"(5X,'Beam SPOT SHAPE, SigmaX, SigmaY [cm]  :',2F12.3)",
       {0.5f, 1.25f},
       {"     Beam SPOT SHAPE, SigmaX, SigmaY [cm]  :       0.500       1.250"}},
      {"(5X,'Beam FOCUS distance [cm]              :',E12.3)",
       {0.0f},
       {"     Beam FOCUS distance [cm]              :   0.000E+00"}},
      {"(1X,I6,4(1X,E11.4),I7,F12.3,I10,4X,A5)",
       {12, 1.5f, 2.5f, 3.5f, 4.5f, 77, 3.25f, 9999, "WATER"},
       {"     12  0.1500E+01  0.2500E+01  0.3500E+01  0.4500E+01     77       3.250      9999    "
        "WATER"}},
      {"(5X,I7,F4.0,F9.4,F9.4,F7.1,4X,E12.5,6X,E12.5)",
       {1, 1.0f, 1.00794f, 0.0899f, 19.2f, 63.04f, 0.0f},
       {"           1  1.   1.0079   0.0899   19.2     0.63040E+02       0.00000E+00"}},
      {"(E12.5)", {63.04}, {" 0.63040E+02"}},
      {"(F7.1)", {-0.04f}, {"   -0.0"}},
      {"(F12.3)", {999999999.9996}, {"************"}},
      {"(E11.4)", {1.23456e-5f}, {" 0.1235E-04"}},
      {"(5X,I2,'. ','AGT parameter PIDABS:          ',F10.5)", {3, 0.5f},
       {"      3. AGT parameter PIDABS:             0.50000"}},
      {"(35X,37HMASSIV SPT EXCEEDED AFTER EVAPORATION/40X,2HU=,F10.5)", {1.5f},
       {"                                   MASSIV SPT EXCEEDED AFTER EVAPORATION",
        "                                        U=   1.50000"}},
      {"(1X,10('------------'))", {}, {" " + std::string(120, '-')}},
      {"(2X,A3,70X)", {"END"}, {"  END"}},
      {"(A4,I3)", {"x", 12, "yy", 3}, {"   x 12", "  yy  3"}},
  };
  // Values left over at the end of a format start a new record at its last group: (I3,2(I2,1X))
  // puts 1 2 3 on the first record and then repeats only the group, for 4 5 and 6 7. A colon stops
  // output once the values are used up, while without it the text up to the next value is still
  // written. Blanks skipped by a trailing X are not written.
  for (const auto& c : cases) {
    EXPECT_EQ(fmt_records(c.format, c.items), c.expected) << c.format;
  }
}

TEST(FormattedWrite, InternalWriteIntoField) {
  FText<20> f;
  fmt_into(f, "(A,I3)", {"n=", 42});
  // I3 writes 42 with one blank before it, and the rest of the field is filled with blanks to its
  // full 20 characters.
  EXPECT_EQ(f.trimmed(), "n= 42");
  EXPECT_EQ(f.view().size(), 20u);
}

TEST(FreeFormat, JoinsTextAndNumbers) {
  // The record begins with one blank. An integer takes 12 columns, text follows a number after one
  // blank, and two texts are joined with nothing between them.
  EXPECT_EQ(fmt_free({"medium ", 5, " in geo.dat was not specified in mat.dat."}),
            " medium            5  in geo.dat was not specified in mat.dat.");
  EXPECT_EQ(fmt_free({"Unknown card ", "FOO"}), " Unknown card FOO");
  EXPECT_EQ(fmt_free({"  Found", 3, "beamlets"}), "   Found           3 beamlets");
  EXPECT_EQ(fmt_free({1, 2}), "            1           2");
  EXPECT_EQ(fmt_free({"z =", 1.5f, "cm"}), " z =             1.5 cm");
  // A double takes 25 columns after the leading blank: 23 blanks and three characters make 26.
  EXPECT_EQ(fmt_free({0.1}), std::string(23, ' ') + "0.1");
  EXPECT_EQ(fmt_free({}), " ");
}

// One read of up to three numbers; places in expected beyond n stay 0, as v starts.
struct InCase {
  const char* format;
  const char* record;
  int n;  // values the format reads
  double expected[3];
};

TEST(FormattedRead, NumericFields) {
  // Without a point the format's decimals apply, so 12345 under D10.3 is 12.345, while a written
  // point overrides them. Blanks inside a field are ignored, so 1 2 reads as 12. An exponent may
  // lack its letter: 2.5-3 is 0.0025. T1 goes back to column 1, so 12345 is read first as 123.45
  // and then its first two digits as 12.
  const std::vector<InCase> cases = {
      {"(3D10.3)", "     12345    1.5       -2", 3, {12.345, 1.5, -0.002}},
      {"(3F10.0)", " 1 2     ", 3, {12, 0, 0}},
      {"(3E10.3)", "   1.5E+02   1.5D-01     2.5-3", 3, {150, 0.15, 0.0025}},
      {"(2X,2F5.1)", "xx  1.5  2.5", 2, {1.5, 2.5, 0}},
      {"(F5.2,T1,F2.0)", "12345", 2, {123.45, 12, 0}},
  };
  for (const auto& c : cases) {
    double v[3] = {0, 0, 0};
    const FRef t[] = {v[0], v[1], v[2]};
    // The span passes just the n targets that the row's format fills.
    const auto r = read_fmt(c.record, c.format, std::span<const FRef>(t, static_cast<std::size_t>(c.n)));
    EXPECT_EQ(r.status, ReadStatus::ok) << c.format << " " << r.message;
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(v[i], c.expected[i]) << c.format << " #" << i;
  }
}

TEST(FormattedRead, TextIntegersAndShortRecords) {
  FText<3> key;
  int nb = -1;
  double p[6];
  // I4 covers columns 7 to 10, where the 7 is followed by a blank; that blank is not taken as a
  // zero, which would give 70.
  const auto r = read_fmt("  RCC   7  1.0", "(2X,A3,1X,I4,6D10.3)", {key, nb, p[0], p[1], p[2], p[3], p[4], p[5]});
  ASSERT_TRUE(r);
  EXPECT_EQ(key.view(), "RCC");
  EXPECT_EQ(nb, 7);
  EXPECT_DOUBLE_EQ(p[0], 1.0);
  EXPECT_DOUBLE_EQ(p[1], 0.0);  // past the end of the record: blank, so zero
  ASSERT_TRUE(read_fmt("     25", "(D7.3)", {p[0]}));
  EXPECT_DOUBLE_EQ(p[0], 0.025);  // no point: three implied decimals
  std::string all;
  // A without a width takes the whole record, trailing blanks included.
  ASSERT_TRUE(read_fmt("abc def  ", "(A)", {all}));
  EXPECT_EQ(all, "abc def  ");
  FText<2> two;
  ASSERT_TRUE(read_fmt("wxyz", "(A4)", {two}));
  EXPECT_EQ(two.view(), "yz");  // the rightmost characters of a wider field
  int bad = 0;
  const auto e = read_fmt("  1x", "(I4)", {bad});
  EXPECT_EQ(e.status, ReadStatus::error);
}

TEST(FreeRead, SeparatorsSlashRepeatsAndCounts) {
  // The -1 is reset before the cases below, to show which targets a read left untouched.
  double a = -1, b = -1, c = -1;
  auto r = read_free("1.5, 2 ,3e2", {a, b, c});
  EXPECT_EQ(r.count, 3);
  EXPECT_DOUBLE_EQ(a, 1.5);
  EXPECT_DOUBLE_EQ(b, 2);
  EXPECT_DOUBLE_EQ(c, 300);

  a = b = c = -1;
  // The slash ends the read: 5 and 6 are ignored and b and c keep their values.
  r = read_free("4 / 5 6", {a, b, c});
  EXPECT_EQ(r.count, 1);
  EXPECT_DOUBLE_EQ(a, 4);
  EXPECT_DOUBLE_EQ(b, -1);

  a = b = c = -1;
  r = read_free("1,,3", {a, b, c});
  // The empty place between the commas counts as an item, yet b keeps its value.
  EXPECT_EQ(r.count, 3);
  EXPECT_DOUBLE_EQ(b, -1);
  EXPECT_DOUBLE_EQ(c, 3);

  a = b = c = -1;
  // A repeat count fills several targets: 2*7 sets a and b, and c takes the next value.
  r = read_free("2*7 8", {a, b, c});
  EXPECT_DOUBLE_EQ(a, 7);
  EXPECT_DOUBLE_EQ(b, 7);
  EXPECT_DOUBLE_EQ(c, 8);

  a = b = c = -1;
  // Running out of text is no error here; count tells how many targets were reached.
  r = read_free("9 10", {a, b, c});
  EXPECT_EQ(r.count, 2);

  std::string name;
  int n = 0;
  r = read_free("'a b' 3", {name, n});
  EXPECT_EQ(name, "a b");
  EXPECT_EQ(n, 3);

  int i = 0;
  // An integer target refuses a fraction rather than cutting it off.
  EXPECT_EQ(read_free("1.5", {i}).status, ReadStatus::error);
  EXPECT_EQ(read_free("abc", {a}).status, ReadStatus::error);
  EXPECT_EQ(read_free("99999999999", {i}).status, ReadStatus::error);

  // The slash flag separates a list ended on purpose from one that merely ran out.
  EXPECT_FALSE(read_free("4 5", {a, b, c}).slash);
  EXPECT_TRUE(read_free("4 / 5", {a, b, c}).slash);
}

// Numbers are taken exactly up to the limits of their targets; beyond them
// the read fails (nothing overflows on the way), and reports the range.
TEST(FreeRead, NumbersAtAndBeyondTheLimitsOfTheirTargets) {
  // One text read into one kind of target; value matters only when ok is true.
  struct Case {
    const char* text;
    char target;  // i int, l long long, f float, d double
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"2147483647", 'i', true, 2147483647.0},
      {"-2147483648", 'i', true, -2147483648.0},
      {"2147483648", 'i', false, 0},
      {"-2147483649", 'i', false, 0},
      {"9223372036854775807", 'l', true, 9223372036854775807.0},
      {"-9223372036854775808", 'l', true, -9223372036854775808.0},
      {"9223372036854775808", 'l', false, 0},
      {"11111111111111111111", 'l', false, 0},  // once taken past 2^62 by a multiply-add
      {"11111111111111111111", 'i', false, 0},
      {"99999999999999999999999999999999", 'l', false, 0},
      {"3.4e38", 'f', true, 3.4e38f},
      {"-3.4e38", 'f', true, -3.4e38f},
      {"1e39", 'f', false, 0},
      {"-1e39", 'f', false, 0},
      {"1e-40", 'f', true, 1e-40f},  // a denormal keeps a value
      {"1e-50", 'f', false, 0},      // would be 0
      {"0e99", 'f', true, 0},
      {"1e308", 'd', true, 1e308},
      {"1e309", 'd', false, 0},
      {"1e99999999999999999999", 'd', false, 0},
      {"1e-99999999999999999999", 'd', true, 0},
      {"2*1e39", 'f', false, 0},
  };
  // Each row starts with all targets at -7, a value no row expects, so an untouched target can be
  // told from one set to 0.
  for (const Case& c : cases) {
    int i = -7;
    long long l = -7;
    float f = -7;
    double d = -7;
    ReadResult r;
    double got = 0;
    // The same text can pass for one type and fail for another, so the target's own type must
    // reach read_free.
    switch (c.target) {
      case 'i': r = read_free(c.text, {i}); got = i; break;
      case 'l': r = read_free(c.text, {l}); got = static_cast<double>(l); break;
      case 'f': r = read_free(c.text, {f}); got = f; break;
      default: r = read_free(c.text, {d}); got = d; break;
    }
    EXPECT_EQ(r.status == ReadStatus::ok, c.ok) << c.text << " " << c.target;
    // The largest long long rounds to 2^63 as a double on both sides, so the values still compare
    // equal.
    if (c.ok) { EXPECT_EQ(got, c.value) << c.text; }
    if (!c.ok) {
      EXPECT_EQ(got, -7) << c.text;  // the target keeps what it held
      EXPECT_NE(r.message.find("out of range"), std::string::npos) << r.message;
    }
  }
  int n = 0;
  // A repeat count too large to hold is reported as such, not as a number out of range.
  EXPECT_NE(read_free("99999999999999999999*5", {n}).message.find("bad repeat count"), std::string::npos);
}

TEST(FormattedRead, FieldsBeyondTheirTargets) {
  int i = 0;
  long long l = 0;
  float f = 0;
  double d = 0;
  EXPECT_TRUE(read_fmt("2147483647", "(I10)", {i}));
  // The message quotes the whole field, including any leading blanks, as the D10.3 case below
  // shows.
  EXPECT_EQ(read_fmt("2147483648", "(I10)", {i}).message, "number out of range: '2147483648'");
  EXPECT_EQ(read_fmt("99999999999999999999", "(I20)", {l}).status, ReadStatus::error);
  EXPECT_EQ(read_fmt("  1.0E+999", "(D10.3)", {d}).message, "number out of range: '  1.0E+999'");
  // 1E+39 exceeds the largest float, about 3.4E+38, though a double would hold it.
  EXPECT_EQ(read_fmt("   1.0E+39", "(E10.3)", {f}).status, ReadStatus::error);
  EXPECT_TRUE(read_fmt("   1.0E+38", "(E10.3)", {f}));
  EXPECT_EQ(f, 1e38f);
}

TEST(TextFile, ReadRewindAppendAndDelete) {
  const std::string dir = kvtest::temp_dir("fio");
  TextFile f;
  ASSERT_TRUE(f.open(dir + "scratch", TextFile::Mode::update));
  f.write("(2I5)", {1, 2});
  f.write_line("second");
  // Without the rewind the reads would start after the lines just written.
  f.rewind();
  int a = 0, b = 0;
  ASSERT_TRUE(f.read("(2I5)", {a, b}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  std::string line;
  ASSERT_TRUE(f.read_line(line));
  EXPECT_EQ(line, "second");
  EXPECT_FALSE(f.read_line(line));
  f.write_line("third");  // appended after reading to the end
  f.rewind();
  int lines = 0;
  while (f.read_line(line)) ++lines;
  EXPECT_EQ(lines, 3);
  // The argument false deletes the file on closing, which the failed open below confirms.
  f.close(false);
  EXPECT_FALSE(TextFile().open(dir + "scratch", TextFile::Mode::read));
}

TEST(TextFile, EndOfFileFlagAndCloseResult) {
  const std::string dir = kvtest::temp_dir("fio");
  kvtest::write_file(dir + "two", "a\n\n");
  TextFile f;
  ASSERT_TRUE(f.open(dir + "two", TextFile::Mode::read));
  std::string line;
  ASSERT_TRUE(f.read_line(line));
  ASSERT_TRUE(f.read_line(line));  // a blank line is not the end
  // The end is flagged only by a read that finds nothing, not by reading the last line. Rewinding
  // clears the flag.
  EXPECT_FALSE(f.at_end());
  EXPECT_FALSE(f.read_line(line));
  EXPECT_TRUE(f.at_end());
  f.rewind();
  EXPECT_FALSE(f.at_end());
  EXPECT_TRUE(f.close(false));
  EXPECT_TRUE(f.close());  // closing a closed file does nothing
  ASSERT_TRUE(f.open(dir + "gone", TextFile::Mode::write));
  std::remove((dir + "gone").c_str());
  EXPECT_FALSE(f.close(false));  // the file to delete is no longer there
}

TEST(TextFile, ReadErrorNamesFileLineAndText) {
  const std::string dir = kvtest::temp_dir("fio");
  kvtest::write_file(dir + "cards", "  12\n  1x\n");
  TextFile f;
  ASSERT_TRUE(f.open(dir + "cards", TextFile::Mode::read));
  int v = 0;
  ASSERT_TRUE(f.read("(I4)", {v}));
  const auto c = kvtest::capture_stdout([&] { f.read("(I4)", {v}); });
  EXPECT_EQ(c.status, 78);
  EXPECT_NE(c.out.find(dir + "cards"), std::string::npos);
  EXPECT_NE(c.out.find("line 2"), std::string::npos);
  EXPECT_NE(c.out.find("1x"), std::string::npos);
}

TEST(BinaryRecord, FirstBytesOfAFileAndItsSize) {
  const std::string dir = kvtest::temp_dir("fio");
  // The length is given outright because the content is binary, not text.
  kvtest::write_file(dir + "cube", std::string("\x01\x02\x03\x04\x05", 5));
  std::vector<unsigned char> b;
  long long size = 0;
  EXPECT_EQ(read_binary_record(dir + "cube", 4, b, size), RecordStatus::ok);
  // The size is that of the whole file, 5, although only 4 bytes were asked for. Asking for more
  // than the file holds gives short_file, and a file that cannot be opened gives size -1.
  EXPECT_EQ(size, 5);
  EXPECT_EQ(b, (std::vector<unsigned char>{1, 2, 3, 4}));
  EXPECT_EQ(read_binary_record(dir + "cube", 6, b, size), RecordStatus::short_file);
  EXPECT_EQ(read_binary_record(dir + "none", 1, b, size), RecordStatus::cannot_open);
  EXPECT_EQ(size, -1);
}

}  // namespace
}  // namespace kv
