// Cost of one nuclear interaction through the hand-over on a single
// nucleon: one string-model collision, or a deuteron on hydrogen in inverse
// kinematics (the cascade of a proton on a deuteron), and the heap
// allocations it makes (there should be none). The cascade on heavier
// targets is measured in cascade.cpp.
#include "react_call.h"

// A proton on hydrogen: one string-model collision.
static void BM_react_p_H_2GeV(benchmark::State& state) { react_call(state, 2, 2000.f, 1); }
// A deuteron on hydrogen (inverse kinematics).
static void BM_react_d_H_200MeV(benchmark::State& state) { react_call(state, 21, 200.f, 1); }
BENCHMARK(BM_react_p_H_2GeV);
BENCHMARK(BM_react_d_H_200MeV);
