// Test support: makes the next draws of the random generator return chosen
// values, for tests of decisions taken on a draw.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "nexum08/genserv.h"
#include "random/ranshi.h"

namespace kvtest {

// The buffer word whose draw gives u exactly (0 when none does).
inline std::uint32_t word_for(float u) {
  const double v = (u - 1e-10) / 4.656613e-10;
  const std::uint32_t top = 0x7fffffffu;
  const double start = std::clamp(v - 256, 0.0, double(top));
  for (std::uint32_t k = static_cast<std::uint32_t>(start); k <= top && k < start + 512; ++k)
    if (static_cast<float>(k) * 4.656613e-10f + 1e-10f == u) return k << 1;
  ADD_FAILURE() << "no generator word gives " << u;
  return 0;
}

// The next grn draws return the values us, in order.
inline void next_draws(std::initializer_list<float> us) {
  using namespace kv;
  std::uint32_t a = ranbuf(kAngle);
  std::uint32_t used[16];
  int n = 0;
  for (float u : us) {
    for (int i = 0; i < n; ++i)
      if (used[i] == a) ADD_FAILURE() << "forced draws reuse a buffer word";
    if (n < 16) used[n++] = a;
    const std::uint32_t c = word_for(u);
    ranbuf(a) = c;
    a = ((c + 1u) & 511u) + 1u;
  }
}

// While it lives, the event generator's draws rndmd return the values us in
// order (running past the end ends the run with status 70).
class ScriptedRndmd {
 public:
  ScriptedRndmd(std::initializer_list<float> us) : v_(us) {
    kv::rndmd_script = {v_.data(), static_cast<int>(v_.size()), 0};
  }
  // The same with the values in a list the caller built.
  explicit ScriptedRndmd(std::vector<float> us) : v_(std::move(us)) {
    kv::rndmd_script = {v_.data(), static_cast<int>(v_.size()), 0};
  }
  ~ScriptedRndmd() { kv::rndmd_script = {}; }
  ScriptedRndmd(const ScriptedRndmd&) = delete;
  ScriptedRndmd& operator=(const ScriptedRndmd&) = delete;
  // Draws taken so far.
  int used() const { return kv::rndmd_script.used; }

 private:
  std::vector<float> v_;
};

}  // namespace kvtest
