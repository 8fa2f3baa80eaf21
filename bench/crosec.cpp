// Cost of the hadron-hadron cross sections, as the cascade asks them for
// every pair it considers: one pair in its four modes per iteration. The
// counter "allocs" must stay 0.
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_count.h"
#include "nexum08/strings/crosec.h"
#include "random/ranshi.h"

// Particle 1 with lab momentum p (GeV/c) on particle 2 at rest.
static void four_modes(benchmark::State& state, int id1, double m1, int id2, double m2, double p) {
  kv::init_ran(88824798);
  const double px = 0.3 * p, pz = std::sqrt(p * p - px * px);
  long allocs = 0;
  for (auto _ : state) {
    const long before = bench::allocs;
    for (int mode = 0; mode < 4; ++mode) {
      double sig;
      kv::crosec(mode, id1, id2, px, 0.0, pz, m1, 0.0, 0.0, 0.0, m2, sig, 0);
      benchmark::DoNotOptimize(sig);
    }
    allocs += bench::allocs - before;
  }
  state.counters["allocs"] = static_cast<double>(allocs);
  if (allocs != 0) state.SkipWithError("crosec allocated");
}

static void BM_crosec_pi_p(benchmark::State& s) { four_modes(s, 120, 0.13957, 1120, 0.93828, 1.0); }
static void BM_crosec_p_p(benchmark::State& s) { four_modes(s, 1120, 0.93828, 1120, 0.93828, 2.0); }
static void BM_crosec_pp_high(benchmark::State& s) { four_modes(s, 1120, 0.93828, 1220, 0.93957, 400.0); }
static void BM_crosec_pbar_p(benchmark::State& s) { four_modes(s, -1120, 0.93828, 1120, 0.93828, 5.0); }
static void BM_crosec_kminus_n(benchmark::State& s) { four_modes(s, -130, 0.49367, 1220, 0.93957, 3.0); }
static void BM_crosec_delta_p(benchmark::State& s) { four_modes(s, 1121, 1.232, 1120, 0.93828, 1.5); }
static void BM_crosec_pi0_p(benchmark::State& s) { four_modes(s, 110, 0.13496, 1120, 0.93828, 1.0); }
BENCHMARK(BM_crosec_pi_p);
BENCHMARK(BM_crosec_p_p);
BENCHMARK(BM_crosec_pp_high);
BENCHMARK(BM_crosec_pbar_p);
BENCHMARK(BM_crosec_kminus_n);
BENCHMARK(BM_crosec_delta_p);
BENCHMARK(BM_crosec_pi0_p);
