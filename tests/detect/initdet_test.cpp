// The reader of the legacy detect.dat: card kinds, file names, auxiliary
// and SPC detectors, the bin store, and every way a card is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "control/log.h"
#include "detect/initdet.h"
#include "legacy_fixture.h"
#include "microdhi/stptab.h"

using namespace kv;
using legacytest::card;
using legacytest::diff;
using legacytest::Legacy;
using legacytest::mesh;

namespace {

// Two opposite corners, lower x, y, z and then upper x, y, z: a box of 2 by 2 by 4.
const std::vector<std::string> kBox = {"-1.", "-1.", "0.", "1.", "1.", "4."};

// The whole number printed after the label.
long number_after(const std::string& out, const std::string& label) {
  const std::size_t p = out.find(label);
  // A missing label gives a value that no test expects, so the comparison fails instead of stol
  // throwing an exception.
  if (p == std::string::npos) return -12345;
  return std::stol(out.substr(p + label.size()));
}

// Lines starting with * or < and blank lines are comments, so such a file is valid and sets up no
// detector. Status -1 means that reading returned normally.
TEST_F(Legacy, CommentsOnlyFileSetsUpNothing) {
  const auto c = init("* legacy detectors\n< none yet\n\n*\n");
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(legdet.ndet, 0);
  EXPECT_EQ(legdet.binsize, 0);
  EXPECT_EQ(number_after(c.out, "Number of detectors initialized   :"), 0);
  EXPECT_EQ(number_after(c.out, "Placeholders needed               :"), 0);
  EXPECT_EQ(number_after(c.out, "Memory to be allocated for scoring:"), 0);
  EXPECT_NE(c.out.find("  initialization successfully completed.\n"), std::string::npos);
  EXPECT_EQ(c.out.find("*** Warning"), std::string::npos);
}

TEST_F(Legacy, RatioTypeTakesItsAuxiliarySlot) {
  // One card fills two slots, the ratio itself and the detector it is divided by. The mesh has 10
  // * 1 * 20 = 200 bins in space, times 50 in energy, which makes 10000 per slot and 20000
  // together.
  const auto c = init(mesh("DMSH", {"0.", "0.", "0.", "10.", "1.", "20."}, 10, 1, 20, "DLET", "let") +
                      diff("0.", "100.", 50, "", "ENERGY"));
  ASSERT_EQ(c.status, -1) << c.out;
  ASSERT_EQ(legdet.ndet, 2);
  EXPECT_EQ(legdet.binsize, 20000);
  EXPECT_EQ(legdet.bin.size(), 20000);
  // The reported size is 16 bytes per bin.
  EXPECT_EQ(number_after(c.out, "Memory to be allocated for scoring:"), 320000);
  for (int s = 1; s <= 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(legdet.geotyp(s), "DMSH");
    // Word 12 holds all bins of the slot, word 13 those in space and word 9 those of the
    // differential axis. Both slots carry the same geometry and file name; they differ in the type
    // in word 5.
    EXPECT_EQ(legdet.idet(s)(12), 10000);
    EXPECT_EQ(legdet.idet(s)(13), 200);
    EXPECT_EQ(legdet.idet(s)(9), 50);
    EXPECT_EQ(legdet.idet(s)(10), 1);
    EXPECT_EQ(legdet.det(s)(8), 100.0);
    EXPECT_EQ(legacy_path(s), dir + "let.bdo");
  }
  EXPECT_EQ(legdet.idet(1)(5), 6);
  EXPECT_EQ(legdet.idet(2)(5), 1);  // ENERGY divides DLET
  // The second slot starts right behind the 10000 bins of the first.
  EXPECT_EQ(legacy_offset(2), 10000);
}

TEST_F(Legacy, TraceCardDefaults) {
  // An upper limit of 0 is replaced by 100, and the blank particle field becomes -1. A trace
  // stores no bins and writes to a .csv file instead of a .bdo file.
  const auto c = init(card("TRACE", {"0", "0", "", "", ""}, "track"));
  ASSERT_EQ(c.status, -1) << c.out;
  ASSERT_EQ(legdet.ndet, 1);
  const IdetSlot& id = legdet.idet(1);
  EXPECT_EQ(id(1), 0);
  EXPECT_EQ(id(2), 100);
  EXPECT_EQ(id(3), 0);
  EXPECT_EQ(id(4), -1);
  EXPECT_EQ(id(5), 0);
  EXPECT_EQ(id(12), -1);  // no bins
  EXPECT_EQ(legdet.binsize, 0);
  EXPECT_EQ(legacy_path(1), dir + "track.csv");
  EXPECT_NE(c.out.find("  Detector output filename: " + dir + "track.csv\n"), std::string::npos);
}

TEST_F(Legacy, OutputFileNames) {
  struct Case {
    int offset;
    std::string name, want;
  };
  const std::string longname(4000, 'n');
  // A seed offset of 0 or more is added as four digits behind the name as given, and the suffix
  // follows, so dose.bdo with offset 7 ends up with the suffix twice. A negative offset adds no
  // digits. Leading blanks are dropped, and a name starting with a slash is not joined to the
  // directory.
  const Case cases[] = {
      {7, "dose.bdo", dir + "dose.bdo0007.bdo"},
      {-1, "DOSE.BDO", dir + "DOSE.BDO"},
      {-1, "   dose", dir + "dose.bdo"},
      {0, "/abs/dose", "/abs/dose0000.bdo"},
      {-1, longname, dir + longname + ".bdo"},  // a name beyond column 4096 of the line
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name.substr(0, 20));
    // The offset has to be set before the cards are read, because the file name is built at that
    // point.
    beamopts.seedoffset = k.offset;
    const auto c = init(mesh("MSH", kBox, 1, 1, 1, "DOSE", k.name));
    ASSERT_EQ(c.status, -1) << c.out;
    EXPECT_EQ(legacy_path(1), k.want);
    // The stored name must end in a NUL directly behind its last character.
    EXPECT_EQ(legdet.detfile(1)[k.want.size()], '\0');
  }
}

TEST_F(Legacy, GeomapCardWithSeedOffsetIsIgnoredButTakesItsSlot) {
  beamopts.seedoffset = 3;
  const auto c = init(card("GEOMAP", kBox) + card("", {"2", "2", "1", "", "ZONE"}, "map") +
                      mesh("MSH", kBox, 2, 1, 1, "DOSE", "dose"));
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(legdet.ndet, 2);
  EXPECT_NE(c.out.find("Line            2 : If -N option is specified, then GEOMAP cards will be ignored."),
            std::string::npos)
      << c.out;
  EXPECT_FALSE(std::filesystem::exists(dir + "map0003.bdo"));
  // The ignored card keeps its slot and its type, so the numbering of later detectors does not
  // shift. It has no bins, so the second detector also starts at offset 0 and the total is the 2 *
  // 1 * 1 bins of that mesh.
  EXPECT_EQ(legdet.idet(1)(5), 18);
  EXPECT_EQ(legacy_slot_bins(1), 0);
  EXPECT_EQ(legacy_offset(2), 0);
  EXPECT_EQ(legdet.binsize, 2);
}

TEST_F(Legacy, CardKindsFillTheirWords) {
  // VOXSCORE takes its mesh from the loaded CT, so the header must be filled before the cards are
  // read. The beam angles serve the PLANE card that gives no normal of its own.
  cthdr.ctloaded = 1;
  cthdr.ctdimx = 4;
  cthdr.ctdimy = 5;
  cthdr.ctdimz = 6;
  cthdr.ctpxsize = 2;  // mm
  cthdr.ctsldist = 5;
  beamsrc.theta = 0.5f;
  beamsrc.phi = 1.0f;
  // The cards are numbered by slot. Q takes two slots, its own and an auxiliary one, so ten cards
  // fill eleven slots.
  const auto c = init(card("ZONE", {"3", "7", "", "2", "DOSE"}, "zones") +           // 1
                      card("DZONE", {"5", "2", "", "-1", "FLUENCE"}, "dz") +          // 2
                      diff("1.", "100.", -10, "", "LET") +
                      card("PLANE", {"0.", "0.", "5.", "", "", ""}) +                 // 3: beam normal
                      card("", {"", "", "", "-1", "CROSSFLU"}, "pl") +
                      card("PLANE", {"0.", "0.", "5.", "1.", "0.", "0."}) +           // 4
                      card("", {"", "", "", "-1", "CROSSFLU"}, "pl2") +
                      card("VOXSCORE", {"", "", "", "-1", "DOSE"}, "vox") +            // 5
                      mesh("MSH", kBox, 1, 1, 1, "LETFLU", "lf") +                    // 6
                      card("", {"", "", "0"}) +
                      mesh("MSH", kBox, 1, 1, 1, "FLUENCE", "ion", 25) +              // 7
                      "* skipped\n" + card("", {"6", "12", ""}) +
                      mesh("CYL", kBox, 1, 1, 1, "Q", "q") +                          // 8, 9
                      mesh("MSHZ", {"0.", "0.", "1.", "1.", "1.", "5."}, 1, 1, 4, "DOSE", "z") +  // 10
                      mesh("MSH", kBox, 1, 1, 1, "NONE", "none"));                    // 11
  ASSERT_EQ(c.status, -1) << c.out;
  ASSERT_EQ(legdet.ndet, 11);
  LegacyDet& L = legdet;
  // Word 11 is the first zone and word 1 the number of zones: 3 to 7 are 5.
  EXPECT_EQ(L.idet(1)(11), 3);
  EXPECT_EQ(L.idet(1)(1), 5);
  EXPECT_EQ(L.idet(1)(4), 2);
  EXPECT_EQ(L.idet(2)(1), 1);  // last zone below the first
  // The minus sign selects logarithmic bins and is kept in word 9, while word 12 counts the bins
  // as 10. Word 10 names the axis, 2 for LET and 1 for ENERGY.
  EXPECT_EQ(L.idet(2)(9), -10);
  EXPECT_EQ(L.idet(2)(10), 2);
  EXPECT_EQ(L.idet(2)(12), 10);
  // A PLANE card without a normal gets the beam direction, computed from theta and phi. The next
  // card states its own normal and keeps it.
  EXPECT_NEAR(L.det(3)(4), std::cos(1.0) * std::sin(0.5), 1e-15);
  EXPECT_NEAR(L.det(3)(5), std::sin(1.0) * std::sin(0.5), 1e-15);
  EXPECT_DOUBLE_EQ(L.det(3)(6), std::cos(0.5));
  EXPECT_EQ(L.det(4)(4), 1.0);
  EXPECT_EQ(L.det(4)(6), 0.0);
  EXPECT_EQ(L.idet(4)(13), 1);
  EXPECT_EQ(L.idet(5)(1), 4);
  EXPECT_EQ(L.idet(5)(3), 6);
  // The CT sizes are in mm and the detector's in cm: 4 pixels of 0.2 give 0.8, and 6 slices of 0.5
  // give 3.0. Word 9 of det is one over the voxel volume, here 50.
  EXPECT_DOUBLE_EQ(L.det(5)(4), 0.8);
  EXPECT_DOUBLE_EQ(L.det(5)(6), 3.0);
  EXPECT_DOUBLE_EQ(L.det(5)(9), 1.0 / (0.2 * 0.2 * 0.5));
  EXPECT_EQ(L.idet(6)(8), -1);  // medium 0: the geometry's own
  // Particle 25 needs one more line with charge and mass number; a comment line may stand in front
  // of it.
  EXPECT_EQ(L.idet(7)(6), 6);
  EXPECT_EQ(L.idet(7)(7), 12);
  EXPECT_EQ(L.idet(8)(5), 21);
  // The value comes from a float, so it is compared with 0.1f widened to double, which differs
  // from 0.1.
  EXPECT_EQ(L.det(8)(10), static_cast<double>(0.1f));
  EXPECT_EQ(L.idet(9)(5), 1);
  EXPECT_EQ(L.det(9)(10), static_cast<double>(0.1f));  // the auxiliary copies it
  // Four bins need five borders, here 1 to 5 in steps of 1.
  for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(L.zgrid(10)(k), 1.0 + (k - 1));
  EXPECT_EQ(L.idet(11)(5), 0);
  EXPECT_EQ(legacy_slot_bins(11), 0);
  // One term for each of slots 1 to 10, 145 in all; slot 11 of type NONE adds nothing.
  EXPECT_EQ(L.binsize, 5 + 10 + 1 + 1 + 120 + 1 + 1 + 1 + 1 + 4);
}

TEST_F(Legacy, LetfluMediumNoteGoesToTheLog) {
  kv_log_open(dir.c_str(), 4, -1);
  const auto c = init(mesh("MSH", kBox, 1, 1, 1, "LETFLU", "lf") + card("", {"", "", "-3"}));
  ASSERT_EQ(c.status, -1) << c.out;
  kv_log_close();
  // Medium -3 gives the same result as medium 0, the geometry's own medium, but leaves a note in
  // the log. The note must not appear on standard output.
  EXPECT_EQ(legdet.idet(1)(8), -1);
  EXPECT_NE(kvtest::read_file(dir + "kalvento.log")
                .find("\n  In detector:\n" + dir + "lf.bdo\n  Unknown medium for LET weighted fluence, using the "
                                                 "medium of the geometry instead.\n"),
            std::string::npos);
  EXPECT_EQ(c.out.find("Unknown medium"), std::string::npos);
}

TEST_F(Legacy, FileEndingInsideACardDropsIt) {
  const std::string ok = mesh("MSH", kBox, 1, 1, 1, "DOSE", "a");
  // The three endings stop after the first line of a card, before the differential line of a DMSH
  // card, and before the ion line of particle 25. The unfinished card is left out without an
  // error, and the detector before it stays as it was.
  for (const std::string& tail : {card("MSH", kBox), mesh("DMSH", kBox, 1, 1, 1, "DOSE", "b"),
                                  mesh("MSH", kBox, 1, 1, 1, "FLUENCE", "c", 25) + "* no ion line\n"}) {
    const auto c = init(ok + tail);
    ASSERT_EQ(c.status, -1) << c.out;
    EXPECT_EQ(legdet.ndet, 1);
    EXPECT_EQ(legdet.binsize, 1);
  }
}

// A range table that is quadratic in the energy, so that the three-point
// interpolation gives it exactly.
double range_of(double e) { return 0.002 * e + 3e-5 * e * e; }

TEST_F(Legacy, RangeIsInterpolatedInTheRangeTable) {
  StpTab& t = stptab;
  // Fills the first table of particle 13, the one rion reads, at each energy of the grid.
  for (int i = 1; i <= kNTr; ++i) t.ranmac(i, 13, 1) = range_of(t.tr(i));
  // The first and the last interval matter most, because there the three points have to be shifted
  // to stay inside the table.
  for (const double e : {0.5 * (t.tr(1) + t.tr(2)), 100.0, 0.5 * (t.tr(kNTr - 1) + t.tr(kNTr))}) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(rion(13, e), range_of(e), 1e-9 * range_of(e));
  }
}

TEST_F(Legacy, CarbonSpcSetsUpEightSlotsOnItsDepthGrid) {
  // Without a depth scale on the card, the grid is built from the range of the beam, so the range
  // table must be filled first. For 100 it gives 0.002 * 100 + 3e-5 * 10000 = 0.5.
  StpTab& t = stptab;
  for (int i = 1; i <= kNTr; ++i) t.ranmac(i, 13, 1) = range_of(t.tr(i));
  beamsrc.JPART0 = 25;
  beamsrc.A = 12;
  beamsrc.Z = 6;
  beamsrc.TMAX0 = 100;
  const auto c = init(mesh("DMSHZ", {"0.", "0.", "0.", "1.", "1.", "30."}, 1, 1, 100, "SPC", "c12") +
                      diff("0.", "1200.", 200, "", "ENERGY"));
  ASSERT_EQ(c.status, -1) << c.out;
  // The eight slots are the SPC detector itself, one depth detector and one spectrum detector for
  // each charge from 1 to 6, the charge of the beam.
  ASSERT_EQ(legdet.ndet, 8);
  LegacyDet& L = legdet;
  EXPECT_EQ(legacy_path(1), dir + "c12.spc");
  EXPECT_EQ(L.idet(1)(5), 10);
  // The SPC slot names the output file and the type but owns no bins; the data are scored in the
  // slots behind it.
  for (const int w : {1, 2, 3, 9, 12, 13}) EXPECT_EQ(L.idet(1)(w), 0) << w;
  EXPECT_EQ(L.geotyp(2), "MSH");
  EXPECT_EQ(L.idet(2)(5), 1);
  EXPECT_EQ(L.idet(2)(4), -1);
  // The depth detector keeps the 100 bins of the card, unlike the spectra, which have 80 depths.
  EXPECT_EQ(L.idet(2)(12), 100);
  const double R = rion(13, 100.0);
  for (int z = 1; z <= 6; ++z) {
    SCOPED_TRACE(z);
    const int s = 2 + z;
    EXPECT_EQ(L.geotyp(s), "DMSHZ");
    EXPECT_EQ(L.idet(s)(4), 25);
    EXPECT_EQ(L.idet(s)(5), 3);
    EXPECT_EQ(L.idet(s)(6), z);
    EXPECT_EQ(L.idet(s)(7), -1);
    EXPECT_EQ(L.idet(s)(3), 80);
    EXPECT_EQ(L.idet(s)(12), 80 * 200);
    EXPECT_EQ(L.zgrid(s)(1), 0.0);
    // The depths run from 0 to twice the range, with entry 51 exactly at the range. They must rise
    // strictly, or a bin would have no width.
    EXPECT_DOUBLE_EQ(L.zgrid(s)(51), R);  // the depth scale itself
    EXPECT_EQ(L.zgrid(s)(80), 2 * R);
    EXPECT_EQ(L.det(s)(6), 2 * R);
    for (int k = 2; k <= 80; ++k) EXPECT_LT(L.zgrid(s)(k - 1), L.zgrid(s)(k));
  }
  // The 100 depth bins plus six spectra of 80 * 200 = 16000 bins give 96100.
  EXPECT_EQ(L.binsize, 100 + 6 * 16000);

  // A depth scale given on the card replaces the range; a DMSH card's
  // spectra detectors keep the card's bins on a uniform grid.
  init(mesh("DMSHZ", {"0.", "0.", "0.", "1.", "1.", "30."}, 1, 1, 100, "SPC", "c12") +
       diff("0.", "1200.", 200, "5.", "ENERGY"));
  // With a depth scale of 5 the grid ends at twice that value.
  EXPECT_EQ(L.zgrid(3)(80), 10.0);
  init(mesh("DMSH", {"0.", "0.", "0.", "1.", "1.", "30."}, 1, 1, 10, "SPC", "c12") +
       diff("0.", "1200.", 200, "", "ENERGY"));
  // Ten bins over a depth of 30 are 3 wide, so border 4 lies at 9 and border 11 at 30.
  EXPECT_EQ(L.idet(3)(3), 10);
  EXPECT_DOUBLE_EQ(L.zgrid(3)(11), 30.0);
  EXPECT_DOUBLE_EQ(L.zgrid(8)(4), 9.0);
}

// The beam and the -N offset of a case.
struct Run {
  // The defaults apply to a case that names no beam, so the settings of one case do not carry over
  // to the next.
  int jpart0 = 2;
  float a = 1, z = 1;
  int offset = -1;
};

// One faulty input with the exit status and message it must produce. The message is searched for
// behind the error prefix on standard output, unless on_stderr is set; then it must equal the
// whole of standard error.
struct Refusal {
  const char* what;
  std::string text;
  int status;
  std::string message;
  bool on_stderr = false;
  Run run = {};
};

TEST_F(Legacy, RefusedCards) {
  const std::string dose = mesh("MSH", kBox, 1, 1, 1, "DOSE", "d");
  std::string full, full_aux;
  for (int k = 0; k < 250; ++k) full += mesh("DMSH", kBox, 1, 1, 1, "DLET", "l") + diff("0.", "1.", 1, "", "LET");
  for (int k = 0; k < 499; ++k) full_aux += dose;
  const std::string spc = "SPC";
  const std::string spc_card = mesh("DMSHZ", {"0.", "0.", "0.", "1.", "1.", "4."}, 1, 1, 4, spc, "s");
  // Most refusals end with status 78, a few with 69 or 70. Some depend on the beam: charge 11
  // would need more than ten spectra, and charge 0 names no element. The mesh of 2000 * 2000 *
  // 1000 bins gives 4000000000, more than a signed 32-bit integer holds, so the product must be
  // formed in a wider type.
  const Refusal cases[] = {
      {"mesh bins", mesh("MSH", kBox, 0, 1, 1, "DOSE", "d"), 78,
       "*** Error: In detect.dat, detector           1 Bin size must be larger than zero.\n", true},
      {"geomap bins", dose + card("GEOMAP", kBox) + card("", {"2", "0", "1", "", "ZONE"}, "m"), 78,
       "In detect.dat, detector            2  Bin size must be larger than zero."},
      {"geomap line", card("GEOMAP", {"a", "0", "0", "1", "1", "1"}), 78,
       "Parsing GEODAT card in detect.dat in line            1  : -->GEOMAP             a"},
      {"geomap bins line", card("GEOMAP", kBox) + card("", {"x", "1", "1", "", "ZONE"}, "m"), 78,
       "Parsing GEODAT card in detect.dat in line            2  : -->"},
      {"zone", card("ZONE", {"1.5", "2", "", "-1", "DOSE"}, "z"), 78, "parsing ZONE card in detect.dat in line"},
      {"trace", card("TRACE", {"one", "2"}, "t"), 78, "parsing TRACE card in detect.dat: in line"},
      {"trace order", card("TRACE", {"20", "10", "", "", ""}, "t"), 78,
       "parsing TRACE card in detect.dat in line            1 : stop particle smaller than start particle. "
       "Start,stop:          20          10 TRACE"},
      {"voxscore", card("VOXSCORE", {"", "", "", "-1", "DOSE"}, "v"), 78, "VOXSCORE activated, but no CT was loaded."},
      {"ddd", mesh("MSH", kBox, 1, 1, 1, "DDD", "d"), 78, "DDD supports only CYL mesh"},
      {"type", mesh("MSH", kBox, 1, 1, 1, "FOO", "d"), 78, "Unknown detector scoring type >FOO< in detector no:"},
      {"log axis", mesh("DMSH", kBox, 1, 1, 1, "DOSE", "d") + diff("0.", "10.", -5, "", "ENERGY"), 78,
       "For logarithmic binning, lower bound must be larger than zero."},
      {"axis", mesh("DMSH", kBox, 1, 1, 1, "DOSE", "d") + diff("0.", "10.", 5, "", "SPEED"), 78,
       "Unknown differential scoring type SPEED in detector no:"},
      {"axis limits", mesh("DMSH", kBox, 1, 1, 1, "DOSE", "d") + diff("10.", "1.", 5, "", "LET"), 78,
       "Upper differential bin must be larger than lower differential bin at detector number            1 DMSH"},
      {"axis bins", mesh("DMSH", kBox, 1, 1, 1, "DOSE", "d") + diff("0.", "1.", 0, "", "LET"), 78,
       "Number of differential bins must not be zero"},
      {"spc zmin", mesh("DMSHZ", {"0.", "0.", "1.", "1.", "1.", "4."}, 1, 1, 4, spc, "s") + diff("0.", "10.", 5, "1.", "ENERGY"), 78,
       "DMSHZ/DCYLZ must start in Zmin=0.0"},
      {"spc keyword", card("DPLANE", {"0.", "0.", "0.", "0.", "0.", "1."}) + card("", {"", "", "", "-1", spc}, "p") +
                          diff("0.", "10.", 5, "1.", "ENERGY"),
       70, "SETUPSPC() called, but estimator is neither DMSHZ or DCYLZ:DPLANE"},
      {"spc dcylz", mesh("DCYLZ", {"0.", "0.", "0.", "1.", "6.", "4."}, 1, 1, 4, spc, "s") +
                        diff("0.", "10.", 5, "1.", "ENERGY"),
       69, "DCYLZ is not supported. Use DMSHZ instead."},
      {"spc mesh", mesh("DMSHZ", {"0.", "0.", "0.", "1.", "1.", "4."}, 2, 1, 4, spc, "s") +
                       diff("0.", "10.", 5, "1.", "ENERGY"),
       78, "SPC card in detect.dat in line           3 : the detector must have one bin in x and in y."},
      {"bins", mesh("MSH", kBox, 2000, 2000, 1000, "DOSE", "d"), 78,
       "Too many bins in detect.dat in line           2 :  4000000000"},
      {"spc charge", spc_card + diff("0.", "10.", 5, "1.", "ENERGY"), 78,
       "SPC card in detect.dat in line           3 : SPC files hold charges 1 to 10, the beam gives          11 "
       "species.",
       false, {25, 23, 11}},
      {"spc element", spc_card + diff("0.", "10.", 5, "1.", "ENERGY"), 78,  // neutrons: six species
       "SPC card in detect.dat in line           3 : the beam charge           0 names no element.", false,
       {1, 1, 0}},
      {"spc range", spc_card + diff("0.", "10.", 5, "", "ENERGY"), 78,  // no range table for the grid
       "SPC card in detect.dat in line           3 : the beam particle           1 has no range table; give the "
       "depth scale R.",
       false, {1, 12, 6}},
      {"seed offset", dose, 70, "Ioffset too long", false, {2, 1, 1, 10000}},
      {"depth grid", mesh("MSHZ", kBox, 1, 1, 1000, "DOSE", "z"), 78, "In detect.dat, detector           1 : a depth grid holds at most         999 bins, not        1000"},
      {"number field", mesh("MSH", {"-1.", "x", "0.", "1.", "1.", "4."}, 1, 1, 1, "DOSE", "d"), 78,
       "Read error in file " + dir + "detect.dat, line 1:"},
      {"second line field", card("PLANE", kBox) + card("", {"", "", "", "p", "DOSE"}, "d"), 78,
       "Read error in file " + dir + "detect.dat, line 2:"},
      {"unknown card", dose + " MSH      1\n", 78,
       "Unknown detector card in detect.dat in line            3  : --> MSH      1<--"},
      {"slot 501", full + dose, 78, "Too many detectors in detect.dat in line         751 : at most         500 slots"},
      {"auxiliary slot 501", full_aux + mesh("MSH", kBox, 1, 1, 1, "DLET", "l"), 78,
       "Too many detectors in detect.dat in line        1000"},
  };
  for (const Refusal& k : cases) {
    SCOPED_TRACE(k.what);
    // Beam and offset are set before reading, since the SPC cards and the file names depend on
    // them.
    beamsrc.JPART0 = k.run.jpart0;
    beamsrc.A = k.run.a;
    beamsrc.Z = k.run.z;
    beamopts.seedoffset = k.run.offset;
    testing::internal::CaptureStderr();
    const auto c = init(k.text);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.status, k.status) << c.out;
    if (k.on_stderr) {
      EXPECT_EQ(err, k.message);
    } else {
      EXPECT_NE(c.out.find("*** Error: " + k.message), std::string::npos) << c.out;
      // A refusal reported on standard output must leave standard error empty.
      EXPECT_EQ(err, "");
    }
  }
}

}  // namespace
