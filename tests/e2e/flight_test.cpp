// Whole runs of protons into water: where they stop, the energy they leave,
// and beams that start outside the geometry.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/run.h"
#include "support/kvtest.h"

namespace {

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Energy per primary in 1 mm slabs: the whole 150 MeV is deposited, and the
// Bragg peak lies at the end of the range (15.76 cm in water).
TEST(Flight, ProtonsStopInWaterAtTheirRange) {
  const std::string dir = e2e::workdir("flight-water");
  const auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::istringstream in(kvtest::read_file(dir + "edep.txt"));
  std::string line;
  double sum = 0, peak = 0, zpeak = 0, beyond = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    double z, e;
    std::istringstream(line) >> z >> e;
    sum += e;
    if (e > peak) {
      peak = e;
      zpeak = z;
    }
    if (z > 16.5) beyond += e;
  }
  EXPECT_NEAR(sum, 150.0, 1e-3);
  EXPECT_NEAR(zpeak, 15.6, 0.25);
  EXPECT_EQ(beyond, 0.0);
}

// Every primary outside the geometry is discarded with a warning; the 102nd
// ends the run with status 78.
TEST(Flight, BeamOutsideTheGeometryEndsTheRun) {
  const std::string dir = e2e::workdir("flight-outside");
  const auto r = e2e::run({dir});
  EXPECT_EQ(r.status, 78);
  EXPECT_EQ(count(r.out, "Discarding particle in undefined zone, at x,y,z = (     0.000,      0.000,    -50.000)"),
            101);
  EXPECT_NE(r.out.find("Too many particles lost in undefined zones. Check your geometry. Last particle seen at "
                       "x,y,z = (     0.000,      0.000,    -50.000)"),
            std::string::npos)
      << r.out;
}

}  // namespace
