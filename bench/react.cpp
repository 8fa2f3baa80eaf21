// Cost of one nuclear interaction through the hand-over on a single
// nucleon: one string-model collision, or a deuteron on hydrogen in inverse
// kinematics (the cascade of a proton on a deuteron), and the heap
// allocations it makes (there should be none). The cascade on heavier
// targets is measured in cascade.cpp.
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "control/isotopes.h"
#include "main/parlev.h"
#include "nexum08/react.h"
#include "random/ranshi.h"
#include "transport/send.h"

static void react_call(benchmark::State& state, int jpart, float t, int element) {
  kv::inlevr();
  kv::initis();
  kv::initam();
  kv::init_ran(88824798);
  long calls = 0;
  const long before = bench::allocs;
  for (auto _ : state) {
    kv::agtinp = kv::AgtInp{};
    kv::agtinp.ct = 1;
    kv::agtinp.energy = t;
    kv::agtinp.weight = 1;
    kv::agtinp.jpart = jpart;
    kv::agtinp.element = element;
    kv::agtinp.kstate = 2;
    int ierr = 0;
    kv::react(ierr);
    benchmark::DoNotOptimize(kv::spt.data());
    ++calls;
  }
  state.counters["allocs_per_call"] = static_cast<double>(bench::allocs - before) / static_cast<double>(calls);
}

// A proton on hydrogen: one string-model collision.
static void BM_react_p_H_2GeV(benchmark::State& state) { react_call(state, 2, 2000.f, 1); }
// A deuteron on hydrogen (inverse kinematics).
static void BM_react_d_H_200MeV(benchmark::State& state) { react_call(state, 21, 200.f, 1); }
BENCHMARK(BM_react_p_H_2GeV);
BENCHMARK(BM_react_d_H_200MeV);
