// Cost of one de-excitation call for a residual nucleus at rest, and the
// number of heap allocations it makes (there should be none).
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "main/parlev.h"
#include "nexum08/deexcitation/deex_entry.h"
#include "random/ranshi.h"
#include "transport/send.h"

static void deex_call(benchmark::State& state, float U, float A, float Z) {
  kv::inlevr();
  kv::init_ran(88824798);
  long calls = 0;
  const long before = bench::allocs;
  for (auto _ : state) {
    int kstart = 1, nstart = 2, iret = 0;
    kv::deex(U, A, Z, 0.f, 0.f, 0.f, kstart, nstart, iret);
    benchmark::DoNotOptimize(kv::spt.data());
    ++calls;
  }
  state.counters["allocs_per_call"] = static_cast<double>(bench::allocs - before) / static_cast<double>(calls);
}

static void BM_deex_Ca40_100MeV(benchmark::State& state) { deex_call(state, 100.f, 40.f, 20.f); }
static void BM_deex_Pb208_100MeV(benchmark::State& state) { deex_call(state, 100.f, 208.f, 82.f); }
BENCHMARK(BM_deex_Ca40_100MeV);
BENCHMARK(BM_deex_Pb208_100MeV);
