// The legacy savers: binary estimator files, sequential detector files of
// -l and SPC spectrum files, read back by readers written from the formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "detect/initdet.h"
#include "detect/legacy_bdo.h"
#include "legacy_fixture.h"
#include "microdhi/stptab.h"
#include "support/bdo.h"
#include "support/seqrec.h"

using namespace kv;
using legacytest::card;
using legacytest::diff;
using legacytest::Legacy;
using legacytest::mesh;

namespace {

using seqtest::seq_records;
using seqtest::values;

// Three lower corner coordinates, then three upper ones. A 2 by 3 by 4 mesh on this box has 24
// bins of size 1 along each axis.
const std::vector<std::string> kBox = {"0.", "0.", "0.", "2.", "3.", "4."};

// Copies the bytes instead of casting the pointer, because the records put doubles at offsets that
// need not be aligned. The caller must keep at + sizeof(T) within the string.
template <class T>
T get(const std::string& b, std::size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

// One record without its 8-byte header: the payload length is data.size().
struct Tag {
  std::int32_t tag;
  std::string data;
};
// The tagged records of an SPC file.
std::vector<Tag> spc_tags(const std::string& b) {
  std::vector<Tag> out;
  std::size_t p = 0;
  // A header is two 32-bit integers, the tag and the payload length, so a record takes 8 + n
  // bytes. An 80-byte payload at p = 0 puts the next header at 88.
  while (p + 8 <= b.size()) {
    const auto t = get<std::int32_t>(b, p);
    const auto n = static_cast<std::size_t>(get<std::int32_t>(b, p + 4));
    EXPECT_LE(p + 8 + n, b.size());
    // EXPECT_LE records the failure but does not stop, so the loop has to end here before a cut
    // payload is stored as a whole one.
    if (p + 8 + n > b.size()) break;
    out.push_back({t, b.substr(p + 8, n)});
    p += 8 + n;
  }
  // Fails on trailing bytes too short for a header, and after the break above.
  EXPECT_EQ(p, b.size());
  return out;
}

// Gives neighbouring bins different values, so a page that is shifted or reordered shows up. The
// store counts from 1: a start of 0.5 puts 1.5 in bin 1, which becomes page[0].
void fill_bins(double start) {
  for (std::int64_t i = 1; i <= legdet.bin.size(); ++i) legdet.bin(i) = start + static_cast<double>(i);
}

// Pins the binary format record by record: which ids occur and in what order, then the contents of
// selected records.
TEST_F(Legacy, BinaryFileOfAMesh) {
  // A status of -1 means the captured code ran through. A stop gives its exit status instead, such
  // as 74 for a file that cannot be opened.
  ASSERT_EQ(init(mesh("MSH", kBox, 2, 3, 4, "DOSE", "dose")).status, -1);
  fill_bins(0.5);
  NUMTRE = 1000;
  beamsrc.A = 1;
  beamsrc.Z = 1;
  // 0.25 is exact in single precision, so the value read back as a double can be compared for
  // equality.
  beamsrc.x = 0.25f;
  const auto c = kvtest::capture_stdout([] { savebdo(); });
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(c.out, "   Saving detector file: " + dir + "dose.bdo\n");
  const std::string bytes = kvtest::read_file(dir + "dose.bdo");
  EXPECT_EQ(bytes.size(), 2184u);
  const bdotest::Bdo b = bdotest::parse_bdo(bytes);
  // Order counts as well as presence, since the whole vectors are compared: 0xCC04 and 0xCC10 come
  // before 0xCC02, and 0x0005 before 0x0002.
  std::vector<std::uint64_t> ids, want = {0x0000, 0x0001, 0x0005, 0x0002, 0xCC00, 0xCC01, 0xCC04, 0xCC10, 0xCC02,
                                          0xCC03};
  for (std::uint64_t id = 0xCC05; id <= 0xCC0F; ++id) want.push_back(id);
  for (std::uint64_t id = 0xCB00; id <= 0xCB0E; ++id) want.push_back(id);
  for (const std::uint64_t id : {0xAA00, 0xEE00, 0xEE01}) want.push_back(id);
  for (std::uint64_t id = 0xDD00; id <= 0xDD11; ++id) want.push_back(id);
  want.push_back(0xDDBB);
  for (const auto& r : b.recs) ids.push_back(r.id);
  EXPECT_EQ(ids, want);
  EXPECT_EQ(b.find(0x0001)->text.size(), 33u);
  EXPECT_EQ(b.find(0x0002)->text.size(), 31u);
  EXPECT_EQ(b.find(0x0005)->i8, std::vector<std::int64_t>{1});
  EXPECT_EQ(b.find(0xCB01)->type, "<f8");  // A as a real in this variant
  EXPECT_EQ(b.find(0xCB03)->f8, std::vector<double>{0.25});
  EXPECT_EQ(b.find(0xAA00)->i8, std::vector<std::int64_t>{1000});
  EXPECT_EQ(b.find(0xEE00)->text, "MSH       ");
  EXPECT_EQ(b.find(0xEE01)->i8, std::vector<std::int64_t>{1});
  EXPECT_EQ(b.find(0xDD00)->text, "MSH       ");
  EXPECT_EQ(b.find(0xDD01)->i8, (std::vector<std::int64_t>{2, 3, 4}));
  EXPECT_EQ(b.find(0xDD02)->i8, std::vector<std::int64_t>{-1});  // every particle
  EXPECT_EQ(b.find(0xDD03)->i8, std::vector<std::int64_t>{5});   // DOSE
  EXPECT_EQ(b.find(0xDD0A)->i8, std::vector<std::int64_t>{24});
  EXPECT_EQ(b.find(0xDD0D)->f8, (std::vector<double>{2, 3, 4}));
  // The page holds the sums as they stand in the store: they are not divided by the 1000
  // primaries.
  const auto& page = b.find(0xDDBB)->f8;
  ASSERT_EQ(page.size(), 24u);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(page[i], 1.5 + i);
}

// A DLET mesh takes two slots, its own sums followed by an auxiliary one. The saver divides one by
// the other while writing, in both formats.
TEST_F(Legacy, RatioDetectorsWriteBinOverAuxiliary) {
  for (const int legacy_out : {0, 1}) {
    SCOPED_TRACE(legacy_out);
    runopts.legacyout = legacy_out;
    ASSERT_EQ(init(mesh("MSH", {"0.", "0.", "0.", "2.", "1.", "1."}, 2, 1, 1, "DLET", "let")).status, -1);
    ASSERT_EQ(legdet.ndet, 2);
    legdet.bin(1) = 6;
    legdet.bin(2) = 5;
    legdet.bin(3) = 2;  // the ENERGY auxiliary
    // A zero denominator: 5 / 0 has to come out as 0 in the page, not as infinity, while the first
    // bin gives 6 / 2 = 3.
    legdet.bin(4) = 0;
    const auto c = kvtest::capture_stdout([] {
      if (runopts.legacyout) savedet(7);
      else savebdo();
    });
    ASSERT_EQ(c.status, -1) << c.out;
    EXPECT_EQ(kvtest::lines(c.out).size(), 1u) << c.out;  // no file for the auxiliary slot
    const std::string bytes = kvtest::read_file(dir + "let.bdo");
    // The bins are the fifth sequential record of a mesh, or the 0xDDBB record of the binary
    // format.
    const std::vector<double> page =
        legacy_out ? values<double>(seq_records(bytes).at(4)) : bdotest::parse_bdo(bytes).find(0xDDBB)->f8;
    EXPECT_EQ(page, (std::vector<double>{3, 0}));
    // The division must not touch the store: a run may save more than once, and a second save
    // would otherwise divide the quotient again.
    EXPECT_EQ(legdet.bin(1), 6);  // the sums stay
  }
}

// The map is written by init itself, so the file is read before any saver is called. Its values
// run with x fastest: two x bins for the first y, then two for the second, hence the alternating
// zeros.
TEST_F(Legacy, GeomapHoldsZerosOutsideTheGeometry) {
  struct Case {
    const char* word;
    double inside;
  };
  for (const int legacy_out : {0, 1})
    for (const Case& k : {Case{"ZONE", 1}, Case{"MEDIUM", 3}, Case{"RHO", 1.5}}) {
      SCOPED_TRACE(std::string(k.word) + (legacy_out ? " -l" : ""));
      runopts.legacyout = legacy_out;
      // x from -1 to 1: the bins at x < 0 lie outside.
      const auto c = init(card("GEOMAP", {"-1.", "0.", "0.", "1.", "2.", "1."}) +
                          card("", {"2", "2", "1", "", k.word}, "map"));
      ASSERT_EQ(c.status, -1) << c.out;
      const std::string bytes = kvtest::read_file(dir + "map.bdo");
      std::vector<double> map;
      if (legacy_out) {
        const auto recs = seq_records(bytes);
        ASSERT_EQ(recs.size(), 5u);
        // The record of the number of primaries is 0, because the map is saved before the run
        // starts.
        EXPECT_EQ(values<std::int32_t>(recs[1]), std::vector<std::int32_t>{0});
        map = values<double>(recs[4]);
      } else {
        map = bdotest::parse_bdo(bytes).find(0xDDBB)->f8;
      }
      EXPECT_EQ(map, (std::vector<double>{0, k.inside, 0, k.inside}));
      // Saved once, at set-up: the saves of the run leave it alone.
      std::filesystem::remove(dir + "map.bdo");
      // The cast gives both branches of the conditional the type void, which the operator needs
      // here because savedet returns nothing.
      kvtest::capture_stdout([] { runopts.legacyout ? savedet(5) : (void)savebdo(); });
      EXPECT_FALSE(std::filesystem::exists(dir + "map.bdo"));
    }
}

// A GEOMAP and a TRACE slot take no room in the bin store, so the mesh after them starts at bin 1.
// A saver that counted the map's 2 * 2 * 2 bins would read from bin 9 and miss the 7 and 8.
TEST_F(Legacy, TraceAndGeomapSlotsKeepLaterOffsets) {
  for (const int legacy_out : {0, 1}) {
    SCOPED_TRACE(legacy_out);
    runopts.legacyout = legacy_out;
    ASSERT_EQ(init(card("GEOMAP", kBox) + card("", {"2", "2", "2", "", "ZONE"}, "map") +
                   card("TRACE", {"1", "5", "", "", ""}, "trace") +
                   mesh("MSH", {"0.", "0.", "0.", "2.", "1.", "1."}, 2, 1, 1, "DOSE", "dose"))
                  .status,
              -1);
    ASSERT_EQ(legdet.binsize, 2);
    legdet.bin(1) = 7;
    legdet.bin(2) = 8;
    const auto c = kvtest::capture_stdout([] {
      if (runopts.legacyout) savedet(1);
      else savebdo();
    });
    ASSERT_EQ(c.status, -1) << c.out;
    const std::string bytes = kvtest::read_file(dir + "dose.bdo");
    const std::vector<double> page =
        legacy_out ? values<double>(seq_records(bytes).at(4)) : bdotest::parse_bdo(bytes).find(0xDDBB)->f8;
    EXPECT_EQ(page, (std::vector<double>{7, 8}));
    EXPECT_FALSE(std::filesystem::exists(dir + "trace.csv"));
  }
}

// Pins the sequential records of a plain mesh and the two more that a voxel detector has, with
// both detectors sharing one bin store.
TEST_F(Legacy, SequentialFilesOfAMeshAndOfTheVoxelCube) {
  runopts.legacyout = 1;
  cthdr.ctloaded = 1;
  cthdr.ctdimx = 2;
  cthdr.ctdimy = 1;
  cthdr.ctdimz = 1;
  cthdr.ctpxsize = 10;
  cthdr.ctsldist = 10;
  beamopts.targetdose = 2.5f;
  // Larger than 32 bits can hold, so a plan number narrowed on its way to the file would fail the
  // check below.
  beamopts.nplan = 123456789012LL;
  ASSERT_EQ(init(mesh("MSH", kBox, 2, 3, 4, "DOSE", "dose") + card("VOXSCORE", {"", "", "", "2", "DOSE"}, "vox"))
                .status,
            -1);
  fill_bins(0);
  const auto c = kvtest::capture_stdout([] { savedet(1000); });
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(c.out, "    Saving detector file: " + dir + "dose.bdo\n    Saving detector file: " + dir + "vox.bdo\n");

  const std::string bytes = kvtest::read_file(dir + "dose.bdo");
  // The payloads add up to 10 + 4 + 64 + 44 + 192 = 314 bytes, and five records with 8 framing
  // bytes each add 40, which makes 354.
  EXPECT_EQ(bytes.size(), 354u);
  const auto recs = seq_records(bytes);
  ASSERT_EQ(recs.size(), 5u);
  const std::size_t sizes[5] = {10, 4, 64, 44, 192};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(recs[k].size(), sizes[k]) << k;
  EXPECT_EQ(recs[0], "MSH       ");
  EXPECT_EQ(values<std::int32_t>(recs[1]), std::vector<std::int32_t>{1000});
  EXPECT_EQ(values<double>(recs[2]), (std::vector<double>{0, 0, 0, 2, 3, 4, 0, 0}));
  // The integers start with the bins per axis, then -1 for any particle and 5 for DOSE, the same
  // codes as in the binary records 0xDD02 and 0xDD03.
  EXPECT_EQ(values<std::int32_t>(recs[3]), (std::vector<std::int32_t>{2, 3, 4, -1, 5, -1, -1, -1, 1, -1, -1}));
  const auto bins = values<double>(recs[4]);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bins[i], 1.0 + i);

  const auto vox = seq_records(kvtest::read_file(dir + "vox.bdo"));
  // Target dose and plan number stand at indexes 2 and 3, which moves the bins from index 4 to 6.
  // The cube's two bins follow the mesh's 24 in the store, hence 25 and 26.
  ASSERT_EQ(vox.size(), 7u);
  EXPECT_EQ(values<float>(vox[2]), std::vector<float>{2.5f});
  EXPECT_EQ(values<std::int64_t>(vox[3]), std::vector<std::int64_t>{123456789012LL});
  EXPECT_EQ(values<double>(vox[6]), (std::vector<double>{25, 26}));
}

// A carbon beam's SPC set: 80 depths of six species with 100 energy bins.
class Spc : public Legacy {
 protected:
  // Builds the set with known sums. The base set-up has to run first, and the beam has to be in
  // place before init, which lays out six species for carbon.
  void SetUp() override {
    Legacy::SetUp();
    StpTab& t = stptab;
    for (int i = 1; i <= kNTr; ++i) t.ranmac(i, 13, 1) = 0.002 * t.tr(i) + 3e-5 * t.tr(i) * t.tr(i);
    beamsrc.JPART0 = 25;
    beamsrc.A = 12;
    beamsrc.Z = 6;
    beamsrc.TMAX0 = 100;
    runopts.legacyout = 1;
    // The depth dose has 60 bins of 0.5 over 0 to 30, and the energy axis has 100 bins of 10 MeV
    // up to 1000.
    ASSERT_EQ(init(mesh("DMSHZ", {"0.", "0.", "0.", "1.", "1.", "30."}, 1, 1, 60, "SPC", "c12") +
                   diff("0.", "1000.", 100, "", "ENERGY") + mesh("MSH", kBox, 1, 1, 1, "DOSE", "after"))
                  .status,
              -1);
    ASSERT_EQ(legdet.ndet, 9);
    // Depth dose peaking in bin 42; spectra with bin(e, d) = Z*e + d.
    for (int k = 1; k <= 60; ++k) legdet.bin(k) = k == 42 ? 10 : 1;
    for (int z = 1; z <= 6; ++z) {
      // The species blocks follow the 60 depth dose bins, each 100 * 80 = 8000 long with depth
      // running fastest. For z = 2, e = 3, d = 5 the bin is 8060 + 160 + 5 = 8225 and holds 2 * 3
      // + 5 = 11.
      const std::int64_t p = 60 + (z - 1) * 8000;
      for (int e = 1; e <= 100; ++e)
        for (int d = 1; d <= 80; ++d) legdet.bin(p + (e - 1) * 80 + d) = z * e + d;
    }
    // The last bin of the store, so a saver that steps over the set by a wrong length does not
    // find the 99.
    legdet.bin(legdet.binsize) = 99;  // the MSH detector after the set
  }
};

// Walks the whole SPC file: nine header tags, then 80 depth blocks of 3 tags plus 7 for each of
// the six species, 45 in all.
TEST_F(Spc, SpectrumFileLayout) {
  const auto c = kvtest::capture_stdout([] { savedet(1000); });
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(c.out, "    Saving SPC file: " + dir + "c12.spc\n    Saving detector file: " + dir + "after.bdo\n");
  const std::string bytes = kvtest::read_file(dir + "c12.spc");
  EXPECT_EQ(bytes.size(), 893872u);
  const auto tags = spc_tags(bytes);
  ASSERT_GT(tags.size(), 9u);
  for (int t = 1; t <= 9; ++t) EXPECT_EQ(tags[t - 1].tag, t);
  EXPECT_EQ(tags[0].data, std::string("SPCI") + std::string(76, '\0'));
  EXPECT_EQ(tags[1].data.substr(0, 9), std::string("19980704") + '\0');
  EXPECT_EQ(tags[2].data.size(), 80u);
  EXPECT_EQ(std::strlen(tags[2].data.c_str()), 24u);
  EXPECT_EQ(tags[3].data.substr(0, 4), std::string("H2O") + '\0');
  EXPECT_EQ(tags[4].data, std::string("12C") + std::string(5, '\0'));
  EXPECT_EQ(get<double>(tags[5].data, 0), 100.0);
  // Bin 42 spans 20.5 to 21, so its centre is 20.75.
  EXPECT_DOUBLE_EQ(get<double>(tags[6].data, 0), 41.5 * 0.5);  // the peak's bin centre
  EXPECT_EQ(get<std::int64_t>(tags[8].data, 0), 80);

  std::size_t i = 9;
  for (int d = 1; d <= 80; ++d) {
    SCOPED_TRACE(d);
    ASSERT_EQ(tags[i].tag, 10);
    EXPECT_EQ(get<double>(tags[i].data, 0), legdet.zgrid(3)(d));
    EXPECT_EQ(tags[i + 1].tag, 11);
    EXPECT_EQ(get<std::int64_t>(tags[i + 2].data, 0), 6);
    i += 3;
    int edges = 0, zeros = 0;
    for (int z = 1; z <= 6; ++z) {
      ASSERT_EQ(tags[i].tag, 13);
      EXPECT_EQ(get<double>(tags[i].data, 0), z);
      // The mass number written for each charge: 1, 4, 7, 9, 11 and 12 for Z from 1 to 6.
      EXPECT_EQ(get<std::int32_t>(tags[i].data, 20), (std::vector<int>{1, 4, 7, 9, 11, 12}[z - 1]));
      const double total = get<double>(tags[i + 1].data, 0);
      // The sum of z * e + d over e = 1 to 100 is 5050 z + 100 d, taken per primary. For z = 2 and
      // d = 5 that is 10600 / 1000 = 10.6. The tolerance is relative, for rounding in the sum.
      EXPECT_NEAR(total, (z * 5050.0 + 100.0 * d) / 1000, 1e-12 * total);
      EXPECT_EQ(get<std::int64_t>(tags[i + 3].data, 0), 100);
      const Tag& axis = tags[i + 4];
      // The energy axis is stored once per depth as 101 edges under tag 17. The other species
      // carry tag 18 in its place, so the counts after the loop must be 1 and 5.
      if (axis.tag == 17) {
        ++edges;
        EXPECT_EQ(axis.data.size(), 101u * 8);
        EXPECT_EQ(get<double>(axis.data, 8 * 100), 1000.0);
      } else {
        EXPECT_EQ(axis.tag, 18);
        ++zeros;
      }
      EXPECT_EQ(tags[i + 5].tag, 19);
      // The third energy bin, per primary and per MeV: 3 z + d over the bin width of 10 and the
      // 1000 primaries.
      EXPECT_DOUBLE_EQ(get<double>(tags[i + 5].data, 8 * 2), (z * 3.0 + d) / (10.0 * 1000));
      ASSERT_EQ(tags[i + 6].tag, 20);
      EXPECT_EQ(get<double>(tags[i + 6].data, 0), 0.0);
      // Tag 20 is the running sum, from 0 at the lowest edge to the total at the last. The
      // comparison is exact, so it must end on the very number stored as the total.
      EXPECT_EQ(get<double>(tags[i + 6].data, 8 * 100), total);
      i += 7;
    }
    EXPECT_EQ(edges, 1);
    EXPECT_EQ(zeros, 5);
  }
  // Nothing may be left after the last depth: 9 + 80 * 45 = 3609 tags.
  EXPECT_EQ(i, tags.size());
  EXPECT_EQ(values<double>(seq_records(kvtest::read_file(dir + "after.bdo")).at(4)), std::vector<double>{99});
}

// With no primaries the normalisation has nothing to divide by. The total, the spectrum and the
// running sum must then be 0, since a NaN or an infinity would fail the comparison.
TEST_F(Spc, WithoutPrimariesTheSpectraAreZero) {
  kvtest::capture_stdout([] { savedet(0); });
  const auto tags = spc_tags(kvtest::read_file(dir + "c12.spc"));
  for (const Tag& t : tags) {
    if (t.tag == 14 || t.tag == 19 || t.tag == 20) {
      for (std::size_t k = 0; k < t.data.size(); k += 8) ASSERT_EQ(get<double>(t.data, k), 0.0) << t.tag;
    }
  }
}

// The binary saver reports the SPC set on stderr and carries on. The mesh behind the set must
// still find its own bin, which shows that the skipped slots are counted in the offset.
TEST_F(Spc, LeftOutOfTheBinaryFormat) {
  runopts.legacyout = 0;
  testing::internal::CaptureStderr();
  const auto c = kvtest::capture_stdout([] { savebdo(); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "SAVESPC not implemented.\n");
  EXPECT_EQ(c.out, "   Saving detector file: " + dir + "after.bdo\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "c12.spc"));
  EXPECT_EQ(bdotest::parse_bdo(kvtest::read_file(dir + "after.bdo")).find(0xDDBB)->f8, std::vector<double>{99});
}

TEST_F(Legacy, LogarithmicSpectrumIsPerUnitEnergy) {
  runopts.legacyout = 1;
  // The bin count of -2 asks for two logarithmic bins, with edges at 1, 10 and 100 MeV. Bins 1 and
  // 2 of the store are the depth dose, so the spectrum starts at bin 3 and each energy takes two
  // depths.
  ASSERT_EQ(init(mesh("DMSH", {"0.", "0.", "0.", "1.", "1.", "2."}, 1, 1, 2, "SPC", "p") +
                 diff("1.", "100.", -2, "", "ENERGY"))
                .status,
            -1);
  ASSERT_EQ(legdet.ndet, 3);  // protons: one species
  legdet.bin(3) = 90;         // energy bin 1 (1-10 MeV), depth 1
  legdet.bin(5) = 900;        // energy bin 2 (10-100 MeV), depth 1
  kvtest::capture_stdout([] { savedet(10); });
  const auto tags = spc_tags(kvtest::read_file(dir + "p.spc"));
  std::vector<double> edges, spectrum;
  for (const Tag& t : tags) {
    // Keeps the first match, which belongs to depth 1; later depths are ignored.
    if (t.tag == 17 && edges.empty()) edges = values<double>(t.data);
    if (t.tag == 19 && spectrum.empty()) spectrum = values<double>(t.data);
  }
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_DOUBLE_EQ(edges[1], 10.0);
  EXPECT_EQ(edges[2], 100.0);
  // Each bin is divided by its own width: 90 / (9 * 10) and 900 / (90 * 10) both give 1. Dividing
  // by one common width would make them differ.
  EXPECT_DOUBLE_EQ(spectrum[0], 90.0 / (9.0 * 10));
  EXPECT_DOUBLE_EQ(spectrum[1], 900.0 / (90.0 * 10));
  EXPECT_DOUBLE_EQ(get<double>(tags.at(9).data, 0), 0.0);  // depth 1 of the uniform grid
  // With one species a depth block is 3 + 7 tags long, so the second depth starts at tag index 19.
  EXPECT_DOUBLE_EQ(get<double>(tags.at(9 + 3 + 7).data, 0), 1.0);
}

TEST_F(Legacy, DumpOfTheDetectorsAndPagesWithoutData) {
  ASSERT_EQ(init(mesh("MSH", kBox, 1, 1, 1, "DOSE", "a") + card("TRACE", {"1", "2", "", "", ""}, "t") +
                 mesh("MSH", kBox, 2, 1, 1, "ENERGY", "c"))
                .status,
            -1);
  // The first mesh has one bin and the TRACE none, so bin 2 is the first of the third slot. The
  // dump numbers bins from 0 within a slot and prints it as 0 4.25.
  legdet.bin(2) = 4.25;
  const auto c = kvtest::capture_stdout([] { _dump_dets(); });
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(kvtest::lines(c.out).at(0), "binsize:3");
  EXPECT_EQ(kvtest::lines(c.out).at(1), "number of detectors:3");
  EXPECT_EQ(kvtest::lines(c.out).at(4).substr(0, 23), "idx: 3 MSH       :   2 ");
  EXPECT_NE(c.out.find("\n0 4.25\n1 0.00\n   Saving detector file: " + dir + "a.bdo\n"), std::string::npos) << c.out;
  EXPECT_TRUE(std::filesystem::exists(dir + "c.bdo"));

  // A page asked of a slot beyond those in use writes no values.
  testing::internal::CaptureStderr();
  std::FILE* fp = std::fopen((dir + "page").c_str(), "wb");
  // Three slots are in use, so slot 4 has no bins to write and the call must report that instead
  // of reading past them.
  _save_page(fp, 4, 0, nullptr);
  std::fclose(fp);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: _save_page(): no data found in this detector 4\n");
  EXPECT_EXIT_STATUS(savegeomap2(-1), 70);
}

TEST_F(Legacy, AFileThatCannotBeOpenedStopsTheSave) {
  for (const int legacy_out : {0, 1}) {
    SCOPED_TRACE(legacy_out);
    runopts.legacyout = legacy_out;
    // Set-up succeeds with this path, because the mesh's file is first opened when it is saved.
    // Both savers then have to stop with status 74.
    ASSERT_EQ(init(mesh("MSH", kBox, 1, 1, 1, "DOSE", "/nonexistent-kv-dir/dose")).status, -1);
    const auto c = kvtest::capture_stdout([] {
      if (runopts.legacyout) savedet(1);
      else savebdo();
    });
    EXPECT_EQ(c.status, 74);
    EXPECT_NE(c.out.find("*** Error: Could not open file.\n"), std::string::npos) << c.out;
  }
}

}  // namespace
