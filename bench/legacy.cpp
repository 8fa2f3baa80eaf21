// Whole histories of 150 MeV protons in water (the cards of bench/water)
// scored by legacy fixed-column detectors: one 1-mm MSH DOSE depth-dose
// detector, and a file of ten detector slots of many kinds; beside each the
// same quantities in the keyword format for reference. Each reports the heap
// allocations per history.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "control/cmdline.h"
#include "detect/legacy.h"
#include "detect/scorefrag.h"
#include "loent28/loent.h"
#include "main/beamdat.h"
#include "main/kv_main.h"
#include "scoring/score_api.h"
#include "transport/gentre.h"

namespace {

// One 1-mm depth-dose mesh over the phantom.
const char* kMshDose =
    "MSH             -10.      -10.        0.       10.       10.       30.\n"
    "                   1         1       300        -1      DOSEdose\n";

// Ten slots: the depth dose, a 1-cm fluence cube, LET in depth (and its
// auxiliary slot), a cylinder of rings, the phantom zone, a plane, an energy
// spectrum, the track-averaged LET (and its auxiliary slot).
const std::string kTen = std::string(kMshDose) +
    "MSH             -10.      -10.        0.       10.       10.       30.\n"
    "                  20        20        30        -1   FLUENCEflu\n"
    "MSH             -10.      -10.        0.       10.       10.       30.\n"
    "                   1         1        30         2      DLETdlet\n"
    "CYL               0.        0.        0.       10.        7.       30.\n"
    "                  20         1        30        -1      DOSEcyl\n"
    "ZONE               1         2                  -1    ENERGYzone\n"
    "PLANE             0.        0.       15.        0.        0.        1.\n"
    "                                                -1  CROSSFLUplane\n"
    "DMSH            -10.      -10.        0.       10.       10.       30.\n"
    "                   1         1         1         2   FLUENCEspectrum\n"
    "                  0.      200.       100              ENERGY\n"
    "MSH             -10.      -10.        0.       10.       10.       30.\n"
    "                   1         1        30         2      TLETtlet\n";

// The same quantities in the keyword format.
const char* kKeywordTen =
    "Geometry mesh\n name dd\n x -10 10 1\n y -10 10 1\n z 0 30 300\n"
    "Geometry mesh\n name cube\n x -10 10 20\n y -10 10 20\n z 0 30 30\n"
    "Geometry mesh\n name slabs\n x -10 10 1\n y -10 10 1\n z 0 30 30\n"
    "Geometry cyl\n name rings\n r 0 10 20\n z 0 30 30\n"
    "Geometry zone\n name zones\n zone 1:2\n"
    "Geometry plane\n name pl\n point 0 0 15\n vector 0 0 1\n"
    "Geometry mesh\n name phantom\n x -10 10 1\n y -10 10 1\n z 0 30 1\n"
    "Filter\n name protons\n z = 1\n a = 1\n"
    "Output\n filename dose.bdo\n geo dd\n quantity dose\n"
    "Output\n filename flu.bdo\n geo cube\n quantity fluence\n"
    "Output\n filename dlet.bdo\n geo slabs\n quantity dlet protons\n quantity tlet protons\n"
    "Output\n filename cyl.bdo\n geo rings\n quantity dose\n"
    "Output\n filename zone.bdo\n geo zones\n quantity energy\n"
    "Output\n filename plane.bdo\n geo pl\n quantity fluence\n"
    "Output\n filename spectrum.bdo\n geo phantom\n quantity fluence protons\n diff1 0 200 100\n diff1type e\n";

void write(const std::filesystem::path& p, const std::string& text) {
  std::FILE* fp = std::fopen(p.string().c_str(), "w");
  std::fputs(text.c_str(), fp);
  std::fclose(fp);
}

// Sets the program up on a copy of bench/water with the given detect.dat
// (its own for none), unless that configuration is the one in place.
void setup(int config, const std::string& detect, bool keyword) {
  static int current = -1;
  static kv::Ws w;
  if (current == config) return;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kv_bench_legacy" + std::to_string(config));
  fs::remove_all(dir);
  fs::copy(std::string(KV_SOURCE_DIR) + "/bench/water", dir, fs::copy_options::recursive);
  if (!detect.empty()) write(dir / "detect.dat", detect);
  const std::string wd = dir.string() + "/";
  std::vector<std::string> args = {"kalvento", "-s", "-n", "0", wd};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  kv::kv_main(static_cast<int>(args.size()), argv.data());
  if (keyword) {
    // The program frees the keyword estimators at its end.
    w = kv::Ws{};
    kv::kv_score_setup(wd + "detect.dat", wd, w);
    kv::ws = &w;
    kv::kv_score_finalize();
  } else {
    kv::ws = nullptr;
  }
  current = config;
}

void histories(benchmark::State& state) {
  int i = 0;
  long allocs = 0;
  for (auto _ : state) {
    ++i;
    kv::current_primary = i;
    const long before = bench::allocs;
    kv::gentre(i);
    kv::scorefrag();
    kv::neutlo();
    allocs += bench::allocs - before;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/history"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

void BM_KeywordMeshDose(benchmark::State& state) {
  setup(0, "", true);
  histories(state);
}
BENCHMARK(BM_KeywordMeshDose)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_LegacyMeshDose(benchmark::State& state) {
  setup(1, kMshDose, false);
  histories(state);
}
BENCHMARK(BM_LegacyMeshDose)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_KeywordTenEstimators(benchmark::State& state) {
  setup(3, kKeywordTen, true);
  histories(state);
}
BENCHMARK(BM_KeywordTenEstimators)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_LegacyTenDetectors(benchmark::State& state) {
  setup(2, kTen, false);
  if (kv::legdet.ndet != 10) state.SkipWithError("the legacy file does not set up ten slots");
  histories(state);
}
BENCHMARK(BM_LegacyTenDetectors)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
