#include "nexum08/genserv.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/messages.h"
#include "control/log.h"
#include "nexum08/agtfixture.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

TEST(Rndmd, WidensTheGeneratorsDrawAndNeverGivesZero) {
  init_ran(12345);
  RanSave saved;
  ranout(saved);
  std::vector<float> g(1000);
  for (float& v : g) v = grn(ixseed);
  ranin(saved);
  for (float v : g) EXPECT_EQ(rndmd(), static_cast<double>(v));
  for (int i = 0; i < 100000; ++i) {
    const double r = rndmd();
    ASSERT_GT(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

// The generator can give exactly 1.0; the draw of the event generator takes
// the next number instead, so that a choice among k by int(k r + 1) stays
// among them.
TEST(Rndmd, NeverGivesOne) {
  init_ran(4242);
  kvtest::next_draws({0.5f, 1.0f, 0.25f});
  RanSave forced;
  ranout(forced);
  EXPECT_EQ(grn(ixseed), 0.5f);
  EXPECT_EQ(grn(ixseed), 1.0f);
  EXPECT_EQ(grn(ixseed), 0.25f);
  ranin(forced);
  EXPECT_EQ(rndmd(), 0.5);
  EXPECT_EQ(rndmd(), 0.25);
}

TEST(Rndmd, ScriptedDrawsReplaceTheGeneratorAndRunOutLoudly) {
  init_ran(777);
  RanSave before, after;
  ranout(before);
  {
    kvtest::ScriptedRndmd script({0.25f, 0.75f});
    EXPECT_EQ(rndmd(), 0.25);
    EXPECT_EQ(rndmd(), 0.75);
    EXPECT_EQ(script.used(), 2);
    EXPECT_EXIT_STATUS(rndmd(), 70);
  }
  ranout(after);
  EXPECT_EQ(before, after);  // the generator was not touched
  EXPECT_EQ(rndmd_script.values, nullptr);
}

std::vector<std::pair<int, std::string>> g_records;
void capture(int unit, std::string_view rec) { g_records.emplace_back(unit, std::string(rec)); }

TEST(UnitSink, EachRecordOfAPrintoutIsOneLine) {
  g_records.clear();
  set_unit_sink(capture);
  kv_unit_write(16, "first\n  second");
  kv_unit_write(6, "");
  set_unit_sink(nullptr);
  ASSERT_EQ(g_records.size(), 3u);
  EXPECT_EQ(g_records[0], std::make_pair(16, std::string("first")));
  EXPECT_EQ(g_records[1], std::make_pair(16, std::string("  second")));
  EXPECT_EQ(g_records[2], std::make_pair(6, std::string()));
}

TEST(UnitSink, WithoutASinkTheRecordsGoToTheLog) {
  const std::string dir = kvtest::temp_dir("unitsink") + "/";
  kv_log_open(dir.c_str(), 0, -1);
  kv_unit_write(16, "  SIGMA TOTAL   =   39.0000\nsecond record  ");
  kv_log_close();
  const std::string log = kvtest::read_file(dir + "kalvento.log");
  kv_log_reset();
  EXPECT_NE(log.find("  SIGMA TOTAL   =   39.0000\nsecond record\n"), std::string::npos) << log;
}

TEST(Idintg, TruncatesAfterTheSmallUpwardNudge) {
  struct Case {
    double x;
    int want;
  } cases[] = {{1.1, 1}, {2.99985, 3}, {2.9996, 2}, {0.0011 * 1000, 1}, {-1.5, -1}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(idintg(c.x), c.want) << c.x;
}

// out in the frame of a and b, compared with the frame built by hand.
TEST(Rotord, ExpressesTheVectorInTheFrameOfAAndB) {
  const float a[3] = {0, 0, 2}, b[3] = {3, 0, 1}, v[3] = {0.5f, -0.25f, 2};
  float out[3];
  rotord(a, b, v, out);  // x along +x, y along +y, z along +z
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], -0.25f);
  EXPECT_FLOAT_EQ(out[2], 2.f);

  const float a2[3] = {1, 1, 0}, b2[3] = {0, 0, -4}, v2[3] = {1, 2, 3};
  rotord(a2, b2, v2, out);
  // z = (1,1,0)/sqrt2, x = -z of the lab, y = z^ x x^ = (-1,1,0)/sqrt2.
  const double s = std::sqrt(0.5);
  EXPECT_NEAR(out[0], 3 * s - 2 * s, 1e-6);
  EXPECT_NEAR(out[1], 3 * s + 2 * s, 1e-6);
  EXPECT_NEAR(out[2], -1, 1e-6);
  // out may be v itself.
  float w[3] = {1, 2, 3};
  rotord(a2, b2, w, w);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(w[k], out[k]);
}

TEST(Rotord, ADegenerateFrameIsReportedAndKeepsZAlongA) {
  const float a[3] = {0, 3, 4}, v[3] = {1, 0, 2};
  for (const auto& b : {std::array<float, 3>{0, 6, 8}, std::array<float, 3>{0, 0, 0}}) {
    float out[3];
    const auto l = nexum_test::logged([&] { rotord(a, b.data(), v, out); });
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.lines[0].starts_with("   ROTORD: AR,BR,AMOD,BMOD2,ALPHA1,ALPHA1**2,BMAL")) << l.lines[0];
    // x is the lab x axis, the one least aligned with a; z along a.
    EXPECT_NEAR(out[0], 1, 1e-6);
    EXPECT_NEAR(out[1], 2 * 0.6, 1e-6);
    EXPECT_NEAR(out[2], 2 * 0.8, 1e-6);
  }
  const float zero[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  float out[3];
  const auto l = nexum_test::logged([&] { rotord(zero, b, v, out); });
  EXPECT_EQ(l.lines.size(), 1u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], v[k]);
}

}  // namespace
