/*
 * Checks the small text, angle, binning and byte-order helpers one group at a time, with exact
 * expected values wherever rounding allows. Most text helpers edit an FText field of fixed width
 * in place, so the tests compare either the whole field, with its padding, or the trimmed text.
 * The numeric helpers are compared with library functions or with values worked out by hand. The
 * tests share no state and can run in any order.
 */
#include "common/angles.h"
#include "common/byteswap.h"
#include "common/cards.h"
#include "common/duration.h"
#include "common/filename.h"
#include "common/interp.h"
#include "common/logbin.h"
#include "common/textfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/kvtest.h"

namespace kv {
namespace {

// Pads with blanks to n characters, as a fixed-width field would be; a longer text would be cut to
// n.
std::string field(const std::string& s, std::size_t n) {
  std::string f = s;
  f.resize(n, ' ');
  return f;
}

TEST(TextHelp, LengthsCountNulAsCharacterOrAsPadding) {
  // length counts the final NUL as a character, so the two blanks before it count too and the
  // result is 6. lengthzero strips NULs and blanks alike and gives 3.
  const std::string t = std::string("abc  ") + '\0';
  EXPECT_EQ(length(t), 6);
  EXPECT_EQ(lengthzero(t), 3);
  EXPECT_EQ(length("      "), 0);
  EXPECT_EQ(lengthzero(std::string(4, '\0')), 0);
}

TEST(TextHelp, FirstWordWithEscapedBlanks) {
  // The backslash and the blank it protects both count: 2 for my, 2 for the pair and 8 for
  // file.dat make 12.
  EXPECT_EQ(lenspace(field("my\\ file.dat rest", 30)), 12);
  EXPECT_EQ(lenspace(field(" abc", 10)), 0);
  EXPECT_EQ(lenspace(std::string("abc") + '\0' + "def"), 3);
  EXPECT_EQ(lenspace("abcdef"), 6);
}

TEST(TextHelp, FieldEdits) {
  // A tab counts as leading space too. The text moves left and the field is filled up with blanks
  // to its eight characters.
  FText<8> a(std::string("\tabc"));
  remleadspace(a);
  EXPECT_EQ(std::string(a.view()), "abc     ");
  FText<4> blank;
  remleadspace(blank);
  EXPECT_EQ(std::string(blank.view()), "    ");

  FText<6> n("abc");
  nulltrmstr(n);
  EXPECT_EQ(std::string(n.view()), std::string("abc") + std::string(3, '\0'));
  FText<6> b;
  nulltrmstr(b);
  EXPECT_EQ(std::string(b.view()), std::string(6, '\0'));

  FText<12> u("mixed Case");
  toupper(u);
  EXPECT_EQ(u.str(), "MIXED CASE");
  tolower(u);
  EXPECT_EQ(u.str(), "mixed case");
}

TEST(TextHelp, PadNumber) {
  FText<10> s("run");
  // The number takes four digits with leading zeros directly after the text. A negative number
  // adds nothing, a result longer than the field is cut, and 10000 no longer fits four digits and
  // ends the run with status 70.
  padnumber(s, 42);
  EXPECT_EQ(std::string(s.view()), "run0042   ");
  FText<10> z("run");
  padnumber(z, 0);
  EXPECT_EQ(z.str(), "run0000");
  FText<10> neg("run");
  padnumber(neg, -1);
  EXPECT_EQ(neg.str(), "run");
  FText<5> cut("abc");
  padnumber(cut, 7);
  EXPECT_EQ(cut.str(), "abc00");
  EXPECT_EXIT_STATUS(padnumber(neg, 10000), 70);
}

TEST(TextHelp, DirFileName) {
  FText<64> dir;
  // The directory has to be stored with a NUL, because dirfilename finds its end there.
  dir.set_nul("/data/");
  FText<64> name("  mat.dat");
  dirfilename(dir, name);
  EXPECT_EQ(name.str(), "/data/mat.dat");

  FText<64> abs("/abs/mat.dat");
  dirfilename(dir, abs);
  EXPECT_EQ(abs.str(), "/abs/mat.dat");

  FText<64> nonul("/data/");  // a directory without a NUL leaves the name
  FText<64> rel("mat.dat");
  dirfilename(nonul, rel);
  EXPECT_EQ(rel.str(), "mat.dat");

  FText<16> small;  // the join is cut to the name's field
  small.set_nul("x");
  dirfilename(dir, small);
  // The joined text is 7 characters, so with its NUL and 8 blanks it fills the 16 of the field
  // exactly.
  EXPECT_EQ(std::string(small.view()), std::string("/data/x") + '\0' + std::string(8, ' '));
}

TEST(TextHelp, DirFileNameTooLong) {
  FText<4096> dir;
  // 3000 and 2000 characters join to 5000, more than the 4096 a path may hold.
  dir.set_nul(std::string(3000, 'd'));
  FText<4096> name;
  name.set_nul(std::string(2000, 'n'));
  testing::internal::CaptureStderr();
  EXPECT_EXIT_STATUS(dirfilename(dir, name), 74);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("*** ERROR: File paths are too long.\nDIRECTORY:"),
            std::string::npos);
}

TEST(TextHelp, FixSuffix) {
  struct Case {
    const char* name;
    const char* suffix;
    const char* want;
  };
  // A suffix is recognised in all lower or all upper case; with mixed case a second one is added.
  // What is added is in lower case and cut to four characters, so .bdofile becomes .bdo. A name
  // that is nothing but the suffix still gets one.
  const Case cases[] = {
      {"out.BDO", ".bdo", "out.BDO"},     {"out.bdo", ".bdo", "out.bdo"},
      {"out.Bdo", ".bdo", "out.Bdo.bdo"}, {"out", ".BDO", "out.bdo"},
      {".bdo", ".bdo", ".bdo.bdo"},       {"out.txt", ".bdofile", "out.txt.bdo"},
  };
  for (const Case& c : cases) {
    FText<32> f(c.name);
    fixsuffix(f, c.suffix);
    EXPECT_EQ(f.str(), c.want) << c.name << " " << c.suffix;
  }
  FText<32> nul;
  nul.set_nul("out");
  fixsuffix(nul, ".dat");
  EXPECT_EQ(nul.str(), "out.dat");
}

TEST(TextHelp, SkipCommentsAndBlankLines) {
  const std::string dir = kvtest::temp_dir("skipcomm");
  // A blank line that follows a comment is skipped as well.
  kvtest::write_file(dir + "a.txt", "\n* c\n\nX\n<y\nZ\n");
  TextFile f;
  ASSERT_TRUE(f.open(dir + "a.txt", TextFile::Mode::read));
  FText<4096> t;
  int count = 0;
  skipcommlc(f, t, count);
  EXPECT_EQ(t.str(), "X");
  // The count covers skipped lines and the returned one: blank, comment, blank, X.
  EXPECT_EQ(count, 4);
  skipcommlc(f, t, count);
  EXPECT_EQ(t.str(), "Z");
  EXPECT_EQ(count, 6);
  skipcomm(f, t);
  EXPECT_EQ(length(t), 0);

  kvtest::write_file(dir + "b.txt", "* only a comment\n\n");
  ASSERT_TRUE(f.open(dir + "b.txt", TextFile::Mode::read));
  // Old text must not survive when the file ends before a data line is found.
  t = "old";
  count = 0;
  skipcommlc(f, t, count);
  EXPECT_EQ(length(t), 0);
  EXPECT_EQ(count, 2);
}

TEST(TextHelp, SecTime) {
  EXPECT_EQ(sectime(1), "   0 hours  0 minutes  1 second ");
  // 3725 is 3600 + 2 * 60 + 5. The singular keeps a blank in place of the s, so the columns stay
  // aligned, and hours run past 24 instead of turning into days.
  EXPECT_EQ(sectime(3725), "   1 hour   2 minutes  5 seconds");
  EXPECT_EQ(sectime(0), "   0 hours  0 minutes  0 seconds");
  EXPECT_EQ(sectime(90061), "  25 hours  1 minute   1 second ");
}

TEST(TextHelp, Angles) {
  EXPECT_EQ(fatan2(0.0f, -1.0f), 3.1415927f);
  EXPECT_NEAR(fatan2(-0.6f, -0.8f), -2.4981f, 2e-4);
  EXPECT_EQ(fatan2(0.0f, 1.0f), 0.0f);
  EXPECT_EQ(fatan2(1.0f, 0.0f), 1.5707964f - fatan2(0.0f, 1.0f));
  // Over the circle the polynomial stays close to the library value.
  for (int k = -179; k <= 180; ++k) {
    const double a = k * 3.141592653589793 / 180;
    EXPECT_NEAR(fatan2(static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a))), a, 1e-3) << k;
  }
  EXPECT_DOUBLE_EQ(rad(180.0), 3.141592653589793);
  EXPECT_DOUBLE_EQ(deg(3.141592653589793 / 2), 90.0);

  double x = 1, y = 5, z = 0;
  roty(3.141592653589793 / 2, x, y, z);  // the frame turns, the vector turns back
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(z, 1, 1e-15);
  EXPECT_EQ(y, 5);
  x = 1, y = 0, z = 7;
  rotz(3.141592653589793 / 2, x, y, z);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, -1, 1e-15);
  EXPECT_EQ(z, 7);
}

TEST(TextHelp, LogBinsAndBlend) {
  // Ten bins over two decades make five per decade, so 10.0 falls at the start of bin 5. Values
  // below the lower limit give a negative bin, zero included.
  EXPECT_EQ(log2bin(1.0, 1.0, 100.0, 10), 0);
  EXPECT_EQ(log2bin(10.0, 1.0, 100.0, 10), 5);
  EXPECT_EQ(log2bin(100.0, 1.0, 100.0, 10), 10);  // one past the last bin
  EXPECT_EQ(log2bin(0.5, 1.0, 100.0, 10), -1);
  EXPECT_LT(log2bin(0.0, 1.0, 100.0, 10), 0);
  EXPECT_DOUBLE_EQ(bin2log(5, 1.0, 100.0, 10), 10.0);
  EXPECT_DOUBLE_EQ(bin2log(0, 2.0, 100.0, 10), 2.0);

  // Through the two middle points; on a straight line the blend is the line.
  EXPECT_FLOAT_EQ(cspline(1.0f, 0, 1, 2, 3, 5, 7, 9, 11), 7.0f);
  EXPECT_FLOAT_EQ(cspline(2.0f, 0, 1, 2, 3, 5, 7, 9, 11), 9.0f);
  EXPECT_FLOAT_EQ(cspline(1.5f, 0, 1, 2, 3, 5, 7, 9, 11), 8.0f);
  // The slopes enter without the interval factor: (x2 - x1) = 2 here.
  // t = 0.5: 0.5*y1 + 0.125*m1 + 0.5*y2 - 0.125*m2 with m1 = 1, m2 = 1.5.
  EXPECT_FLOAT_EQ(cspline(2.0f, 0, 1, 3, 4, 0, 1, 3, 5), 0.5f + 0.125f + 1.5f - 0.1875f);

  std::int16_t v = 0x1234;
  byteswapi2(v);
  EXPECT_EQ(v, 0x3412);
  // A negative value shows whether sign bits leak into the swapped result, hence the unsigned
  // comparison.
  std::int16_t w = -2;  // 0xFFFE
  byteswapi2(w);
  EXPECT_EQ(static_cast<std::uint16_t>(w), 0xFEFF);
}

}  // namespace
}  // namespace kv
