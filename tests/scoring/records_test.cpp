// Geometry completion, filters, the quantity and unit tables, finalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "score_fixture.h"
#include "scoring/score_filter.h"

using namespace kv;
using scoretest::finalize_status;
using scoretest::ready;

namespace {

class Records : public testing::Test {
  void SetUp() override { scoretest::reset(); }
};

// Names no geometry, so finalisation attaches the default one. It is appended behind the
// geometries of the test, whose indices therefore stay as they were written.
const char* kOut = "Output\n filename a.bdo\n quantity dose\n";

TEST_F(Records, GeometryElementsAndVolumes) {
  auto s = ready(std::string("Geometry mesh\n name m\n x 0 10 10\n y -1 1 1\n z 0 30 300\n"
                             "Geometry cyl\n name c\n r 0 2 2\n z 0 1 1\n"
                             "Geometry zone\n name z\n zone [3 : 7]\n"
                             "Geometry plane\n name p\n"
                             "Geometry dddspc\n name d\n x 0 2 2\n y 0 2 2\n z 0 2 4\n") +
                 kOut);
  const auto& g = s.w->geos;
  // 10 x 1 x 300 bins.
  EXPECT_EQ(g[0]->elements, 3000u);
  // The function returns the inverse of a bin's volume: 1 cm * 2 cm * 0.1 cm = 0.2 cm^3 gives 5.
  // Scoring can then multiply by it.
  EXPECT_NEAR(kv_score_geometry_get_volume(*g[0], 17), 5.0, 1e-12);
  EXPECT_EQ(g[1]->elements, 2u);
  // Rings of equal width differ in volume: with a height of 1 cm, r from 0 to 1 holds pi and r
  // from 1 to 2 holds 4 pi - pi = 3 pi. A cylinder therefore keeps one inverse volume for each
  // radial bin.
  EXPECT_NEAR(g[1]->ivol[0], 1 / M_PI, 1e-12);
  EXPECT_NEAR(g[1]->ivol[1], 1 / (3 * M_PI), 1e-12);
  // Index 3 is reduced to its radial part, 3 mod 2 = 1, and so gives the outer ring.
  EXPECT_NEAR(kv_score_geometry_get_volume(*g[1], 3), 1 / (3 * M_PI), 1e-12);
  EXPECT_DOUBLE_EQ(g[1]->upper[1], 6.283185307179586);
  // Both ends of the zone range count: 7 - 3 + 1 = 5.
  EXPECT_EQ(g[2]->elements, 5u);
  EXPECT_EQ(g[2]->ivolume, 0.0);  // no volume key: volume-normalised pages stay 0
  EXPECT_EQ(g[3]->_nvol, 0u);
  EXPECT_EQ(kv_score_geometry_get_volume(*g[3], 0), 0.0);
  EXPECT_EQ(g[4]->elements, 16u);
  // Bins of 1 x 1 x 0.5 cm have a volume of 0.5, hence an inverse of 2.
  EXPECT_DOUBLE_EQ(g[4]->ivol[0], 2.0);
  for (int k : {0, 1, 4}) EXPECT_NE(g[k]->jac, nullptr);
  EXPECT_EQ(g[2]->jac, nullptr);
  EXPECT_EQ(g[0]->csys, 1);
  // the axis units of the finished set-up
  EXPECT_EQ(g[0]->unit[2], 10);
  EXPECT_EQ(g[1]->unit[2], -1);
  EXPECT_EQ(g[3]->unit[0], 11);
}

TEST_F(Records, GeometrySetupErrors) {
  EXPECT_EQ(finalize_status(std::string("Geometry zone\n zone [7 : 3]\n") + kOut), 78);
  EXPECT_EQ(finalize_status(std::string("Geometry cyl\n r 0 1 1\n y 0 1 4\n z 0 1 1\n") + kOut), 78);
  // 100000 x 100000 bins are 10^10, more than a 32-bit count can hold, so the set-up is refused.
  EXPECT_EQ(finalize_status(
                std::string("Geometry mesh\n x 0 1 100000\n y 0 1 100000\n z 0 1 1\n") + kOut),
            78);
  // a voxel geometry without a CT cube has no voxels
  EXPECT_EQ(finalize_status(std::string("Geometry voxel\n") + kOut), 78);
}

TEST_F(Records, FilterTruthTable) {
  // The cases run on a carbon-like particle with A = 12. A total energy of 1200 is thus 100 per
  // nucleon, which is why "enuc == 100" passes and "enuc > 100.5" fails while "e > 100.5" passes.
  ScrParticle p = scoretest::proton();
  p.Z = 6;
  p.A = 12;
  p.amu = 12;
  p.amass = 11177.9;
  p.gen = 2;
  p.nprim = 10;
  // Integer variables compare with the truncated rule value, so 6 passes "== 6.9". Energies
  // compare with a tolerance: 10 + 1e-11 equals 10, but 10 + 1e-9 does not. A rule with no number
  // acts as -10000, so -9999.99 passes ">" and -10000 itself does not. Limits beyond the int
  // range, such as 1e12 and -3e9, must keep their sign and not wrap round.
  struct Case {
    const char* var;
    const char* rule;
    double e;
    int pass;
  } cases[] = {
      {"z", "== 6.9", 0, 1},     {"z", "= 6", 0, 1},      {"z", "< 6", 0, 0},
      {"z", "<= 6", 0, 1},       {"z", "> 5", 0, 1},      {"z", ">= 7", 0, 0},
      {"a", "!= 12", 0, 0},      {"gen", "> 1", 0, 1},    {"nprim", "<= 10", 0, 1},
      {"nprim", "< 10", 0, 0},   {"id", "== 1", 0, 1},    {"e", "> 100.5", 1200, 1},
      {"enuc", "> 100.5", 1200, 0}, {"enuc", "== 100", 1200, 1}, {"eamu", "< 99", 1200, 0},
      {"e", "= 10", 10, 1},      {"e", "== 10", 10 + 1e-11, 1}, {"e", "!= 10", 10 + 1e-9, 1},
      {"e", ">", -9999.99, 1},   {"e", ">", -10000, 0},   {"amass", "> 11000", 0, 1},
      {"amu", "<= 12", 0, 1},    {"nprim", "< 1e12", 0, 1}, {"z", "> -3e9", 0, 1},
  };
  for (const auto& c : cases) {
    auto f = filter_init();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    filter_add_rule(*f, filter_var_id(c.var), c.rule, 1);
    // The page filter takes an array of pointers and a count; the address of this one pointer
    // serves as an array of length 1.
    Fil* fl = f.get();
    const int got = _filter_page(&fl, 1, p, c.e);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.pass) << c.var << " " << c.rule << " E=" << c.e;
  }
  // two filters on one page act as AND; no filters accept
  auto f1 = filter_init(), f2 = filter_init();
  // Z = 6 passes the first filter and A = 12 fails the second, so the same array accepts the
  // particle with a count of 1 and rejects it with a count of 2.
  filter_add_rule(*f1, FIL_Z, ">= 6", 1);
  filter_add_rule(*f2, FIL_A, "< 12", 1);
  Fil* both[2] = {f1.get(), f2.get()};
  EXPECT_EQ(_filter_page(both, 1, p, 0), 1);
  EXPECT_EQ(_filter_page(both, 2, p, 0), 0);
  EXPECT_EQ(_filter_page(nullptr, 0, p, 0), 1);
  // four operator characters are a parse error
  EXPECT_EQ(kvtest::exit_status([&] {
              testing::internal::CaptureStderr();
              try {
                filter_add_rule(*f1, FIL_Z, "<<<< 1", 1);
              } catch (...) {
                // Ends the capture before the exception travels on to exit_status. GoogleTest
                // allows one stderr capture at a time, so one left open would break the next.
                testing::internal::GetCapturedStderr();
                throw;
              }
            }),
            65);
}

// A rule whose operator is not known would pass every particle: it is
// refused where it is read, naming the line and the operator.
TEST_F(Records, UnknownOperatorIsRefused) {
  // Two operators with characters in an unknown order and one rule with no operator at all.
  for (const char* rule : {"=< 5", "<> 5", "6"}) {
    auto f = filter_init();
    const auto r = kvtest::capture_stdout([&] { filter_add_rule(*f, FIL_E, rule, 12); });
    EXPECT_EQ(r.status, 78) << rule;
    EXPECT_NE(r.out.find("line 12: "), std::string::npos) << r.out;
    // The refused rule must not be left half stored in the filter.
    EXPECT_EQ(f->nrules, 0u);
  }
}

TEST_F(Records, QuantityAndUnitTables) {
  // The last field tells whether the quantity is a ratio, whose result is its data divided by a
  // second array of weights.
  struct Q {
    const char* name;
    std::uint32_t id;
    int unit;
    bool second;
  } qs[] = {{"energy", 1, 70, false},   {"FLUENCE", 2, 14, false},  {"dose", 5, 40, false},
            {"dlet", 6, 31, true},      {"avgbeta", 9, 0, true},    {"zone", 18, 91, false},
            {"nzone", 18, 91, false},   {"1mevneq", 24, 14, false}, {"angle", 25, 50, true},
            {"ekin", 27, 70, false},    {"dedx", 35, 31, false},    {"user1", 42, -2, false},
            {"dz2beta2", 46, 84, true}, {"dq", 48, 0, true},        {"tzeff2beta2", 54, 84, true},
            {"nothing", 0, -1, false}};
  for (const auto& q : qs) {
    // Names are matched without regard to case, as FLUENCE shows, and two names may share an id,
    // as zone and nzone do. An unknown name gives id 0, for which the unit and ratio tables are
    // not asked.
    EXPECT_EQ(quantity_id(q.name), q.id) << q.name;
    if (q.id) {
      EXPECT_EQ(quantity_unit(q.id), q.unit) << q.name;
      EXPECT_EQ(quantity_normalised(q.id), q.second) << q.name;
    }
  }
  EXPECT_STREQ(unit_text(32), "MeV cm^2/g");
  // The comparison is literal, so the stored text really has two percent signs, the form a printf
  // format needs to print one.
  EXPECT_STREQ(unit_text(3), "%%");
  for (int id : {0, 80, 90, 91, -1, -2, 5}) EXPECT_STREQ(unit_text(id), "") << id;
  // Units that are -1 are left out together with their separator, also in the middle, as the next
  // line shows with 40, -1, 70.
  EXPECT_EQ(units_slash(31, 70, -1), "MeV/cm/MeV");
  EXPECT_EQ(units_slash(40, -1, 70), "MeV/g/MeV");
  EXPECT_EQ(units_semicolon(10, 10, -1), "cm;cm");
  EXPECT_EQ(unit_string(22), "g/cm^3");
  EXPECT_EXIT_STATUS(_make_dunit(32, 32, 32, "/////"), 70);
}

TEST_F(Records, FinalizeDefaultsTraceAndMemory) {
  std::string dir;
  auto s = ready(
      "Geometry mesh\n name m\n x 0 1 10\n y 0 1 10\n z 0 1 10\n"
      "Output\n filename a.bdo\n quantity dose\n"
      "Output\n filename b.txt\n geo m\n quantity dose\n diff1 0 10 50\n diff1type e\n"
      " quantity dlet\n variance\n"
      "Output\n filename c.bdo\n quantity energy\n"
      "Output\n filename trace.csv\n quantity trace\n");
  Ws& w = *s.w;
  ASSERT_EQ(w.geos.size(), 2u);  // one shared default geometry
  EXPECT_EQ(w.geos[1]->name, "__GEOALL__");
  EXPECT_EQ(w.ests[0]->geo, w.geos[1].get());
  EXPECT_EQ(w.ests[2]->geo, w.geos[1].get());
  EXPECT_EQ(w.ests[0]->pages[0]->length, 1u);
  const Pag& d = *w.ests[1]->pages[0];
  // 1000 mesh bins times 50 axis bins.
  EXPECT_EQ(d.length, 50000u);
  EXPECT_EQ(d.unit1, 70);
  const Pag& l = *w.ests[1]->pages[1];
  EXPECT_EQ(l.normalised, 1);
  // The variance key belongs to the page before it. As dlet is a ratio, both its sum and its
  // weights get a variance array of one entry for each mesh bin.
  EXPECT_EQ(l.data_var.size(), 1000u);
  EXPECT_EQ(l.data2_var.size(), 1000u);
  const Est& t = *w.ests[3];
  EXPECT_EQ(t.type, EST_TRACE);
  // A trace keeps no bins in memory because its steps go to the open file as lines.
  EXPECT_EQ(t.pages[0]->length, 0u);
  // The filter added to a trace that names none: primaries up to and including number 10.
  ASSERT_EQ(t.pages[0]->nfilters, 1u);
  const Fil& f = *t.pages[0]->filters[0];
  EXPECT_EQ(f.types[0], FIL_NPRIM);
  EXPECT_EQ(f.operators[0], FOP_LE);
  EXPECT_EQ(f.values[0], 10.0);
  EXPECT_NE(t.fp_trace, nullptr);
  EXPECT_TRUE(std::filesystem::exists(s.dir + "trace.csv"));
}

TEST_F(Records, FinalizeMessagesAndErrors) {
  const char* g = "Geometry mesh\n name m\n x 0 1 10\n y 0 1 10\n z 0 1 10\n";
  // Only read here, not finalised, so that the messages of the finalisation itself can be captured
  // below.
  auto s = scoretest::read(std::string(g) + "Output\n filename a.bdo\n quantity dlet\n variance\n");
  const auto r = kvtest::capture_stdout([&] { _finalize_setup(*s.w); });
  EXPECT_NE(r.out.find("No 'Geometry' attached to estimator number 1 with filename: 'a.bdo'."),
            std::string::npos);
  // The same estimator that the warning above calls number 1: this listing counts from 0.
  EXPECT_NE(r.out.find("  Estimator 0 : a.bdo with 1 page(s)"), std::string::npos);
  EXPECT_NE(r.out.find("=   2 x 1 x 1 x 1   = 1 bins"), std::string::npos);
  EXPECT_NE(r.out.find("  - Memory for data2 block: another 1 bins which needs 8 bytes."),
            std::string::npos);
  // In order: no file name, no quantity, a csv file without a trace, and a trace sharing its
  // estimator with another quantity. Each follows a valid estimator, so the failure comes from the
  // second one.
  struct Case {
    const char* out;
    int status;
  } cases[] = {
      {"Output\n quantity dose\n", 78},
      {"Output\n filename a.bdo\n", 78},
      {"Output\n filename a.csv\n quantity dose\n", 78},
      {"Output\n filename t.csv\n quantity trace\n quantity dose\n", 78},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh start, since the previous finalisation stopped part way.
    scoretest::reset();
    EXPECT_EQ(finalize_status(std::string(g) + "Output\n filename x.bdo\n quantity dose\n" + c.out),
              c.status)
        << c.out;
  }
}

TEST_F(Records, MapPagesProbeTheGeometry) {
  // Zone 1 below x = 1 and zone 0 beyond it. The pages are filled at finalisation, without any
  // step: the bin centred at x = 0.5 gets real values and the one at 1.5 lies in zone 0.
  score_env.zone_at = [](double x, double, double, double, double, double) { return x < 1 ? 1 : 0; };
  score_env.zmedxyz = [](double, double, double, int) { return 4; };
  score_env.rhoxyz = [](double, double, double, int) { return 1.5f; };
  auto s = ready(
      "Geometry mesh\n name m\n x 0 2 2\n y 0 1 1\n z 0 1 1\n"
      "Output\n filename a.bdo\n geo m\n quantity material\n quantity zone\n quantity rho\n");
  const auto& p = s.w->ests[0]->pages;
  // The fake medium is 4 everywhere, so the -1 shows that a bin in zone 0 is marked and not given
  // the medium found there; the density page does the same.
  EXPECT_EQ(p[0]->data, (std::vector<double>{4, -1}));
  EXPECT_EQ(p[1]->data, (std::vector<double>{1, 0}));
  EXPECT_EQ(p[2]->data, (std::vector<double>{1.5, -1}));
}

}  // namespace
