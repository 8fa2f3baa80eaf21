// Flights of 150 MeV protons in water with the default cards: Vavilov and
// Landau straggling (STRAGG 2) and Moliere scattering (MSCAT 2).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gemca/geo_cards.h"
#include "main/beamdat.h"
#include "main/cutoff.h"
#include "random/ranshi.h"
#include "scoring/score_recorder.h"
#include "transport/direction.h"
#include "transport/flight_fixture.h"

namespace {

using namespace kv;

// A water slab 0 < z < 30 cm inside a world box of medium 0.
void load_water_slab() {
  using namespace geocards;
  std::string t = title() + body("RPP", {-50, 50, -50, 50, 0, 30}) +
                  body("RPP", {-200, 200, -200, 200, -200, 200}) + end_bodies();
  t += zone("SLB", {{"  ", 1}});
  t += zone("WLD", {{"  ", 2}, {"  ", -1}}) + end_zones();
  t += media({1, 0});
  load_ok(t);
}

// The stopping depths spread by about 1.1 % of the range; the lateral spread
// at the end of range (per plane) is reported and lies near 2.2 % of the
// range. Flights that end at a nuclear collision point are not counted.
TEST(DefaultCards, ProtonsStopInWaterWithStragglingAndLateralSpread) {
  APROJ = 1;
  ZPROJ = 1;
  flighttest::load_media("MEDIUM 1\nSTATE 2\nRHO 1.0\nNUCLID 1 2\nNUCLID 8 1\nEND\n", false);
  load_water_slab();
  beamopts = BeamOpts{};
  ASSERT_EQ(beamopts.STRAGG, 2);
  ASSERT_EQ(beamopts.MSCAT, 2);
  kvtest::capture_stdout([] { cutoff(); });
  init_ran(88824798);
  const double r0 = fquint(150.0, stptab.tr.data(), &stptab.ranmac(1, 1, 1), kNTr) -
                    fquint(0.025, stptab.tr.data(), &stptab.ranmac(1, 1, 1), kNTr);
  int n = 0;
  double z1 = 0, z2 = 0, x2 = 0;
  for (int k = 0; k < 1000; ++k) {
    score_recorder_reset(false);
    const flighttest::End e = flighttest::fly(2, 150, 1, 0.0);
    if (e.kstate != 4) continue;
    ASSERT_NEAR(score_recorder.edep, 150.0, 1e-6);  // energy balance of a stopped proton
    ++n;
    z1 += e.z;
    z2 += e.z * e.z;
    x2 += e.x * e.x + e.y * e.y;
  }
  score_recorder_stop();
  const double mean = z1 / n, sd = std::sqrt(z2 / n - mean * mean), lat = std::sqrt(x2 / (2 * n));
  std::printf("default cards: %d of 1000 stopped, depth %.4f cm (range %.4f), straggling %.3f %%, "
              "lateral spread %.4f cm per plane\n",
              n, mean, r0, 100 * sd / r0, lat);
  RecordProperty("range_straggling_percent", std::to_string(100 * sd / r0));
  RecordProperty("lateral_spread_cm", std::to_string(lat));
  EXPECT_GT(n, 550);  // most protons reach the end of their range (elastic and nuclear collision points end the others)
  EXPECT_NEAR(sd / r0, 0.011, 0.002);
  EXPECT_NEAR(mean / r0, 1.0, 0.003);
  EXPECT_NEAR(lat / r0, 0.022, 0.003);
}

}  // namespace
