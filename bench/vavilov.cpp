// Cost of one straggling quantile (Vavilov and Landau) and of one Moliere
// angle, as a charged sub-step draws them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "random/ranshi.h"
#include "stragldp/libvav/laninv.h"
#include "stragldp/libvav/vavinv.h"
#include "microdhi/medcom.h"
#include "stragldp/moliere.h"
#include "stragldp/stragl.h"

static void BM_vavinv(benchmark::State& state) {
  kv::init_ran(88824798);
  double kappa = 0.02;
  for (auto _ : state) {
    const double u = kv::grn(kv::ixseed);
    benchmark::DoNotOptimize(kv::vavinv(kappa, 0.6, u));
    kappa = kappa < 9.0 ? kappa * 1.1 : 0.02;
  }
}
BENCHMARK(BM_vavinv);

static void BM_laninv(benchmark::State& state) {
  kv::init_ran(88824798);
  for (auto _ : state) benchmark::DoNotOptimize(kv::laninv(kv::grn(kv::ixseed)));
}
BENCHMARK(BM_laninv);

// gmolie for a sub-step of a 150 MeV proton in water (about 1e4 collisions).
static void BM_gmolie(benchmark::State& state) {
  kv::init_ran(88824798);
  kv::molpar.chcfac = 0.002;
  kv::molpar.z2ds = 1.0;
  kv::molpar.W = 1.0;
  kv::Arr<"out", double, 3> out;
  for (auto _ : state) {
    kv::gmolie(1e4, 1.0, out);
    benchmark::DoNotOptimize(out(3));
  }
}
BENCHMARK(BM_gmolie);

// Water (two elements) for a proton, with its radiation length.
static void water_for_moliere() {
  kv::init_ran(88824798);
  auto& e = kv::medcom.elmix;
  e(kv::kElConc, 1, 1) = 0.0669f;
  e(kv::kElZ, 1, 1) = 1.f;
  e(kv::kElA, 1, 1) = 1.008f;
  e(kv::kElConc, 2, 1) = 0.0334f;
  e(kv::kElZ, 2, 1) = 8.f;
  e(kv::kElA, 2, 1) = 15.999f;
  kv::medcom.nelemd(2, 1) = 2;
  kv::strpar.JPART = 2;
  kv::strpar.M = 938.272;
  kv::strpar.z = 1.0;
  kv::strpar.rho = 1.0;
  kv::strpar.X0 = 36.08;
  kv::initmol(1);
}

// moliere for a 100 MeV proton over 0.5 cm of water.
static void BM_moliere_water(benchmark::State& state) {
  water_for_moliere();
  double ct;
  for (auto _ : state) {
    kv::moliere(100.0, 0.5, ct);
    benchmark::DoNotOptimize(ct);
  }
}
BENCHMARK(BM_moliere_water);

// The same with log10(ds/X0) at hand, as a sub-step calls it.
static void BM_moliere_water_substep(benchmark::State& state) {
  water_for_moliere();
  const double lg10 = std::log10(0.5 / kv::strpar.X0);
  double ct;
  for (auto _ : state) {
    ct = kv::moliere_draw(kv::moliere_setup(100.0, 0.5, lg10));
    benchmark::DoNotOptimize(ct);
  }
}
BENCHMARK(BM_moliere_water_substep);
