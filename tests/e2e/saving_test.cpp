// Runs ended by their primary count, by the time limit and by an interrupt
// leave complete estimator files for the primaries done; the deflated file
// holds the plain file's bytes; the example's text spectrum is well formed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>

#include "e2e/estimators.h"
#include "e2e/run.h"
#include "support/bdo.h"
#include "support/kvtest.h"

namespace {

using bdotest::Bdo;

std::int64_t primaries(const Bdo& b) {
  const auto* r = b.find(0xAA00);
  EXPECT_NE(r, nullptr);
  return r && !r->i8.empty() ? r->i8[0] : -1;
}

double page_sum(const Bdo& b) {
  const auto* r = b.find(0xDDBB);
  EXPECT_NE(r, nullptr);
  return r ? std::accumulate(r->f8.begin(), r->f8.end(), 0.0) : 0.0;
}

// The three files of the fixture after a run: every primary left its
// 150 MeV in the water, so the sums agree with the primary count the files
// carry (binary and deflated: sums; text: per primary). The deflated file
// inflates to the plain file's bytes except for the save time and the file
// name. No temporary file is left. Returns the count.
std::int64_t expect_complete_files(const std::string& dir) {
  const std::string plain = kvtest::read_file(dir + "edep.bdo");
  const std::string inflated = bdotest::inflate_all(kvtest::read_file(dir + "edep.bdz"));
  const Bdo a = bdotest::parse_bdo(plain), z = bdotest::parse_bdo(inflated);
  const std::int64_t n = primaries(a);
  EXPECT_GE(n, 1);
  EXPECT_EQ(primaries(z), n);
  EXPECT_GT(plain.size(), 2u * 16384);  // deflated in several chunks
  EXPECT_NEAR(page_sum(a) / n, 150.0, 1e-3);

  EXPECT_EQ(plain.size(), inflated.size());
  EXPECT_EQ(a.recs.size(), z.recs.size());
  std::vector<bool> may_differ(plain.size(), false);
  for (const auto& r : a.recs)
    if (r.id == 0x0002 || r.id == 0xEE00) std::fill_n(may_differ.begin() + r.at, r.size, true);
  for (std::size_t i = 0; i < std::min(plain.size(), inflated.size()); ++i)
    if (plain[i] != inflated[i] && !may_differ[i]) {
      ADD_FAILURE() << "the inflated file differs at byte " << i;
      break;
    }
  EXPECT_EQ(z.find(0xEE00)->text, "edep.bdz");

  double sum = 0;
  for (const auto& row : e2e::text_rows(kvtest::read_file(dir + "edep.txt"))) sum += row.back();
  EXPECT_NEAR(sum, 150.0, 1e-3);

  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_NE(e.path().filename().string().rfind("temp_", 0), 0u) << e.path();
  return n;
}

TEST(Saving, RunEndedByItsPrimaryCount) {
  const std::string dir = e2e::workdir("saving");
  const auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(expect_complete_files(dir), 20);
}

// An unlimited run stopped by a one-second limit; a limit of 0, shorter
// than the set-up, lets exactly one history run.
TEST(Saving, RunStoppedByTheTimeLimit) {
  for (const char* limit : {"00:00:01", "00:00:00"}) {
    const std::string dir = e2e::workdir("saving");
    const auto r = e2e::run({"-n", "-1", "-t", limit, dir});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("  Reached time limit specified by -t option."), std::string::npos) << r.out;
    const std::int64_t n = expect_complete_files(dir);
    if (std::string(limit) == "00:00:00") { EXPECT_EQ(n, 1); }
  }
}

// An unlimited run interrupted once its first history has begun: the
// history in progress completes, the files are saved, the run closes.
TEST(Saving, RunInterruptedBySigint) {
  const std::string dir = e2e::workdir("saving");
  const auto r = e2e::run_signal_on({"-n", "-1", dir}, "", SIGINT, "Primary particle no.");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" Caught SIGINT. Save data and exit."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Transport completed."), std::string::npos);
  expect_complete_files(dir);
}

// A save request during the set-up neither kills the run nor is lost: it is
// served after the first history, and the run goes on to its end.
TEST(Saving, SaveRequestDuringTheSetUpIsServedAfterTheFirstHistory) {
  const std::string dir = e2e::workdir("saving");
  const auto r = e2e::run_signal_on({"-n", "3", dir}, "", SIGUSR1, "Parsing beam.dat...");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::size_t saved = r.out.find(" Caught SIGUSR1. Saving data.");
  ASSERT_NE(saved, std::string::npos) << r.out;
  EXPECT_LT(r.out.find("Primary particle no.           1"), saved);
  EXPECT_GT(r.out.find("Primary particle no.           2"), saved);
  EXPECT_NE(r.out.find("Transport completed."), std::string::npos);
  expect_complete_files(dir);
}

// The proton fluence spectrum of the water example: the layout of a text
// file with one spatial bin and an energy axis of 160 bins of 1 MeV, and
// values that behave as a slowing-down spectrum: nothing above the beam's
// 150 MeV, and the track length of the protons still flying.
TEST(Saving, ExampleFluenceSpectrumIsWellFormed) {
  const std::string dir = e2e::workdir();
  e2e::copy_into(dir, std::string(KV_EXAMPLES) + "/water-proton");
  const int n = 200;
  const auto r = e2e::run({"-v", "-n", std::to_string(n), dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The spectrum's filter keeps protons only (charge and nucleon number 1).
  EXPECT_NE(r.out.find("Filter name    : 'protons'\nFilter count   : 0\nFilter active  : 1\n"
                       "Filter _emin   : 0.000000e+00\nFilter _emax   : 1.000000e+99\n"
                       "Filter number of rules : 2\n"),
            std::string::npos)
      << r.out;
  const std::string t = kvtest::read_file(dir + "fluence.txt");
  std::istringstream in(t);
  std::string line;
  std::vector<std::string> head;
  for (int i = 0; i < 6 && std::getline(in, line); ++i) head.push_back(line);
  ASSERT_EQ(head.size(), 6u);
  EXPECT_EQ(head[0].rfind("# KALVENTO version v0.9.2   Build: ", 0), 0u) << head[0];
  EXPECT_EQ(head[1].rfind("# Calculated ", 0), 0u) << head[1];
  EXPECT_EQ(head[2], "# Columns are:");
  EXPECT_EQ(head[3], "## Page(0) is of type: >2< [/cm^2/MeV]");
  EXPECT_EQ(head[4], "#");
  EXPECT_EQ(head[5], "# Page() Diff1(bin#) Diff2(bin#) Data");
  std::vector<double> phi;
  while (std::getline(in, line)) {
    int bin;
    double v;
    char rest;
    std::istringstream ls(line);
    ASSERT_TRUE(ls >> bin >> v) << line;
    EXPECT_FALSE(ls >> rest) << line;
    EXPECT_EQ(bin, static_cast<int>(phi.size()));
    EXPECT_EQ(line, " " + std::to_string(bin) + " " + [&] {
      char b[32];
      std::snprintf(b, sizeof b, "%e", v);
      return std::string(b);
    }());
    phi.push_back(v);
  }
  ASSERT_EQ(phi.size(), 160u);
  for (std::size_t i = 151; i < phi.size(); ++i) EXPECT_EQ(phi[i], 0.0) << i;
  // Differential rows are sums over the primaries; the phantom is
  // 20 x 20 x 30 cm. A scored step falls whole into the bin of its start
  // energy, and the steps of the walk lose about 3 % of the energy, so
  // single 1 MeV bins are uneven; over 20-140 MeV the track length per
  // proton lies between R(140) - R(20) for the two thirds of the primaries
  // that no nuclear collision removes and for all of them (5 % for the
  // steps at the window's ends).
  e2e::load_media(dir + "mat.dat");
  const double volume = 20.0 * 20.0 * 30.0;
  const double track = std::accumulate(phi.begin() + 20, phi.begin() + 140, 0.0) * volume / n;
  const double dr = e2e::proton_range(140.0, 1) - e2e::proton_range(20.0, 1);
  EXPECT_LT(track, 1.05 * dr);
  EXPECT_GT(track, 0.6 * dr);
}

}  // namespace
