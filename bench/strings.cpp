// Cost of the fragmentation of a u - anti-d string of W = 10 GeV, and of the
// cylinder with several cut pomerons for pp at 200 GeV/c (the number of cut
// pomerons drawn for each collision as the diagram choice draws it). The
// counter "allocs" must stay 0.
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_count.h"
#include "nexum08/hhstate.h"
#include "nexum08/genserv.h"
#include "nexum08/strings/cylinders.h"
#include "nexum08/strings/fragment.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"

namespace {

void finish(benchmark::State& state, long allocs, const char* what) {
  state.counters["allocs"] = static_cast<double>(allocs);
  if (allocs != 0) state.SkipWithError(what);
}

}  // namespace

static void BM_string_ud_10GeV(benchmark::State& state) {
  kv::init_ran(88824798);
  kv::setcon();
  long allocs = 0, hadrons = 0, strings = 0;
  for (auto _ : state) {
    kv::hhlist.NPTCL = 0;
    const long before = bench::allocs;
    kv::string(1, -2, 10.0);
    allocs += bench::allocs - before;
    hadrons += kv::hhlist.NPTCL;
    ++strings;
    benchmark::DoNotOptimize(kv::hhlist.pptcl.data());
  }
  state.counters["hadrons"] = static_cast<double>(hadrons) / static_cast<double>(strings);
  finish(state, allocs, "string allocated");
}

static void BM_chains_pp_200GeVc(benchmark::State& state) {
  kv::init_ran(88824798);
  kv::setcon();
  const double m = 0.93828, plab = 200.0;
  const double s = 2 * m * m + 2 * m * std::sqrt(plab * plab + m * m);
  kv::HhPair& hp = kv::hhpair;
  hp.IDA = hp.IDB = 1120;
  hp.AMA = hp.AMB = m;
  hp.SCM = s;
  hp.ECM = std::sqrt(s);
  hp.HECM = hp.ECM / 2;
  hp.PCM = std::sqrt(s / 4 - m * m);
  kv::SIGTOT = 39;
  kv::SIGEL = 7;
  kv::SIGAN = 0;
  kv::gh1h2.fill(1);
  kv::sigin();  // the distribution of cut pomerons
  kv::ChainRecs& c = kv::chainrecs;
  long allocs = 0, done = 0;
  for (auto _ : state) {
    const double r = kv::rndmd();
    c.NCYL = kv::NPOMX;
    for (int j = 1; j <= kv::NPOMX; ++j)
      if (kv::pomgen(j) > r) {
        c.NCYL = j;
        break;
      }
    for (int j = 1; j <= c.NCYL; ++j) {
      const int w[8] = {1, hp.IDA, 0, 0, 1, hp.IDB, 0, 0};
      for (int k = 1; k <= 8; ++k) c.nac(k, j) = w[k - 1];
    }
    const long before = bench::allocs;
    int iret;
    kv::chains(iret);
    allocs += bench::allocs - before;
    done += iret == 0;
    benchmark::DoNotOptimize(kv::hhlist.pptcl.data());
  }
  state.counters["realised"] = static_cast<double>(done);
  finish(state, allocs, "chains allocated");
}

BENCHMARK(BM_string_ud_10GeV);
BENCHMARK(BM_chains_pp_200GeVc);
