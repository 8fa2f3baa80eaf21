#include "microdhi/replacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/fio.h"
#include "control/log.h"
#include "microdhi/matdat.h"
#include "microdhi/medcom.h"
#include "microdhi/stp_print.h"
#include "microdhi/stp_water.h"
#include "microdhi/stpcheck.h"
#include "microdhi/stptab.h"
#include "support/kvtest.h"
#include "transport/direction.h"
#include "transport/partree.h"

namespace kv {
namespace {

constexpr double kScale = 1.1;  // the test table's stopping powers over the built-in ones

// Data lines of a table for medium 1: at the 53 printed energies the built-in
// stopping powers of the reference ions times kScale, with comment lines
// before, between and after the data, and text after the 53rd line.
std::vector<std::string> table_lines(double scale = kScale) {
  std::vector<std::string> v;
  for (int i = 1; i <= kNTr; ++i) {
    if (!nw(i)) continue;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", stptab.tr(i));
    std::string l = buf;
    for (int z = 1; z <= kNExZ; ++z) {
      std::snprintf(buf, sizeof buf, "%.17g", scale * iontab.stpion(i, z, 1));
      l += (z % 5 == 0 ? ", " : "  ") + std::string(buf);
    }
    v.push_back(l + "  99 trailing words");
  }
  return v;
}

// The file text; with the trailer, comment and text lines after the data.
std::string join(const std::vector<std::string>& data, bool trailer = true) {
  std::string s = "* stopping powers, MeV cm2/g\n*E/A  H  He  Li ...\n";
  for (std::size_t k = 0; k < data.size(); ++k) {
    s += data[k] + "\n";
    if (k == 20) s += "* a comment between data lines\n";
  }
  return trailer ? s + "* end\nnot a data line\n" : s;
}

// The water media with their built-in tables, medium 1 loading "Water.txt"
// from a fresh working directory; a copy of the built-in tables.
struct Replacement : ::testing::Test {
  static inline std::unique_ptr<StpTab> stp0;
  static inline std::unique_ptr<IonTab> ion0;
  std::string dir;
  FText<4096> workdir;

  static void SetUpTestSuite() {
    kvtest::capture_stdout([] { stptest::build_water_tables(); });
    stp0 = std::make_unique<StpTab>(stptab);
    ion0 = std::make_unique<IonTab>(iontab);
  }
  static void TearDownTestSuite() {
    stp0.reset();
    ion0.reset();
  }
  void SetUp() override {
    stptab = *stp0;
    iontab = *ion0;
    irepl.fill(0);
    ropthi_forget();
    APROJ = beamsrc.A;
    ZPROJ = beamsrc.Z;
    medset.icru_dedx.fill(0);
    medset.icru_dedx(1) = 276;
    dir = kvtest::temp_dir("repl");
    workdir.set_nul(dir);
  }
  void write_table(const std::string& text, const std::string& name = "Water.txt") {
    kvtest::write_file(dir + name, text);
  }
  std::vector<std::string> run() {
    return stptest::logged([&] { replacement(workdir); });
  }
  void expect_builtin(int m) {
    for (int i = 1; i <= kNTr; ++i) {
      for (int z = 1; z <= kNRefIon; ++z) {
        ASSERT_EQ(iontab.stpion(i, z, m), ion0->stpion(i, z, m));
        ASSERT_EQ(iontab.ranion(i, z, m), ion0->ranion(i, z, m));
      }
      for (int s = 1; s <= 12; ++s) {
        ASSERT_EQ(stptab.dedxrd(i, s, m), stp0->dedxrd(i, s, m));
        ASSERT_EQ(stptab.ranmac(i, s, m), stp0->ranmac(i, s, m));
      }
    }
  }
};

bool has(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

TEST_F(Replacement, FileColumnsReplaceTheTablesAndJoinTheBuiltInOnesAtBothEnds) {
  const std::vector<std::string> data = table_lines();
  ASSERT_EQ(data.size(), 53u);
  write_table(join(data));
  run();
  EXPECT_EQ(irepl(1), 1);
  EXPECT_EQ(irepl(2), 0);
  EXPECT_EQ(bbztab.NBB1, 6);
  EXPECT_EQ(bbztab.NBB2, 402);

  const auto& tr = stptab.tr;
  for (int z = 1; z <= kNExZ; ++z) {
    SCOPED_TRACE(testing::Message() << "Z " << z);
    for (int i = 2; i <= kNTr; ++i) {
      const double now = iontab.stpion(i, z, 1), old = ion0->stpion(i, z, 1);
      if (nw(i)) {
        EXPECT_DOUBLE_EQ(now, kScale * old) << i;  // the file's own value
      } else if (i < 6 || i > 402) {
        EXPECT_NEAR(now / old, kScale, 1e-14) << i;  // built-in, scaled to meet the file
      }
    }
    // Between the file's energies the quadratic through the file's points.
    for (int i : {16, 100, 300}) {
      ASSERT_FALSE(nw(i));
      EXPECT_DOUBLE_EQ(iontab.stpion(i, z, 1), fquint(tr(i), &exstp.enbbz(1), &exstp.stbbz(1, z), kNExE));
    }
    // Ranges from the new stopping powers: above the file's first energy
    // 1/kScale of the built-in ones (below it a quadratic through the grid
    // cannot follow the stopping power's rise from 0).
    EXPECT_EQ(iontab.ranion(1, z, 1), 0.0);
    const auto& r = iontab.ranion;
    const auto& r0 = ion0->ranion;
    for (int i : {50, 201, 432})
      EXPECT_NEAR((r(i, z, 1) - r(6, z, 1)) * kScale / (r0(i, z, 1) - r0(6, z, 1)), 1.0, 3e-3) << i;
  }
  // Z = 19, 20 and the other medium keep their built-in tables.
  for (int i = 1; i <= kNTr; ++i)
    for (int z : {19, 20}) ASSERT_EQ(iontab.stpion(i, z, 1), ion0->stpion(i, z, 1));
  expect_builtin(2);

  // Light types: proton and alpha are the Z = 1 and 2 columns, deuteron and
  // triton the proton's stopping power with 2 and 3 times its range, He-3
  // the alpha's with 3/4 of its range; pions and kaons are not touched.
  for (int i = 1; i <= kNTr; ++i) {
    const auto& t = stptab;
    ASSERT_EQ(t.dedxrd(i, 1, 1), iontab.stpion(i, 1, 1));
    ASSERT_EQ(t.ranmac(i, 1, 1), iontab.ranion(i, 1, 1));
    ASSERT_EQ(t.dedxrd(i, 12, 1), iontab.stpion(i, 2, 1));
    ASSERT_EQ(t.ranmac(i, 12, 1), iontab.ranion(i, 2, 1));
    ASSERT_EQ(t.dedxrd(i, 9, 1), t.dedxrd(i, 1, 1));
    ASSERT_EQ(t.ranmac(i, 9, 1), 2 * t.ranmac(i, 1, 1));
    ASSERT_EQ(t.ranmac(i, 10, 1), 3 * t.ranmac(i, 1, 1));
    ASSERT_EQ(t.dedxrd(i, 11, 1), t.dedxrd(i, 12, 1));
    ASSERT_EQ(t.ranmac(i, 11, 1), 0.75 * t.ranmac(i, 12, 1));
    for (int s = 2; s <= 8; ++s) ASSERT_EQ(t.dedxrd(i, s, 1), stp0->dedxrd(i, s, 1));
  }
  EXPECT_EQ(APROJ, 3.f);
  EXPECT_EQ(ZPROJ, 2.f);

  // A C-12 beam takes the replaced column through the heavy-ion slot.
  APROJ = 12;
  ZPROJ = 6;
  ropthi20(0);
  for (int i = 1; i <= kNTr; ++i) ASSERT_EQ(stptab.ranmac(i, 13, 1), iontab.ranion(i, 6, 1));
}

// mat.dat's LOADDEDX names the table to load.
TEST_F(Replacement, LoadDedxOfMatDatSelectsTheMedium) {
  const std::string mat = dir + "mat.dat";
  kvtest::write_file(mat,
                     "MEDIUM 1\nSTATE 2\nRHO 1.0\nNUCLID 1 2\nNUCLID 8 1\nEND\n"
                     "MEDIUM 2\nICRU 276\nLOADDEDX\nEND\n");
  TextFile f;
  ASSERT_TRUE(f.open(mat, TextFile::Mode::read));
  kvtest::capture_stdout([&] { inmacr2(f); });
  ASSERT_EQ(medset.icru_dedx(1), 0);
  ASSERT_EQ(medset.icru_dedx(2), 276);
  write_table(join(table_lines()));
  const auto lines = run();
  EXPECT_EQ(irepl(1), 0);
  EXPECT_EQ(irepl(2), 1);
  EXPECT_TRUE(has(lines, "     MEDIUM No. 2, ICRU ID=276"));
  EXPECT_DOUBLE_EQ(iontab.stpion(201, 6, 2), kScale * ion0->stpion(201, 6, 1));
  expect_builtin(1);
}

TEST_F(Replacement, SetUpLinesAndPrintout) {
  write_table(join(table_lines()));
  const auto lines = run();
  std::vector<std::string> head(lines.begin(), lines.begin() + 4);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "   Looking for external replacement stopping power tables...",
                      "     MEDIUM No. 1, ICRU ID=276",
                      "     The file " + dir + "Water.txt   for media no. 1, ID=276, was successfully read.",
                      "   Interpolating for Ion   H  1 ...",
                  }));
  EXPECT_TRUE(has(lines, "   Interpolating for Ion  Ar 40 ..."));
  EXPECT_TRUE(has(lines, "     Internal stopping power data will be used for medium no. 2."));
  for (const char* l : {
           " Ions with the charge in the interval Z=1-18",
           " ICRU -data for media with available ICRU/MSTAR data.",
           "     dE/dX, Range-Energy dependence and optical depth for Nucleus  H( 1, 1) in Medium No.: 1, RHO= "
           "0.10000E+01 g/cm^3 ICRU_DEDX=276,  ICRU -data.",
           "     dE/dX, Range-Energy dependence and optical depth for Nucleus Ar(18,40) in Medium No.: 1, RHO= "
           "0.10000E+01 g/cm^3 ICRU_DEDX=276,  ICRU -data.",
           " formulas OR as have been replaced with ICRU -data",
           "     dE/dX, RANGE-ENERGY DEPENDENCE AND OPTICAL DEPTH FOR MEDIUM NO. 2, RHO= 0.10000E+01 g/cm^3",
           "      Data for medium No. 1, ICRU_DEDX=276 have been replaced with ICRU -data.",
           "      For medium No. 2 the VENTRA data are used. No replacement has been made.",
           "            ----------- ALPHA ----------",
       })
    EXPECT_TRUE(has(lines, l)) << l;
  // 18 ion tables of medium 1 with their own column header, then 7 light
  // types per medium, each of 53 rows.
  const std::string ion_header = "     E(MeV/A)    dE/dX(E)Range(E)   Opt Depth";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ion_header), 18);
  std::vector<std::string> light = lines;
  std::replace(light.begin(), light.end(), ion_header, std::string("    E(MeV/A)    dE/dX(E)    Range(E)   Opt Depth"));
  const auto b = stptest::table_blocks(light);
  EXPECT_EQ(b.rows, std::vector<int>(18 + 2 * 7, 53));
}

// Files that cannot be used: the two warnings, and the medium keeps its
// built-in tables.
TEST_F(Replacement, MissingOrDamagedFilesCancelTheReplacement) {
  const std::vector<std::string> good = table_lines();
  auto with_line = [&](const std::string& l) {
    auto v = good;
    v[10] = l;
    return join(v);
  };
  const std::string e = good[10].substr(0, good[10].find(' '));
  const std::string ones17 = " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";
  struct Case {
    const char* what;
    int status;
    std::string text;  // empty: no file
  };
  const std::vector<Case> cases = {
      {"missing", 1, ""},
      {"52 data lines", 2, join(std::vector<std::string>(good.begin(), good.end() - 1), false)},
      {"18 numbers", 2, with_line(e + ones17)},
      {"unreadable", 2, with_line(e + " 1 1 1 1 1 1 1 1 abc 1 1 1 1 1 1 1 1 1")},
      {"empty value", 2, with_line(e + " 1 1 1 1 1 1 1 1,, 1 1 1 1 1 1 1 1 1")},
      {"blank line", 2, with_line("")},
      {"descending", 2, with_line(good[9])},
      {"zero", 2, with_line(e + " 0" + ones17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (!c.text.empty()) write_table(c.text);
    int status = -1;
    read_stp(dir + "Water.txt", status);
    EXPECT_EQ(status, c.status);
    const auto lines = run();
    EXPECT_EQ(irepl(1), 0);
    EXPECT_TRUE(has(lines, "*** Warning: The file" + dir + "Water.txt for media no. 1, ID=276, is absent or damaged."));
    EXPECT_TRUE(has(lines, "*** Warning:  Replacement by external stopping power table cancelled."));
    EXPECT_TRUE(has(lines, "      For medium No. 1 the VENTRA data are used. No replacement has been made."));
    expect_builtin(1);
  }
}

TEST_F(Replacement, EndEnergiesOffTheGridStopTheRun) {
  for (const char* last : {"1001", "1000.0000001"}) {
    SetUp();
    std::vector<std::string> data = table_lines();
    data.back().replace(0, data.back().find(' '), last);
    write_table(join(data));
    const auto c = kvtest::capture_stdout([&] { replacement(workdir); });
    EXPECT_EQ(c.status, 78) << last;
    EXPECT_NE(c.out.find("*** Error: REPLACEMENT() NBB1=0 or NBB2=0"), std::string::npos);
  }
  SetUp();
  std::vector<std::string> data = table_lines();
  data.front().replace(0, data.front().find(' '), "0.026");
  write_table(join(data));
  EXPECT_EQ(kvtest::capture_stdout([&] { replacement(workdir); }).status, 78);
}

// Stopping powers that are positive and finite but whose ranges the
// transport's interpolations cannot work with are refused before transport,
// naming the medium, the particle, the energy and the value.
TEST_F(Replacement, TablesBeyondTheTransportsReachAreRefused) {
  struct Case {
    double scale;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {kScale, -1, ""},
      {1e-300, 78, "Medium 1 (water, density 1 g/cm^3): the proton range at 0.005 MeV/u is 6.97511e+295; the density or"},
      {1e300, 78, "Medium 1 (water, density 1 g/cm^3): the proton range at 0.005 MeV/u is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    SetUp();
    medset.title(1) = "water";
    write_table(join(table_lines(c.scale)));
    run();
    ASSERT_EQ(irepl(1), 1);
    kv_log_reset();  // messages on standard output again
    const auto r = kvtest::capture_stdout([] { check_media_tables(false); });
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  // A table that is not finite, or a range that does not grow.
  SetUp();
  medset.title(2) = "ice";
  stptab.optmac(200, 12, 2) = std::numeric_limits<double>::infinity();
  auto r = kvtest::capture_stdout([] { check_media_tables(false); });
  EXPECT_NE(r.out.find("Medium 2 (ice, density 1 g/cm^3): the alpha optical depth at 98 MeV/u is inf; it must be "
                       "finite."),
            std::string::npos)
      << r.out;
  SetUp();
  iontab.ranion(30, 7, 1) = iontab.ranion(29, 7, 1);
  r = kvtest::capture_stdout([] { check_media_tables(false); });
  EXPECT_NE(r.out.find("reference ion Z=7 range at 0.5 MeV/u"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("it must grow with the energy."), std::string::npos) << r.out;
}

TEST_F(Replacement, FileNamesOfTheIds) {
  const std::pair<int, const char*> names[] = {
      {1, "H.txt"},       {2, "He.txt"},     {6, "C.txt"},          {26, "Fe.txt"},   {27, "Co.txt"},
      {82, "Pb.txt"},     {92, "U.txt"},     {98, "Cf.txt"},        {99, "A-150.txt"}, {125, "N-ButylAlcohol.txt"},
      {276, "Water.txt"}, {277, "H2Ovapor.txt"}, {278, "Xylene.txt"}, {906, "Graphite.txt"},
      {0, ""},            {-1, ""},          {279, ""},             {905, ""},
  };
  for (const auto& [id, name] : names) EXPECT_EQ(icru_table_name(id), name) << id;

  // A cobalt table is found under its symbol; an id without a name is
  // refused with its two warnings.
  write_table(join(table_lines()), "Co.txt");
  medset.icru_dedx(1) = 27;
  medset.icru_dedx(2) = 279;
  const auto lines = run();
  EXPECT_EQ(irepl(1), 1);
  EXPECT_EQ(irepl(2), 0);
  EXPECT_TRUE(has(lines, "*** Warning:  Unsupported ICRU ID in the input file mat.dat."));
  EXPECT_TRUE(has(lines, "*** Warning: For MED= 2 replacement is cancelled."));
  expect_builtin(2);
}

}  // namespace
}  // namespace kv
