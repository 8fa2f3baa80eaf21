// Time to build the stopping-power, range and optical-depth tables of every
// light particle type and reference ion for a mat.dat of five media, and
// one scorer lookup.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/fio.h"
#include "control/log.h"
#include "main/beamdat.h"
#include "main/parlev.h"
#include "microdhi/crosec.h"
#include "microdhi/dedx_wrap.h"
#include "microdhi/matdat.h"
#include "microdhi/stptab.h"
#include "transport/partree.h"

namespace {

using namespace kv;

const char* kMatDat =
    "MEDIUM 1\nICRU 276\nEND\n"                                 // water
    "MEDIUM 2\nICRU 223\nEND\n"                                 // PMMA
    "MEDIUM 3\nICRU 119\nEND\n"                                 // compact bone
    "MEDIUM 4\nSTATE 0\nRHO 2.699\nNUCLID 13 1\nEND\n"          // aluminium
    "MEDIUM 5\nICRU 104\nEND\n";                                // air

// Reads the five media and builds their cross sections, as the set-up does
// before the stopping tables.
void five_media() {
  static bool done = false;
  if (done) return;
  done = true;
  const auto path = std::filesystem::temp_directory_path() / "kv_bench_tables_mat.dat";
  if (std::FILE* f = std::fopen(path.c_str(), "w")) {
    std::fputs(kMatDat, f);
    std::fclose(f);
  }
  TextFile unit;
  if (!unit.open(path.string(), TextFile::Mode::read)) return;
  kv_log_set_level(0);
  inlevr();
  inmacr2(unit);
  std::filesystem::remove(path);
  beamsrc.A = 12;
  beamsrc.Z = 6;
  calmac(0);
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

// The heavy-ion slot before a flight of C-11: the reference C-12 range
// rescaled and the optical depth recomputed.
void BM_HeavySlotOtherIsotope(benchmark::State& state) {
  five_media();
  allions(0);
  APROJ = 11;
  ZPROJ = 6;
  calmhi(0);
  for (auto _ : state) {
    ropthi_forget();
    ropthi20(0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HeavySlotOtherIsotope)->Unit(benchmark::kMicrosecond);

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
