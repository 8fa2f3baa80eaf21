// Cost of one transport step's geometry queries, gcurzl and gnextz, in a zone
// bounded by 5 and by 50 bodies: a world box minus spheres that lie beside
// the flight line (every sphere is tested, none is entered).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/fio.h"
#include "control/cmdline.h"
#include "control/log.h"
#include "gemca/geoini.h"
#include "gemca/gtrack.h"

namespace {

void load_zone(int bodies) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kv_bench_geometry_" + std::to_string(bodies));
  fs::create_directories(dir);
  std::string text = kv::fmt("(2I5,10X,A60)", {1, 0, "bench"}) + "\n";
  text += kv::fmt("(2X,A3,1X,I4,6F10.3)", {"RPP", 1, -100.0, 100.0, -100.0, 100.0, -100.0, 100.0}) + "\n";
  for (int i = 2; i <= bodies; ++i)
    text += kv::fmt("(2X,A3,1X,I4,6F10.3)", {"SPH", i, -90.0 + 3.5 * i, 20.0 + i % 7, 0.0, 1.0}) + "\n";
  text += "  END\n";
  // Zone 1: the box minus every sphere; zone 2: the spheres.
  std::string z1 = kv::fmt("(2X,A3,I5,A2,I5)", {"WLD", 0, "  ", 1});
  int on_card = 1;
  for (int i = 2; i <= bodies; ++i) {
    if (on_card == 9) {
      text += z1 + "\n";
      z1 = "          ";
      on_card = 0;
    }
    z1 += kv::fmt("(A2,I5)", {"  ", -i});
    ++on_card;
  }
  text += z1 + "\n";
  std::string z2 = kv::fmt("(2X,A3,I5)", {"SPH", 0});
  on_card = 0;
  for (int i = 2; i <= bodies; ++i) {
    if (on_card == 9) {
      text += z2 + "\n";
      z2 = "          ";
      on_card = 0;
    }
    z2 += kv::fmt("(A2,I5)", {"OR", i});
    ++on_card;
  }
  text += z2 + "\n  END\n" + kv::fmt("(14I5)", {1, 1}) + "\n" + kv::fmt("(14I5)", {1, 2}) + "\n";
  const std::string geo = (dir / "geo.dat").string();
  std::FILE* fp = std::fopen(geo.c_str(), "w");
  std::fputs(text.c_str(), fp);
  std::fclose(fp);
  kv::filenames.workdir.set_nul(dir.string() + "/");
  kv::filenames.geofile.set_nul(geo);
  kv::filenames.for017file.set_nul((dir / "for017").string());
  kv::kv_log_set_level(0);
  kv::geoini();
}

void BM_gcurzl_gnextz(benchmark::State& state) {
  load_zone(static_cast<int>(state.range(0)));
  kv::gtrack.Y = 0.5;
  kv::gtrack.Z = 0.5;
  kv::gtrack.CX = 1;
  int step = 0, nz = 1;
  for (auto _ : state) {
    kv::gtrack.X = -95.0 + 0.37 * (step++ % 500);
    double dist;
    kv::gcurzl(1, dist);
    kv::gnextz(nz);
    benchmark::DoNotOptimize(dist);
    benchmark::DoNotOptimize(nz);
  }
}
BENCHMARK(BM_gcurzl_gnextz)->Arg(5)->Arg(50);

}  // namespace
