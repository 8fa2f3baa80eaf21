/*
 * Tests the parameter table parlev: the defaults that inlevr() sets, the changes readparams()
 * makes from a file, and the block prtlevr() logs. The table is global, so each test starts from
 * inlevr(). Refused input ends the run with status 78, which capture_stdout() hands back together
 * with the printed message; status -1 means the call returned normally.
 */
#include "main/parlev.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/log.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// The log lines that prtlevr writes after the overrides of `params`.
std::vector<std::string> logged(const std::string& tag, const std::string& params) {
  const std::string dir = kvtest::temp_dir(tag);
  inlevr();
  if (!params.empty()) {
    kvtest::write_file(dir + "params.txt", params);
    readparams(dir + "params.txt");
  }
  // The log is opened only after the parameters are read, so it holds just what prtlevr() writes,
  // and it is closed before the file is read back so that no line is still waiting to be written.
  kv_log_open(dir.c_str(), 4, -1);
  prtlevr();
  kv_log_close();
  return kvtest::lines(kvtest::read_file(dir + "kalvento.log"));
}

TEST(Parlev, DefaultsAreSingleConstants) {
  inlevr();
  EXPECT_EQ(parlev(1), 0.01f);
  EXPECT_EQ(parlev(4), 999.99902f);
  EXPECT_EQ(parlev(24), 3.0f);
  EXPECT_EQ(parlev(36), 0.0f);
  EXPECT_EQ(parlev(40), 1.0f);
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(parlev(i), dflt(i));
}

TEST(Parlev, LogBlockOfDefaults) {
  const auto lines = logged("defaults", "");
  // A blank line and the heading come first, then 36 parameters, since 35 to 38 are not printed.
  // Parameter i up to 34 is therefore at lines[i + 1], and 39 and 40 follow at 36 and 37.
  ASSERT_EQ(lines.size(), 2u + 36u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "--- PARAMETERS of the VENTRA hA- and AA-GENERATOR ---");
  EXPECT_EQ(lines[2], "      1. AGT parameter PIDABS:             0.01000 (default)");
  EXPECT_EQ(lines[5], "      4. AGT parameter MBAR:             999.99902 (default)");
  EXPECT_EQ(lines[24], "     23. DEEX parameter ICAN:                    0 (default)");
  EXPECT_EQ(lines[35], "     34. DEEX parameter FKAP2-Volume:     18.00000 (default)");
  EXPECT_EQ(lines[36], "     39. SIGION AA-Renorm parameter:       1.00000 (default)");
  EXPECT_EQ(lines[37], "     40. MICROD hA-Renorm parameter:       1.00000 (default)");
  for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_TRUE(lines[i].ends_with(" (default)")) << lines[i];
}

TEST(Parlev, OverridesFromTheParameterFile) {
  const auto lines = logged("overrides",
                            "* tuning\n"
                            "  5 0.3\n"  // indented: skipped
                            "\n"
                            "25 12.0\n"
                            "26 1.0\n26 2.0 later wins, the rest is ignored\n"
                            "23 1.7\n"
                            "2 25\n"  // its own default
                            "36 5\n");
  // Still the default, because the indented line was skipped.
  EXPECT_EQ(parlev(5), 0.007f);
  EXPECT_EQ(parlev(25), 12.0f);
  EXPECT_EQ(parlev(26), 2.0f);
  EXPECT_EQ(parlev(36), 5.0f);
  ASSERT_EQ(lines.size(), 38u);
  // The label depends on the value and not on whether the file names the parameter: 25 is what
  // TLIMIT has anyway, so it still counts as default.
  EXPECT_EQ(lines[3], "      2. AGT parameter TLIMIT:            25.00000 (default)");
  EXPECT_EQ(lines[6], "      5. AGT parameter EPS1,EPS2:          0.00700 (default)");
  // ICAN is printed as a whole number, so 1.7 appears as 1, yet it is marked as an override.
  EXPECT_EQ(lines[24], "     23. DEEX parameter ICAN:                    1 *USER OVERRIDE*");
  EXPECT_EQ(lines[26], "     25. DEEX parameter EPSIL0:           12.00000 *USER OVERRIDE*");
  // The second line for 26 brings it back to its default of 2, so the earlier 1.0 leaves no mark.
  EXPECT_EQ(lines[27], "     26. DEEX parameter FKACOL:            2.00000 (default)");
  // Parameter 36 was changed in the table but is one of those the block leaves out.
  for (const auto& l : lines) EXPECT_EQ(l.find("36."), std::string::npos);
}

TEST(Parlev, BadParameterLines) {
  const std::string dir = kvtest::temp_dir("bad");
  inlevr();
  // An index without a value is refused, and so is an index that is not a number in the next file.
  kvtest::write_file(dir + "a.txt", "5\n");
  auto r = kvtest::capture_stdout([&] { readparams(dir + "a.txt"); });
  EXPECT_EQ(r.status, 78);
  EXPECT_NE(r.out.find("a.txt, line 1"), std::string::npos) << r.out;
  kvtest::write_file(dir + "b.txt", "x 0.5\n");
  EXPECT_EQ(kvtest::capture_stdout([&] { readparams(dir + "b.txt"); }).status, 78);
  // Indices outside the table and negative cross-section scales are input
  // errors naming the file and the line.
  const std::pair<const char*, const char*> refused[] = {
      {"41 0.5\n", "c.txt, line 1: parameter index 41 outside 1-40 (41 0.5)"},
      {"* c\n0 1\n", "c.txt, line 2: parameter index 0 outside 1-40"},
      {"39 -0.5\n", "c.txt, line 1: parameter 39 renormalises a cross section and must not be negative"},
      {"40 -1\n", "parameter 40 renormalises a cross section"},
      {"5 1e39\n", "c.txt, line 1: number out of range: '1e39'"},
  };
  for (const auto& [text, message] : refused) {
    kvtest::write_file(dir + "c.txt", text);
    r = kvtest::capture_stdout([&] { readparams(dir + "c.txt"); });
    EXPECT_EQ(r.status, 78) << text;
    EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
  }
  // The reset keeps values from the refused files out of this check. Zero is the lowest scale
  // accepted for parameter 39.
  inlevr();
  kvtest::write_file(dir + "d.txt", "39 0\n");  // no nucleus-nucleus cross sections at all
  EXPECT_EQ(kvtest::capture_stdout([&] { readparams(dir + "d.txt"); }).status, -1);
}

TEST(Parlev, DeexcitationSettingsAreChecked) {
  const std::string dir = kvtest::temp_dir("deex");
  struct Case {
    const char* lines;
    int status;        // -1: accepted
    const char* text;  // in the message
  };
  // Several cases sit close to a limit. Parameter 24 must stay below 5, so 4.9 passes. Parameter
  // 30 must stay below 18, or below 19 once parameter 32 is 1: 18.9 is then accepted and 19
  // refused.
  const Case cases[] = {
      {"24 5\n", 78, "index 24 (IMA) value 5"},
      {"24 -1\n", 78, "index 24 (IMA) value -1"},
      {"24 4.9\n", -1, ""},
      {"25 0\n", 78, "index 25 (EPSIL0) value 0"},
      {"28 -0.1\n", 78, "index 28 (AMS) value -0.1"},
      {"22 -1\n", 78, "index 22 (PRECOM) value -1"},
      {"22 0\n", -1, ""},
      {"26 -1\n", 78, "index 26 (FKACOL) value -1"},
      {"33 -1.5\n", 78, "index 33 (FKAP1-Coulomb) value -1.5"},
      {"30 17.9\n", -1, ""},
      {"30 18\n", 78, "index 30 (Amax for Fermi) value 18"},
      {"32 1\n30 18.9\n", -1, ""},
      {"32 1\n30 19\n", 78, "index 30 (Amax for Fermi) value 19"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Without the reset a bad value from one case, such as -0.1 in parameter 28, could get the
    // next file refused. Each case also has its own file name, which the message must repeat.
    inlevr();
    const std::string file = dir + "p" + std::to_string(n++) + ".txt";
    kvtest::write_file(file, c.lines);
    const auto r = kvtest::capture_stdout([&] { readparams(file); });
    EXPECT_EQ(r.status, c.status) << c.lines;
    // An accepted file has no message to look for, so its text is left empty.
    if (c.status > 0) {
      EXPECT_NE(r.out.find("Parameter file " + file), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
    }
  }
}

}  // namespace
}  // namespace kv
