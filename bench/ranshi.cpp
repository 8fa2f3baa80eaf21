// Cost of one uniform draw, as the transport makes it at every step.
#include <benchmark/benchmark.h>

#include "random/ranshi.h"

static void BM_grn(benchmark::State& state) {
  kv::init_ran(88824798);
  for (auto _ : state) benchmark::DoNotOptimize(kv::grn(kv::ixseed));
}
BENCHMARK(BM_grn);

static void BM_ranout_ranin(benchmark::State& state) {
  kv::init_ran(88824798);
  kv::RanSave s;
  for (auto _ : state) {
    kv::ranout(s);
    kv::ranin(s);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ranout_ranin);
