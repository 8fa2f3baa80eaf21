// One nuclear interaction after another through the hand-over, the same
// projectile on the same element each time: the rate of events and the heap
// allocations per event.
#pragma once

#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "control/isotopes.h"
#include "main/parlev.h"
#include "nexum08/react.h"
#include "random/ranshi.h"
#include "transport/send.h"

inline void react_call(benchmark::State& state, int jpart, float t, int element) {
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
  state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
  state.counters["allocs_per_call"] = static_cast<double>(bench::allocs - before) / static_cast<double>(calls);
}
