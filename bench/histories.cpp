// Whole histories in water with the default cards (Vavilov straggling,
// Moliere scattering, nuclear interactions on) and a 1-mm depth-dose mesh,
// after the program's own set-up: 100, 150 and 200 MeV protons and 290 MeV/u
// carbon ions. The time per iteration is the marginal cost of one history
// (set-up and saves excluded). The shares of the functions come from
// bench/profile.sh. Also the same histories before their nuclear products
// are followed, the cost of one save of the estimators and of the set-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "control/cmdline.h"
#include "control/particle_codes.h"
#include "detect/legacy.h"
#include "detect/scorefrag.h"
#include "loent28/loent.h"
#include "main/beamdat.h"
#include "main/kv_main.h"
#include "scoring/score_api.h"
#include "transport/gentre.h"
#include "transport/partree.h"
#include "transport/range.h"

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

// A flight before nuclear products are followed: the products of nuclear
// events and decays (generation 1 and on) end where they start, as though
// they had left, with no step; the primary, also after an elastic
// collision, flies as usual. The events themselves are still generated.
void primary_flight(int& status) {
  const int line = kv::treectl.LINE2;
  if (kv::itree(5, line) == 0) {
    kv::range(status);
    return;
  }
  status = 0;
  for (int w = 1; w <= 15; ++w) kv::wp(w) = kv::tree(w, line);
  for (int w = 1; w <= 7; ++w) kv::iwp(w) = kv::itree(w, line);
  const double start[9] = {0, 0, kv::wp(9), 0, static_cast<double>(kv::iwp(1)), kv::wp(1), kv::wp(2), kv::wp(3),
                           kv::wp(7)};
  for (int w = 1; w <= 9; ++w) kv::treectl.stepr(w, 1) = start[w - 1];
  kv::iwp(6) = 1;
  kv::iwp(7) = kv::kStateLeft;
  for (int w = 1; w <= 15; ++w) kv::tree(w, line + 1) = kv::wp(w);
  for (int w = 1; w <= 7; ++w) kv::itree(w, line + 1) = kv::iwp(w);
}

// With `products` false, only the primaries are flown (and the low-energy
// neutrons are not).
void histories(benchmark::State& state, const char* name, const std::string& beam, bool products = true) {
  setup_beam(name, beam);
  if (!products) kv::set_gentre_flight(primary_flight);
  int i = 0;
  for (auto _ : state) {
    ++i;
    kv::current_primary = i;
    kv::gentre(i);
    kv::scorefrag();
    if (products) kv::neutlo();
  }
  kv::set_gentre_flight(nullptr);
  state.SetItemsProcessed(state.iterations());
  state.counters["primaries/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void beam_histories(benchmark::State& state, bool products) {
  const int mev = static_cast<int>(state.range(0));
  if (mev == 290) {
    histories(state, "carbon290",
              "* carbon-12 ions into water with the default cards\nHIPROJ 12 6\nJPART0 25\n"
              "TMAX0 290.0 0.0\nBEAMPOS 0.0 0.0 -5.0\n",
              products);
  } else {
    histories(state, mev == 150 ? "proton150" : mev == 100 ? "proton100" : "proton200", proton(mev), products);
  }
}

void BM_HistoryInWater(benchmark::State& state) { beam_histories(state, true); }
// Arguments: proton energies in MeV; 290 is the carbon beam (MeV/u).
BENCHMARK(BM_HistoryInWater)
    ->ArgName("MeV")
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Arg(290)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

void BM_HistoryBeforeProducts(benchmark::State& state) { beam_histories(state, false); }
BENCHMARK(BM_HistoryBeforeProducts)
    ->ArgName("MeV")
    ->Arg(150)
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
