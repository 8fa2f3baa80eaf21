// Cost of the cascade's channel choice for one colliding pair in a carbon
// nucleus: a pion near the Delta peak, pion production in a neutron-proton
// pair, a pion above 1 GeV (eta, strangeness, string model) and a
// nucleon-nucleon pair for the string model. The counter "allocs" must
// stay 0.
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_count.h"
#include "main/parlev.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/channel.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/cascade/twobody.h"
#include "nexum08/cascmem.h"
#include "nexum08/react.h"
#include "random/ranshi.h"

namespace {

// Particle 1 (code id1, charge q1, baryon number b1, mass m1) with kinetic
// energy t on nucleon 1 of a carbon-12 target.
void choice(benchmark::State& state, int id1, int q1, int b1, double m1, double t) {
  using namespace kv;
  init_ran(88824798);
  inlevr();
  initam();
  pantable();
  nucagt = Nucagt{};
  nucagt.A(2) = 12;
  nucagt.Z(2) = 6;
  nucagt.r0(2) = 1.097f;
  nucagt.a(2) = 0.545f;
  nucagt.d(2) = 0.05f;
  nucagt.EPS(2) = 0.007f;
  ghelp(nucagt.r0(2), 12, nucagt.C(2), nucagt.a(2), nucagt.d(2), nucagt.TF(2), nucagt.R(2));
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 3; ++j) xc(2, i, j) = 0.4 * i - 0.3 * j;
  long allocs = 0;
  for (auto _ : state) {
    PmeRec r1, r2, r3;
    ImeRec i1, i2, i3;
    partn(2, 1, r2, i2);
    r1(6) = std::sqrt(t * (t + 2 * m1));
    r1(8) = t;
    r1(9) = m1;
    i1(1) = q1;
    i1(4) = b1;
    ipair(1) = id1;
    ipair(2) = i2(1) ? 1120 : 1220;
    double v[3], sqrts, tt;
    tinvu(r1, r2, sqrts, v, tt);
    int np, iabs, k3;
    const long before = bench::allocs;
    typnew(r1, i1, r2, i2, v, sqrts, tt, 0.0, 40, np, iabs, r3, i3, k3, 2, 1, 0, 12);
    allocs += bench::allocs - before;
    benchmark::DoNotOptimize(np);
  }
  state.counters["allocs"] = static_cast<double>(allocs);
  if (allocs != 0) state.SkipWithError("typnew allocated");
}

}  // namespace

static void BM_typnew_pim_0_2GeV(benchmark::State& s) { choice(s, -120, -1, 0, 0.14f, 0.2); }
static void BM_typnew_n_0_8GeV(benchmark::State& s) { choice(s, 1220, 0, 1, 0.94f, 0.8); }
static void BM_typnew_pim_1_1GeV(benchmark::State& s) { choice(s, -120, -1, 0, 0.14f, 1.1); }
static void BM_typnew_p_1_2GeV(benchmark::State& s) { choice(s, 1120, 1, 1, 0.94f, 1.2); }
BENCHMARK(BM_typnew_pim_0_2GeV);
BENCHMARK(BM_typnew_n_0_8GeV);
BENCHMARK(BM_typnew_pim_1_1GeV);
BENCHMARK(BM_typnew_p_1_2GeV);
