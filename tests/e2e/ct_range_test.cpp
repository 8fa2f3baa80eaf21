// Protons through the CT example (water, a bone slab, an air gap, water):
// they stop at the depth that the tissue media's range tables give at the
// densities of the voxels they cross.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "e2e/estimators.h"
#include "e2e/run.h"
#include "microdhi/medcom.h"
#include "support/bdo.h"
#include "support/kvtest.h"
#include "voxel/ct.h"

namespace {

// The example's working directory with the test's beam.dat and detect.dat.
std::string ct_workdir(const std::string& fixture) {
  const std::string dir = e2e::workdir();
  e2e::copy_into(dir, std::string(KV_EXAMPLES) + "/ct-water-bone");
  e2e::copy_into(dir, std::string(KV_FIXTURES) + "/" + fixture);
  return dir;
}

double header_value(const std::string& hed, const std::string& key) {
  std::istringstream in(hed);
  std::string k;
  double v;
  while (in >> k) {
    if (k == key && in >> v) return v;
    in.ignore(1 << 20, '\n');
  }
  ADD_FAILURE() << key;
  return 0;
}

// Depth (cm from the cube's near face) at which a proton of energy t0 moving
// along the cube's central column comes to its cut-off energy: slice by
// slice, the range of the slice's tissue medium scaled by its voxel density.
double expected_stop(const std::string& dir, double t0) {
  using namespace kv;
  e2e::load_media(dir + "mat.dat");
  const std::string hed = kvtest::read_file(dir + "ct.hed");
  const int nx = static_cast<int>(header_value(hed, "dimx")), ny = static_cast<int>(header_value(hed, "dimy")),
            nz = static_cast<int>(header_value(hed, "dimz"));
  const double dz = header_value(hed, "slice_distance") / 10.0;
  const std::string cube = kvtest::read_file(dir + "ct.ctx");
  EXPECT_EQ(cube.size(), 2u * nx * ny * nz);
  const double tcut = 0.025;
  double t = t0, z = 0;
  for (int k = 0; k < nz; ++k, z += dz) {
    std::int16_t hu;
    std::memcpy(&hu, cube.data() + 2 * (nx / 2 + nx * (ny / 2 + ny * static_cast<std::size_t>(k))), 2);
    const int m = medcom.nvoxoff + hu2idx(hu);
    const double d = hu2rho(hu) / static_cast<double>(medcom.rhomed(m));
    const double left = (e2e::proton_range(t, m) - e2e::proton_range(tcut, m)) / d;
    if (left <= dz) return z + left;
    t = e2e::proton_energy(e2e::proton_range(t, m) - dz * d, m);
  }
  ADD_FAILURE() << "the proton leaves the cube";
  return 0;
}

// Rows (z, energy) of the depth profile the run wrote.
std::vector<std::vector<double>> profile(const std::string& dir) {
  auto rows = e2e::text_rows(kvtest::read_file(dir + "stop.txt"));
  EXPECT_FALSE(rows.empty());
  return rows;
}

// Without straggling every proton ends in the same 0.1 mm slab. The tables
// and the walk interpolate differently, by well under 0.1 %; the tolerance
// is the slab's half width plus 0.1 % (the requirement is 1 %). The steps
// through the cube come from the scorers' voxel stepping here, from the
// geometry's own traversal in the next test.
TEST(CtExample, ProtonsStopWhereTheVoxelDensitiesImply) {
  const std::string dir = ct_workdir("ct-csda");
  const auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const double want = expected_stop(dir, 150.0);
  double last = 0, sum = 0;
  for (const auto& row : profile(dir)) {
    if (row[1] > 0) last = row[0];
    sum += row[1];
  }
  EXPECT_GT(sum, 10.0);  // the stopping end lies in the profile
  EXPECT_NEAR(last, want, 0.005 + 1e-3 * want) << "expected stop " << want;
  // The voxel geometry holds the whole energy of the 3 primaries, on the
  // beam's column (the beam runs along the voxel edges at the cube's
  // centre), the last of it in the slice that holds the stop.
  const auto b = bdotest::parse_bdo(kvtest::read_file(dir + "voxels.bdo"));
  ASSERT_NE(b.find(0xDDBB), nullptr);
  const std::vector<double>& e = b.find(0xDDBB)->f8;
  ASSERT_EQ(e.size(), 20u * 20u * 100u);
  double vsum = 0;
  std::size_t deepest = 0;
  for (std::size_t i = 0; i < e.size(); ++i)
    if (e[i] > 0) {
      vsum += e[i];
      deepest = std::max(deepest, i / 400);
      const std::size_t ix = i % 20, iy = i / 20 % 20;
      EXPECT_TRUE((ix == 9 || ix == 10) && (iy == 9 || iy == 10)) << i;
    }
  EXPECT_NEAR(vsum / 3, 150.0, 1e-3);
  EXPECT_EQ(deepest, static_cast<std::size_t>(want / 0.2));
  // Bone and air move the stop against all-water by several millimetres.
  const int water = kv::medcom.nvoxoff + kv::hu2idx(0);
  const double all_water = e2e::proton_range(150.0, water) * kv::medcom.rhomed(water) / kv::hu2rho(0);
  EXPECT_GT(std::abs(want - all_water), 0.3) << all_water;
}

// With the default straggling and scattering the distal 80 % point of the
// depth profile lies at the mean range, which the densities imply within
// 1 %: 200 protons fix it to about 0.1 mm (1.1 % range straggling / sqrt(200)).
TEST(CtExample, DistalFalloffWithDefaultStragglingAtTheImpliedDepth) {
  const std::string dir = ct_workdir("ct-default");
  const auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const double want = expected_stop(dir, 150.0);
  const auto rows = profile(dir);
  std::size_t peak = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i][1] > rows[peak][1]) peak = i;
  double r80 = 0;
  for (std::size_t i = peak + 1; i < rows.size(); ++i)
    if (rows[i][1] < 0.8 * rows[peak][1]) {
      const double f = (rows[i - 1][1] - 0.8 * rows[peak][1]) / (rows[i - 1][1] - rows[i][1]);
      r80 = rows[i - 1][0] + f * (rows[i][0] - rows[i - 1][0]);
      break;
    }
  EXPECT_NEAR(r80, want, 0.01 * want) << "expected mean range " << want;
}

}  // namespace
