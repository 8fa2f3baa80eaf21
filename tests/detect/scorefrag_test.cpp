#include <gtest/gtest.h>

#include <cmath>

#include "control/cmdline.h"
#include "detect/legacy.h"
#include "detect/legacy_score.h"
#include "detect/scorefrag.h"
#include "legacy_steps.h"
#include "transport/partree.h"

namespace kv {
namespace {

void line(int k, int jpart, int kstate) {
  itree(1, k) = jpart;
  itree(7, k) = kstate;
}

void fragment_line(int k, float a, float weight, float px) {
  line(k, 0, 0);
  tree(1, k) = 1.f;
  tree(4, k) = a;
  tree(7, k) = weight;
  tree(8, k) = px;
  tree(9, k) = 0.f;
  tree(10, k) = 0.f;
}

TEST(Scorefrag, ResidualNucleiAfterCollisionsBecomePoints) {
  // The points reach a legacy ENERGY detector of protons (the collider)
  // around (1, 0, 0).
  runopts.legacydet = 1;
  legacytest::use_env();
  legacytest::set_slots({{"MSH", {0, -1, -1, 2, 1, 1}, {1, 1, 1}, 2}});
  lgstep.med = 1;
  clear();
  // Particle 1 (proton, lines 2-3) ends in a nuclear interaction: line 4 is
  // the struck nucleus (not scored), lines 5-6 fragments (6 has A = 0).
  // Particle 2 (neutron, lines 7-8) stops: nothing.
  line(2, 2, -1);
  line(3, 2, 2);
  fragment_line(4, 12, 1, 100);
  fragment_line(5, 4, 2, 300);
  fragment_line(6, 0, 1, 100);
  line(7, 1, -1);
  line(8, 1, 4);
  itree(3, 1) = 7;  // lines used after the header
  itree(4, 1) = 2;  // particles flown
  scorefrag();
  const float M = 4 * 931.5f;
  EXPECT_NEAR(legacytest::bin_of(1, 1), 2 * (std::sqrt(300.f * 300.f + M * M) - M), 1e-3);

  // A collision that left only the struck nucleus scores nothing.
  clear();
  line(2, 2, -1);
  line(3, 2, 1);
  fragment_line(4, 12, 1, 100);
  itree(3, 1) = 3;
  itree(4, 1) = 1;
  legdet.bin(1) = 0;
  scorefrag();
  EXPECT_EQ(legacytest::bin_of(1, 1), 0);
  runopts.legacydet = 0;
  legdet_reset();
  score_env = score_env_default();
}

}  // namespace
}  // namespace kv
