// Cost of one de-excitation call for a residual nucleus at rest, and the
// number of heap allocations it makes (there should be none once the
// partitions of a light nucleus are known). The break-up of a light nucleus
// is timed for its first call, which enumerates the partitions, and for
// later calls, which take them from the cache; so is the multifragmentation
// of a hot gold nucleus, whose first call weighs every partition and whose
// later calls draw from the stored ensembles.
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "main/parlev.h"
#include "nexum08/deexcitation/deex_entry.h"
#include "nexum08/deexcitation/deex_fermi.h"
#include "random/ranshi.h"
#include "transport/send.h"

static void deex_call(benchmark::State& state, float U, float A, float Z, bool first = false) {
  kv::inlevr();
  kv::init_ran(88824798);
  const bool light = A <= 16.f;
  kv::FermiPartitions* cached =
      first && light ? &kv::fermicache.entry(static_cast<int>(Z), static_cast<int>(A - Z)) : nullptr;
  const bool forget = first && !light;
  // Allocates what the nucleus needs: the partitions of the light nuclei
  // among its products, enumerated once for the run (a multifragmenting
  // nucleus meets them all sooner or later).
  if (!light)
    for (int z = 0; z <= 10; ++z)
      for (int n = 0; n <= 11; ++n)
        if (z + n >= 2 && z + n <= 16) kv::fermi_partitions(z + n, z);
  {
    int kstart = 1, nstart = 2, iret = 0;
    kv::deex(U, A, Z, 0.f, 0.f, 0.f, kstart, nstart, iret);
  }
  long calls = 0;
  const long before = bench::allocs;
  for (auto _ : state) {
    if (cached) cached->valid = false;
    if (forget) kv::mfstate.cache.valid = false;
    int kstart = 1, nstart = 2, iret = 0;
    kv::deex(U, A, Z, 0.f, 0.f, 0.f, kstart, nstart, iret);
    benchmark::DoNotOptimize(kv::spt.data());
    ++calls;
  }
  state.counters["allocs_per_call"] = static_cast<double>(bench::allocs - before) / static_cast<double>(calls);
}

static void BM_deex_Ca40_100MeV(benchmark::State& state) { deex_call(state, 100.f, 40.f, 20.f); }
static void BM_deex_Pb208_100MeV(benchmark::State& state) { deex_call(state, 100.f, 208.f, 82.f); }
static void BM_deex_O16_50MeV_first(benchmark::State& state) { deex_call(state, 50.f, 16.f, 8.f, true); }
static void BM_deex_O16_50MeV_cached(benchmark::State& state) { deex_call(state, 50.f, 16.f, 8.f); }
static void BM_deex_C12_30MeV_first(benchmark::State& state) { deex_call(state, 30.f, 12.f, 6.f, true); }
static void BM_deex_C12_30MeV_cached(benchmark::State& state) { deex_call(state, 30.f, 12.f, 6.f); }
static void BM_deex_Au197_5MeVA_first(benchmark::State& state) { deex_call(state, 985.f, 197.f, 79.f, true); }
static void BM_deex_Au197_5MeVA_cached(benchmark::State& state) { deex_call(state, 985.f, 197.f, 79.f); }
BENCHMARK(BM_deex_Ca40_100MeV);
BENCHMARK(BM_deex_Pb208_100MeV);
BENCHMARK(BM_deex_O16_50MeV_first);
BENCHMARK(BM_deex_O16_50MeV_cached);
BENCHMARK(BM_deex_C12_30MeV_first);
BENCHMARK(BM_deex_C12_30MeV_cached);
BENCHMARK(BM_deex_Au197_5MeVA_first)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_deex_Au197_5MeVA_cached)->Unit(benchmark::kMicrosecond);
