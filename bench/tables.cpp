// Time to build the stopping-power, range and optical-depth tables of every
// particle type and reference ion for five media, and one scorer lookup.
#include <benchmark/benchmark.h>

#include "main/beamdat.h"
#include "microdhi/dedx_wrap.h"
#include "microdhi/eltab.h"
#include "microdhi/medcom.h"
#include "microdhi/stptab.h"

namespace {

using namespace kv;

struct Part {
  int k;     // row of the element table
  float n;   // relative number of atoms
};

// A medium of NUCLID elements at density rho, as mat.dat's END forms it.
void add_medium(float rho, std::initializer_list<Part> parts) {
  const int m = ++medcom.NUMMED;
  float s = 0;
  for (const Part& p : parts) s += p.n * eltab.atwei(p.k);
  int j = 0;
  for (const Part& p : parts) {
    ++j;
    auto& e = medcom.elmix;
    e(kElNcl, j, m) = static_cast<float>(p.k);
    e(kElConc, j, m) = p.n * rho * 6.022169e-4f / s;
    e(kElRho, j, m) = p.n * eltab.atwei(p.k) * rho / s;
    e(kElZ, j, m) = eltab.znuc(p.k);
    e(kElA, j, m) = eltab.atwei(p.k);
    e(kElRhoEl, j, m) = eltab.rhoel(p.k);
    e(kElI, j, m) = eltab.ivalcon(p.k);
    e(kElX0, j, m) = eltab.radlen(p.k);
  }
  medcom.nelemd(2, m) = j;
  medcom.rhomed(m) = rho;
}

void five_media() {
  medcom = MedCom{};
  add_medium(1.0f, {{1, 2}, {8, 1}});                   // water
  add_medium(1.19f, {{1, 8}, {6, 5}, {8, 2}});          // PMMA
  add_medium(1.85f, {{1, 6}, {6, 3}, {8, 11}, {20, 4}, {15, 2}});  // bone-like
  add_medium(2.699f, {{13, 1}});                        // aluminium
  add_medium(1.205e-3f, {{7, 78}, {8, 21}, {18, 1}});   // air
  beamsrc.A = 12;
  beamsrc.Z = 6;
}

void BM_AllTablesFiveMedia(benchmark::State& state) {
  five_media();
  for (auto _ : state) {
    roptpr(0);
    allions(0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AllTablesFiveMedia)->Unit(benchmark::kMillisecond);

void BM_StoppingPowerLookup(benchmark::State& state) {
  five_media();
  roptpr(0);
  double e = 1.0, sum = 0;
  for (auto _ : state) {
    sum += kv_mdedx_wrap(e, 2, 1, 1, 1);
    e = e < 250.0 ? e * 1.01 : 1.0;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StoppingPowerLookup);

}  // namespace
