// Events per second of the intranuclear cascade through the hand-over, with
// pre-equilibrium emission and de-excitation as they stand: a 150 MeV proton
// on oxygen (the therapy case) and carbon on carbon at 290 MeV per nucleon.
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "react_call.h"

static void BM_cascade_p_O_150MeV(benchmark::State& state) { react_call(state, kv::kProton, 150.f, 8); }
static void BM_cascade_C_C_290MeVu(benchmark::State& state) {
  kv::APROJ = 12.f;
  kv::ZPROJ = 6.f;
  react_call(state, kv::kHeavyIon, 290.f, 6);
}
BENCHMARK(BM_cascade_p_O_150MeV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cascade_C_C_290MeVu)->Unit(benchmark::kMicrosecond);
