#include "gemca/gtrack.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gemca/geo_cards.h"
#include "gemca/gzpoint.h"
#include "microdhi/medcom.h"
#include "support/kvtest.h"

using namespace kv;
using namespace geocards;

namespace {

// A world box holding a sphere that holds a box, and two overlapping slabs
// joined by OR.
std::string nested() {
  return title() + body("RPP", {-50, 50, -50, 50, -50, 50}) + body("SPH", {0, 0, 0, 10}) +
         body("RPP", {-5, 5, -5, 5, -5, 5}) + body("RPP", {20, 30, -5, 5, -5, 5}) +
         body("RPP", {25, 35, -5, 5, -5, 5}) + end_bodies() + zone("IN ", {{"  ", 3}}) +
         zone("SHL", {{"  ", 2}, {"  ", -3}}) + zone("SLB", {{"OR", 4}, {"OR", 5}}) +
         zone("WLD", {{"  ", 1}, {"  ", -2}, {"  ", -4}, {"  ", -5}}) + end_zones() + media({3, 2, 4, 1});
}

// Moves the particle by dist along its direction.
void move(double dist) {
  gtrack.X += dist * gtrack.CX;
  gtrack.Y += dist * gtrack.CY;
  gtrack.Z += dist * gtrack.CZ;
}

double distance(int zone) {
  double d = -1;
  gcurzl(zone, d);
  return d;
}

}  // namespace

TEST(Tracking, RayThroughNestedAndOrZones) {
  load_ok(nested());
  int nz = start(-40, 0, 0, 1, 0, 0);
  struct Step {
    int zone, medium, group;
    double dist;
  };
  const Step want[] = {{4, 1, 1, 30}, {2, 2, 1, 5}, {1, 3, 1, 10}, {2, 2, 1, 5},
                       {4, 1, 1, 10}, {3, 4, 2, 10}, {3, 4, 3, 5}, {4, 1, 1, 15}};
  for (const Step& s : want) {
    SCOPED_TRACE(gtrack.X);
    ASSERT_EQ(nz, s.zone);
    EXPECT_EQ(gtrack.nzonc, s.zone);
    EXPECT_EQ(gtrack.ngrpc, s.group);
    const double d = distance(nz);
    EXPECT_EQ(gtrack.nmedc, s.medium);
    EXPECT_NEAR(d, s.dist, 1e-9);
    move(d);
    const int before = gtrack.nzonc, med = gtrack.nmedc;
    gnextz(nz);
    EXPECT_EQ(gtrack.nzono, before);
    EXPECT_EQ(gtrack.nmedo, med);
  }
  // Through the world's face: out of the geometry.
  EXPECT_EQ(nz, 0);
  EXPECT_EQ(gtrack.nzonc, 0);
  EXPECT_EQ(gtrack.nmedc, 0);
  EXPECT_EQ(gtrack.nzono, 4);
  EXPECT_EQ(gtrack.nmedo, 1);
}

TEST(Tracking, DistanceFloorAndUnboundedZone) {
  load_ok(title() + body("SPH", {0, 0, 0, 10}) + end_bodies() + zone("IN ", {{"  ", 1}}) +
          zone("OUT", {{"  ", -1}}) + end_zones() + media({1, 1}));
  ASSERT_EQ(start(9.99999, 0, 0, 1, 0, 0), 1);
  EXPECT_EQ(distance(1), gdmin);
  // Outside the sphere flying away: nothing bounds the flight.
  ASSERT_EQ(start(20, 0, 0, 1, 0, 0), 2);
  EXPECT_EQ(distance(2), 0);
  // Flying past it, the sphere is missed as well; flying at it, it bounds.
  ASSERT_EQ(start(20, 20, 0, -1, 0, 0), 2);
  EXPECT_EQ(distance(2), 0);
  ASSERT_EQ(start(20, 0, 0, -1, 0, 0), 2);
  EXPECT_NEAR(distance(2), 10, 1e-9);

  // Of two zones holding a point the lower is the answer.
  load_ok(title() + body("SPH", {0, 0, 0, 10}) + end_bodies() + zone("IN ", {{"  ", 1}}) +
          zone("IN2", {{"  ", 1}}) + zone("OUT", {{"  ", -1}}) + end_zones() + media({1, 1, 1}));
  EXPECT_EQ(start(0, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(start(50, 0, 0, 0, 0, 1), 3);
}

// A particle on the boundary of its zone (or just past it) that turns out
// of it: the boundary is right here, not out of reach. Moving along the
// face, the far faces still bound it.
TEST(Tracking, TurningOutOfTheZoneOnItsBoundary) {
  load_ok(title() + body("RPP", {-10, 10, -10, 10, 0, 30}) + body("SPH", {0, 0, 100, 5}) +
          body("RPP", {-20, 20, -20, 20, -10, 200}) + end_bodies() + zone("PH ", {{"  ", 1}}) +
          zone("BAL", {{"  ", 2}}) + zone("AIR", {{"  ", 3}, {"  ", -1}, {"  ", -2}}) + end_zones() +
          media({1, 1, 2}));
  const double s = std::sqrt(0.5);
  struct Case {
    const char* what;
    double x, y, z, cx, cy, cz;  // where the zone is found
    int zone;
    double dz, ux, uy, uz;  // then moved along z and turned
    double dist;
  } cases[] = {
      {"on the entry face, turned back", 0, 0, 0, 0, 0, 1, 1, 0, 0, s, -s, gdmin},
      {"past the entry face", 0, 0, 0, 0, 0, 1, 1, -1e-3, 0, 0, 1, gdmin},
      {"on the far face", 0, 0, 30, 0, 0, -1, 1, 0, 0, 0.6, 0.8, gdmin},
      {"on the sphere, turned out", 0, 0, 95, 0, 0, 1, 2, 0, 0, 0, -1, gdmin},
      {"along the entry face", 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 10},
      {"on the entry face, turned in", 0, 0, 0, 0, 0, 1, 1, 0, 0.6, 0, 0.8, 50.0 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(start(c.x, c.y, c.z, c.cx, c.cy, c.cz), c.zone);
    gtrack.Z += c.dz;
    gtrack.CX = c.ux;
    gtrack.CY = c.uy;
    gtrack.CZ = c.uz;
    EXPECT_NEAR(distance(c.zone), c.dist, 1e-9);
  }
}

// A body that bounds the current OR group and also appears in another group
// still limits the step: the particle cannot leave its zone unnoticed.
TEST(Tracking, BodyInTwoOrGroupsStillBoundsTheCurrentGroup) {
  load_ok(title() + body("RPP", {0, 10, -50, 50, -50, 50}) + body("SPH", {0, 0, 0, 100}) +
          body("SPH", {500, 0, 0, 1}) + body("RPP", {-900, 900, -900, 900, -900, 900}) + end_bodies() +
          zone("TWO", {{"OR", 1}, {"  ", 2}, {"OR", 1}, {"  ", 3}}) + zone("OUT", {{"  ", 4}, {"  ", -1}}) +
          end_zones() + media({1, 2}));
  ASSERT_EQ(start(5, 0, 0, 1, 0, 0), 1);
  EXPECT_EQ(gtrack.ngrpc, 2);
  const double d = distance(1);
  EXPECT_NEAR(d, 5, 1e-9);
  EXPECT_EQ(gtrack.nbpc, 1);
  move(d);
  int nz;
  gnextz(nz);
  EXPECT_EQ(nz, 2);
}

TEST(Tracking, GroupsWrittenWithoutOrHoldNothing) {
  // Entries ahead of the first OR form no group.
  load_ok(title() + body("SPH", {0, 0, 0, 1}) + body("SPH", {5, 0, 0, 1}) + end_bodies() +
          zone("Z1", {{"  ", 1}, {"OR", 2}}) + end_zones() + media({1}));
  EXPECT_EQ(start(0, 0, 0, 0, 0, 1), 0);
  EXPECT_EQ(start(5, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(gtrack.ngrpc, 2);
}

TEST(Tracking, PointsOnSurfacesAndTies) {
  load_ok(title() + body("RPP", {0, 1, 0, 1, 0, 1}) + body("RPP", {1, 2, 0, 1, 0, 1}) +
          body("RCC", {0.5, 0.5, -5, 0, 0, 10}) + cont({0.25}) + end_bodies() + zone("A", {{"  ", 1}, {"  ", -3}}) +
          zone("B", {{"  ", 2}}) + zone("C", {{"  ", 3}}) + end_zones() + media({1, 2, 3}));
  // On the common face x = 1: the side the particle moves to decides.
  EXPECT_EQ(start(1, 0.1, 0.5, 1, 0, 0), 2);
  EXPECT_EQ(start(1, 0.1, 0.5, -1, 0, 0), 1);
  // Moving along the face: the first body in body order claims the point.
  EXPECT_EQ(start(1, 0.1, 0.5, 0, 1, 0), 1);
  // On a plane of its own body moving inwards: that plane gives no limit,
  // the far face does.
  EXPECT_EQ(start(0, 0.1, 0.5, 1, 0, 0), 1);
  EXPECT_NEAR(distance(1), 1, 1e-9);
  // Its exit is the far x face, surface 2 of body 1.
  EXPECT_EQ(gtrack.nbpc, 1);
  EXPECT_EQ(gtrack.nsco, -2);
  // Along the cylinder's axis the cylinder does not limit: the end caps do.
  EXPECT_EQ(start(0.5, 0.5, 0.5, 0, 0, 1), 3);
  EXPECT_NEAR(distance(3), 4.5, 1e-9);
  EXPECT_EQ(gtrack.nsco, -2);
  // On the cylinder moving inwards: the chord to the far side.
  EXPECT_EQ(start(0.25, 0.5, 0.5, 1, 0, 0), 3);
  EXPECT_NEAR(distance(3), 0.5, 1e-9);
  EXPECT_EQ(gtrack.nsco, -3);
}

TEST(Tracking, TiesKeepTheEarlierEntryAndTheLowerSurface) {
  // Two bodies of the zone end at x = 2: the earlier entry limits the step.
  load_ok(title() + body("RPP", {0, 2, 0, 2, 0, 2}) + body("RPP", {0, 2, 0, 3, 0, 3}) + end_bodies() +
          zone("Z1", {{"  ", 2}, {"  ", 1}}) + end_zones() + media({1}));
  ASSERT_EQ(start(0.5, 0.5, 0.5, 1, 0, 0), 1);
  EXPECT_NEAR(distance(1), 1.5, 1e-12);
  EXPECT_EQ(gtrack.nbpc, 2);
  // Towards an edge: the x face (surface 2) and the y face (4) at once.
  const double c = 1 / std::sqrt(2.0);
  ASSERT_EQ(start(1, 1, 0.5, c, c, 0), 1);
  EXPECT_NEAR(distance(1), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(gtrack.nsco, -2);
}

TEST(Tracking, GzoneLeavesTheFlightAlone) {
  load_ok(nested());
  ASSERT_EQ(start(0, 0, 0, 1, 0, 0), 1);
  int nz = -1;
  gzone(0, 0, 8, 0, 0, 1, nz);
  EXPECT_EQ(nz, 2);
  gzone(0, 0, 80, 0, 0, 1, nz);
  EXPECT_EQ(nz, 0);
  EXPECT_EQ(gtrack.nzonc, 1);
  EXPECT_EQ(gtrack.nmedc, 3);
  EXPECT_EQ(gtrack.Z, 80);  // the point is copied in
}

TEST(Tracking, MediumAndDensityOfOrdinaryZones) {
  load_ok(nested());
  medcom.rhomed.fill(0);
  medcom.rhomed(1) = 0.0012f;
  medcom.rhomed(2) = 1.0f;
  medcom.rhomed(3) = 2.5f;
  EXPECT_EQ(gzmed(1), 3);
  EXPECT_EQ(gzmedxyz(0, 0, 0, 2), 2);
  EXPECT_EQ(gzrhoxyz(0, 0, 0, 1), 2.5f);
  EXPECT_EQ(indvoxinzone(4), -1);
  ASSERT_EQ(start(-40, 0, 0, 1, 0, 0), 4);
  EXPECT_EQ(gzrhocurpos(), 0.0012f);
  int i = 9, j = 9, k = 9;
  gvoxindex(0, 0, 0, i, j, k);
  EXPECT_EQ(i + j + k, 0);
  // Zones of medium 1000 or 0 have no density.
  load_ok(title() + body("SPH", {0, 0, 0, 1}) + end_bodies() + zone("A", {{"  ", 1}}) + zone("B", {{"  ", -1}}) +
          end_zones() + media({1000, 0}));
  EXPECT_EQ(gzrhoxyz(0, 0, 0, 1), 0.0f);
  EXPECT_EQ(gzrhoxyz(5, 0, 0, 2), 0.0f);
  EXPECT_EQ(gzmed(1), 1000);
}
