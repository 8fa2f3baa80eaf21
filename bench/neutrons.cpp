// Low-energy neutron histories: 2 MeV neutrons in the water phantom of the
// proton example, with its mesh estimators and the generated hydrogen and
// oxygen constants. Reports the time per history and per collision, the
// collisions per history and the heap allocations per history (0 wanted).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "control/beam.h"
#include "gemca/gtables.h"
#include "loent28/loent.h"
#include "main/kv_main.h"
#include "scoring/score_api.h"
#include "transport/gentre.h"
#include "transport/partree.h"

namespace {

// The example with a 2 MeV neutron beam, through the program's set-up; the
// estimators set up again, since the program frees them at its end. One
// history fills the store with its neutron, which every benchmark
// iteration transports anew.
void setup_once() {
  static bool done = false;
  static kv::Ws w;
  if (done) return;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "kv_bench_neutrons";
  fs::remove_all(dir);
  fs::copy(std::string(KV_EXAMPLES) + "/water-proton", dir, fs::copy_options::recursive);
  std::ofstream(dir / "beam.dat") << "* 2 MeV neutrons into the water phantom\n"
                                     "JPART0 1\nTMAX0 2.0 0.0\nBEAMPOS 0.0 0.0 -5.0\nBEAMSIGMA 0.3 0.3\n";
  const std::string wd = dir.string() + "/";
  std::vector<std::string> args = {"kalvento", "-s", "-n", "0", wd};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  kv::kv_main(static_cast<int>(args.size()), argv.data());
  kv::kv_score_setup(wd + "detect.dat", wd, w);
  kv::ws = &w;
  kv::kv_score_finalize();
  kv::current_primary = 1;
  kv::gentre(1);
  done = true;
}

// Collisions so far: every kind tallies the neutron's weight (1) once.
double collisions() {
  double n = 0;
  for (int z = 1; z <= kv::NUMZON; ++z)
    for (int w : {5, 6, 8, 10, 12}) n += kv::lntally.estim(w, z);
  return n;
}

void BM_NeutronHistoryInWater(benchmark::State& state) {
  setup_once();
  kv::clerln();
  long allocs = 0;
  for (auto _ : state) {
    const long a0 = bench::allocs;
    kv::neutlo();
    allocs += bench::allocs - a0;
  }
  const double n = static_cast<double>(state.iterations());
  const double c = collisions();
  state.counters["collisions/history"] = c / n;
  // Shown in seconds per collision.
  state.counters["time/collision"] = benchmark::Counter(c, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/history"] = static_cast<double>(allocs) / n;
}
BENCHMARK(BM_NeutronHistoryInWater)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
