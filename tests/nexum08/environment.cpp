// The event generator's routines draw random numbers: the generator is seeded
// once for the whole test program.
#include <gtest/gtest.h>

#include "random/ranshi.h"

namespace {

class Seeded : public testing::Environment {
 public:
  void SetUp() override { kv::init_ran(4711); }
};

const auto* const kSeeded = testing::AddGlobalTestEnvironment(new Seeded);

}  // namespace
