// Whole histories in water with the default cards (Vavilov straggling,
// Moliere scattering, nuclear interactions on) and a 1-mm depth-dose mesh,
// after the program's own set-up: 100, 150 and 200 MeV protons and 290 MeV/u
// carbon ions. The time per iteration is the marginal cost of one history
// (set-up and saves excluded). The shares of the functions come from
// bench/profile.sh. Also the cost of one save of the estimators and of the
// set-up.
#include <benchmark/benchmark.h>

#include <cstdio>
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

namespace fs = std::filesystem;

// Runs the program with -n 0 on the working directory: the set-up and one
// save.
void run_setup(const fs::path& dir) {
  std::vector<std::string> args = {"kalvento", "-s", "-n", "0", dir.string() + "/"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  kv::kv_main(static_cast<int>(args.size()), argv.data());
}

// A copy of bench/water whose beam.dat holds the given beam cards.
fs::path workdir(const char* name, const std::string& beam) {
  const fs::path dir = fs::temp_directory_path() / (std::string("kv_bench_") + name);
  fs::remove_all(dir);
  fs::copy(std::string(KV_SOURCE_DIR) + "/bench/water", dir, fs::copy_options::recursive);
  if (!beam.empty()) {
    std::FILE* fp = std::fopen((dir / "beam.dat").string().c_str(), "w");
    std::fputs(beam.c_str(), fp);
    std::fclose(fp);
  }
  return dir;
}

// Sets the program up for one beam (once per beam in a row), then sets the
// estimators up again, since the program frees them at its end.
void setup_beam(const char* name, const std::string& beam) {
  static std::string current;
  static kv::Ws w;
  if (current == name) return;
  const fs::path dir = workdir(name, beam);
  run_setup(dir);
  const std::string wd = dir.string() + "/";
  w = kv::Ws{};
  kv::kv_score_setup(wd + "detect.dat", wd, w);
  kv::ws = &w;
  kv::kv_score_finalize();
  current = name;
}

std::string proton(int mev) {
  return "* protons into water with the default cards\nJPART0 2\nTMAX0 " + std::to_string(mev) +
         ".0 0.0\nBEAMPOS 0.0 0.0 -5.0\n";
}

void histories(benchmark::State& state, const char* name, const std::string& beam) {
  setup_beam(name, beam);
  int i = 0;
  for (auto _ : state) {
    ++i;
    kv::current_primary = i;
    kv::gentre(i);
    kv::scorefrag();
    kv::neutlo();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["primaries/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HistoryInWater(benchmark::State& state) {
  const int mev = static_cast<int>(state.range(0));
  if (mev == 290) {
    histories(state, "carbon290",
              "* carbon-12 ions into water with the default cards\nHIPROJ 12 6\nJPART0 25\n"
              "TMAX0 290.0 0.0\nBEAMPOS 0.0 0.0 -5.0\n");
  } else {
    histories(state, mev == 150 ? "proton150" : mev == 100 ? "proton100" : "proton200", proton(mev));
  }
}
// Arguments: proton energies in MeV; 290 is the carbon beam (MeV/u).
BENCHMARK(BM_HistoryInWater)
    ->ArgName("MeV")
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Arg(290)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

void BM_SaveEstimators(benchmark::State& state) {
  setup_beam("proton150", proton(150));
  for (auto _ : state) kv::kv_score_save(1000);
}
BENCHMARK(BM_SaveEstimators)->Unit(benchmark::kMicrosecond);

void BM_Setup(benchmark::State& state) {
  for (auto _ : state) run_setup(workdir("setup", ""));
}
BENCHMARK(BM_Setup)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
