// The main routine run in-process, with a clock that lets a test act at a
// chosen history.
#include "main/ventra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "control/cmdline.h"
#include "main/beamdat.h"
#include "main/kv_main.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// It keeps its value from one test to the next, so each test sets it before calling run().
int g_stop_at = 0;  // the history during which the interrupt arrives
// The run itself calls this clock, so the stop request can be raised at an exact history without
// sending a real signal. The constant return value means that no time seems to pass, whatever the
// speed of the machine.
long stopping_clock() {
  if (current_primary == g_stop_at) kv_stop_request = 1;
  return 1000;
}

struct Ventra : ::testing::Test {
  std::string dir;
  void SetUp() override {
    dir = kvtest::temp_dir("ventra");
    // The tests rewrite beam.dat and detect.dat, so they work on a copy of the water case and
    // leave the fixture as it was. Existing files are overwritten, which removes such changes if
    // the directory is used again.
    std::filesystem::copy(std::string(KV_FIXTURES) + "/water", dir,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    set_clock(&stopping_clock);
  }
  // The clock is global and would otherwise stay in place for tests that run later in the same
  // program.
  void TearDown() override { set_clock(nullptr); }
  kvtest::Captured run(std::vector<std::string> args) {
    args.insert(args.begin(), "kalvento");
    args.push_back(dir);
    // The pointers refer to the strings inside args, so they are taken only after the last
    // insertion, which could move the strings. The closing null follows the convention for argv
    // and is not part of the count passed on.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return kvtest::capture_stdout([&] { kv_main(static_cast<int>(args.size()), argv.data()); });
  }
};

// The set-up steps as the log shows them: each by a line it writes, in the
// order in which the lines appear.
std::vector<std::string> setup_steps(const std::string& log) {
  static const std::pair<const char*, const char*> kMarks[] = {
      {"beamdat", "  Parsing beam.dat...\n"},
      {"prtlevr", "--- PARAMETERS of the VENTRA hA- and AA-GENERATOR ---\n"},
      {"geoini", "  Initializing geometry...\n"},
      {"geocopy", "--- CG-GEOMETRY INPUT FILE ---\n"},
      {"inmacr2", "--- MEDIA COMPOSITION ---\n"},
      {"bdprin", "DEFAULT ATOMIC NUMBERS, SYMBOLS, WEIGHTS, DENSITIES\n"},
      {"calmac", "MACROSCOPICAL CROSS SECTIONS (1/CM) FOR MEDIUM NO. 1\n"},
      {"roptpr", "Calculating for particle JPART="},
      {"allions", "Calculating for ion"},
      {"replacement", "Looking for external replacement stopping power tables...\n"},
      {"calmhi", "Total Macroscopic cross section (1/cm) for Nucleus"},
      {"ropthi20", " Ion-Projectile (APROJ,ZPROJ), ZPROJ=1-20,\n"},
      {"ropthi", " Ion-Projectile (APROJ,ZPROJ), ZPROJ>20,\n"},
      {"cutoff", "CUTOFF ENERGIES for charged particles transport.\n"},
      {"kv_score_finalize", "  Estimator 0 : "},
      {"end", "END OF SETUP\n"},
  };
  std::vector<std::pair<std::size_t, std::string>> found;
  // Only the first place where a text occurs counts, so a step that logs one block per medium or
  // particle appears once. A step whose text is missing is left out of the list, and the
  // comparison then fails.
  for (const auto& [name, text] : kMarks)
    if (const std::size_t p = log.find(text); p != std::string::npos) found.emplace_back(p, name);
  // Sorting by position gives the order in which the log was written, whatever the order of
  // kMarks.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (const auto& f : found) names.push_back(f.second);
  return names;
}

TEST_F(Ventra, SetupRunsItsStepsInOrder) {
  g_stop_at = 0;
  // With no histories to run, this covers the set-up alone.
  auto c = run({"-n", "0"});
  ASSERT_EQ(c.status, -1) << c.out;
  const std::vector<std::string> keyword = {"beamdat", "prtlevr",     "geoini", "geocopy",           "inmacr2",
                                            "bdprin",  "calmac",      "roptpr", "allions",           "replacement",
                                            "cutoff",  "kv_score_finalize",     "end"};
  EXPECT_EQ(setup_steps(kvtest::read_file(dir + "kalvento.log")), keyword);

  // A heavy-ion beam builds the ion's tables, from the reference ions up to
  // Z 20, directly above; a legacy detect.dat is read by its own reader,
  // which lists no estimators.
  kvtest::write_file(dir + "beam.dat", "HIPROJ 16 8\nJPART0 25\nTMAX0 100 0\n");
  kvtest::write_file(dir + "detect.dat", "* legacy format\n");
  c = run({"-n", "0"});
  ASSERT_EQ(c.status, -1) << c.out;
  std::vector<std::string> ion = keyword;
  // Position 10 is "cutoff", so the two ion steps are expected after "replacement" and before it.
  ion.insert(ion.begin() + 10, {"calmhi", "ropthi20"});
  // The second name from the end is "kv_score_finalize", which has no estimator line to show with
  // the legacy detect.dat.
  ion.erase(ion.end() - 2);
  EXPECT_EQ(setup_steps(kvtest::read_file(dir + "kalvento.log")), ion);
  kvtest::write_file(dir + "beam.dat", "HIPROJ 56 26\nJPART0 25\nTMAX0 100 0\n");
  c = run({"-n", "0"});
  ASSERT_EQ(c.status, -1) << c.out;
  // Z is 26 here, so the table builder for Z above 20 must follow "calmhi", which stands at
  // position 10.
  EXPECT_EQ(setup_steps(kvtest::read_file(dir + "kalvento.log"))[11], "ropthi");
}

TEST_F(Ventra, InterruptDuringAHistoryCompletesItAndSaves) {
  // The interrupt comes well before the 50 histories asked for. History 7 must still be reported
  // and history 8 must not appear, which shows that the run stopped between the two.
  g_stop_at = 7;
  kvtest::write_file(dir + "beam.dat", "NSTAT 50\n");
  const auto c = run({});
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_NE(c.out.find("  Primary particle no.           7      ETR:"), std::string::npos);
  EXPECT_EQ(c.out.find("Primary particle no.           8"), std::string::npos);
  // The text runs over the line break, so it also checks that saving follows directly after the
  // interrupt message.
  EXPECT_NE(c.out.find("   Caught SIGINT. Save data and exit.\n   Saving estimator to"), std::string::npos);
  EXPECT_NE(c.out.find("  Transport completed.\n"), std::string::npos);
}

TEST_F(Ventra, UnlimitedRunShowsAnInfiniteTimeText) {
  // With -n -1 there is no last history, so the stop request raised at number 100 is what ends
  // this run.
  g_stop_at = 100;
  const auto c = run({"-n", "-1"});
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_NE(c.out.find("     Particle number overridden to     :  -1 (infinite)\n"), std::string::npos);
  EXPECT_NE(c.out.find("  Primary particle no.         100      ETR: (infinite)\n"), std::string::npos);
  EXPECT_NE(c.out.find("   Caught SIGINT. Save data and exit.\n"), std::string::npos);
}

}  // namespace
}  // namespace kv
