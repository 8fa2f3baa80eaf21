/*
 * Checks that cutoff() gives the charged-particle indices their default cut-off and the others
 * zero, overwriting whatever tminus held, and that it logs the default and user rows. The log is
 * opened first because cutoff() writes its table there as it runs.
 */
#include "main/cutoff.h"

#include <gtest/gtest.h>

#include "control/log.h"
#include "support/kvtest.h"

namespace kv {
namespace {

TEST(Cutoff, DefaultsAndLogBlock) {
  tminus.fill(1.f);  // a cut-off left from an earlier run does not survive
  kv_log_open(kvtest::temp_dir("cutoff").c_str(), 0, -1);
  cutoff();
  for (int j = 1; j <= 25; ++j) {
    // The indices left out, 1, 5, 6, 12 to 14 and 17 to 20, must read zero.
    const bool charged = j == 2 || j == 3 || j == 4 || (j >= 7 && j <= 11) || j == 15 || j == 16 || j >= 21;
    EXPECT_EQ(tminus_default(j), charged ? 0.025f : 0.f) << j;
    EXPECT_EQ(tminus(j), tminus_default(j)) << j;
  }
  EXPECT_EQ(kvtest::read_file(kv_log_name()),
            "          CUTOFF ENERGIES for charged particles transport.\n"
            "                 P     PI-     PI+  Anti P      K-      K+     MU-     MU+\n"
            "     DFLT:   0.025   0.025   0.025   0.025   0.025   0.025   0.025   0.025\n"
            "     USER:   0.025   0.025   0.025   0.025   0.025   0.025   0.025   0.025\n"
            "             DEUTR  TRITON     He3   Alpha HEV*ION\n"
            "     DFLT:   0.025   0.025   0.025   0.025   0.025\n"
            "     USER:   0.025   0.025   0.025   0.025   0.025\n");
}

}  // namespace
}  // namespace kv
