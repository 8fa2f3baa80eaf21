// Start-up of the program: options, working directory, log, detector format.
#include <gtest/gtest.h>

#include "e2e/run.h"
#include "support/kvtest.h"

namespace {

// Compared as a whole with the program's output, so a new option or a changed blank there has to
// be repeated here.
const char* kUsage =
    "Usage: kalvento [OPTIONS]... [WORKDIR]\n"
    "\n"
    "KALVENTO is a Monte Carlo particle transport code, which simulates transport of ions and "
    "neutrons.\n"
    "\n"
    "Options:\n"
    "  -h, --help              Print this screen.\n"
    "  -V, --version           Print version and exit.\n"
    "  -v, --verbose           Be verbose.\n"
    "  -s, --silent            No stdout and no logfiles are generated.\n"
    "  -l, --legacy-bdo        Legacy BDO file format.\n"
    "\n"
    "  -n, --nstat=NUM         Override NSTAT using NUM amount of particles instead.\n"
    "                          Useful for testing with short runs or dry runs, -n0.\n"
    "  -t, --time=\"HH:MM:SS\"  Set maximum total simluation time in HH:MM:SS (including "
    "initialization).\n"
    "  -N, --seedoffset=NUM    Add NUM to the random seed. Max 9999.\n"
    "\n"
    "  -b, --beamfile=FILE     Load FILE instead of WORKDIR/beam.dat\n"
    "  -g, --geofile=FILE      Load FILE instead of WORKDIR/geo.dat\n"
    "  -m, --matfile=FILE      Load FILE instead of WORKDIR/mat.dat\n"
    "  -d, --detectfile=FILE   Load FILE instead of WORKDIR/detect.dat\n"
    "\n"
    "\n";

// Neither spelling needs a working directory: help is the only argument, and the run still ends
// with status 0.
TEST(Startup, HelpPrintsUsageByteForByte) {
  for (const char* opt : {"-h", "--help"}) {
    const auto r = e2e::run({opt});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kUsage);
  }
}

TEST(Startup, VersionPrintsItsLinesOffline) {
  const auto r = e2e::run({"-V"});
  EXPECT_EQ(r.status, 0);
  // The build date varies, so the fixed text is compared only up to that label; the two blanks
  // left at the end are its indentation.
  EXPECT_EQ(r.out.substr(0, r.out.find("Build date")), "  KALVENTO-beta\n  Version: v0.9.2\n  ");
  EXPECT_NE(r.out.find("  Build date: "), std::string::npos);
  EXPECT_EQ(r.out.back(), '\n');
}

// The whole output must equal one message, so nothing may be printed before the options are
// accepted. The directory is empty, and status 78 instead of a missing-file status shows that the
// options are checked before the input files.
TEST(Startup, OptionErrorsEndWith78OnStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string dir = e2e::workdir();
  // The first time limit is just past the edge: 596524 hours are 2147486400 seconds, 2753 more
  // than an int holds. The last case is one character over the 4095 allowed, and its message
  // repeats only the first 60. Errors are printed even after -s.
  const std::vector<Case> cases = {
      {{"-s", "-v"}, "-v option cannot be used together with -s option."},
      {{"-v", "-s"}, "-s option cannot be used together with -v option."},
      {{"-n", "5x"}, "Error: -n option needs an integer as argument."},
      {{"--nstat=99999999999"}, "Error: -n option needs an integer as argument."},
      {{"-t", "90"}, "-t option needs time format in the form HH:MM:SS. Got: '90'"},
      // Limits that do not fit in the seconds of an int are refused, not wrapped.
      {{"-t", "596524:0:0"}, "-t option: the time '596524:0:0' does not fit in 2147483647 seconds."},
      {{"-t", "99999999999:0:0"}, "-t option: the time '99999999999:0:0' does not fit in 2147483647 seconds."},
      {{"-t", "0:0:99999999999"}, "-t option: the time '0:0:99999999999' does not fit in 2147483647 seconds."},
      {{"-N", "abc"}, "-N option not a number."},
      {{"-N", "10000"}, "RNDSEED offset can be no more than 9999.\n"},
      {{"-q"}, "Unknown option -q."},
      {{"-s", "-q"}, "Unknown option -q."},
      {{dir, "-n"}, "Unknown option -n."},
      {{"--bogus=3"}, "Unknown option --bogus."},
      {{"-t", "90", "-V"}, "-t option needs time format in the form HH:MM:SS. Got: '90'"},
      {{"-b", std::string(4096, 'x')}, "File name too long (more than 4095 characters): " + std::string(60, 'x') + "..."},
  };
  for (const auto& c : cases) {
    auto args = c.args;
    // The case that begins with the directory needs -n to stay last, without a value; a directory
    // appended there would be taken as its argument.
    if (args[0] != dir) args.push_back(dir);
    const auto r = e2e::run(args);
    EXPECT_EQ(r.status, 78) << c.args[0];
    EXPECT_EQ(r.out, "*** Error: " + c.message + "\n") << c.args[0];
  }
  // Options are handled from left to right: -V ends the run before the bad time is read, while in
  // the table above the bad time comes first and wins.
  EXPECT_EQ(e2e::run({"-V", "-t", "90"}).status, 0);
}

TEST(Startup, MissingWorkingDirectoryIsNamedWithItsSlash) {
  const std::string base = kvtest::temp_dir("nodir");
  // A missing slash, a trailing blank and a final slash all lead to the same name with exactly one
  // slash in the message.
  for (const std::string& w : {base + "run1", base + "run1 ", base + "run1/"}) {
    const auto r = e2e::run({w});
    EXPECT_EQ(r.status, 74);
    EXPECT_EQ(r.out, "*** Error: Working directory " + base + "run1/ doesn't exist.\n");
  }
  // A path that exists but is a plain file ends with status 1, not with the 74 of a missing
  // directory.
  kvtest::write_file(base + "plainfile", "x");
  EXPECT_EQ(e2e::run({base + "plainfile"}).status, 1);
}

TEST(Startup, LogNameFollowsTheSeedOffsetAndSilentWritesOnlyTheLog) {
  const std::string dir = e2e::workdir();
  // Without detect.dat the run would end before it looks for geo.dat. A single comment line is
  // enough to get past that check, and the runs here then stop at the missing geo.dat, so their
  // status is not tested.
  kvtest::write_file(dir + "detect.dat", "* legacy\n");
  auto r = e2e::run({dir});
  EXPECT_NE(kvtest::read_file(dir + "kalvento.log").find(" Run started at : "), std::string::npos);
  // The offset is padded to four digits in the log's name, so 7 gives 0007.
  r = e2e::run({"-N", "7", dir});
  EXPECT_NE(kvtest::read_file(dir + "kalvento0007.log").find(" by user        : "), std::string::npos);
  r = e2e::run({"-N", "-3", dir});
  EXPECT_FALSE(kvtest::read_file(dir + "kalvento.log").empty());
  r = e2e::run({"-s", dir});
  EXPECT_EQ(r.out, "");
  const std::string log = kvtest::read_file(dir + "kalvento.log");
  EXPECT_NE(log.find("  Version: v0.9.2\n"), std::string::npos);
  EXPECT_NE(log.find("--help for command line options.\n\n"), std::string::npos);
}

TEST(Startup, WorkingDirectoryFromTheCurrentDirectory) {
  const std::string dir = e2e::workdir();
  kvtest::write_file(dir + "detect.dat", "* legacy\n");
  // With no argument the current directory is used, which shows as the ./ in front of the file
  // name.
  const auto r = e2e::run({}, dir);
  EXPECT_EQ(r.err, "*** Error: file not found ./geo.dat\n");
  EXPECT_FALSE(kvtest::read_file(dir + "kalvento.log").empty());
  // An empty argument counts as none.
  EXPECT_EQ(e2e::run({""}, dir).err, "*** Error: file not found ./geo.dat\n");
}

// Each step creates the file that was just reported missing, so the next message reveals the next
// file in the order geo, mat, beam. Empty files will do, because all three are looked for before
// the contents of any matter.
TEST(Startup, InputFilesAreCheckedInOrderOnStandardError) {
  const std::string dir = e2e::workdir();
  kvtest::write_file(dir + "detect.dat", "* legacy\n");
  auto r = e2e::run({dir});
  EXPECT_EQ(r.status, 74);
  EXPECT_EQ(r.err, "*** Error: file not found " + dir + "geo.dat\n");
  kvtest::write_file(dir + "geo.dat", "");
  r = e2e::run({dir});
  EXPECT_EQ(r.err, "*** Error: file not found " + dir + "mat.dat\n");
  kvtest::write_file(dir + "mat.dat", "");
  r = e2e::run({dir});
  EXPECT_EQ(r.err, "*** Error: file not found " + dir + "beam.dat\n");
  // These messages go to standard error alone; the log must not repeat them.
  EXPECT_EQ(kvtest::read_file(dir + "kalvento.log").find("file not found"), std::string::npos);
  // A file option replaces the name as given.
  r = e2e::run({"-b", dir + "other.dat", dir});
  EXPECT_EQ(r.err, "*** Error: file not found " + dir + "other.dat\n");
}

TEST(Startup, DetectorFormatIsDecidedBeforeTheRun) {
  const std::string dir = e2e::workdir();
  // An empty directory lacks geo.dat as well, yet detect.dat is the file reported: its format is
  // settled first.
  auto r = e2e::run({dir});
  EXPECT_EQ(r.status, 69);
  EXPECT_NE(r.out.find("*** Error: kv_fopen() cannot open file " + dir + "detect.dat for reading.\n\n"),
            std::string::npos);

  // All three required keywords are present, so the format is recognised. The run can't go further
  // without geo.dat, hence only the format line is checked.
  kvtest::write_file(dir + "detect.dat",
                     "Geometry mesh\n  name g\nOutput\n  filename d.bdo\n  Quantity energy\n");
  r = e2e::run({dir});
  EXPECT_NE(r.out.find("  Using new detector format.\n\n"), std::string::npos);

  struct Case {
    const char* text;
    const char* message;
  };
  // Each text leaves out one of the three required keywords and must be answered with that
  // keyword's name.
  const Case cases[] = {
      {"Geometry mesh\nQuantity energy\n", "No 'Output' keyword found in detector configuration file."},
      {"Geometry mesh\nOutput\n", "No 'Quantity' keyword found in detector configuration file."},
      {"Output\nQuantity dose\n", "No 'Geometry' keyword found in detector configuration file."},
  };
  for (const auto& c : cases) {
    kvtest::write_file(dir + "detect.dat", c.text);
    r = e2e::run({dir});
    // Status 78 marks a configuration error; a missing geo.dat would have given 74, so this check
    // comes before the input files are looked for.
    EXPECT_EQ(r.status, 78);
    EXPECT_NE(r.out.find(std::string("*** Error: ") + c.message + "\n"), std::string::npos) << c.text;
  }
}

}  // namespace
