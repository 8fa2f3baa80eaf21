// Pinned results of short runs: the same inputs and seed must give the same
// estimator values, bit for bit. Each case pins, per binary estimator file,
// a hash over the payloads of its numeric records and the sum of its data
// record; any change of a random draw or of a floating-point result shows
// here, while the dates in its text records do not.
//
// After an intended change of the physics, re-pin in the same commit that
// makes the change: run test_e2e --gtest_filter='Golden.*', check that the
// new values are explained by the change (and only by it), copy the hash and
// the 17-digit sum each failing expectation prints into the tables below, and
// say in the commit message why they moved.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "e2e/run.h"
#include "support/kvtest.h"

namespace {

// FNV-1a over the payloads of every numeric record of a binary estimator
// file (text records hold the build and run dates), and the sum of the
// values of its data record (id 0xDDBB).
struct Digest {
  std::uint64_t hash = 1469598103934665603ull;
  double sum = 0;
  int records = 0;
};

Digest digest(const std::string& b) {
  Digest d;
  std::size_t p = 24;
  while (p + 24 <= b.size()) {
    std::uint64_t id, count;
    std::memcpy(&id, b.data() + p, 8);
    const std::string type(b.data() + p + 8, strnlen(b.data() + p + 8, 8));
    std::memcpy(&count, b.data() + p + 16, 8);
    p += 24;
    const std::size_t n = type[0] == 'S' ? std::stoul(type.substr(1)) : 8 * count;
    if (p + n > b.size()) break;
    if (type[0] != 'S') {
      ++d.records;
      for (std::size_t i = 0; i < n; ++i) {
        d.hash ^= static_cast<unsigned char>(b[p + i]);
        d.hash *= 1099511628211ull;
      }
      if (id == 0xDDBB && type == "<f8")
        for (std::uint64_t i = 0; i < count; ++i) {
          double v;
          std::memcpy(&v, b.data() + p + 8 * i, 8);
          d.sum += v;
        }
    }
    p += n;
  }
  EXPECT_EQ(p, b.size()) << "truncated estimator file";
  return d;
}

std::string hex(std::uint64_t h) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
  return buf;
}

std::string exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

struct Pinned {
  const char* file;
  const char* hash;
  const char* sum;  // sum of the data record, all 17 digits
};

struct Case {
  const char* name;
  std::string dir;  // working directory, ends in "/"
  std::vector<std::string> args;
  std::vector<Pinned> files;
};

void check(const Case& c) {
  const auto r = e2e::run(c.args);
  ASSERT_EQ(r.status, 0) << c.name << "\n" << r.out << r.err;
  for (const auto& f : c.files) {
    const Digest d = digest(kvtest::read_file(c.dir + f.file));
    EXPECT_GT(d.records, 10) << c.name << " " << f.file;
    EXPECT_EQ(hex(d.hash), f.hash) << c.name << " " << f.file;
    EXPECT_EQ(exact(d.sum), f.sum) << c.name << " " << f.file;
  }
}

// 150 MeV protons into two water slabs: the default cards, Gaussian
// straggling and scattering, and 290 MeV/u carbon ions.
TEST(Golden, WaterRunsGiveThePinnedEstimators) {
  struct Beam {
    const char* name;
    const char* beam;
    const char* n;
    Pinned dose, lat;
  };
  const Beam beams[] = {
      {"default cards", "beam.dat", "300", {"dose.bdo", "6ad14c0c290da9b7", "1084.9188633116639"}, {"lat.bdo", "86c1194cde40bca1", "43122.672196723994"}},
      {"STRAGG 1, MSCAT 1", "beam-gauss.dat", "300", {"dose.bdo", "dd19e6d5d6f091ce", "1079.9581252352425"}, {"lat.bdo", "9ab0f0f8fdf61c6b", "42915.226020494345"}},
      {"carbon", "beam-carbon.dat", "40", {"dose.bdo", "fd48f4df96ddbfd9", "3087.6249398952541"}, {"lat.bdo", "607c41ba8b41a68f", "120043.5755724467"}},
  };
  for (const auto& b : beams) {
    const std::string dir = e2e::workdir("golden-water");
    check({b.name, dir, {"-s", "-n", b.n, "-b", dir + b.beam, dir}, {b.dose, b.lat}});
  }
}

// Protons through a CT cube: a charged step per voxel, so most walks end on
// a boundary.
TEST(Golden, CtCubeRunGivesThePinnedEstimator) {
  namespace fs = std::filesystem;
  const std::string dir = e2e::workdir();
  fs::copy(fs::path(KV_EXAMPLES) / "ct-water-bone", dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  check({"CT cube", dir, {"-s", "-n", "30", dir}, {{"depthdose.bdo", "6f394f32611116ad", "34650.388483784249"}}});
}

}  // namespace
