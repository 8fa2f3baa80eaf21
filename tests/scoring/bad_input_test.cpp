// Bad detect.dat input, class by class: each case is a detect.dat, the exit
// status the set-up ends with (-1: accepted) and a text its messages hold.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numeric>

#include "score_fixture.h"
#include "scoring/models/response.h"
#include "scoring/score_bdo.h"
#include "scoring/score_engine.h"
#include "scoring/score_jacobs.h"
#include "scoring/score_save.h"
#include "scoring/score_setup.h"
#include "support/bdo.h"

using namespace kv;

namespace {

struct Case {
  std::string text;
  int status;
  const char* message;
};

struct Outcome {
  int status;
  std::string text;  // standard output and the error stream
};

// Reads and finalises the text as detect.dat.
Outcome setup(const std::string& text, scoretest::Setup* keep = nullptr) {
  scoretest::Setup s;
  testing::internal::CaptureStderr();
  const auto c = kvtest::capture_stdout([&] {
    s = scoretest::read(text);
    _finalize_setup(*s.w);
  });
  const std::string err = testing::internal::GetCapturedStderr();
  if (keep) *keep = std::move(s);
  return {c.status, c.out + err};
}

void check(const Case& c) {
  const Outcome o = setup(c.text);
  EXPECT_EQ(o.status, c.status) << c.text << o.text;
  EXPECT_NE(o.text.find(c.message), std::string::npos) << c.text << "\nmessages:\n" << o.text;
}

const std::string kOut = "Output\n filename a.bdo\n geo g\n quantity energy\n";

// A mesh named g with the given axis lines, then kOut.
std::string mesh(const std::string& axes) { return "Geometry mesh\n name g\n" + axes + kOut; }

// One bin 0..1 on each axis, then an Output section with the given lines
// (its page keys start on line 9).
std::string page(const std::string& lines) {
  return "Geometry mesh\n name g\n x 0 1 1\n y 0 1 1\n z 0 1 1\n"
         "Output\n filename a.bdo\n geo g\n" + lines;
}

class BadInput : public testing::Test {
  void SetUp() override { scoretest::reset(); }
  void TearDown() override { scoretest::reset(); }
};

// Sizes that cannot be held: bin counts beyond the index, zone ranges
// beyond geo.dat, pages beyond the machine's memory; refused before anything
// is allocated.
TEST_F(BadInput, SizesThatCannotBeHeld) {
  score_env.memory = [] { return std::uint64_t{1} << 30; };
  const Case cases[] = {
      {mesh(" z 0 30 2147483647\n"), 78, "line 3: 2147483647 bins on axis Z are more than the bin index holds"},
      {mesh(" z 0 30 0.5\n"), 78, "line 3: axis Z needs at least 1 bin, not 0"},
      {mesh(" x 0 1 2000\n y 0 1 2000\n z 0 1 2000\n"), 78,
       "line 1: geometry 'g' has 8000000000 bins, more than the bin index holds"},
      {"Geometry zone\n name g\n zone [1 : 2147483647]\n volume 1\n" + kOut, 78,
       "line 3: geometry 'g': zone range 1 : 2147483647 lies outside the zones 1 to 100 of geo.dat"},
      {"Geometry zone\n name g\n volume 1\n" + kOut, 78, "line 1: zone geometry 'g' has no 'zone' line"},
      {mesh(" z 0 30 200000000\n"), 78, "line 1: the mesh geometry 'g' needs"},
      {mesh(" x 0 1 1000\n y 0 1 1000\n z 0 1 200\n"), 78,
       "line 6: the estimator 'a.bdo' needs 3200000000 bytes"},
      {page(" quantity dlet\n diff1 0 100 100000000\n diff1type e\n"), 78,
       "line 6: the estimator 'a.bdo' needs 2400000000 bytes; with the"},
      {mesh(" x 0 1 100\n y 0 1 100\n z 0 1 100\n"), -1, ""},
  };
  for (const auto& c : cases) check(c);
  // An allocation that fails once the memory was granted: the allocation
  // message and 69 (not in the address-sanitizer build, whose allocator
  // ends the process itself).
#ifndef __SANITIZE_ADDRESS__
  score_env.memory = [] { return ~std::uint64_t{0}; };
  check({mesh(" x 0 1 1000\n y 0 1 1000\n z 0 1 1000\n") + " diff1 0 1 700000000\n diff1type e\n", 69,
         "Could not allocate memory: page data"});
#endif
}

// Bounds that are not finite or bins narrower than the track splitting
// resolves are refused at set-up.
TEST_F(BadInput, NonFiniteAndDegenerateBounds) {
  const Case cases[] = {
      {mesh(" z 0 inf 30\n"), 65, "Parse error in detect.dat in line 3"},
      {mesh(" z nan 1 30\n"), 65, "Parse error in detect.dat in line 3"},
      {mesh(" x -1e308 1e308 1\n"), 78, "line 3: the bounds -1e+308 1e+308 of axis X give no finite bin width"},
      {mesh(" z 0 1e-30 1\n"), 78, "line 3: bins of 1e-30 cm on axis Z are too narrow to be told apart"},
      {mesh(" z 1e6 1000000.0001 1000\n"), 78, "they must be at least 1e-06 cm wide"},
      {mesh(" z 0 1e-7 10\n"), -1, ""},
      {page(" quantity energy\n diff1 -1e308 1e308 10\n diff1type e\n"), 78,
       "line 10: the bounds -1e+308 1e+308 of diff1 give no bins of a finite, resolvable width"},
      {page(" quantity energy\n diff2 1e-14 1e308 10 log\n diff2type e\n"), 78, "line 10: the bounds"},
  };
  for (const auto& c : cases) check(c);
}

// Whatever a step holds, the splitters end: a step with a non-finite end is
// not scored (the first few are reported), and a walk whose grid runs out
// before the step does ends there.
TEST_F(BadInput, WalksAlwaysEnd) {
  scoretest::Setup s;
  ASSERT_EQ(setup("Geometry mesh\n name g\n x 0 1 1\n y 0 1 1\n z 0 4 4\n"
                  "Geometry cyl\n name c\n r 0 1 2\n z 0 4 4\n"
                  "Geometry dddspc\n name d\n x 0 1 1\n y 0 1 1\n z 0 4 4\n"
                  "Output\n filename a.bdo\n geo g\n quantity energy\n"
                  "Output\n filename b.bdo\n geo c\n quantity energy\n"
                  "Output\n filename c.bdo\n geo d\n quantity energy\n",
                  &s)
                .status,
            -1);
  jacobs_faults_reset();
  const double nan = std::nan("");
  const auto c = kvtest::capture_stdout([&] {
    for (int i = 0; i < 20; ++i)
      score_geo_step(scoretest::step(0.5, 0.5, nan, 0.5, 0.5, 2), scoretest::proton(), *s.w);
    score_geo_step(scoretest::step(0.5, 0.5, 1, 0.5, 0.5, INFINITY), scoretest::proton(), *s.w);
  });
  EXPECT_EQ(jacobs_faults(), 63u);
  EXPECT_NE(c.out.find("kv_jacobs_msh(): a step end is not a finite point"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("further steps that cannot be split are not reported"), std::string::npos);
  EXPECT_EQ(kvtest::lines(c.out).size(), 11u);
  for (const auto& e : s.w->ests) EXPECT_EQ(e->pages[0]->data[0], 0.0);
  // bins of 0.5 cm in a grid of four 1 cm bins: the walk runs out of bins at
  // z = 2 and stops, with a message.
  jacobs_faults_reset();
  Geo& g = *s.w->geos[0];
  g.width[2] = 0.5;
  const auto d = kvtest::capture_stdout([&] { kv_jacobs_msh(g, scoretest::step(0.5, 0.5, 0.1, 0.5, 0.5, 3.9)); });
  EXPECT_EQ(g.jac->nhit, 4u);
  EXPECT_NE(d.out.find("the walk left the grid before the step did"), std::string::npos) << d.out;
  g.width[2] = 1;
}

// Keys that take garbage: values that are not numbers (65), values out of
// range and names that do not exist (78), each naming its line.
TEST_F(BadInput, KeysThatTakeGarbage) {
  const std::string f = "Filter\n name f\n";
  const Case cases[] = {
      {page(" quantity energy\n rescale abc\n"), 65, "Parse error in detect.dat in line 10"},
      {page(" quantity energy\n rescale nan\n"), 65, "Parse error in detect.dat in line 10"},
      {page(" quantity energy\n offset inf\n"), 65, "Parse error in detect.dat in line 10"},
      {page(" primaries 1e999\n quantity energy\n"), 65, "Parse error in detect.dat in line 9"},
      {page(" primaries 0\n quantity energy\n"), 78, "line 9: the primaries factor must be above 0, not 0"},
      {page(" primaries -2\n quantity energy\n"), 78, "line 9: the primaries factor must be above 0, not -2"},
      {"Geometry zone\n name g\n zone 1\n volume -5\n" + kOut, 78,
       "line 4: the volume must be above 0 cm^3 (0 leaves it unset), not -5"},
      {"Geometry zone\n name g\n zone 99999\n volume 1\n" + kOut, 78,
       "line 3: geometry 'g': zone range 99999 : 99999 lies outside the zones 1 to 100"},
      {"Geometry zone\n name g\n zone -1\n volume 1\n" + kOut, 78, "zone range -1 : -1 lies outside"},
      {"Geometry zone\n name g\n zone 08\n volume 1\n" + kOut, 65, "Parse error in detect.dat in line 3"},
      {"Geometry zone\n name g\n zone [2 : 3] x\n volume 1\n" + kOut, 65, "Parse error in detect.dat in line 3"},
      {"Geometry zone\n name g\n zone [ 2:3 ]\n volume 1\n" + kOut, -1, ""},
      {page(" quantity dose\n medium 999\n"), 78, "line 10: medium 999 is not one of the media 1 to 10 of mat.dat"},
      {page(" quantity dose\n medium 4\n"), -1, ""},
      {page(" quantity neqvdose\n medium 9\n"), 78, "line 10: NEQVDOSE takes the number of a kerma medium, 1 to 7"},
      {page(" quantity neqvdose\n medium bone\n"), 78, "not 'bone'"},
      {page(" quantity nkerma\n medium 3\n"), 78, "NKERMA detector does not accept media numbers"},
      {"Geometry cyl\n name g\n r -5 5 5\n z 0 1 1\n" + kOut, 78, "line 3: the radii of a cylinder cannot be negative: r -5 5"},
      {page(" quantity energy\n diff1 0 1 5\n diff1type bogus\n"), 78, "line 11: 'bogus' is no axis variable"},
      {page(" quantity energy\n diff1 0 1 5\n diff1type dose\n"), 78, "line 11: 'dose' is no axis variable"},
      {page(" quantity energy\n diff2type e\n"), 78, "line 10: the axis variable of diff2 has no bounds"},
      {f + " e =< 5\n" + page(" quantity energy f\n"), 78, "line 3: unknown filter operator '=<'"},
      {f + " z 6\n" + page(" quantity energy f\n"), 78, "line 3: the filter rule has no operator"},
      {f + " z != 6\n" + page(" quantity energy f\n"), 78, "'!' begins a comment"},
      {f + " z >= 6abc\n" + page(" quantity energy f\n"), 65, "Parse error in detect.dat in line 3"},
  };
  for (const auto& c : cases) check(c);
}

// Pages that no step or point can reach are kept, with one warning each at
// set-up naming the line; so are dose pages of a geometry without a volume,
// whose bin volumes are written as 0.
TEST_F(BadInput, PagesThatCanNeverScore) {
  const Case cases[] = {
      {page(" quantity crossflu\n"), -1, "line 9: quantity 'crossflu' has no step or point formula: its page stays zero"},
      {page(" quantity letflu\n"), -1, "quantity 'letflu' has no step or point formula"},
      {page(" quantity spc\n"), -1, "quantity 'spc' has no step or point formula"},
      {page(" quantity petcount\n"), -1, "quantity 'petcount' has no step or point formula"},
      {"Geometry zone\n name g\n zone 1\n volume 1\n" + kOut + " quantity rho\n", -1,
       "line 9: quantity 'rho' maps mesh, cylinder and voxel geometries only"},
      {"Geometry zone\n name g\n zone [1 : 3]\n" + kOut + " quantity dose\n", -1,
       "line 1: geometry 'g' has no volume: its dose and fluence pages stay zero"},
  };
  for (const auto& c : cases) check(c);
  // one warning for the geometry, however many such pages it has
  const Outcome o = setup("Geometry zone\n name g\n zone [1 : 3]\n" + kOut + " quantity fluence\n quantity dose\n");
  std::size_t warnings = 0;
  for (const auto& l : kvtest::lines(o.text)) warnings += l.find("has no volume") != std::string::npos;
  EXPECT_EQ(warnings, 1u);

  scoretest::Setup s;
  ASSERT_EQ(setup("Geometry zone\n name g\n zone [1 : 3]\n" + kOut, &s).status, -1);
  const std::string path = s.dir + "x.bdo";
  std::FILE* fp = std::fopen(path.c_str(), "wb");
  _save_bdo(fp, *s.w->ests[0], 1);
  std::fclose(fp);
  const bdotest::Bdo b = bdotest::parse_bdo(kvtest::read_file(path));
  const auto* vol = b.find(0xE006);
  ASSERT_NE(vol, nullptr);
  EXPECT_EQ(vol->f8, std::vector<double>{0.0});
}

// The angle axis is binned in radians and labelled so; the angle page is
// scored in degrees.
TEST_F(BadInput, AngleAxisIsLabelledInRadians) {
  scoretest::Setup s;
  ASSERT_EQ(setup(page(" quantity fluence\n diff1 0 3.2 8\n diff1type angle\n quantity angle\n"), &s).status, -1);
  const Pag& axis = *s.w->ests[0]->pages[0];
  const Pag& angle = *s.w->ests[0]->pages[1];
  EXPECT_EQ(units_slash(axis.unit, axis.unit1, axis.unit2), "/cm^2/rad");
  EXPECT_EQ(units_slash(angle.unit, angle.unit1, angle.unit2), "deg");
}

// Output names: plain names inside the working directory, one per
// estimator (the -N offset before the last suffix: Setup.FileNamesAndSeedOffset),
// and a file that set-up cannot create is refused before the first history.
TEST_F(BadInput, OutputNames) {
  const std::string g = "Geometry mesh\n name g\n";
  const Case cases[] = {
      {g + "Output\n filename ../up.bdo\n quantity energy\n", 78,
       "line 4: the file name '../up.bdo' is not a plain name"},
      {g + "Output\n filename /tmp/abs.bdo\n quantity energy\n", 78, "'/tmp/abs.bdo' is not a plain name"},
      {g + "Output\n filename sub/x.bdo\n quantity energy\n", 78, "'sub/x.bdo' is not a plain name"},
      {g + "Output\n filename ..\n quantity energy\n", 78, "'..' is not a plain name"},
      {g + "Output\n filename a.bdo\n quantity energy\nOutput\n filename a.bdo\n quantity dose\n", 78,
       "line 7: the file name 'a.bdo' is already taken by the estimator of line 4"},
      {g + "Output\n filename a.bdo\n quantity energy\nOutput\n filename A.bdo\n quantity dose\n", -1, ""},
  };
  for (const auto& c : cases) check(c);

  // A directory where the file would go, and a working directory where no
  // file can be made (not for root, whom permissions do not stop).
  const std::string dir = kvtest::temp_dir("names");
  std::filesystem::create_directory(dir + "x.bdo");
  kvtest::write_file(dir + "detect.dat", g + "Output\n filename x.bdo\n quantity energy\n");
  Ws w;
  testing::internal::CaptureStderr();
  auto r = kvtest::capture_stdout([&] { kv_score_setup(dir + "detect.dat", dir, w); });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.status, 74);
  EXPECT_NE(r.out.find("line 4: '" + dir + "x.bdo' exists and is not a file"), std::string::npos) << r.out;
  if (geteuid() != 0) {
    kvtest::write_file(dir + "detect.dat", g + "Output\n filename y.bdo\n quantity energy\n");
    chmod(dir.c_str(), 0500);
    Ws w2;
    r = kvtest::capture_stdout([&] { kv_score_setup(dir + "detect.dat", dir, w2); });
    chmod(dir.c_str(), 0700);
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.out.find("cannot create the estimator file '" + dir + "y.bdo'"), std::string::npos) << r.out;
  }
  // set-up leaves no file behind
  kvtest::write_file(dir + "detect.dat", g + "Output\n filename z.bdo\n quantity energy\n");
  Ws w3;
  EXPECT_EQ(kvtest::capture_stdout([&] { kv_score_setup(dir + "detect.dat", dir, w3); }).status, -1);
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);  // detect.dat
}

// Estimator files get the mode of an ordinary new file (0666 less the
// umask), and a save that fails names the file.
TEST_F(BadInput, SavedFilesModeAndFailures) {
  scoretest::Setup s;
  ASSERT_EQ(setup(page(" quantity energy\n") + "Output\n filename b.bdz\n geo g\n quantity energy\n", &s).status, -1);
  const mode_t old = umask(027);
  auto r = kvtest::capture_stdout([&] { save_estimators(*s.w, 1); });
  umask(old);
  ASSERT_EQ(r.status, -1) << r.out;
  for (const char* f : {"a.bdo", "b.bdz"}) {
    struct stat st;
    ASSERT_EQ(stat((s.dir + f).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << f;
  }
  std::filesystem::remove(s.dir + "a.bdo");
  std::filesystem::create_directory(s.dir + "a.bdo");
  r = kvtest::capture_stdout([&] { save_estimators(*s.w, 2); });
  EXPECT_EQ(r.status, 74);
  EXPECT_NE(r.out.find("Could not write file '" + s.dir + "a.bdo'"), std::string::npos) << r.out;
  for (const auto& e : std::filesystem::directory_iterator(s.dir))
    EXPECT_NE(e.path().filename().string().rfind("temp_", 0), 0u) << e.path();
}

// Neutron kerma factors: the table's values at its energies, the reference
// rows at 24 and 150 MeV, linear in between, held beyond.
TEST_F(BadInput, NeutronKermaFactors) {
  EXPECT_TRUE(nkerma_available());
  EXPECT_FLOAT_EQ(nkerma_factor(1.1e-5, 7) / 1e-11, 0.00015307f);
  EXPECT_FLOAT_EQ(nkerma_factor(1.45, 1) / 1e-11, 2.7262f);
  const double at24[7] = {7.58, 2.83, 5.42, 7.04, 7.32, 7.45, 7.36};
  const double at150[7] = {13.9, 10.3, 11.6, 12.6, 13.3, 13.5, 12.6};
  for (int m = 1; m <= 7; ++m) {
    EXPECT_NEAR(nkerma_factor(24, m) / 1e-11, at24[m - 1], 1e-6) << m;
    EXPECT_NEAR(nkerma_factor(150, m) / 1e-11, at150[m - 1], 1e-6) << m;
    EXPECT_NEAR(nkerma_factor(87, m), 0.5 * (nkerma_factor(24, m) + nkerma_factor(150, m)), 1e-17) << m;
    EXPECT_EQ(nkerma_factor(1000, m), nkerma_factor(150, m));
  }
  EXPECT_NEAR(nkerma_factor(21.75, 7), 0.5 * (nkerma_factor(19.5, 7) + nkerma_factor(24, 7)), 1e-17);
  EXPECT_EQ(nkerma_factor(10, 8), 0);
  // the quantities are read, with water by default
  scoretest::Setup s;
  ASSERT_EQ(setup(page(" quantity nkerma\n quantity neqvdose\n medium 3\n quantity nkerma\n medium Bone\n"), &s).status, -1);
  const auto& p = s.w->ests[0]->pages;
  EXPECT_EQ(p[0]->medium, 7);
  EXPECT_EQ(p[1]->medium, 3);
  EXPECT_EQ(p[2]->medium, 3);
}

}  // namespace
