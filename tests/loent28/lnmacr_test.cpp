// Set-up of the group constants: the check of the media, S-TOT, the
// macroscopic cross sections and the printouts in the log.
#include "loent28/lnmacr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fio.h"
#include "control/beam.h"
#include "control/log.h"
#include "loent28/groups.h"
#include "microdhi/medcom.h"
#include "ln_fixture.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

void generated_tables() {
  iren = make_iren();
  sgln = make_sgln();
  suv = make_suv();
}

struct SetupRun {
  int status = -1;
  std::string out;                // standard output (errors from message level 2)
  std::vector<std::string> log;   // the log's lines
};

// Runs lnmacr with NEUTRLCUT at cut and the log open.
SetupRun run_lnmacr(float cut = 0.0f) {
  beamopts.NEUTRLCUT = cut;
  const std::string dir = kvtest::temp_dir("lnmacr");
  EXPECT_EQ(kv_log_open(dir.c_str(), 2, -1), 0);
  const auto c = kvtest::capture_stdout([] { lnmacr(); });
  kv_log_close();
  SetupRun s{c.status, c.out, kvtest::lines(kvtest::read_file(kv_log_name()))};
  kv_log_reset();
  beamopts.NEUTRLCUT = 0.0f;
  return s;
}

int count(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const auto& l : lines) n += l == line;
  return n;
}

// Index of the first line that begins with the text (-1 when none does).
int find(const std::vector<std::string>& lines, const std::string& start, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[i].rfind(start, 0) == 0) return i;
  return -1;
}

const char* kWater = "MEDIUM 1\nICRU 276\nEND\n";

TEST(Lnmacr, WaterFromTheReferenceRows) {
  lntest::reference_water();
  lntest::read_media(kWater);
  const SetupRun s = run_lnmacr();
  ASSERT_EQ(s.status, -1) << s.out;
  const auto& e = medcom.elmix;
  ASSERT_EQ(static_cast<int>(e(kElNcl, 1, 1)), 1);
  ASSERT_EQ(static_cast<int>(e(kElNcl, 2, 1)), 8);
  const double nh = e(kElConc, 1, 1), no = e(kElConc, 2, 1);
  EXPECT_NEAR(simaln(26, 1, 1), 1000 * (nh * 25.259 + no * 3.76), 1e-5);
  EXPECT_NEAR(simaln(26, 1, 1), 1.814, 5e-4);
  EXPECT_NEAR(simaln(26, 2, 1), 1000 * (nh * (0.206 + (1 - 0.667) * 25.053) + no * (1 - 0.0421) * 3.76), 1e-5);
  EXPECT_NEAR(simaln(26, 2, 1), 0.692, 5e-4);
  EXPECT_NEAR(simaln(-1, 1, 1), 1000 * (nh * 0.678 + no * (0.328 + 0.31 + 0.982)), 1e-6);
  EXPECT_NEAR(simaln(-1, 1, 1), 0.0995, 1e-4);
  EXPECT_NEAR(simaln(-1, 2, 1), 1000 * (nh * 0.34 * 0.678 + no * (0.328 + 0.31 + 0.417 * 0.982)), 1e-6);
  // S-TOT of the two nuclides, in single precision as the sum of the four.
  EXPECT_EQ(sgln(26, kSTot, 1), 0.206f + 25.053f);
  EXPECT_EQ(sgln(-1, kSTot, 8), 0.328f + 0.31f + 0.982f);
  EXPECT_EQ(simaln(5, 1, 1), 0.0f);  // groups without rows add nothing
}

TEST(Lnmacr, NuclidesInNoMediumKeepStot0) {
  generated_tables();
  lntest::read_media(kWater);
  ASSERT_EQ(run_lnmacr().status, -1);
  for (int g = -1; g <= 26; ++g) {
    EXPECT_EQ(sgln(g, kSTot, 6), 0.0f);   // carbon
    EXPECT_EQ(sgln(g, kSTot, 92), 0.0f);  // uranium
    EXPECT_GT(sgln(g, kSTot, 1), 0.0f);
    EXPECT_GT(sgln(g, kSTot, 8), 0.0f);
  }
  // The generated rows of hydrogen and oxygen in groups -1 and 26 are the
  // reference rows: the same cross sections as from those rows alone.
  const float tot26 = simaln(26, 1, 1), tot1 = simaln(-1, 1, 1), tr26 = simaln(26, 2, 1);
  lntest::reference_water();
  ASSERT_EQ(run_lnmacr().status, -1);
  EXPECT_EQ(simaln(26, 1, 1), tot26);
  EXPECT_EQ(simaln(-1, 1, 1), tot1);
  EXPECT_EQ(simaln(26, 2, 1), tr26);
  generated_tables();
}

TEST(Lnmacr, HydrogenTablesLineByLine) {
  generated_tables();
  lntest::read_media(kWater);
  const SetupRun s = run_lnmacr();
  ASSERT_EQ(s.status, -1);
  const int t = find(s.log, std::string(40, ' ') + "BNAB 28-GROUP NEUTRON CONSTANTS FOR  H(");
  ASSERT_GT(t, 0);
  const auto& l = s.log;
  EXPECT_EQ(l[t - 1], "");
  EXPECT_EQ(l[t], std::string(40, ' ') + "BNAB 28-GROUP NEUTRON CONSTANTS FOR  H(  1,  1.00797)");
  EXPECT_EQ(l[t + 1], std::string(50, ' ') + "MAIN GROUP CONSTANTS");
  EXPECT_EQ(l[t + 2],
            " GR.     ENERGY (MEV)        S-TOT      S-FIS     AVER NU     S-CAP      S-IN       S-EL      COS EL");
  EXPECT_EQ(l[t + 3], " -1   0.140E+02- 0.145E+02     0.6780     0.0000     0.0000     0.0000     0.0000     0.6780"
                      "     0.6600");
  EXPECT_EQ(l[t + 4].substr(0, 26), "  0   0.105E+02- 0.140E+02");
  EXPECT_EQ(l[t + 29].substr(0, 26), " 25   0.215E-06- 0.465E-06");
  EXPECT_EQ(l[t + 30], " 26        THERMAL          25.2590     0.0000     0.0000     0.2060     0.0000    25.0530"
                       "     0.6670");
  EXPECT_EQ(l[t + 31], "");
  EXPECT_EQ(l[t + 32], std::string(50, ' ') + "SIGMA IN (I,I+K)  AT K EQUAL:");
  EXPECT_EQ(l[t + 33], "  I   K= 0     K= 1     K= 2     K= 3     K= 4     K= 5     K= 6     K= 7     K= 8     K= 9"
                       "     K=10     K=11     SUMMA");
  std::string zeros;
  for (int k = 0; k < 13; ++k) zeros += "   0.0000";
  EXPECT_EQ(l[t + 34], " -1" + zeros);  // hydrogen's transfers are below 1e-4 b
  EXPECT_EQ(l[t + 47], " 12" + zeros);
  EXPECT_EQ(l[t + 48], " " + std::string(120, '-'));
  // The next nuclide follows after an empty line.
  EXPECT_EQ(l[t + 49], "");
  EXPECT_EQ(l[t + 50], std::string(40, ' ') + "BNAB 28-GROUP NEUTRON CONSTANTS FOR  O(  8, 15.99940)");
  // Carbon's transfer row of group -1 with its values.
  lntest::read_media("MEDIUM 1\nSTATE 0\nRHO 2.0\nNUCLID 6 1\nEND\n");
  const SetupRun c = run_lnmacr();
  const int r = find(c.log, " -1   0.0000   0.0000   0.1970");
  ASSERT_GT(r, 0);
  EXPECT_EQ(c.log[r],
            " -1   0.0000   0.0000   0.1970   0.0310   0.0450   0.0710   0.0500   0.0300   0.0100   0.0030   0.0010"
            "   0.0000   0.4380");
}

TEST(Lnmacr, MacroscopicTablesForSeveralMedia) {
  generated_tables();
  // Medium 2 is boron-10, whose thermal total (about 530 /cm) overflows F8.5.
  lntest::read_media(std::string(kWater) + "MEDIUM 2\nSTATE 2\nRHO 2.3\nNUCLID 106 1\nEND\n" +
             "MEDIUM 3\nSTATE 0\nRHO 2.0\nNUCLID 6 1\nEND\n");
  const SetupRun s = run_lnmacr();
  ASSERT_EQ(s.status, -1);
  const auto& l = s.log;
  const std::string heading = " GR  MED  1  MED  2  MED  3  MED";
  const int tot = find(l, std::string(38, ' ') + " 28-GROUP MACROSCOPIC TOTAL NEUTRON CROSS SECTIONS (1/CM)");
  const int tr = find(l, std::string(36, ' ') + " 28-GROUP MACROSCOPIC TRANSPORT NEUTRON CROSS SECTIONS (1/CM)");
  ASSERT_GT(tot, 0);
  ASSERT_EQ(tr, tot + 31);
  EXPECT_EQ(l[tot - 1], "");
  EXPECT_EQ(l[tot + 1], heading);
  EXPECT_EQ(l[tr - 1], "");
  EXPECT_EQ(l[tr + 1], heading);
  EXPECT_EQ(l[tr + 30], "");
  EXPECT_EQ(static_cast<int>(l.size()), tr + 31);
  for (int g = -1; g <= 26; ++g) {
    EXPECT_EQ(l[tot + 3 + g], fmt("(I3,1000F8.5)", {g, simaln(g, 1, 1), simaln(g, 1, 2), simaln(g, 1, 3)}));
    EXPECT_EQ(l[tr + 3 + g], fmt("(I3,1000F8.5)", {g, simaln(g, 2, 1), simaln(g, 2, 2), simaln(g, 2, 3)}));
  }
  EXPECT_GT(simaln(26, 1, 2), 100.0f);
  EXPECT_EQ(l[tot + 29], fmt("(I3,F8.5)", {26, simaln(26, 1, 1)}) + "********" +
                             fmt("(F8.5)", {simaln(26, 1, 3)}));
}

TEST(Lnmacr, ElementWithoutDataStopsUnlessTheCutIsAtLeast14_5MeV) {
  generated_tables();
  // Neon (row 10) beside water's hydrogen and oxygen in one medium.
  lntest::read_media("MEDIUM 1\nSTATE 2\nRHO 1.0\nNUCLID 1 2\nNUCLID 10 1\nNUCLID 8 1\nEND\n");
  const std::string sorry = " SORRY, THERE IS NO NEUTRON DATA FOR NUCLEUS Ne(10, 20) IN ARRAY SGLN";
  const std::string message =
      "*** Error:  TRANSPORT WILL NOT START\nNo neutron data for nucleus Ne (Z=          10 )\n"
      "Transport can be enabled by setting lower energy cutoff for neutrons to value higher than 14.5 MeV "
      "(see NEUTRLCUT in beam.dat)\n";
  for (const float cut : {0.0f, 14.49f}) {
    const SetupRun s = run_lnmacr(cut);
    EXPECT_EQ(s.status, 1) << cut;
    EXPECT_EQ(s.out, message);
    EXPECT_EQ(count(s.log, sorry), 1);
  }
  for (const float cut : {14.5f, 20.0f}) {
    const SetupRun s = run_lnmacr(cut);
    EXPECT_EQ(s.status, -1) << cut;
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(count(s.log, sorry), 2);
    // Hydrogen was printed before neon, oxygen after it.
    const int at = find(s.log, sorry);
    EXPECT_EQ(s.log[at + 1], sorry);
    EXPECT_LT(find(s.log, std::string(40, ' ') + "BNAB 28-GROUP NEUTRON CONSTANTS FOR  H("), at);
    EXPECT_GT(find(s.log, std::string(40, ' ') + "BNAB 28-GROUP NEUTRON CONSTANTS FOR  O("), at);
  }
  // Neon adds nothing: the medium has the cross sections of its hydrogen and
  // oxygen alone.
  const auto& e = medcom.elmix;
  const float nh = e(kElConc, 1, 1), no = e(kElConc, 3, 1);
  for (int g : {-1, 7, 26}) {
    const float h = sgln(g, kSFis, 1) + sgln(g, kSCap, 1) + sgln(g, kSIn, 1) + sgln(g, kSEl, 1);
    const float o = sgln(g, kSFis, 8) + sgln(g, kSCap, 8) + sgln(g, kSIn, 8) + sgln(g, kSEl, 8);
    EXPECT_FLOAT_EQ(simaln(g, 1, 1), 1000.0f * (nh * h + no * o)) << g;
  }
}

}  // namespace
