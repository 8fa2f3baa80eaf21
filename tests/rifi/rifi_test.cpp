/*
 * Checks the beam modulator, which moves a particle along z by an amount looked up in a periodic
 * thickness map when it crosses into the modulator zone. Each test writes a small map file, has
 * initrifi load it into the global rificom, then calls rifi_move directly or rifi on gtrack and
 * compares the change in z. Mode switches and the zone number sit in the global beamopts, so the
 * fixture resets both globals before each test. The tests cover lookup, folding into one period,
 * random positions, printed text and rejected input.
 */
#include "rifi/rifi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gemca/gtrack.h"
#include "main/beamdat.h"
#include "random/ranshi.h"
#include "support/kvtest.h"

namespace kv {
namespace {

constexpr int kZone = 3;

// y position, thickness: 1.2 cm of material around y = 0.5, none at the ends.
const char* const kMap1D =
    "* a modulator of period 1 cm\n"
    "0\n"
    "0 0.0\n"
    "* comment between points\n"
    "0.5 1.2\n"
    "1.0 0.0\n";

// x outside, y inside; value 10 x + y index.
const char* const kMap2D =
    "0 0\n"
    "0 0 11\n0 0.5 12\n0 1 13\n"
    "1 0 21\n1 0.5 22\n1 1 23\n"
    "2 0 31\n2 0.5 32\n2 1 33\n";

// rificom and beamopts outlive a test, so SetUp puts back normal mode and an empty map; a test
// that wants another mode sets it afterwards. A test that loads several maps calls rifi_reset
// itself between them.
struct Rifi : ::testing::Test {
  std::string dir;
  void SetUp() override {
    rifi_reset();
    beamopts.bmodzone = kZone;
    beamopts.BMODMC = 0;
    beamopts.BMODTRANS = 0;
    dir = kvtest::temp_dir("rifi");
  }
  // Reads the map text; the set-up lines and the exit status.
  kvtest::Captured init(const std::string& text) {
    kvtest::write_file(dir + "map.dat", text);
    // NUL-terminated, as the main routine hands the name of the USEBMOD card.
    FText<4096> fn;
    fn.set_nul(dir + "map.dat");
    // The capture also catches a run that ends inside initrifi: status then holds the exit code,
    // while -1 means that it returned normally.
    return kvtest::capture_stdout([&] { initrifi(fn); });
  }
  // The shift of a particle entering the modulator zone from zone 1.
  static double shift(double x, double y, double w = 1.0, int into = kZone, int from = 1) {
    // Starting at 5.0 and subtracting it again can leave a rounding error in the last digits,
    // which is why nonzero shifts are compared with EXPECT_DOUBLE_EQ. The capture swallows the
    // message that the first shift prints.
    double z = 5.0;
    kvtest::capture_stdout([&] { rifi_move(into, from, x, y, w, z); });
    return z - 5.0;
  }
};

TEST_F(Rifi, OneDimensionalThicknessAndTransmissionMaps) {
  EXPECT_EQ(shift(0, 0.7), 0.0);  // no map yet
  ASSERT_EQ(init(kMap1D).status, -1);
  EXPECT_EQ(rificom.ny, 3);
  EXPECT_EQ(rificom.yperiod, 1.0);
  struct Case {
    double y, w, dz;
  };
  // A position takes the value of the first grid point at or above it, and the shift is the
  // maximum less that value. With y = 0.3 the point is 0.5, so 1.2 - 1.2 = 0; with y = 0.7 it is
  // 1.0, so 1.2 - 0 = 1.2. Negative y folds upwards: -0.3 becomes 0.7. From w just the sign is
  // taken, hence -0.5 gives the full -1.2, and so does -0.0, which a plain w < 0 test would miss.
  const Case thickness[] = {
      {0.3, 1, 0.0},   {0.7, 1, 1.2},  {1.3, 1, 0.0},  {0.5, 1, 0.0},   {0.0, 1, 1.2},  {1.0, 1, 1.2},
      {-0.3, 1, 1.2},  {-0.7, 1, 0.0}, {7.7, 1, 1.2},  {0.7, -0.5, -1.2}, {0.7, -0.0, -1.2},
  };
  for (const Case& c : thickness) EXPECT_DOUBLE_EQ(shift(0, c.y, c.w), c.dz) << c.y << " " << c.w;
  // Only when entering the modulator zone from another zone.
  EXPECT_EQ(shift(0, 0.7, 1, kZone, kZone), 0.0);
  EXPECT_EQ(shift(0, 0.7, 1, 2, 1), 0.0);

  // The switch acts at the time of the shift, without reloading the map. The looked-up value is
  // now the shift itself, so the results for 0.3 and 0.7 change places.
  beamopts.BMODTRANS = 1;
  EXPECT_DOUBLE_EQ(shift(0, 0.7), 0.0);
  EXPECT_DOUBLE_EQ(shift(0, 0.3), 1.2);
  EXPECT_DOUBLE_EQ(shift(0, 0.3, -1), -1.2);
}

// The flight's call works on the tracking state: only z changes.
TEST_F(Rifi, TrackingStateOfAParticleEnteringTheZone) {
  ASSERT_EQ(init(kMap1D).status, -1);
  gtrack = GTrack{};
  gtrack.X = 0.2;
  gtrack.Y = 0.7;
  gtrack.Z = 4.0;
  // CZ plays the part of w: being negative, it takes Z down from 4.0 to 2.8.
  gtrack.CZ = -1.0;
  gtrack.nzono = 1;
  gtrack.nzonc = kZone;
  kvtest::capture_stdout([] { rifi(); });
  EXPECT_DOUBLE_EQ(gtrack.Z, 4.0 - 1.2);
  EXPECT_EQ(gtrack.X, 0.2);
  EXPECT_EQ(gtrack.Y, 0.7);
  EXPECT_EQ(gtrack.CZ, -1.0);
  gtrack.nzono = kZone;  // a crossing from the zone into itself
  // No capture is needed here, since this call makes no shift and so prints nothing.
  rifi();
  EXPECT_DOUBLE_EQ(gtrack.Z, 4.0 - 1.2);
}

TEST_F(Rifi, FoldingStartsAtTheOrigin) {
  // The map covers 10 to 11, so y is folded into that interval and not into 0 to 1: 0.7, -0.3 and
  // 21.7 all land on 10.7, whose next grid point 11 has thickness 0.
  ASSERT_EQ(init("10\n10 0.0\n10.5 1.2\n11 0.0\n").status, -1);
  for (double y : {10.7, 0.7, -0.3, 21.7}) EXPECT_DOUBLE_EQ(shift(0, y), 1.2) << y;
  for (double y : {10.3, 0.3, -0.7}) EXPECT_DOUBLE_EQ(shift(0, y), 0.0) << y;
}

TEST_F(Rifi, TwoDimensionalMap) {
  ASSERT_EQ(init(kMap2D).status, -1);
  EXPECT_EQ(rificom.nx, 3);
  EXPECT_EQ(rificom.ny, 3);
  EXPECT_EQ(rificom.xperiod, 2.0);
  EXPECT_EQ(rificom.dmax, 33.0);
  EXPECT_EQ(rificom.dmin, 11.0);
  struct Case {
    double x, y, value;
  };
  // Both axes fold and round up to a grid point independently. For (3.5, 1.7), x folds by 2 to 1.5
  // and takes 2, y folds by 1 to 0.7 and takes 1, which gives 33 and a shift of 0.
  const Case cases[] = {{0, 0, 11}, {0.5, 0.3, 22}, {1.5, 0.3, 32}, {1.5, 0.7, 33}, {3.5, 1.7, 33}, {-0.5, 0.2, 32}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(shift(c.x, c.y), 33.0 - c.value) << c.x << " " << c.y;
}

// Monte Carlo mode draws the position: one number for y, then one for x.
TEST_F(Rifi, MonteCarloModeDrawsThePosition) {
  beamopts.BMODMC = 1;
  for (const char* map : {kMap1D, kMap2D}) {
    SCOPED_TRACE(map == kMap1D ? "1-D" : "2-D");
    rifi_reset();
    ASSERT_EQ(init(map).status, -1);
    const RifiCom& r = rificom;
    init_ran(4711);
    RanSave s;
    ranout(s);
    // Separate declarators are evaluated from left to right, so the names match the order of the
    // draws. Restoring the saved state afterwards lets the shift draw these same numbers.
    const float ry = grn(ixseed), rx = grn(ixseed), next2d = grn(ixseed);
    ranin(s);
    const double d = shift(123.0, -45.0);  // the position is not used
    // Repeats the lookup independently: the 1-based index of the first grid value not below t,
    // held at n if t lies beyond the last.
    auto index = [](double t, const auto& grid, int n) {
      int j = 1;
      while (j < n && t > grid(j)) ++j;
      return j;
    };
    const int j = index(ry * r.yperiod + r.y0, r.yb, r.ny);
    const int k = r.twod ? index(rx * r.xperiod + r.x0, r.xb, r.nx) : 1;
    // The table is stored with y running fastest, so each x position owns a block of ny values.
    EXPECT_DOUBLE_EQ(d, r.dmax - r.dzz((k - 1) * r.ny + j));
    // The next number shows how many the shift consumed: one for a 1-D map, two for a 2-D map. An
    // extra draw would alter the random sequence of everything after it.
    EXPECT_EQ(grn(ixseed), r.twod ? next2d : rx);
  }
}

// Information lines carry the two-blank prefix; an A30 field right-justifies
// its text (and keeps the first 30 characters of a longer one); free-format
// numbers follow one blank, whole numbers in 11 columns, doubles in 24.
TEST_F(Rifi, SetUpBlockAndFirstShift) {
  auto c = init(kMap1D);
  // Ten blanks pad a one-digit number to 11 columns; the blank before the digit in the strings
  // below makes up for the separator. Likewise 0.5 follows 22 blanks, one separator and 21 of
  // padding.
  const std::string b(10, ' ');
  EXPECT_EQ(kvtest::lines(c.out), (std::vector<std::string>{
                                 "    Found a 1-D beam modulator data set.",
                                 "     Size of periodic structure:    1.0000 cm",
                                 "  " + std::string(24, ' ') + "   in     3 steps.",
                                 "  " + std::string(8, ' ') + "   Maximum thickness:     1.2000 cm",
                                 "  " + std::string(8, ' ') + "   Minimum thickness:     0.0000 cm",
                                 "    Beam modulator is in NORMAL mode.",
                                 "     Beam modulator is attached to zone number:" + b + " 3",
                                 "    You should also check if beam modulator is applied at the correct z-position "
                                 "when struck by the first particle.",
                                 "  ",
                                 "  results 1D, all in cm:",
                                 "   " + b + " 1" + std::string(24, ' ') + "0" + std::string(24, ' ') + "0",
                                 "   " + b + " 2" + std::string(22, ' ') + "0.5" + std::string(22, ' ') + "1.2",
                                 "   " + b + " 3" + std::string(24, ' ') + "1" + std::string(24, ' ') + "0",
                                 "  ",
                             }));

  double z = 2.5;
  auto first = kvtest::capture_stdout([&] { rifi_move(kZone, 1, 0.0, 0.7, 1.0, z); });
  // The message reports z before the shift, 2.5 and not 3.7, and the second call below prints
  // nothing.
  EXPECT_EQ(first.out, "     Beam modulator was applied at z =" + std::string(22, ' ') + "2.5 cm\n");
  EXPECT_EQ(z, 3.7);
  EXPECT_EQ(kvtest::capture_stdout([&] { rifi_move(kZone, 1, 0.0, 0.7, 1.0, z); }).out, "");

  beamopts.BMODMC = 1;
  beamopts.BMODTRANS = 1;
  rifi_reset();
  c = init(kMap2D);
  const auto l = kvtest::lines(c.out);
  // Stops here if the block is too short, because l[10] and the first six lines are read without
  // further checks.
  ASSERT_GE(l.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 6),
            (std::vector<std::string>{
                "    Found a 2-D beam modulator data set.",
                "     Size of periodic structure:    2.0000 x     1.0000 cm^2",
                "  " + std::string(15, ' ') + "   RIFI steps:          3 x          3",
                "  " + std::string(5, ' ') + "   Maximum transmission:    33.0000 cm",
                "  " + std::string(5, ' ') + "   Minimum transmission:    11.0000 cm",
                "    Beam modulator is in MONTE CARLO mode.",
            }));
  EXPECT_EQ(l[10], "   " + b + " 1" + std::string(24, ' ') + "0" + std::string(23, ' ') + "11");
}

// Unreadable or inconsistent data ends with status 65; values that can be read but exceed the
// table or cannot be used end with 78.
TEST_F(Rifi, MalformedMapsStopTheRun) {
  const std::string fn = dir + "map.dat";
  struct Case {
    const char* what;
    std::string text;
    int status;
    std::string message;
  };
  std::string many = "0\n";
  for (int k = 1; k <= 201; ++k) many += std::to_string(k * 0.01) + " 1\n";
  std::string wide = "0 0\n";  // 201 x positions of one y position each
  for (int k = 1; k <= 201; ++k) wide += std::to_string(k * 0.01) + " 0 1\n";
  const std::vector<Case> cases = {
      {"header without a number", "* c\nabc\n0 1\n", 65, " " + fn + "has a bad format."},
      {"blank header", "\n0 1\n", 65, " " + fn + "has a bad format."},
      {"two numbers in 2-D data", "0 0\n0 0 1\n0 0.5\n", 65, " " + fn + "Expected 2D data, but found something else."},
      {"comments only", "* c\n", 65, fn + " holds no beam modulator data."},
      {"header only", "0\n* c\n", 65, fn + " holds no beam modulator data points."},
      {"period 0", "0.5\n0.5 1\n", 65, "periodic structure has size 0 cm along y"},
      {"period 0 in x", "0 0\n0 0 1\n0 1 2\n", 65, "periodic structure has size 0 cm along x"},
      {"incomplete grid", "0 0\n0 0 1\n0 1 2\n1 0 3\n", 65, "the 3 points of the 2-D data do not form a grid of 2 x 1 positions"},
      // Input the tables cannot hold or the shift cannot use: the file and
      // the line are named.
      {"201 y positions", many, 78, "map.dat, line 202: more than 200 grid positions along y, the table's limit"},
      {"201 x positions", wide, 78, "map.dat, line 202: more than 200 grid positions along x"},
      {"negative thickness", "0\n0 1\n0.5 -0.2\n", 78, "map.dat, line 3: negative thickness (0.5 -0.2)"},
      {"nan", "0\n0 1\nnan\n0.5 1\n", 78, "map.dat, line 3: bad value: 'nan'"},
      {"infinite", "0\n0 1\n0.5 1e999\n", 78, "map.dat, line 3: number out of range: '1e999'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rifi_reset();
    const auto r = init(c.text);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace kv
