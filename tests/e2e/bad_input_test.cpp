// Whole runs on bad input: each ends with the status of the exit-status
// table and a message naming what was refused, or, for absurd but finite
// values, runs to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run.h"
#include "support/kvtest.h"

namespace {

const std::string kGeoHead =
    "    1    0          water phantom in vacuum\n"
    "  RPP    1   -10.000    10.000   -10.000    10.000     0.000    30.000\n"
    "  RPP    2   -20.000    20.000   -20.000    20.000   -10.000    40.000\n"
    "  END\n";
const std::string kBeam = "JPART0 2\nBEAMPOS 0.0 0.0 -5.0\n";

struct Case {
  const char* what;
  std::string fixture;
  std::vector<std::pair<std::string, std::string>> files;  // replaced in the fixture's copy
  int status;
  std::string message;  // on standard output
};

TEST(BadInput, RunsEndWithTheirStatusAndMessage) {
  const std::vector<Case> cases = {
      // geo.dat
      {"zone without bodies", "water",
       {{"geo.dat", kGeoHead + "  Z1     0      1\n  Z2     0\n  Z3     0      2     -1\n  END\n    1    1    1\n"
                               "    1    1 1000\n"}},
       78, "geo.dat, line 6:  GEOINI: zone           2 holds no bodies"},
      {"medium block cut short", "water",
       {{"geo.dat", kGeoHead + "  Z1     0      1\n  Z2     0      2     -1\n  END\n    1    1\n"}}, 78,
       "GEOINI: geo.dat ends in the medium cards"},
      {"medium -1", "water",
       {{"geo.dat", kGeoHead + "  Z1     0      1\n  Z2     0      2     -1\n  END\n    1    1\n   -1 1000\n"}}, 78,
       "geo.dat, line 9:  GEOINI: zone           1 has the medium          -1"},
      // beam.dat
      {"energy beyond single precision", "water", {{"beam.dat", kBeam + "TMAX0 1e39 0\n"}}, 78,
       "beam.dat, line 3: number out of range: '1e39' (TMAX0 1e39 0)"},
      {"position beyond single precision", "water", {{"beam.dat", "TMAX0 150 0\nBEAMPOS 0 0 -1e300\n"}}, 78,
       "beam.dat, line 2: number out of range: '-1e300'"},
      {"no energy", "water", {{"beam.dat", kBeam + "TMAX0 0 0\n"}}, 78, "TMAX0 0: a beam without energy"},
      {"card without its value", "water", {{"beam.dat", "JPART0\nTMAX0 150 0\n"}}, 78,
       "beam.dat, line 1: JPART0 needs 1 value, 0 given"},
      {"count beyond an int", "water", {{"beam.dat", kBeam + "TMAX0 150 0\nNSTAT 11111111111111111111\n"}}, 78,
       "beam.dat, line 4: number out of range: '11111111111111111111'"},
      // Files named by cards.
      {"parameter index beyond the table", "water",
       {{"beam.dat", kBeam + "TMAX0 150 0\nUSEPARLEV p.txt\n"}, {"p.txt", "41 1.0\n"}}, 78,
       "p.txt, line 1: parameter index 41 outside 1-40"},
      {"modulator on a zone that does not exist", "modulator-1d",
       {{"beam.dat", "TMAX0 150 0\nBEAMPOS 0 0 -1\nUSEBMOD 4 ridge.dat\n"}}, 78,
       "beam.dat, line 3: the beam modulator zone 4 does not exist, the geometry has 3 zones (USEBMOD 4 ridge.dat)"},
      {"modulator map with a negative thickness", "modulator-1d",
       {{"ridge.dat", "0\n0.25 0\n0.5 -1\n1.0 0.5\n"}}, 78, "ridge.dat, line 3: negative thickness"},
      // Absurd but finite: a density so low that no step loses a resolvable
      // energy runs to its end, as does a 1e30 cm spot.
      {"density 1e-20", "water",
       {{"mat.dat", "MEDIUM 1\nSTATE 2\nRHO 1e-20\nNUCLID 1 2\nNUCLID 8 1\nEND\n"}}, 0, "Transport completed."},
      {"huge spot", "water", {{"beam.dat", kBeam + "TMAX0 150 0\nBEAMSIGMA 1e30 1e30\nNSTAT 3\n"}}, 0,
       "Transport completed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = e2e::workdir(c.fixture);
    for (const auto& [name, text] : c.files) kvtest::write_file(dir + name, text);
    const auto r = e2e::run({"-n", "3", dir});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out << r.err;
  }
}

// A 10 GeV proton, five times the top of the stopping-power tables, runs to
// its end too: its collisions lie inside the phantom, and none of their
// products is lost outside the geometry.
TEST(BadInput, ATenGeVProtonRunsToItsEnd) {
  const std::string dir = e2e::workdir("water");
  kvtest::write_file(dir + "beam.dat", kBeam + "TMAX0 10000 0\nNSTAT 3\n");
  const auto r = e2e::run({"-n", "3", dir});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Transport completed."), std::string::npos) << r.out << r.err;
}

}  // namespace
