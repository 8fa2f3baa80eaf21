// Cost of one de-excitation call for a residual nucleus at rest, and the
// number of heap allocations it makes (there should be none).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "main/parlev.h"
#include "nexum08/deexcitation/deex_entry.h"
#include "random/ranshi.h"
#include "transport/send.h"

namespace {
long g_allocs = 0;
}

// Every allocation of the program is counted.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

static void deex_call(benchmark::State& state, float U, float A, float Z) {
  kv::inlevr();
  kv::init_ran(88824798);
  long calls = 0;
  const long before = g_allocs;
  for (auto _ : state) {
    int kstart = 1, nstart = 2, iret = 0;
    kv::deex(U, A, Z, 0.f, 0.f, 0.f, kstart, nstart, iret);
    benchmark::DoNotOptimize(kv::spt.data());
    ++calls;
  }
  state.counters["allocs_per_call"] = static_cast<double>(g_allocs - before) / static_cast<double>(calls);
}

static void BM_deex_Ca40_100MeV(benchmark::State& state) { deex_call(state, 100.f, 40.f, 20.f); }
static void BM_deex_Pb208_100MeV(benchmark::State& state) { deex_call(state, 100.f, 208.f, 82.f); }
BENCHMARK(BM_deex_Ca40_100MeV);
BENCHMARK(BM_deex_Pb208_100MeV);
