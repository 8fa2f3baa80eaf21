#include "nexum08/genserv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "control/log.h"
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
    ASSERT_LE(r, 1.0);
  }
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

}  // namespace
