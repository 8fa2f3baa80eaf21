// Runs with a legacy fixed-column detect.dat: one binary estimator file per
// detector at each save (the zone map once, at set-up), or with -l the
// sequential detector files; the trace file during the run. Nuclear
// interactions are off, so that only the protons of the beam score.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "support/bdo.h"
#include "support/kvtest.h"
#include "support/seqrec.h"

namespace {

using seqtest::seq_records;
using seqtest::values;

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Zones of the map: outside at x = -30 and 30; at x = 0 the water (zone 1)
// from z = 0 to 30 and the vacuum around it (zone 2).
const std::vector<double> kZones = {0, 2, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0};

std::vector<double> page(const std::string& path) {
  const bdotest::Bdo b = bdotest::parse_bdo(kvtest::read_file(path));
  const bdotest::Record* r = b.find(0xDDBB);
  return r ? r->f8 : std::vector<double>{};
}

double sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// The dose in 1 mm slabs: a Bragg curve of three 150 MeV protons, which
// stop near 15.8 cm.
void expect_depth_dose(const std::vector<double>& dose) {
  ASSERT_EQ(dose.size(), 300u);
  for (std::size_t k = 0; k < 150; ++k) EXPECT_GT(dose[k], 0) << k;
  for (std::size_t k = 165; k < 300; ++k) EXPECT_EQ(dose[k], 0) << k;
  const auto peak = std::max_element(dose.begin(), dose.end()) - dose.begin();
  EXPECT_GT(peak, 140);
  EXPECT_LT(peak, 162);
  EXPECT_GT(dose[peak], 3 * dose[10]);
}

TEST(Legacy, BinaryFilesOfTheLegacyDetectors) {
  const std::string dir = e2e::workdir("legacy-water");
  const auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Initializing detectors from detect.dat..."), std::string::npos);
  EXPECT_NE(r.out.find("Number of detectors initialized   :                     7  (including"), std::string::npos);
  EXPECT_EQ(r.out.find("*** Warning"), std::string::npos) << r.out;
  // The map at set-up, the four scoring detectors at the end; none for the
  // LET's auxiliary detector or the trace.
  const std::size_t start = r.out.find("Starting transport engine");
  EXPECT_LT(r.out.find("   Saving detector file: " + dir + "zones.bdo\n"), start);
  EXPECT_EQ(count(r.out, "Saving detector file"), 5);
  for (const char* name : {"dose.bdo", "energy.bdo", "let.bdo", "plane.bdo"})
    EXPECT_GT(r.out.find(std::string("   Saving detector file: ") + dir + name + "\n"), start) << name;

  struct File {
    const char* name;
    const char* keyword;
    std::int64_t type, bins, primaries;
  };
  for (const File& f : {File{"dose.bdo", "MSH", 5, 300, 3}, File{"energy.bdo", "MSH", 1, 1, 3},
                        File{"let.bdo", "MSH", 6, 10, 3}, File{"plane.bdo", "PLANE", 3, 1, 3},
                        File{"zones.bdo", "GEOMAP", 18, 15, 0}}) {
    SCOPED_TRACE(f.name);
    const bdotest::Bdo b = bdotest::parse_bdo(kvtest::read_file(dir + f.name));
    ASSERT_NE(b.find(0xDDBB), nullptr);
    EXPECT_EQ(b.find(0x0005)->i8, std::vector<std::int64_t>{1});
    EXPECT_EQ(b.find(0xCB00)->i8, std::vector<std::int64_t>{2});
    EXPECT_EQ(b.find(0xCB08)->f8, std::vector<double>{150});
    EXPECT_EQ(b.find(0xAA00)->i8, std::vector<std::int64_t>{f.primaries});
    EXPECT_EQ(b.find(0xEE00)->text, (std::string(f.keyword) + "          ").substr(0, 10));
    EXPECT_EQ(b.find(0xDD03)->i8, std::vector<std::int64_t>{f.type});
    EXPECT_EQ(static_cast<std::int64_t>(b.find(0xDDBB)->f8.size()), f.bins);
  }
  EXPECT_EQ(page(dir + "zones.bdo"), kZones);
  expect_depth_dose(page(dir + "dose.bdo"));
  // Every proton crosses z = 15 once on its way to the end of its range.
  EXPECT_EQ(page(dir + "plane.bdo"), std::vector<double>{3});
  // The dose-averaged LET of the protons in 3 cm slabs (MeV/cm): a few in
  // the plateau, rising towards the end of the range, none beyond.
  const std::vector<double> let = page(dir + "let.bdo");
  EXPECT_GT(let[0], 4);
  EXPECT_LT(let[0], 7);
  EXPECT_GT(let[4], let[0]);
  for (std::size_t k = 6; k < 10; ++k) EXPECT_EQ(let[k], 0) << k;
  // The plane without a normal on its card takes the beam direction.
  EXPECT_EQ(bdotest::parse_bdo(kvtest::read_file(dir + "plane.bdo")).find(0xDD0D)->f8,
            (std::vector<double>{0, 0, 1}));

  // The trace holds the steps of primaries 1 and 2, the first from the beam
  // position.
  ASSERT_NE(r.out.find("  Creating trace file: " + dir + "trace.csv\n"), std::string::npos);
  const auto lines = kvtest::lines(kvtest::read_file(dir + "trace.csv"));
  ASSERT_GT(lines.size(), 100u);
  EXPECT_EQ(lines[0], " #PRIM, XS, YS, ZS, XS2, YS2, ZS2, JPART, Z, A, E, DE");
  EXPECT_EQ(lines[1].substr(0, 65), "           1,     0.00000,     0.00000,    -5.00000,     0.00000,");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 50), "     0.00000,  2, 1., 1.,     150.000,       0.000");
  EXPECT_EQ(lines.back().substr(0, 12), "           2");
}

// Nothing but the protons' ionisation deposits energy, all of it inside the
// phantom.
TEST(Legacy, EnergyOfTheBeamStaysInThePhantom) {
  const std::string dir = e2e::workdir("legacy-water");
  const auto r = e2e::run({"-s", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<double> e = page(dir + "energy.bdo");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NEAR(e[0], 3 * 150.0, 1e-9 * 450);
  // The dose bins hold the same energy per gram of their water.
  EXPECT_NEAR(sum(page(dir + "dose.bdo")) * 20 * 20 * 0.1, 450, 1e-9 * 450);
}

// The transport does not depend on the detector format: with the same seed
// the legacy mesh dose and the keyword-format mesh dose agree bin by bin.
TEST(Legacy, DepthDoseAgreesWithTheKeywordFormat) {
  const std::string dir = e2e::workdir("legacy-water");
  const std::string kw = dir + "keyword.dat";
  kvtest::write_file(kw, "Geometry mesh\n name dd\n x -10 10 1\n y -10 10 1\n z 0 30 300\n"
                         "Output\n filename kwdose.bdo\n geo dd\n quantity dose\n");
  const auto legacy = e2e::run({"-s", dir});
  ASSERT_EQ(legacy.status, 0) << legacy.out << legacy.err;
  const auto keyword = e2e::run({"-s", "-d", kw, dir});
  ASSERT_EQ(keyword.status, 0) << keyword.out << keyword.err;
  const std::vector<double> a = page(dir + "dose.bdo"), b = page(dir + "kwdose.bdo");
  ASSERT_EQ(a.size(), 300u);
  ASSERT_EQ(b.size(), 300u);
  expect_depth_dose(a);
  for (std::size_t k = 0; k < 300; ++k) EXPECT_NEAR(a[k], b[k], 1e-9 * std::fabs(b[k])) << k;
}

TEST(Legacy, SequentialFilesWithTheLegacyOutputSwitch) {
  const std::string dir = e2e::workdir("legacy-water");
  const auto r = e2e::run({"-l", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(count(r.out, "  Saving detector file: "), 5);
  struct File {
    const char* name;
    const char* keyword;
    std::int32_t type, primaries;
    std::size_t bins;
  };
  for (const File& f : {File{"dose.bdo", "MSH", 5, 3, 300}, File{"energy.bdo", "MSH", 1, 3, 1},
                        File{"let.bdo", "MSH", 6, 3, 10}, File{"plane.bdo", "PLANE", 3, 3, 1},
                        File{"zones.bdo", "GEOMAP", 18, 0, 15}}) {
    SCOPED_TRACE(f.name);
    const auto recs = seq_records(kvtest::read_file(dir + f.name));
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_EQ(recs[0], (std::string(f.keyword) + "          ").substr(0, 10));
    EXPECT_EQ(values<std::int32_t>(recs[1]), std::vector<std::int32_t>{f.primaries});
    EXPECT_EQ(values<std::int32_t>(recs[3]).at(4), f.type);
    const auto bins = values<double>(recs[4]);
    EXPECT_EQ(bins.size(), f.bins);
    const std::string name = f.name;
    if (name == "zones.bdo") {
      EXPECT_EQ(bins, kZones);
    } else if (name == "dose.bdo") {
      expect_depth_dose(bins);
    } else if (name == "energy.bdo") {
      EXPECT_NEAR(bins.at(0), 450, 1e-9 * 450);
    } else if (name == "plane.bdo") {
      EXPECT_EQ(bins, std::vector<double>{3});
    }
  }
}

}  // namespace
