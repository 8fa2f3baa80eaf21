// Flights through a CT cube: the local density of the voxels scales the
// range of the tissue medium.
#include <cmath>
#include <cstdint>
#include <string>

#include "control/cmdline.h"
#include "flight_fixture.h"
#include "gemca/gtrack.h"
#include "gemca/gzpoint.h"
#include "main/beamdat.h"
#include "main/cutoff.h"
#include "main/parlev.h"
#include "microdhi/crosec.h"
#include "microdhi/matdat.h"
#include "microdhi/medcom.h"
#include "microdhi/stptab.h"
#include "random/ranshi.h"
#include "support/kvtest.h"
#include "transport/direction.h"
#include "transport/partree.h"
#include "transport/range.h"
#include "voxel/ct.h"
#include "voxel/ct_files.h"

namespace {

using namespace kv;

// A cube of 8 x 8 x 20 cm with the Hounsfield value hu everywhere, its near
// face on z = 0; voxel planes every 2 mm along z.
void load_cube(std::int16_t hu) {
  const std::string dir = kvtest::temp_dir("flightct");
  ctfiles::Cube c;
  c.nx = c.ny = 4;
  c.nz = 100;
  c.px = 20;
  c.sl = 2;
  c.hu.assign(static_cast<std::size_t>(c.nx * c.ny * c.nz), hu);
  ctfiles::write(dir, "ct", c);
  runopts.legacydet = 1;  // voxel planes from the geometry's own traversal
  const auto g = geocards::load_in(dir, ctfiles::geometry("ct", 4, 4, 0));
  ASSERT_EQ(g.status, -1) << g.out;
}

TEST(FlightCt, VoxelDensityScalesTheRange) {
  beamopts = BeamOpts{};
  beamopts.STRAGG = 0;
  beamopts.MSCAT = 0;
  beamopts.NUCRE = 0;
  init_ran(88824798);
  flighttest::load_media("MEDIUM 1\nICRU 276\nEND\nMEDIUM 2\nVOXMED\nEND\n", false);
  kvtest::capture_stdout([] { cutoff(); });
  for (std::int16_t hu : {std::int16_t{0}, std::int16_t{60}, std::int16_t{400}}) {
    load_cube(hu);
    const int med = gzmedxyz(0, 0, 1, 1);
    const double d = hu2rho(hu) / static_cast<double>(medcom.rhomed(med));
    ASSERT_NE(d, 1.0);
    const double want = fquint(150.0, stptab.tr.data(), &stptab.ranmac(1, 1, med), kNTr) / d;
    const flighttest::End e = flighttest::fly(2, 150, 1);
    EXPECT_EQ(e.kstate, 4);
    EXPECT_GT(e.istep, 50);  // a step per voxel plane
    EXPECT_NEAR(e.z, want, 1e-4 * want) << hu;
  }
  runopts.legacydet = 0;
}

}  // namespace
