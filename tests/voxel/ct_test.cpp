/*
 * Writes small CT headers and cubes to disk, has them read by ctread or through a geometry with a
 * VOX card, and compares the outcome with values worked out by hand. Results arrive in shared
 * globals (cthdr, cthu, ctidx, voxcard, medcom, gtrack, bodydb), so a lookup such as gvoxindex or
 * gzmedxyz answers for the cube loaded last and needs that load before it. Calls that may end the
 * program run inside a capture: status -1 means that the call returned, another value is the exit
 * status. Settings such as medcom.nvoxoff are made by hand after the load.
 */
#include "voxel/ct.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gemca/gtrack.h"
#include "gemca/gzpoint.h"
#include "main/beamdat.h"
#include "microdhi/medcom.h"
#include "scoring/score_geo.h"
#include "scoring/score_transform.h"
#include "scoring/score_voxel.h"
#include "support/kvtest.h"
#include "voxel/ct_files.h"
#include "voxel/ct_setup.h"

using namespace kv;
using CtCube = ctfiles::Cube;

namespace {

kvtest::Captured read_ct(const std::string& hed, const std::string& ctx, const std::string& base = "c") {
  const std::string dir = kvtest::temp_dir("ct");
  kvtest::write_file(dir + base + ".hed", hed);
  // An empty ctx leaves the cube file unwritten; the missing-cube check below relies on this.
  if (!ctx.empty()) kvtest::write_file(dir + base + ".ctx", ctx);
  // The reset precedes the read so that the outcome does not depend on a cube read earlier.
  ct_reset();
  return kvtest::capture_stdout([&] { ctread(dir + base); });
}

}  // namespace

TEST(Ct, HeaderKeysAndInformationLines) {
  CtCube c;
  // These lines follow a complete header, so they show what repeated, unknown, blank and
  // differently capitalised lines do to values already read.
  const std::string extra =
      "created_by someone\nversion 2\nDimx 99\nfoo 1\n\nz_table no\npatient_name \"two words\"\ndimz 4\n";
  const kvtest::Captured r = read_ct(ctfiles::header(c) + extra, ctfiles::bytes(c));
  ASSERT_EQ(r.status, -1) << r.out;
  EXPECT_EQ(cthdr.ctprimview, "transversal");
  EXPECT_EQ(cthdr.ctdttype, "integer");
  EXPECT_EQ(cthdr.ctbtorder, "little");
  EXPECT_EQ(cthdr.ctbtname, "two words");  // a later line overwrites
  EXPECT_EQ(cthdr.ctpxsize, 10);
  EXPECT_EQ(cthdr.ctsldist, 5);
  EXPECT_EQ(cthdr.ctnbytes, 2);
  EXPECT_EQ(cthdr.ctsldim, 2);
  EXPECT_EQ(cthdr.ctslnr, 4);
  EXPECT_EQ(cthdr.ctdimx, 2);  // "Dimx" is another key
  EXPECT_EQ(cthdr.ctdimy, 3);
  EXPECT_EQ(cthdr.ctdimz, 4);
  EXPECT_EQ(cthdr.ctloaded, 1);
  // 2 * 3 * 4 voxels, one value for each.
  EXPECT_EQ(cthu.size(), 24);
  // The directory differs between runs, so the output is matched in two pieces around the path.
  EXPECT_NE(r.out.find("  Loading CT cube requested by VOX card...\n  Parsing "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("c.hed\n  Reading "), std::string::npos);
}

TEST(Ct, ByteOrderAndCubeIndex) {
  CtCube c;
  c.hu.assign(24, 0);
  // The value tells its own file offset: 2300 can come from offset 23 alone.
  for (int i = 0; i < 24; ++i) c.hu[i] = static_cast<std::int16_t>(100 * i);
  ASSERT_EQ(read_ct(ctfiles::header(c), ctfiles::bytes(c)).status, -1);
  // cthu counts from 1, so file offset 23 is element 24.
  EXPECT_EQ(cthu(24), 2300);  // voxel (1, 2, 3): file offset 1 + 2*2 + 6*3 = 23
  EXPECT_EQ(ctidx(24), hu2idx(2300));
  // The bytes 0x00 0x10 are 4096; swapped ("aix") they are 16.
  std::string raw(48, '\0');
  // The second byte of the first voxel: the high byte in little order, the low byte in "aix"
  // order.
  raw[1] = 0x10;
  ASSERT_EQ(read_ct(ctfiles::header(c), raw).status, -1);
  EXPECT_EQ(cthu(1), 4096);
  // This changes the header alone. Building the data with ctfiles::bytes would swap the bytes as
  // well, and the two swaps would cancel out.
  c.order = "aix";
  ASSERT_EQ(read_ct(ctfiles::header(c), raw).status, -1);
  EXPECT_EQ(cthu(1), 16);
  EXPECT_EQ(ctidx(1), 7);
}

TEST(Ct, HounsfieldToTissueRowAndDensity) {
  // A row includes its upper bound: -950 is still row 1 and -949 starts row 2. Values beyond
  // either end keep the first or last row. Above 10000 the number names a medium directly: 10003 -
  // 10000 = 3.
  const std::pair<int, int> rows[] = {{-2000, 1}, {-950, 1}, {-949, 2}, {7, 6},      {8, 7},
                                      {1600, 24}, {3000, 24}, {10003, 3}, {11000, 1000}};
  for (const auto& [hu, row] : rows) EXPECT_EQ(hu2idx(static_cast<std::int16_t>(hu)), row) << hu;
  // The density of an explicit medium comes from this table, so 10003 below must give 2.5.
  medcom.rhomed(3) = 2.5f;
  // Pairs such as -98 and -97 sit on both sides of a change of formula. The expected values are
  // computed in float, like the results, because the comparison is exact.
  const std::pair<int, float> rho[] = {{-2000, 0.0012099743f}, {-1000, 0.0010297f * -1000 + 1.03091f},
                                       {-98, 0.0010297f * -98 + 1.03091f}, {-97, 0.000893f * -97 + 1.018f},
                                       {0, 1.018f}, {20, 1.03f}, {100, 0.001169f * 100 + 1.003f},
                                       {1600, 1.9642f}, {2000, 1.9642f}, {11000, 0.f}, {10003, 2.5f}};
  for (const auto& [hu, d] : rho) EXPECT_EQ(hu2rho(static_cast<std::int16_t>(hu)), d) << hu;
  // No medium 0 or 101: the index test ends the run.
  EXPECT_EXIT_STATUS(hu2rho(10000), 70);
  EXPECT_EXIT_STATUS(hu2rho(10101), 70);
}

// Status 78 goes with a header value that is refused, 74 with a file that is short, missing or has
// too long a name. The name at the end has 5 + 251 characters, and the suffix of 4 makes 260, one
// more than fits.
TEST(Ct, RefusedHeadersAndCubes) {
  CtCube c;
  const std::string hed = ctfiles::header(c), ctx = ctfiles::bytes(c);
  // A later line overwrites an earlier one, so appending a single line spoils one value of a good
  // header.
  auto with = [&](const std::string& line) { return hed + line + "\n"; };
  struct Case {
    const char* what;
    std::string hed, ctx;
    int status;
    const char* message;
  };
  // The short cube lacks one byte of 24 voxels * 2 bytes = 48. The indented key is refused rather
  // than skipped, although unknown keys are skipped.
  const Case cases[] = {
      {"dimx 0", with("dimx 0"), ctx, 78, "dimx must be at least 1"},
      {"no dimz", "dimx 2\ndimy 3\nnum_bytes 2\npixel_size 1\nslice_distance 1\n", ctx, 78, "dimz must be at least 1"},
      {"one byte", with("num_bytes 1"), ctx, 78, "num_bytes must be 2"},
      {"no pixel size", with("pixel_size 0"), ctx, 78, "pixel_size must be above 0"},
      {"too many planes", with("dimx 20000"), ctx, 78, "voxel planes"},
      {"indented key", with("  dimx 512"), ctx, 78, "the value of dimx cannot be read"},
      {"letters", with("dimy three"), ctx, 78, "the value of dimy cannot be read"},
      {"short cube", hed, ctx.substr(0, 47), 74, "holds 47 bytes; its header promises 48"},
  };
  for (const Case& k : cases) {
    const kvtest::Captured r = read_ct(k.hed, k.ctx);
    EXPECT_EQ(r.status, k.status) << k.what << "\n" << r.out;
    EXPECT_NE(r.out.find(k.message), std::string::npos) << k.what << "\n" << r.out;
    // A refused cube must not be left marked as loaded.
    EXPECT_EQ(cthdr.ctloaded, 0) << k.what;
  }
  // A missing header or cube: "file not found" on the error stream.
  testing::internal::CaptureStderr();
  EXPECT_EQ(read_ct(hed, "").status, 74);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("*** Error: file not found "), std::string::npos);
  EXPECT_EQ(kvtest::exit_status([] { ctread("/nonexistent/dir/ct"); }), 74);
  // A name that does not fit 259 characters with its suffix.
  EXPECT_EQ(kvtest::capture_stdout([] { ctread("/tmp/" + std::string(251, 'x')); }).status, 74);
}

TEST(Ct, VoxCardPlacesTheCube) {
  CtCube c;  // 2 x 3 x 4 voxels of 1 cm x 1 cm x 0.5 cm
  c.hu.assign(24, 0);
  // Offset 23 is the last voxel, (1, 2, 3) from 0; offset 0 is the first, and its 10002 names
  // medium 2.
  c.hu[23] = 1000;
  c.hu[0] = 10002;
  const kvtest::Captured r = ctfiles::load(c, 1, 1.5, 1);
  ASSERT_EQ(r.status, -1) << r.out;
  // The header gives mm and the card works in cm: 2 voxels of 10 mm are 2 cm, and 4 slices of 5 mm
  // are also 2 cm.
  EXPECT_DOUBLE_EQ(voxcard.ctlenx, 2);
  EXPECT_DOUBLE_EQ(voxcard.ctleny, 3);
  EXPECT_DOUBLE_EQ(voxcard.ctlenz, 2);
  EXPECT_EQ(voxcard.nzvox, 1);
  // The sixth number on the VOX card, which ctfiles::geometry sets to 2.
  EXPECT_EQ(beamopts.targetdose, 2.f);
  EXPECT_NE(r.out.find("  Isocenter                 :"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("   CT dimensions             :           2           3           4 voxels"), std::string::npos)
      << r.out;
  // The global origin is the isocentre in the cube: voxel (1, 1, 2) counted from 0.
  int i, j, k;
  gvoxindex(0, 0, 0, i, j, k);
  // gvoxindex counts from 1. The three indices are packed as decimal digits, which works while
  // each is below 10.
  EXPECT_EQ(i * 100 + j * 10 + k, 223);
  // The near faces belong to the cube, the far faces and points just below 0 do not.
  gvoxindex(-1, -1.5, -1, i, j, k);
  EXPECT_EQ(i * 100 + j * 10 + k, 111);
  gvoxindex(1, 0, 0, i, j, k);
  // Outside the cube all three indices are 0.
  EXPECT_EQ(i + j + k, 0);
  gvoxindex(-1.0000001, 0, 0, i, j, k);
  EXPECT_EQ(i + j + k, 0);
  // Media and densities voxel by voxel; the last voxel is bone, the first an
  // explicit medium.
  medcom.nvoxoff = 10;
  // Medium 1 belongs to the zone and medium 2 to the first voxel; different densities show which
  // of them a lookup used.
  medcom.rhomed(1) = 1.f;
  medcom.rhomed(2) = 7.f;
  // Adding the isocentre gives (1.5, 2.9, 1.9) in the cube, the last voxel. Its tissue row is
  // shifted by nvoxoff.
  EXPECT_EQ(gzmedxyz(0.5, 1.4, 0.9, 1), hu2idx(1000) + 10);
  EXPECT_EQ(gzrhoxyz(0.5, 1.4, 0.9, 1), hu2rho(1000));
  // An explicit medium is not shifted: 10002 gives 2, not 12.
  EXPECT_EQ(gzmedxyz(-0.9, -1.4, -0.9, 1), 2);
  EXPECT_EQ(gzrhoxyz(-0.9, -1.4, -0.9, 1), 7.f);
  EXPECT_EQ(gzmedxyz(0, 0, 0, 1), hu2idx(0) + 10);
  EXPECT_EQ(gzmedxyz(5, 0, 0, 1), 1);  // outside the cube: the zone's medium
  EXPECT_EQ(gzrhoxyz(5, 0, 0, 1), 1.f);
  // Zone 1 is the inside of the VOX body and zone 2 the world without it; the sign tells them
  // apart.
  EXPECT_EQ(indvoxinzone(1), 1);
  EXPECT_EQ(indvoxinzone(2), -1);
  // Entering the VOX zone takes the voxel medium at once.
  gtrack.X = -0.9;
  gtrack.Y = -1.4;
  gtrack.Z = -0.9;
  gtrack.CZ = 1;
  int nz;
  gnextz(nz);
  EXPECT_EQ(nz, 1);
  // The first voxel's explicit medium, not the zone's medium 1.
  EXPECT_EQ(gtrack.nmedc, 2);
}

TEST(Ct, CouchAndGantryTurnTheCube) {
  CtCube c;
  ASSERT_EQ(ctfiles::load(c, 0, 0, 0, 90, 0).status, -1);
  // Couch 90 degrees: the body's x axis is the global z axis.
  const int p = bodyda(2);
  // p + 1 to p + 4 hold the first row of the body's 3 x 4 matrix. The tolerance is needed because
  // the cosine of 90 degrees is not exactly 0 in floating point.
  EXPECT_NEAR(bodydb(p + 1), 0, 1e-15);
  EXPECT_NEAR(bodydb(p + 3), 1, 1e-15);
  int i, j, k;
  gvoxindex(0, 0.5, 1.5, i, j, k);
  // Local x is global z, 1.5, hence index 2; local y stays 0.5, index 1; local z is 0, index 1.
  EXPECT_EQ(i * 100 + j * 10 + k, 211);
  ASSERT_EQ(ctfiles::load(c, 0, 0, 0, 0, 90).status, -1);
  // Gantry 90 degrees: local x = -global y, local y = global x.
  gvoxindex(2.5, -1.5, 0.2, i, j, k);
  // Local (1.5, 2.5, 0.2) in voxels of 1 x 1 x 0.5 cm gives indices 2, 3 and 1.
  EXPECT_EQ(i * 100 + j * 10 + k, 231);
}

TEST(Ct, RefusedVoxGeometries) {
  using namespace geocards;
  CtCube c;
  const std::string dir = kvtest::temp_dir("ct");
  // With a good cube in place, a refusal comes from the geometry text and not from a missing file.
  ctfiles::write(dir, "ct", c);
  const std::string vox = body("VOX", {0, 0, 0, 0, 0, 1}) + "ct\n";
  struct Case {
    const char* what;
    std::string text;
    int status;
    const char* message;
  };
  // A text goes no further than its refusal needs: the first two stop after the bodies, while the
  // zone cases need zones and media too.
  const Case cases[] = {
      {"second VOX", title() + vox + vox + end_bodies(), 78, "only one VOX card is allowed in geo.dat"},
      {"MOV of VOX", title() + vox + body("MOV", {1, 1, 0, 0}) + end_bodies(), 78, "MOV of the VOX body"},
      {"two VOX zones", title() + vox + end_bodies() + zone("A", {{"  ", 1}}) + zone("B", {{"  ", 1}}) + end_zones() +
                            media({1, 1}),
       78, "only one zone may hold it"},
      {"VOX zone without material", title() + vox + end_bodies() + zone("A", {{"  ", 1}}) + end_zones() + media({1000}),
       78, "holds the VOX body and needs a medium"},
      {"long CT name", title() + body("VOX", {0, 0, 0, 0, 0, 1}) + std::string(1025, 'n') + "\n", 74,
       "longer than"},
  };
  for (const Case& k : cases) {
    const kvtest::Captured r = load_in(dir, k.text);
    EXPECT_EQ(r.status, k.status) << k.what << "\n" << r.out;
    EXPECT_NE(r.out.find(k.message), std::string::npos) << k.what << "\n" << r.out;
  }
  // An absolute CT name is used as it stands.
  const std::string other = kvtest::temp_dir("ct_elsewhere");
  // The name "cube" does not occur in dir, so the load succeeds only if the name is not joined to
  // the directory of geo.dat.
  ctfiles::write(other, "cube", c);
  EXPECT_EQ(load_in(dir, ctfiles::geometry(other + "cube", 0, 0, 0)).status, -1);
}

TEST(Ct, MediaOfEveryVoxelAreChecked) {
  CtCube c;
  c.hu.assign(24, 0);
  // Offset 7 = 1 + 0 * 2 + 1 * 6. The value names medium 50 directly.
  c.hu[7] = 10050;  // voxel (1, 0, 1)
  ASSERT_EQ(ctfiles::load(c).status, -1);
  // The other voxels have value 0 and need tissue media, which are absent while this is 0.
  medcom.ivoxmed = 0;
  const kvtest::Captured none = kvtest::capture_stdout([] { ct_check_media(); });
  EXPECT_EQ(none.status, 78);
  EXPECT_NE(none.out.find("give VOXMED in mat.dat"), std::string::npos);
  medcom.ivoxmed = 1;
  medcom.NUMMED = 25;
  // The highest tissue medium is 24 + 1 = 25, which exists, so the explicit medium 50 is what gets
  // refused. The message counts voxels from 1, hence (2, 1, 2).
  medcom.nvoxoff = 1;
  const kvtest::Captured bad = kvtest::capture_stdout([] { ct_check_media(); });
  EXPECT_EQ(bad.status, 78);
  EXPECT_NE(bad.out.find("CT voxel (           2 ,           1 ,           2 ) of value       10050"), std::string::npos)
      << bad.out;
  // Medium 50 is now the last one that exists and is accepted.
  medcom.NUMMED = 50;
  EXPECT_EQ(kvtest::capture_stdout([] { ct_check_media(); }).status, -1);
}

TEST(Ct, VoxelScoringGeometryFromTheCube) {
  CtCube c;
  ASSERT_EQ(ctfiles::load(c, 1, 2, 3, 30, 60).status, -1);
  Geo g;
  // The zone and dimension lines checked below are wanted in the output; the level returns to 0
  // for later tests.
  runopts.verbosity = 1;
  const kvtest::Captured r = kvtest::capture_stdout([&] { EXPECT_EQ(geo_setup_voxel(g), 1); });
  runopts.verbosity = 0;
  EXPECT_NE(r.out.find("Voxel body found in zone number: 1 out of 2 zones"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ctdimx"), std::string::npos);
  EXPECT_EQ(ct_geo, &g);
  EXPECT_EQ(g.nbins[0], 2u);
  EXPECT_EQ(g.nbins[2], 4u);
  EXPECT_DOUBLE_EQ(g.upper[1], 3);
  EXPECT_EQ(g.zmin, 1);
  EXPECT_EQ(g.zmax, 1);
  const int p = bodyda(2);
  // The first three rows of m44 equal the body's matrix exactly, so scoring and transport place
  // the cube alike.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g.m44[i], bodydb(p + 1 + i)) << i;
  EXPECT_EQ(g.m44[3], -1);  // minus the isocentre
  EXPECT_EQ(g.m44[15], 1);
  // m44inv undoes m44.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Element (i, j) of m44inv times m44, both stored row by row; the product must be the unit
      // matrix.
      double s = 0;
      for (int k = 0; k < 4; ++k) s += g.m44inv[i * 4 + k] * g.m44[k * 4 + j];
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-12);
    }
  // g ends with this test, and the global must not keep pointing to it.
  ct_geo = nullptr;
}
