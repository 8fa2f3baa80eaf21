/*
 * Checks how the text of detect.dat is turned into geometries, filters and estimators with their
 * pages. A test hands a text to read, which writes it to a fresh directory and runs
 * kv_score_setup, and then looks at the work space; for a text that must be refused, the exit
 * status is compared instead, with -1 standing for a normal return. The options and hooks are
 * globals, so the fixture puts them back before each test, and a test that needs other options
 * sets them before it reads.
 */
#include <gtest/gtest.h>

#include "score_fixture.h"

using namespace kv;
using scoretest::read;
using scoretest::read_status;

namespace {

const char* kMesh =
    "Geometry Mesh\n"
    "  Name  Box\n"
    "  X 0 10 10\n  Y -1 1 1\n  Z 0 30 300\n";

// The Output section comes last and stays open, so the argument can go on with its keys or start
// further sections.
std::string with_output(const std::string& out) {
  return std::string(kMesh) + "Output\n  Filename dose.bdo\n  Geo box\n" + out;
}

// Only read and read_status are imported from scoretest, so Setup means this fixture here and not
// the struct that read returns.
class Setup : public testing::Test {
  void SetUp() override { scoretest::reset(); }
};

// A keyword file needs both an Output and a Quantity line. With neither keyword the text counts as
// the legacy format, and with only some of the keywords detection exits with 78.
TEST_F(Setup, FormatDetectionAndSectionMix) {
  const std::string dir = kvtest::temp_dir("fmt");
  struct Case {
    const char* text;
    int status;  // -1: accepted
    // Expected return value; it is compared only for accepted texts, since a call that exits
    // returns nothing.
    bool keyword;
  } cases[] = {
      {"DOSE  ...legacy card...\n", -1, false},
      {"Geometry mesh\nOutput\nQuantity dose\n", -1, true},
      {"Geometry mesh\nQuantity dose\n", 78, false},
      {"Geometry mesh\nOutput\n", 78, false},
      {"Output\nQuantity dose\n", 78, false},
  };
  for (const auto& c : cases) {
    kvtest::write_file(dir + "detect.dat", c.text);
    bool got = false;
    const auto r = kvtest::capture_stdout([&] { got = kv_score_is_new_format(dir + "detect.dat"); });
    EXPECT_EQ(r.status, c.status) << c.text;
    if (c.status < 0) { EXPECT_EQ(got, c.keyword) << c.text; }
  }
  EXPECT_EXIT_STATUS(kv_score_is_new_format(dir + "missing.dat"), 69);
  // Detection accepts a legacy card and answers false, but the set-up itself then exits with 78.
  kvtest::write_file(dir + "detect.dat", "DOSE\n");
  Ws w;
  EXPECT_EXIT_STATUS(kv_score_setup(dir + "detect.dat", dir, w), 78);
}

TEST_F(Setup, SectionsKeysAndCase) {
  // The position of a key decides what it changes: rescale belongs to the DOSE page and offset to
  // the zone page, each the latest Quantity line above it, while primaries belongs to the whole
  // estimator.
  auto s = read(
      "geometry MESH\n name A\n x 0 1 1\n y 0 1 1\n z 0 1 1\n"
      "GEOMETRY zone\n NAME Zz\n zone [3 : 7]\n"
      "Filter\n Name Prim\n nprim <= 10\n Z >= 6 ! heavy\n"
      "Quantity energy\n"  // outside a section: ignored
      "Output\n filename e.txt\n geo a\n Quantity DOSE Prim\n rescale 2.0 ! per cent\n"
      " quantity zone\n offset 3\n primaries 4\n"
      "Output\n filename b.bdz\n format bdo\n quantity fluence\n");
  Ws& w = *s.w;
  // These counts are fatal checks because the lines below index the lists.
  ASSERT_EQ(w.ngeo, 2u);
  ASSERT_EQ(w.nfil, 1u);
  ASSERT_EQ(w.nest, 2u);
  EXPECT_EQ(w.geos[0]->type, GEO_MSH);
  EXPECT_EQ(w.geos[1]->type, GEO_ZONE);
  EXPECT_EQ(w.geos[1]->zmin, 3);
  EXPECT_EQ(w.geos[1]->zmax, 7);
  // Two rules show that the text after the exclamation mark was dropped from the Z line.
  EXPECT_EQ(w.fils[0]->nrules, 2u);
  EXPECT_EQ(w.fils[0]->active, 1);
  const Est& e = *w.ests[0];
  EXPECT_EQ(e.type, EST_TXT);
  EXPECT_EQ(e.geo, w.geos[0].get());
  EXPECT_EQ(w.geos[0]->used, 1);
  // Zz is defined but no Output names it, so it stays unmarked.
  EXPECT_EQ(w.geos[1]->used, 0);
  ASSERT_EQ(e.pages.size(), 2u);
  EXPECT_EQ(e.pages[0]->quantity, Q_DOSE);
  EXPECT_EQ(e.pages[0]->nfilters, 1u);
  EXPECT_DOUBLE_EQ(e.pages[0]->rescale, 2.0);
  EXPECT_EQ(e.pages[1]->quantity, Q_NZONE);
  EXPECT_DOUBLE_EQ(e.pages[1]->offset, 3.0);
  EXPECT_DOUBLE_EQ(e.primaries, 4.0);
  EXPECT_EQ(e.dir, s.dir);
  // format bdo after a .bdz name leaves deflation on
  EXPECT_EQ(w.ests[1]->type, EST_BDO);
  EXPECT_EQ(w.ests[1]->zip, 1);
}

// A seed offset of 7 puts _0007 before the last dot, so a.b.bdz becomes a.b_0007.bdz; -1 leaves
// the name alone. The extension picks the type in either case of letters, and an unknown one such
// as .foo falls back to EST_BDO.
TEST_F(Setup, FileNamesAndSeedOffset) {
  struct Case {
    int offset;
    const char* name;
    const char* out;
    std::uint32_t type;
    int zip;
  } cases[] = {
      {-1, "dose.bdo", "dose.bdo", EST_BDO, 0},   {7, "dose.bdo", "dose_0007.bdo", EST_BDO, 0},
      {7, "a.b.bdz", "a.b_0007.bdz", EST_BDO, 1}, {-1, "x.TXT", "x.TXT", EST_TXT, 0},
      {-1, "x.dat", "x.dat", EST_TXT, 0},         {-1, "x.csv", "x.csv", EST_CSV, 0},
      {-1, "x.foo", "x.foo", EST_BDO, 0},
  };
  for (const auto& c : cases) {
    scoretest::reset();
    // Must follow reset, which would put the default offset back.
    beamopts.seedoffset = c.offset;
    auto s = read(std::string(kMesh) + "Output\n filename " + c.name + "\n quantity dose\n");
    const Est& e = *s.w->ests[0];
    EXPECT_EQ(e.name, c.out);
    EXPECT_EQ(e.type, c.type) << c.name;
    EXPECT_EQ(e.zip, c.zip) << c.name;
  }
  beamopts.seedoffset = -1;
  // A name with no extension is refused, and so is a Filename line with no name.
  EXPECT_EQ(read_status(std::string(kMesh) + "Output\n filename dose\n quantity dose\n"), 65);
  EXPECT_EQ(read_status(std::string(kMesh) + "Output\n filename\n quantity dose\n"), 65);
}

// Pairs to keep apart: a logarithmic axis cannot start at 0 (78), while a linear one may; a
// missing bin count gives 65 but a count of 0 gives 78; a bare rescale is accepted, yet one
// followed only by a remark is not.
TEST_F(Setup, ValueErrors) {
  struct Case {
    const char* out;
    int status;
  } cases[] = {
      {"quantity dose\n diff1 0.1 100 50 log\n", -1},
      {"quantity dose\n diff1 0 100 50 log\n", 78},
      {"quantity dose\n diff1 0 100\n", 65},
      {"quantity dose\n diff1 0 100 0\n", 78},
      {"quantity dose\n diff1 10 10 5\n", 65},
      {"quantity dose\n diff2\n", 65},
      {"quantity dose\n rescale ! no value\n", 65},
      {"quantity dose\n rescale\n", -1},
      {"quantity nonsense\n", 78},
      {"quantity dose nofilter\n", 78},
      {"diff1 0 1 1\n quantity dose\n", 65},  // page key before any quantity
      {"quantity dose\n variance\n", -1},
      {"quantity nkerma\n", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(read_status(with_output(c.out)), c.status) << c.out;
  // The bin count is cut to a whole number, 50.7 to 50, and the medium may be hexadecimal, 0x10
  // being 16.
  auto s = read(with_output("quantity dose\n diff1 0.1 100 50.7 log\n diff1type e\n medium 0x10\n"));
  const Pag& p = *s.w->ests[0]->pages[0];
  EXPECT_EQ(p.nbins1, 50);
  EXPECT_EQ(p.log1, 1);
  EXPECT_EQ(p.diff1type, Q_EKIN);
  EXPECT_EQ(p.medium, 16);
  // A word in place of the medium number reads as 0, and the bare rescale stores 0.
  auto t = read(with_output("quantity dose\n medium water\n rescale\n"));
  EXPECT_EQ(t.w->ests[0]->pages[0]->medium, 0);
  EXPECT_EQ(t.w->ests[0]->pages[0]->rescale, 0.0);
}

// Numbers of detect.dat are read whole and within their range: a number
// with text glued to it, or one too large, is a parse error, not a silent
// value.
TEST_F(Setup, NumbersAreReadWhole) {
  // Ends just before the value, so each case supplies the rest of the line. Text after a blank, as
  // in 6 cm, is refused like glued text.
  const std::string filter = "Filter\n name f\n z >= ";
  struct Case {
    std::string text;
    int status;
  } cases[] = {
      {with_output("quantity dose\n rescale 2.0abc\n"), 65},
      {with_output("quantity dose\n rescale 2.5\n"), -1},
      {with_output("quantity dose\n diff1 0 100 5cm\n"), 65},
      {with_output("quantity dose\n medium 99999999999\n"), 65},
      {std::string("Geometry zone\n zone [3 : 99999999999]\n") + "Output\n filename a.bdo\n quantity dose\n", 65},
      {filter + "abc\n" + with_output("quantity dose f\n"), 65},
      {filter + "6 cm\n" + with_output("quantity dose f\n"), 65},
      {filter + "6\n" + with_output("quantity dose f\n"), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(read_status(c.text), c.status) << c.text;
}

TEST_F(Setup, GeometryReferencesAndFilterNames) {
  // Geo naming a geometry defined later in the file.
  EXPECT_EQ(read_status("Output\n filename a.bdo\n geo later\n quantity dose\n"
                        "Geometry mesh\n name later\n"),
            65);
  // Filter names are compared with regard to case.
  EXPECT_EQ(read_status(std::string(kMesh) +
                        "Filter\n name Prim\n nprim <= 10\nOutput\n filename a.bdo\n"
                        " quantity dose prim\n"),
            78);
  // A line that names no filter variable is ignored, with a warning naming it.
  const auto c = kvtest::capture_stdout([&] {
    auto t = read(std::string(kMesh) + "Filter\n name p\n jpart = 2\n z = 1\nOutput\n filename a.bdo\n quantity dose p\n");
    EXPECT_EQ(t.w->fils[0]->nrules, 1u);
  });
  EXPECT_NE(c.out.find("detect.dat line 8: 'jpart' is not a filter variable; the line is ignored.\n"),
            std::string::npos)
      << c.out;
  // A Quantity line inside a Geometry or Filter section ends it.
  auto s = read("Geometry mesh\n name g\nQuantity dose\n x 0 5 5\nOutput\n filename a.bdo\n"
                " quantity dose\n");
  // The x line after Quantity was not taken into the mesh: the count is still 1, not 5.
  EXPECT_EQ(s.w->geos[0]->nbins[0], 1u);
}

TEST_F(Setup, GeometryKeysAndErrors) {
  auto s = read(
      "Geometry cyl\n name c\n r 0 2 2\n z 0 1 1\n orientation 10 20\n"
      "Geometry plane\n name p\n point 1 2 3\n vector 0 0 1\n"
      "Geometry zone\n name z\n zone 012\n volume 4\n"
      "Output\n filename a.bdo\n quantity dose\n");
  const auto& g = s.w->geos;
  EXPECT_EQ(g[0]->type, GEO_CYL);
  EXPECT_EQ(g[0]->nbins[0], 2u);
  EXPECT_DOUBLE_EQ(g[0]->theta, 10);
  // A plane keeps its point in lower and its normal vector in upper.
  EXPECT_DOUBLE_EQ(g[1]->lower[2], 3);
  EXPECT_DOUBLE_EQ(g[1]->upper[2], 1);
  // A single zone number sets both ends of the range; 012 is 8 + 2 = 10.
  EXPECT_EQ(g[2]->zmin, 10);  // octal
  EXPECT_EQ(g[2]->zmax, 10);
  // The volume is stored as its inverse, 1 / 4.
  EXPECT_DOUBLE_EQ(g[2]->ivolume, 0.25);
  const char* bad[] = {
      "Geometry mesh\n x 1 0 5\n",   "Geometry mesh\n x 0 1\n",
      "Geometry mesh\n point 1 2\n", "Geometry zone\n zone\n",   "Geometry zone\n volume\n",
      "Geometry zone\n zone [x]\n",
  };
  for (const char* b : bad)
    EXPECT_EQ(read_status(std::string(b) + "Output\n filename a.bdo\n quantity dose\n"), 65) << b;
  // An unknown geometry type is a different error (78) from a bad value (65), and none is a valid
  // type.
  EXPECT_EQ(read_status("Geometry sphere\nOutput\n filename a.bdo\n quantity dose\n"), 78);
  EXPECT_EQ(read_status("Geometry none\nOutput\n filename a.bdo\n quantity dose\n"), -1);
}

TEST_F(Setup, VerboseTraceLines) {
  runopts.verbosity = -1;  // -s: no trace
  EXPECT_EQ(kvtest::capture_stdout([&] { read(with_output("quantity dose\n")); }).out, "");
  runopts.verbosity = 1;
  const auto r = kvtest::capture_stdout(
      [&] { read(with_output("quantity dose\n diff1 0.1 100 50 log\n")); });
  EXPECT_NE(r.out.find("numbers to be allocated: NGEO:1  NEST:1  NFIL: 0  NPAG:1 \n"),
            std::string::npos);
  // The type is printed as spelt in the text, here Mesh with a capital.
  EXPECT_NE(r.out.find("INIT GEO TYPE 'Mesh' - #1\n"), std::string::npos);
  EXPECT_NE(r.out.find("5: GEO PARSED Z: 0.000000 30.000000 300\n"), std::string::npos);
  EXPECT_NE(r.out.find("EST PARSED DIFF1: 0.100000 100.000000 50 - log:'1'"), std::string::npos);
}

}  // namespace
