// Cost of one pre-equilibrium call for a cascade residue moving with
// 0.1 GeV/c, exciton numbers (3, 2, 1, 1), and the number of heap
// allocations it makes (there should be none).
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "main/parlev.h"
#include "nexum08/cascmem.h"
#include "nexum08/deexcitation/preco.h"
#include "random/ranshi.h"

static void preco_call(benchmark::State& state, float U, float A, float Z) {
  kv::inlevr();
  kv::init_ran(88824798);
  long calls = 0, rows = 0;
  const long before = bench::allocs;
  for (auto _ : state) {
    float px = 0.f, py = 0.f, pz = 0.1f;
    int R = 1, kfinis = 0;
    kv::preco(U, A, Z, px, py, pz, 0.1f, 0.1f, 1.3f, R, 3, 2.f, 1.f, 1.f, kfinis);
    benchmark::DoNotOptimize(kv::memagt.pme.data());
    rows += R - 1;
    ++calls;
  }
  state.counters["allocs_per_call"] = static_cast<double>(bench::allocs - before) / static_cast<double>(calls);
  state.counters["rows_per_call"] = static_cast<double>(rows) / static_cast<double>(calls);
}

static void BM_preco_O15_40MeV(benchmark::State& state) { preco_call(state, 0.040f, 15.f, 8.f); }
static void BM_preco_Fe56_100MeV(benchmark::State& state) { preco_call(state, 0.100f, 56.f, 26.f); }
BENCHMARK(BM_preco_O15_40MeV);
BENCHMARK(BM_preco_Fe56_100MeV);
