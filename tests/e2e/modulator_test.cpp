// Protons crossing a beam modulator: its 2 cm water envelope holds, at each
// transverse position, only the thickness its map gives, so the range end
// moves deeper by the envelope's missing material.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "e2e/estimators.h"
#include "e2e/run.h"
#include "support/kvtest.h"

namespace {

// The periodic thickness maps of the fixtures (ridge.dat, pins.dat): the
// cell of a position is found from its place within the 1 cm period.
double within_period(double v) { return v - std::floor(v); }

double ridge(double y) {
  const double t = within_period(y);
  const double cells[] = {0.0, 1.0, 2.0, 0.5};  // up to 0.25, 0.5, 0.75, 1.0 cm
  return cells[static_cast<int>(t / 0.25)];
}

double pins(double x, double y) {
  const double cells[2][2] = {{0.0, 0.4}, {1.2, 2.0}};  // [x cell][y cell], 0.5 cm each
  return cells[static_cast<int>(within_period(x) / 0.5)][static_cast<int>(within_period(y) / 0.5)];
}

// Deepest slab with deposited energy for each transverse bin: the key is
// every column of a row but the last two (z, energy).
std::map<std::vector<double>, double> stops(const std::string& text) {
  std::map<std::vector<double>, double> last;
  for (const auto& row : e2e::text_rows(text)) {
    const std::vector<double> key(row.begin(), row.end() - 2);
    if (row.back() > 0) last[key] = std::max(last[key], row[row.size() - 2]);
  }
  return last;
}

// Without straggling a proton stops at its range from the envelope's front
// face (z = 0) plus the material missing there (2 cm less the map value);
// the tolerance is half a 0.1 mm slab plus 0.1 % for the tables.
void expect_shifted_stops(const std::string& fixture, std::size_t bins,
                          double (*thickness)(const std::vector<double>&)) {
  const std::string dir = e2e::workdir(fixture);
  const auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("  Beam modulator was applied at z ="), std::string::npos) << r.out;
  e2e::load_media(dir + "mat.dat");
  const double range = e2e::proton_range(150.0, 1) - e2e::proton_range(0.025, 1);
  const auto last = stops(kvtest::read_file(dir + "stop.txt"));
  ASSERT_EQ(last.size(), bins);
  for (const auto& [where, z] : last) {
    const double want = range + (2.0 - thickness(where));
    EXPECT_NEAR(z, want, 0.005 + 1e-3 * want) << "transverse bin at " << where[0];
  }
}

// A one-dimensional map over y, crossed at y from -2 to 2 cm: four periods,
// the negative ones folded into the map's period too.
TEST(Modulator, OneDimensionalMapShiftsTheRangeEnd) {
  expect_shifted_stops("modulator-1d", 16, [](const std::vector<double>& yx) { return ridge(yx[0]); });
}

// A two-dimensional map over x and y, crossed at x and y from -1 to 1 cm.
TEST(Modulator, TwoDimensionalMapShiftsTheRangeEnd) {
  expect_shifted_stops("modulator-2d", 16, [](const std::vector<double>& xy) { return pins(xy[0], xy[1]); });
}

}  // namespace
