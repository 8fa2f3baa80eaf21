// The real run of a walk that takes over the trial's sub-steps gives what
// walking it again with the restored generator gives: the same end, the same
// scored sub-steps and the same generator state afterwards.
#include <cstring>
#include <vector>

#include "stragldp/walk_fixture.h"

namespace {

using namespace kv;
using walktest::Water;

struct Outcome {
  StrOut end;
  std::vector<double> scored;  // the arguments of every scored sub-step
  RanSave after;
};

// What the last walk ended with, scored and left in the generator; the
// recorder is cleared for the next.
Outcome outcome() {
  Outcome o;
  o.end = strout;
  for (int k = 1; k <= score_recorder.nkept; ++k)
    for (int i = 1; i <= 8; ++i) o.scored.push_back(score_recorder.steps(i, k));
  ranout(o.after);
  score_recorder_reset(true);
  return o;
}

bool same(const StrOut& a, const StrOut& b) {
  return a.MSTATE == b.MSTATE && std::memcmp(&a.TOUT, &b.TOUT, sizeof a.TOUT) == 0 &&
         std::memcmp(&a.xp, &b.xp, 3 * sizeof(double)) == 0 &&
         std::memcmp(&a.ct, &b.ct, 3 * sizeof(double)) == 0;
}

// For each card set and advances shorter than, equal to and longer than the
// trial's, and for walks that stop: a trial to `trial_s`, then the real run
// to s both ways.
TEST_F(Water, RealRunEqualsAWalkWithTheRestoredGenerator) {
  struct Cards {
    int stragg, mscat;
  };
  const double t = 150.0;
  const double range = table_range(2, t);
  for (const Cards c : {Cards{2, 2}, Cards{1, 1}, Cards{2, 0}, Cards{0, 0}}) {
    beamopts.STRAGG = c.stragg;
    beamopts.MSCAT = c.mscat;
    for (const double trial_s : {0.3, 6.0, 100.0}) {
      for (const double s : {0.0, 0.01, 0.3, 3.0, 5.999, 6.0, 6.001, 0.7 * range, 100.0}) {
        for (int rep = 0; rep < 3; ++rep) {
          prepstr(2, t, 1);
          RanSave saved;
          ranout(saved);
          ran_record();
          stragl(0.025, trial_s, 0);
          muldi1();

          ranin(saved);
          ranundo.on = false;
          score_recorder_reset(true);
          stragl(0.025, s, 1);
          const Outcome plain = outcome();

          // The same again, now with the real run taken over.
          ranin(saved);
          ran_record();
          stragl(0.025, trial_s, 0);
          muldi1();
          score_recorder_reset(true);
          stragl_real(0.025, s, saved);
          const Outcome real = outcome();

          SCOPED_TRACE(testing::Message() << "STRAGG " << c.stragg << " MSCAT " << c.mscat
                                          << " trial " << trial_s << " real " << s);
          EXPECT_FALSE(ranundo.on);
          EXPECT_TRUE(same(plain.end, real.end));
          ASSERT_EQ(plain.scored.size(), real.scored.size());
          EXPECT_EQ(0, std::memcmp(plain.scored.data(), real.scored.data(),
                                   plain.scored.size() * sizeof(double)));
          EXPECT_TRUE(plain.after == real.after);
          // The next walk starts from the generator as it stands.
          ranin(real.after);
        }
      }
    }
  }
}

// Without a recorded trial the real run is the plain walk from the restored
// generator.
TEST_F(Water, RealRunWithoutRecordWalksAgain) {
  beamopts.STRAGG = 2;
  beamopts.MSCAT = 2;
  prepstr(2, 150, 1);
  RanSave saved;
  ranout(saved);
  stragl(0.025, 6.0, 0);
  score_recorder_reset(true);
  stragl_real(0.025, 4.0, saved);
  const Outcome real = outcome();
  ranin(saved);
  stragl(0.025, 4.0, 1);
  const Outcome plain = outcome();
  EXPECT_TRUE(same(plain.end, real.end));
  EXPECT_EQ(plain.scored, real.scored);
  EXPECT_TRUE(plain.after == real.after);
}

}  // namespace
