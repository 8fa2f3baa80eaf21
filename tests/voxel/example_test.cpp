// The CT example's inputs fit together: its geometry places the generated
// cube as described, its media give every voxel a medium, and the layers
// carry the densities of water, bone and air.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/fio.h"
#include "gemca/geo_cards.h"
#include "gemca/gtrack.h"
#include "gemca/gzpoint.h"
#include "microdhi/matdat.h"
#include "microdhi/medcom.h"
#include "support/kvtest.h"
#include "voxel/ct.h"
#include "voxel/ct_setup.h"

using namespace kv;

TEST(CtExample, LayersOfWaterBoneAndAir) {
  namespace fs = std::filesystem;
  const std::string dir = kvtest::temp_dir("example");
  fs::copy(std::string(KV_EXAMPLES) + "/ct-water-bone", dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const kvtest::Captured g = geocards::load_in(dir, kvtest::read_file(dir + "geo.dat"));
  ASSERT_EQ(g.status, -1) << g.out;
  EXPECT_EQ(cthdr.ctdimx, 20);
  EXPECT_EQ(cthdr.ctdimz, 100);
  EXPECT_DOUBLE_EQ(voxcard.ctlenz, 20);
  TextFile mat;
  ASSERT_TRUE(mat.open(dir + "mat.dat", TextFile::Mode::read));
  const kvtest::Captured m = kvtest::capture_stdout([&] { inmacr2(mat); });
  ASSERT_EQ(m.status, -1) << m.out;
  EXPECT_EQ(kvtest::capture_stdout([] { ct_check_media(); }).status, -1);

  // Along the beam axis: vacuum, water to 5 cm, bone to 6, air to 7, water to 20.
  struct Point {
    double z;
    int zone, medium;
    float rho;
  };
  const int off = medcom.nvoxoff;
  const Point points[] = {{-0.5, 2, 1000, 0.f},
                          {2.5, 1, off + hu2idx(0), hu2rho(0)},
                          {5.5, 1, off + hu2idx(1000), hu2rho(1000)},
                          {6.5, 1, off + hu2idx(-1000), hu2rho(-1000)},
                          {19.9, 1, off + hu2idx(0), hu2rho(0)},
                          {20.5, 2, 1000, 0.f}};
  for (const Point& p : points) {
    int nz;
    gzone(0.1, 0.1, p.z, 0, 0, 1, nz);
    EXPECT_EQ(nz, p.zone) << p.z;
    EXPECT_EQ(gzmedxyz(0.1, 0.1, p.z, nz), p.medium) << p.z;
    EXPECT_EQ(gzrhoxyz(0.1, 0.1, p.z, nz), p.rho) << p.z;
  }
  EXPECT_EQ(hu2rho(1000), 0.000592f * 1000 + 1.017f);
  EXPECT_NEAR(hu2rho(-1000), 0.00121f, 1e-7f);
  // The tissue media are those of the table rows.
  EXPECT_EQ(medcom.rhomed(off + hu2idx(1000)), 1.5794f);
}
