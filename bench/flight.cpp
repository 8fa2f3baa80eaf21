// Flights of 150 MeV protons into a water box (NUCRE 0, STRAGG 1, MSCAT 1):
// primaries per second and steps per primary. One flight is the whole
// history here, as nothing else is produced; the tree is not cleared between
// flights (that belongs to the history driver).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/fio.h"
#include "control/cmdline.h"
#include "control/log.h"
#include "gemca/geoini.h"
#include "main/beamdat.h"
#include "main/cutoff.h"
#include "main/parlev.h"
#include "microdhi/crosec.h"
#include "microdhi/matdat.h"
#include "microdhi/stptab.h"
#include "random/ranshi.h"
#include "transport/partree.h"
#include "transport/range.h"

namespace {

void write(const std::filesystem::path& p, const std::string& text) {
  std::FILE* fp = std::fopen(p.string().c_str(), "w");
  std::fputs(text.c_str(), fp);
  std::fclose(fp);
}

// A water box of 40 x 40 x 40 cm (zone 1) in a world of medium 0 (zone 2).
void set_up() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "kv_bench_flight";
  fs::create_directories(dir);
  std::string geo = kv::fmt("(2I5,10X,A60)", {1, 0, "bench"}) + "\n";
  geo += kv::fmt("(2X,A3,1X,I4,6F10.3)", {"RPP", 1, -20.0, 20.0, -20.0, 20.0, 0.0, 40.0}) + "\n";
  geo += kv::fmt("(2X,A3,1X,I4,6F10.3)", {"RPP", 2, -50.0, 50.0, -50.0, 50.0, -50.0, 50.0}) + "\n";
  geo += "  END\n";
  geo += kv::fmt("(2X,A3,I5,A2,I5)", {"WAT", 0, "  ", 1}) + "\n";
  geo += kv::fmt("(2X,A3,I5,2(A2,I5))", {"WLD", 0, "  ", 2, "  ", -1}) + "\n  END\n";
  geo += kv::fmt("(14I5)", {1, 1}) + "\n" + kv::fmt("(14I5)", {1, 0}) + "\n";
  write(dir / "geo.dat", geo);
  write(dir / "mat.dat", "MEDIUM 1\nSTATE 2\nRHO 1.0\nNUCLID 1 2\nNUCLID 8 1\nEND\n");
  kv::kv_log_set_level(0);
  kv::filenames.workdir.set_nul(dir.string() + "/");
  kv::filenames.geofile.set_nul((dir / "geo.dat").string());
  kv::filenames.for017file.set_nul((dir / "for017").string());
  kv::geoini();
  kv::TextFile mat;
  mat.open((dir / "mat.dat").string(), kv::TextFile::Mode::read);
  kv::inmacr2(mat);
  kv::inlevr();
  kv::calmac(0);
  kv::roptpr(0);
  kv::cutoff();
  kv::beamopts.NUCRE = 0;
  kv::beamopts.STRAGG = 1;
  kv::beamopts.MSCAT = 1;
  kv::init_ran(88824798);
}

void BM_proton150_water(benchmark::State& state) {
  set_up();
  using namespace kv;
  long primaries = 0, steps = 0;
  for (auto _ : state) {
    establ();
    for (int i = 1; i <= 15; ++i) tree(i, 2) = 0.f;
    tree(4, 2) = 1.f;
    tree(6, 2) = 1.f;
    tree(7, 2) = 150.f;
    tree(8, 2) = 1.f;
    tree(9, 2) = 1.f;
    itree(1, 2) = 2;
    itree(6, 2) = -1;
    itree(7, 2) = -1;
    int status, restart;
    takpar(status);
    range(restart);
    ++primaries;
    steps += static_cast<long>(treectl.stepr(2, 1));
  }
  state.counters["primaries/s"] = benchmark::Counter(static_cast<double>(primaries), benchmark::Counter::kIsRate);
  state.counters["steps/primary"] = static_cast<double>(steps) / static_cast<double>(primaries);
}
BENCHMARK(BM_proton150_water)->Unit(benchmark::kMicrosecond);

}  // namespace
