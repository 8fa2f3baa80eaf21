// Whole histories: a 150 MeV proton pencil beam in water with the default
// cards and a 1-mm depth-dose mesh, after the program's own set-up; and the
// cost of one save of the estimators.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/cmdline.h"
#include "detect/legacy.h"
#include "detect/scorefrag.h"
#include "loent28/loent.h"
#include "main/beamdat.h"
#include "main/kv_main.h"
#include "scoring/score_api.h"
#include "transport/gentre.h"

namespace {

// Runs the program's set-up (and its one save) on a copy of bench/water,
// then sets the estimators up again, since the program frees them at its end.
void setup_once() {
  static bool done = false;
  static kv::Ws w;
  if (done) return;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "kv_bench_water";
  fs::remove_all(dir);
  fs::copy(std::string(KV_SOURCE_DIR) + "/bench/water", dir, fs::copy_options::recursive);
  const std::string wd = dir.string() + "/";
  std::vector<std::string> args = {"kalvento", "-s", "-n", "0", wd};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  kv::kv_main(static_cast<int>(args.size()), argv.data());
  kv::kv_score_setup(wd + "detect.dat", wd, w);
  kv::ws = &w;
  kv::kv_score_finalize();
  done = true;
}

void BM_ProtonHistoryInWater(benchmark::State& state) {
  setup_once();
  int i = 0;
  for (auto _ : state) {
    ++i;
    kv::current_primary = i;
    kv::gentre(i);
    kv::scorefrag();
    kv::neutlo();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["primaries/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProtonHistoryInWater)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_SaveEstimators(benchmark::State& state) {
  setup_once();
  for (auto _ : state) kv::kv_score_save(1000);
}
BENCHMARK(BM_SaveEstimators)->Unit(benchmark::kMicrosecond);

void BM_Setup(benchmark::State& state) {
  for (auto _ : state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "kv_bench_setup";
    fs::remove_all(dir);
    fs::copy(std::string(KV_SOURCE_DIR) + "/bench/water", dir, fs::copy_options::recursive);
    std::vector<std::string> args = {"kalvento", "-s", "-n", "0", dir.string() + "/"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    kv::kv_main(static_cast<int>(args.size()), argv.data());
  }
}
BENCHMARK(BM_Setup)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
