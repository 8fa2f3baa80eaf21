// Set-up time of the bundled examples (every table built and logged, no
// primaries), which should stay within 2 s; and of the low-energy neutron
// constants alone for the 25 media of the CT example.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/log.h"
#include "loent28/lnmacr.h"
#include "main/kv_main.h"

namespace {

namespace fs = std::filesystem;

std::string copy_example(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("kv_bench_setup_" + name);
  fs::remove_all(dir);
  fs::copy(std::string(KV_EXAMPLES) + "/" + name, dir, fs::copy_options::recursive);
  return dir.string() + "/";
}

void run_setup(const std::string& dir) {
  std::vector<std::string> args = {"kalvento", "-s", "-n", "0", dir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  kv::kv_main(static_cast<int>(args.size()), argv.data());
}

void BM_SetupExample(benchmark::State& state, const char* name) {
  const std::string dir = copy_example(name);
  for (auto _ : state) run_setup(dir);
}
BENCHMARK_CAPTURE(BM_SetupExample, water_proton, "water-proton")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SetupExample, carbon_water, "carbon-water")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SetupExample, ct_water_bone, "ct-water-bone")->Unit(benchmark::kMillisecond)->Iterations(3);

// lnmacr on the media the CT example's set-up left, writing into a log.
void BM_LnmacrCtMedia(benchmark::State& state) {
  const std::string dir = copy_example("ct-water-bone");
  run_setup(dir);
  kv::kv_log_open(dir.c_str(), 0, -1);
  for (auto _ : state) kv::lnmacr();
  kv::kv_log_close();
}
BENCHMARK(BM_LnmacrCtMedia)->Unit(benchmark::kMillisecond);

}  // namespace
