// Runs with a bad or unusual keyword-format detect.dat, as a user starts
// them: what set-up refuses never reaches the first history, -s keeps
// standard output to the save lines, and the voxel page holds the energy a
// mesh over the CT cube holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "e2e/run.h"
#include "support/bdo.h"
#include "support/kvtest.h"

namespace {

const std::string kMesh = "Geometry mesh\n name dd\n x -10 10 1\n y -10 10 1\n z 0 30 30\n";

// Output names that a save could not write, or that would replace a file
// of the run, end the run at set-up (78) naming the line, before any
// history; -N goes before the last suffix.
TEST(DetectInput, OutputNamesAreCheckedBeforeTheFirstHistory) {
  struct Case {
    const char* name;
    std::vector<std::string> opts;
    const char* message;
  } cases[] = {
      {"../up.bdo", {"-N", "7"}, "line 7: the file name '../up.bdo' is not a plain name"},
      {"/tmp/kalvento-abs.bdo", {}, "is not a plain name"},
      {"geo.dat", {}, "line 7: the file name 'geo.dat' is the run's own file"},
      {"kalvento.log", {}, "is the run's own file"},
  };
  for (const auto& c : cases) {
    const std::string dir = e2e::workdir("water");
    kvtest::write_file(dir + "detect.dat",
                       kMesh + "Output\n filename " + c.name + "\n geo dd\n quantity dose\n");
    std::vector<std::string> args = c.opts;
    args.push_back(dir);
    const auto r = e2e::run(args);
    EXPECT_EQ(r.status, 78) << c.name << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Starting transport engine"), std::string::npos) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir + "../up.bdo"));
  }
  const std::string dir = e2e::workdir("water");
  kvtest::write_file(dir + "detect.dat", kMesh + "Output\n filename a.b.bdz\n geo dd\n quantity dose\n");
  const auto r = e2e::run({"-s", "-N", "7", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir + "a.b_0007.bdz"));
}

// With -s standard output holds the save lines only (no set-up trace, no
// record trace of the writers); -v shows both.
TEST(DetectInput, SilentRunsPrintOnlyTheSaveLines) {
  const std::string dir = e2e::workdir("water");
  kvtest::write_file(dir + "detect.dat", kMesh + "Output\n filename dose.bdo\n geo dd\n quantity dose\n"
                                                 "Output\n filename dose.txt\n geo dd\n quantity dose\n");
  const auto r = e2e::run({"-s", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = kvtest::lines(r.out);
  EXPECT_EQ(lines.size(), 2u) << r.out;
  for (const auto& l : lines) EXPECT_EQ(l.rfind("   Saving estimator to '", 0), 0u) << l;
  const auto v = e2e::run({"-v", dir});
  ASSERT_EQ(v.status, 0);
  EXPECT_NE(v.out.find("FINALIZE SETUP"), std::string::npos);
  EXPECT_NE(v.out.find("wi: AA00 : 3"), std::string::npos);
}

double page_sum(const std::string& path) {
  const bdotest::Bdo b = bdotest::parse_bdo(kvtest::read_file(path));
  const auto* r = b.find(0xDDBB);
  EXPECT_NE(r, nullptr) << path;
  return r ? std::accumulate(r->f8.begin(), r->f8.end(), 0.0) : 0.0;
}

// The energy deposited in the CT cube, on the voxel grid, on a mesh over the
// cube and on the default geometry of the same run: the same sum (the
// steps that scattering bends just past a voxel plane count too).
TEST(DetectInput, VoxelPageHoldsTheEnergyOfTheCube) {
  namespace fs = std::filesystem;
  const std::string dir = e2e::workdir();
  fs::copy(fs::path(KV_EXAMPLES) / "ct-water-bone", dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  kvtest::write_file(dir + "detect.dat",
                     "Geometry voxel\n name cube\n"
                     "Geometry mesh\n name box\n x -4 4 1\n y -4 4 1\n z 0 20 1\n"
                     "Output\n filename vox.bdo\n geo cube\n quantity energy\n"
                     "Output\n filename box.bdo\n geo box\n quantity energy\n"
                     "Output\n filename all.bdo\n quantity energy\n");
  // 100 primaries: four steps end just past their voxel (5.5e-5 of the
  // energy).
  const auto r = e2e::run({"-s", "-n", "100", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const double vox = page_sum(dir + "vox.bdo"), box = page_sum(dir + "box.bdo");
  EXPECT_GT(box, 1000);
  EXPECT_NEAR(vox, box, 1e-9 * box);
  EXPECT_NEAR(page_sum(dir + "all.bdo"), box, 1e-9 * box);
}

}  // namespace
