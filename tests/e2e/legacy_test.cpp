// Runs with a legacy fixed-column detect.dat: one binary estimator file per
// detector at each save (the zone map once, at set-up), or with -l the
// sequential detector files. The bins stay 0 until the legacy scorers score.
#include <gtest/gtest.h>

#include <filesystem>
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

TEST(Legacy, BinaryFilesOfTheLegacyDetectors) {
  const std::string dir = e2e::workdir("legacy-water");
  const auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Initializing detectors from detect.dat..."), std::string::npos);
  EXPECT_NE(r.out.find("Number of detectors initialized   :                     6  (including"), std::string::npos);
  EXPECT_NE(r.out.find("*** Warning: The legacy detectors are read and written, but they score nothing"),
            std::string::npos);
  // The map at set-up, the three scoring detectors at the end; none for the
  // LET's auxiliary detector or the trace.
  const std::size_t start = r.out.find("Starting transport engine");
  EXPECT_LT(r.out.find("   Saving detector file: " + dir + "zones.bdo\n"), start);
  EXPECT_EQ(count(r.out, "Saving detector file"), 4);
  for (const char* name : {"dose.bdo", "let.bdo", "plane.bdo"})
    EXPECT_GT(r.out.find(std::string("   Saving detector file: ") + dir + name + "\n"), start) << name;
  EXPECT_FALSE(std::filesystem::exists(dir + "trace.csv"));

  struct File {
    const char* name;
    const char* keyword;
    std::int64_t type, bins, primaries;
  };
  for (const File& f : {File{"dose.bdo", "MSH", 5, 30, 3}, File{"let.bdo", "MSH", 6, 10, 3},
                        File{"plane.bdo", "PLANE", 3, 1, 3}, File{"zones.bdo", "GEOMAP", 18, 15, 0}}) {
    SCOPED_TRACE(f.name);
    const bdotest::Bdo b = bdotest::parse_bdo(kvtest::read_file(dir + f.name));
    ASSERT_NE(b.find(0xDDBB), nullptr);
    EXPECT_EQ(b.find(0x0005)->i8, std::vector<std::int64_t>{1});
    EXPECT_EQ(b.find(0xCB00)->i8, std::vector<std::int64_t>{2});
    EXPECT_EQ(b.find(0xCB08)->f8, std::vector<double>{150});
    EXPECT_EQ(b.find(0xAA00)->i8, std::vector<std::int64_t>{f.primaries});
    EXPECT_EQ(b.find(0xEE00)->text, (std::string(f.keyword) + "          ").substr(0, 10));
    EXPECT_EQ(b.find(0xDD03)->i8, std::vector<std::int64_t>{f.type});
    const auto& page = b.find(0xDDBB)->f8;
    EXPECT_EQ(static_cast<std::int64_t>(page.size()), f.bins);
    if (std::string(f.name) == "zones.bdo") {
      EXPECT_EQ(page, kZones);
    } else {
      EXPECT_EQ(page, std::vector<double>(page.size(), 0.0));
    }
  }
  // The plane without a normal on its card takes the beam direction.
  EXPECT_EQ(bdotest::parse_bdo(kvtest::read_file(dir + "plane.bdo")).find(0xDD0D)->f8,
            (std::vector<double>{0, 0, 1}));
}

TEST(Legacy, SequentialFilesWithTheLegacyOutputSwitch) {
  const std::string dir = e2e::workdir("legacy-water");
  const auto r = e2e::run({"-l", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(count(r.out, "  Saving detector file: "), 4);
  struct File {
    const char* name;
    const char* keyword;
    std::int32_t type, primaries;
    std::size_t bins;
  };
  for (const File& f : {File{"dose.bdo", "MSH", 5, 3, 30}, File{"let.bdo", "MSH", 6, 3, 10},
                        File{"plane.bdo", "PLANE", 3, 3, 1}, File{"zones.bdo", "GEOMAP", 18, 0, 15}}) {
    SCOPED_TRACE(f.name);
    const auto recs = seq_records(kvtest::read_file(dir + f.name));
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_EQ(recs[0], (std::string(f.keyword) + "          ").substr(0, 10));
    EXPECT_EQ(values<std::int32_t>(recs[1]), std::vector<std::int32_t>{f.primaries});
    EXPECT_EQ(values<std::int32_t>(recs[3]).at(4), f.type);
    const auto bins = values<double>(recs[4]);
    EXPECT_EQ(bins.size(), f.bins);
    if (std::string(f.name) == "zones.bdo") {
      EXPECT_EQ(bins, kZones);
    } else {
      EXPECT_EQ(bins, std::vector<double>(bins.size(), 0.0));
    }
  }
}

}  // namespace
