// Text, trace and binary estimator files and the save of every estimator.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "random/ranshi.h"
#include "score_fixture.h"
#include "support/bdo.h"
#include "scoring/score_bdo.h"
#include "scoring/score_engine.h"
#include "scoring/score_save.h"

using namespace kv;

namespace {

class Output : public testing::Test {
  void SetUp() override { scoretest::reset(); }
};

using bdotest::Bdo;
using bdotest::inflate_all;
using bdotest::parse_bdo;

// A string payload includes its terminating zero and is padded to a multiple of 8 bytes. Eight
// characters therefore need 16 bytes, while seven fit in 8 and an empty string still takes 8.
TEST_F(Output, TextTokens) {
  const std::string dir = kvtest::temp_dir("tok");
  std::FILE* fp = std::fopen((dir + "t").c_str(), "wb");
  write_token_str(fp, 1, "12345678");
  write_token_str(fp, 2, "1234567");
  write_token_str(fp, 3, "");
  std::fclose(fp);
  const std::string b = kvtest::read_file(dir + "t");
  // Three 24-byte headers and payloads of 16, 8 and 8 bytes, 104 in all. The type text sits 8
  // bytes into each header, so the second one is found at 24 + 16 + 8 = 48.
  ASSERT_EQ(b.size(), 3 * 24 + 16 + 8 + 8u);
  EXPECT_EQ(std::string(b.data() + 8, 3), "S16");
  EXPECT_EQ(std::string(b.data() + 24 + 16 + 8, 2), "S8");
  // The second half of the first payload: the terminator of the eight-character string and its
  // padding.
  EXPECT_EQ(b.substr(24 + 8, 8), std::string(8, '\0'));
}

TEST_F(Output, BinaryFileRecords) {
  beamsrc.JPART0 = 2;
  beamsrc.TMAX0 = 150;
  IXFIRS = 4711;
  auto s = scoretest::ready(
      "Geometry mesh\n name m\n x 0 1 1\n y 0 1 1\n z 0 2 2\n"
      "Output\n filename d.bdo\n geo m\n quantity energy\n rescale 2\n offset 1\n"
      " quantity dlet\n quantity fluence\n diff1 0 100 2\n diff1type e\n");
  // Set after the set-up is finished and before the step, which is when it is read. With density 1
  // it gives an LET of 5, the value expected in the dlet page.
  score_env.mdedx = [](double, int, int, int, int) { return 5.0; };
  // The step runs from z = 0.5 to 0.7 and so lies wholly in the first of the two z bins, leaving
  // the second empty to show what an untouched bin is written as.
  score_geo_step(scoretest::step(0.5, 0.5, 0.5, 0.5, 0.5, 0.7, 10, 1, 1), scoretest::proton(), *s.w);
  const auto r = kvtest::capture_stdout([&] { kv_score_save(42); });
  EXPECT_EQ(r.out, "   Saving estimator to '" + s.dir + "d.bdo'\n");
  const Bdo b = parse_bdo(kvtest::read_file(s.dir + "d.bdo"));
  EXPECT_EQ(b.magic, "xKV07T");
  EXPECT_EQ(b.mark, "II");
  EXPECT_EQ(b.version, std::string("v0.9") + std::string(12, '\0'));
  std::vector<std::uint64_t> head;
  // The leading records are compared in file order, which is not the order of their ids: 0x0005
  // comes before 0x0002.
  for (int i = 0; i < 4; ++i) head.push_back(b.recs[i].id);
  EXPECT_EQ(head, (std::vector<std::uint64_t>{0x0000, 0x0001, 0x0005, 0x0002}));
  EXPECT_EQ(b.recs[0].text, "v0.9.2");
  EXPECT_EQ(b.find(0x0005)->i8[0], 2);
  EXPECT_EQ(b.find(0xCB01)->i8[0], 1);
  EXPECT_EQ(b.find(0xCB0F)->f8[0], 150);
  EXPECT_NEAR(b.find(0xCB10)->f8[0], 150 / kv_particle_mass_u(2, 1, 1), 1e-9);
  EXPECT_EQ(b.find(0xCB11)->f8[0], 150);
  EXPECT_EQ(b.find(0xCC11)->i8[0], 4711);
  // The number of primaries is stored as a record of its own and is not divided into the page
  // data: the first energy bin below is 2 * 1 + 1 = 3 although 42 primaries are saved.
  EXPECT_EQ(b.find(0xAA00)->i8[0], 42);
  EXPECT_EQ(b.find(0xCE00), nullptr);
  EXPECT_EQ(b.find(0xE000)->text, "MSH");
  EXPECT_EQ(b.find(0xE001)->text, "m");
  EXPECT_EQ(b.find(0xE004)->i8, (std::vector<std::int64_t>{1, 1, 2}));
  EXPECT_EQ(b.find(0xE009)->text, "cm;cm;cm");
  EXPECT_EQ(b.find(0xE006)->f8, (std::vector<double>{1.0}));
  EXPECT_EQ(b.find(0xEE00)->text, "d.bdo");
  EXPECT_EQ(b.find(0xEE02)->i8[0], 3);
  // page 0: energy, no axes: value = sum * rescale + offset
  EXPECT_EQ(b.find(0xFFCD)->text, "***    NEW PAGE    ***");
  // The second argument of find counts the occurrences of an id from 0, not the pages. The single
  // 0xDDD1 record is occurrence 0 although the third page wrote it, whereas 0xDDBB and 0xDD37
  // appear once for each page, so there the index equals the page number.
  EXPECT_EQ(b.find(0xDDD1), b.find(0xDDD1, 0));  // only the third page has axes
  EXPECT_EQ(b.find(0xDDD1, 1), nullptr);
  EXPECT_EQ(b.find(0xDD37)->i8, (std::vector<std::int64_t>{70, -1, -1}));
  EXPECT_EQ(b.find(0xDDD5)->text, "MeV");
  EXPECT_EQ(b.find(0xDDBB)->f8, (std::vector<double>{2 * 1 + 1, 1}));
  // page 1: dlet, normalised; the empty bin holds exactly the offset
  EXPECT_EQ(b.find(0xDDBB, 1)->f8, (std::vector<double>{5, 0}));
  // page 2: axis records and units
  EXPECT_EQ(b.find(0xDDD4)->i8, (std::vector<std::int64_t>{2, 1}));
  // Unit numbers of the quantity and of its two axes: 14 for fluence, 70 for the energy axis, and
  // -1 for the second axis, which is not used.
  EXPECT_EQ(b.find(0xDD37, 2)->i8, (std::vector<std::int64_t>{14, 70, -1}));
  EXPECT_EQ(b.find(0xDDD5, 2)->text, "/cm^2/MeV");
  // Two z bins times two axis bins.
  EXPECT_EQ(b.find(0xDDBB, 2)->f8.size(), 4u);
}

TEST_F(Output, DeflatedFileInflatesToTheBinaryFile) {
  auto s = scoretest::ready(
      "Geometry mesh\n name m\n x 0 1 10\n y 0 1 10\n z 0 1 10\n"
      "Output\n filename a.bdo\n geo m\n quantity energy\n"
      "Output\n filename a.bdz\n geo m\n quantity energy\n");
  // A diagonal through the cube, so that the page to be compressed holds many different bins and
  // not one value among zeros.
  score_geo_step(scoretest::step(0.05, 0.05, 0.05, 0.95, 0.95, 0.95), scoretest::proton(), *s.w);
  kvtest::capture_stdout([&] { kv_score_save(3); });
  kvtest::capture_stdout([&] { kv_score_save(3); });  // saving twice rewrites the same files
  const std::string plain = kvtest::read_file(s.dir + "a.bdo");
  const std::string z = kvtest::read_file(s.dir + "a.bdz");
  ASSERT_GT(z.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78);  // zlib wrapper
  // identical apart from the save time and the file name records
  const Bdo a = parse_bdo(plain), b = parse_bdo(inflate_all(z));
  // Stops the test here if the counts differ, because the loop uses one index for both record
  // lists.
  ASSERT_EQ(a.recs.size(), b.recs.size());
  for (std::size_t i = 0; i < a.recs.size(); ++i)
    if (a.recs[i].id != 0x0002 && a.recs[i].id != 0xEE00) { EXPECT_EQ(a.recs[i].f8, b.recs[i].f8); }
  // The search with start 0 matches only at the beginning of a name, so npos means that no file
  // named temp_... is left in the directory after the saves.
  for (const auto& e : std::filesystem::directory_iterator(s.dir))
    EXPECT_EQ(e.path().filename().string().rfind("temp_", 0), std::string::npos);
  // an empty input gives a valid empty zlib stream
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  EXPECT_EQ(kv_file_compress(in, out), 1);
  // The stream was just written and stands at its end; C also requires a repositioning between
  // writing to a stream and reading from it.
  std::rewind(out);
  char buf[64];
  const std::size_t n = std::fread(buf, 1, sizeof buf, out);
  // In and out value of uncompress: the room in dst on entry, the number of bytes produced on
  // return, which must be 0 here.
  uLongf dn = 8;
  char dst[8];
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(dst), &dn, reinterpret_cast<Bytef*>(buf), n), Z_OK);
  EXPECT_EQ(dn, 0u);
  std::fclose(in);
  std::fclose(out);
}

TEST_F(Output, LongPathsAndUnwritableDirectory) {
  auto s = scoretest::ready("Geometry all\nOutput\n filename estimator-a.bdo\n quantity energy\n");
  Est& e = *s.w->ests[0];
  // The padding makes directory plus file name exactly 4094 characters. That length is still
  // accepted and the save fails only when the file is opened, with status 74. One more character
  // makes 4095, which is refused as too long with status 78.
  e.dir = s.dir + std::string(4094 - s.dir.size() - e.name.size(), 'x');
  EXPECT_EQ(kvtest::capture_stdout([&] { save_estimator(e, 1); }).status, 74);  // no such dir
  e.dir += "x";
  EXPECT_EQ(kvtest::capture_stdout([&] { save_estimator(e, 1); }).status, 78);
}

TEST_F(Output, TextLayoutPlain) {
  auto s = scoretest::ready(
      "Geometry mesh\n name m\n x 0 2 2\n y 0 1 1\n z 0 3 3\n"
      "Output\n filename a.txt\n geo m\n primaries 2\n quantity energy\n");
  // Memory runs through x fastest, so index 1 is the second x bin at the first z. The text file
  // runs through z fastest, which puts this value in the fourth row. It is printed as 500 / 1000
  // saved primaries * 2 from the primaries key = 1.
  s.w->ests[0]->pages[0]->data[1] = 500;  // x1, z0
  kvtest::capture_stdout([&] { kv_score_save(1000); });
  const std::string t = kvtest::read_file(s.dir + "a.txt");
  const std::size_t body = t.find("# Columns are:\n");
  ASSERT_NE(body, std::string::npos);
  // Positions are bin centres, such as 0.5 and 1.5, and the y axis has no column because it has a
  // single bin.
  EXPECT_EQ(t.substr(body),
            "# Columns are:\n# X [cm]\n Z [cm]\n# Page(0) is of type: >1< [MeV]\n#\n# X Z Page(0)\n"
            " 5.000000e-01 5.000000e-01 0.000000e+00\n"
            " 5.000000e-01 1.500000e+00 0.000000e+00\n"
            " 5.000000e-01 2.500000e+00 0.000000e+00\n"
            " 1.500000e+00 5.000000e-01 1.000000e+00\n"
            " 1.500000e+00 1.500000e+00 0.000000e+00\n"
            " 1.500000e+00 2.500000e+00 0.000000e+00\n");
  // Only the start of the heading is compared, since the build text and the calculation time vary.
  EXPECT_EQ(t.rfind("# KALVENTO version v0.9.2   Build: ", 0), 0u);
  EXPECT_NE(t.find("\n# Calculated "), std::string::npos);
}

TEST_F(Output, TextLayoutOneBinDifferentialAndZones) {
  auto s = scoretest::ready(
      "Geometry all\n name a\nGeometry zone\n name z\n zone [2 : 4]\n volume 1\n"
      "Output\n filename one.txt\n geo a\n quantity energy\n"
      "Output\n filename d.txt\n geo a\n quantity energy\n diff1 0 4 4\n diff1type e\n"
      " quantity dlet\n"
      "Output\n filename z.txt\n geo z\n quantity energy\n");
  Ws& w = *s.w;
  // Geometry "all" has one bin, so the index is that of the axis bin: 2 appears in the row " 0 2".
  // With 0 primaries this layout prints the stored 7 as it is, while the 9 put into the zone
  // estimator below comes out as the offset 0.
  w.ests[1]->pages[0]->data[2] = 7;
  w.ests[2]->pages[0]->data[2] = 9;
  kvtest::capture_stdout([&] { kv_score_save(0); });  // 0 primaries: the offset, not NaN
  const std::string one = kvtest::read_file(s.dir + "one.txt");
  EXPECT_NE(one.find("# Columns are:\n## Page(0) is of type: >1< [MeV]\n#\n# Page(0)\n 0.000000e+00\n"),
            std::string::npos);
  const std::string d = kvtest::read_file(s.dir + "d.txt");
  // Rows of a page with an axis hold page, axis bin and value. The dlet page has no axis, so its
  // row is just page and value under the same column heading.
  EXPECT_NE(d.find("# Page() Diff1(bin#) Diff2(bin#) Data\n"
                   " 0 0 0.000000e+00\n 0 1 0.000000e+00\n 0 2 7.000000e+00\n 0 3 0.000000e+00\n"
                   " 1 0.000000e+00\n"),
            std::string::npos);
  // Zones 2 to 4 give three rows, and no position column is written for them.
  const std::string z = kvtest::read_file(s.dir + "z.txt");
  EXPECT_NE(z.find("# Page(0)\n 0.000000e+00\n 0.000000e+00\n 0.000000e+00\n"), std::string::npos);
}

TEST_F(Output, TraceLines) {
  // The second trace names a filter that accepts every primary from 0 up. It replaces the default
  // limit of nprim <= 10, which a trace without a filter receives when the set-up is finalised.
  auto s = scoretest::ready(
      "Geometry all\nFilter\n name all\n nprim >= 0\n"
      "Output\n filename t1.csv\n quantity trace\n"
      "Output\n filename t2.csv\n quantity trace all\n");
  ScrParticle p = scoretest::proton();
  p.nprim = 11;  // beyond the default filter of the first trace
  score_geo_step(scoretest::step(0, 0, 0, 0, 0, 1, 10, 2), p, *s.w);
  p.nprim = 3;
  score_geo_step(scoretest::step(0, 0, 1, 0, 0, 2, 8, 1), p, *s.w);
  // The trace files stay open between steps, so their buffered lines must be flushed before the
  // files are read back by name.
  for (auto& e : s.w->ests) std::fflush(e->fp_trace);
  EXPECT_EQ(kvtest::read_file(s.dir + "t2.csv"),
            "#PRIM, X0, Y0, Z0, X1, Y1, Z1, PART_ID, Z, A, Ekin [MeV], delta_E [MeV]\n"
            "11, 0.000000e+00, 0.000000e+00, 0.000000e+00, 0.000000e+00, 0.000000e+00, "
            "1.000000e+00, 1, 1, 1, 1.000000e+01, 2.000000e+00\n"
            "3, 0.000000e+00, 0.000000e+00, 1.000000e+00, 0.000000e+00, 0.000000e+00, "
            "2.000000e+00, 1, 1, 1, 8.000000e+00, 1.000000e+00\n");
  EXPECT_EQ(kvtest::read_file(s.dir + "t1.csv"),
            "3, 0.000000e+00, 0.000000e+00, 1.000000e+00, 0.000000e+00, 0.000000e+00, "
            "2.000000e+00, 1, 1, 1, 8.000000e+00, 1.000000e+00\n");
  kvtest::capture_stdout([&] { kv_score_save(5); });  // trace estimators write no file at a save
}

}  // namespace
