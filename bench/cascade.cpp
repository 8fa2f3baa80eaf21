// Events per second of the intranuclear cascade through the hand-over, with
// pre-equilibrium emission and de-excitation as they stand: a 150 MeV proton
// on oxygen (the therapy case) and carbon on carbon at 290 MeV per nucleon.
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "control/isotopes.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "main/parlev.h"
#include "nexum08/react.h"
#include "random/ranshi.h"
#include "transport/send.h"

static void cascade_events(benchmark::State& state, int jpart, float t, int element, float a, float z) {
  kv::inlevr();
  kv::initis();
  kv::initam();
  kv::init_ran(88824798);
  kv::APROJ = a;
  kv::ZPROJ = z;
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

static void BM_cascade_p_O_150MeV(benchmark::State& state) {
  cascade_events(state, kv::kProton, 150.f, 8, 0.f, 0.f);
}
static void BM_cascade_C_C_290MeVu(benchmark::State& state) {
  cascade_events(state, kv::kHeavyIon, 290.f, 6, 12.f, 6.f);
}
BENCHMARK(BM_cascade_p_O_150MeV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cascade_C_C_290MeVu)->Unit(benchmark::kMicrosecond);
