// Cost of one hadron-hadron collision of the string model, of low-energy
// elastic and inelastic pion-nucleon and nucleon-nucleon collisions, of
// proton-proton at 200 GeV/c and antiproton-proton at 3 GeV/c with the
// decays of their products, and of the decay of a Delta, a rho and an eta,
// as the cascade asks for them. The counter "allocs" must stay 0; an
// inelastic low-energy collision should stay below 20 microseconds, a
// high-energy one with its decays below 100.
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_count.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"

namespace {

void finish(benchmark::State& state, long allocs, const char* what) {
  state.counters["allocs"] = static_cast<double>(allocs);
  if (allocs != 0) state.SkipWithError(what);
}

// Particle 1 with lab momentum p (GeV/c) on particle 2 at rest, in the
// caller's frame, with the total and elastic cross sections sigtot, sigel
// (equal: the collision is elastic).
void collision(benchmark::State& state, int id1, double m1, int id2, double m2, double p,
               double sigtot = 30.0, double sigel = 10.0) {
  kv::init_ran(88824798);
  kv::setcon();
  kv::icmout = 0;
  long allocs = 0;
  for (auto _ : state) {
    const long before = bench::allocs;
    kv::collhh(id1, m1, 0.1, 0.0, p, id2, m2, 0.0, 0.0, 0.0, sigtot, 0.0, sigel);
    allocs += bench::allocs - before;
    benchmark::DoNotOptimize(kv::hhlist.pptcl.data());
  }
  kv::icmout = 1;
  finish(state, allocs, "collhh allocated");
}

// Particle 1 with lab momentum p on particle 2 at rest with the pair's own
// cross sections, and the decays of the products until they are stable.
void with_decays(benchmark::State& state, int id1, double m1, int id2, double m2, double p) {
  kv::init_ran(88824798);
  kv::setcon();
  kv::setdky(0);
  double st, sa, se;
  kv::crosec(1, id1, id2, 0, 0, p, m1, 0, 0, 0, m2, st, 0);
  kv::crosec(3, id1, id2, 0, 0, p, m1, 0, 0, 0, m2, sa, 0);
  kv::crosec(0, id1, id2, 0, 0, p, m1, 0, 0, 0, m2, se, 0);
  long allocs = 0;
  for (auto _ : state) {
    const long before = bench::allocs;
    kv::collhh(id1, m1, 0.0, 0.0, p, id2, m2, 0.0, 0.0, 0.0, st, sa, se);
    for (int i = 1; i <= kv::hhlist.NPTCL; ++i) {
      int iret;
      kv::decay(i, iret);
    }
    allocs += bench::allocs - before;
    benchmark::DoNotOptimize(kv::hhlist.pptcl.data());
  }
  finish(state, allocs, "collhh or decay allocated");
}

// The lab momentum of particle 1 (mass m1) on particle 2 (m2) at rest that
// gives sqrt(s) = w.
double plab(double m1, double m2, double w) {
  const double e = (w * w - m1 * m1 - m2 * m2) / (2 * m2);
  return std::sqrt(e * e - m1 * m1);
}

// The decay of one moving entry, put back in a list of one entry each time.
void decay_of(benchmark::State& state, int id, double m) {
  kv::init_ran(88824798);
  kv::setcon();
  kv::setdky(0);
  long allocs = 0;
  kv::HhList& hh = kv::hhlist;
  for (auto _ : state) {
    hh.NPTCL = 1;
    hh.ident(1) = id;
    hh.pptcl(1, 1) = 0.2;
    hh.pptcl(2, 1) = 0.0;
    hh.pptcl(3, 1) = 1.0;
    hh.pptcl(4, 1) = std::sqrt(1.04 + m * m);
    hh.pptcl(5, 1) = m;
    const long before = bench::allocs;
    int iret;
    kv::decay(1, iret);
    allocs += bench::allocs - before;
    benchmark::DoNotOptimize(iret);
  }
  finish(state, allocs, "decay allocated");
}

}  // namespace

static void BM_collhh_pip_p_2GeV(benchmark::State& s) { collision(s, 120, 0.13957, 1120, 0.93828, 1.5); }
static void BM_collhh_p_p_10GeV(benchmark::State& s) { collision(s, 1120, 0.93828, 1120, 0.93828, 52.0); }
static void BM_collhh_pbar_p_3GeV(benchmark::State& s) { collision(s, -1120, 0.93828, 1120, 0.93828, 3.5); }
static void BM_collhh_pip_p_elastic_1GeV(benchmark::State& s) {
  collision(s, 120, 0.13957, 1120, 0.93828, 1.0, 20.0, 20.0);
}
static void BM_collhh_p_p_elastic_1_5GeV(benchmark::State& s) {
  collision(s, 1120, 0.93828, 1120, 0.93828, 1.5, 25.0, 25.0);
}
// Inelastic low-energy collisions (sqrt(s) 2-2.5 GeV): strings, clusters,
// diffraction and the cylinders.
static void BM_collhh_pim_p_inelastic_2_2GeV(benchmark::State& s) {
  collision(s, -120, 0.13957, 1120, 0.93828, plab(0.13957, 0.93828, 2.2), 35.0, 10.0);
}
static void BM_collhh_pip_p_inelastic_2_5GeV(benchmark::State& s) {
  collision(s, 120, 0.13957, 1120, 0.93828, plab(0.13957, 0.93828, 2.5), 28.0, 6.0);
}
static void BM_collhh_p_p_inelastic_2_3GeV(benchmark::State& s) {
  collision(s, 1120, 0.93828, 1120, 0.93828, plab(0.93828, 0.93828, 2.3), 47.0, 23.0);
}
static void BM_collhh_n_p_inelastic_2_5GeV(benchmark::State& s) {
  collision(s, 1220, 0.93957, 1120, 0.93828, plab(0.93957, 0.93828, 2.5), 40.0, 17.0);
}
static void BM_collhh_decays_p_p_200GeVc(benchmark::State& s) {
  with_decays(s, 1120, 0.93828, 1120, 0.93828, 200.0);
}
static void BM_collhh_decays_pbar_p_3GeVc(benchmark::State& s) {
  with_decays(s, -1120, 0.93828, 1120, 0.93828, 3.0);
}
static void BM_decay_delta(benchmark::State& s) { decay_of(s, 1121, 1.232); }
static void BM_decay_rho(benchmark::State& s) { decay_of(s, 111, 0.776); }
static void BM_decay_eta(benchmark::State& s) { decay_of(s, 220, 0.5488); }
BENCHMARK(BM_collhh_pip_p_2GeV);
BENCHMARK(BM_collhh_p_p_10GeV);
BENCHMARK(BM_collhh_pbar_p_3GeV);
BENCHMARK(BM_collhh_pip_p_elastic_1GeV);
BENCHMARK(BM_collhh_p_p_elastic_1_5GeV);
BENCHMARK(BM_collhh_pim_p_inelastic_2_2GeV);
BENCHMARK(BM_collhh_pip_p_inelastic_2_5GeV);
BENCHMARK(BM_collhh_p_p_inelastic_2_3GeV);
BENCHMARK(BM_collhh_n_p_inelastic_2_5GeV);
BENCHMARK(BM_collhh_decays_p_p_200GeVc);
BENCHMARK(BM_collhh_decays_pbar_p_3GeVc);
BENCHMARK(BM_decay_delta);
BENCHMARK(BM_decay_rho);
BENCHMARK(BM_decay_eta);
