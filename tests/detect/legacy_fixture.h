// Shared set-up of the legacy detector tests: a working directory with a
// detect.dat in fixed columns, the run's options and beam, and fakes of the
// geometry queries.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/cmdline.h"
#include "detect/legacy.h"
#include "control/beam.h"
#include "control/history.h"
#include "scoring/score_env.h"
#include "support/kvtest.h"
#include "voxel/ct.h"

namespace legacytest {

// One card line: the keyword in columns 1-10, then ten-column fields
// (right-aligned; "" leaves a field blank), then the rest of the line.
inline std::string card(const std::string& kw, const std::vector<std::string>& fields, const std::string& tail = "") {
  std::string s = kw;
  s.resize(10, ' ');
  for (const auto& f : fields) s += std::string(f.size() < 10 ? 10 - f.size() : 0, ' ') + f;
  return s + tail + "\n";
}

// A mesh card: keyword, limits, bins, particle, scoring-type word and name.
inline std::string mesh(const std::string& kw, const std::vector<std::string>& limits, int nx, int ny, int nz,
                        const std::string& word, const std::string& name, int particle = -1) {
  return card(kw, limits) +
         card("", {std::to_string(nx), std::to_string(ny), std::to_string(nz), std::to_string(particle), word}, name);
}

// The differential line: limits, bins, depth scale, axis word.
inline std::string diff(const std::string& lo, const std::string& hi, int n, const std::string& scale,
                        const std::string& axis) {
  return card("", {lo, hi, std::to_string(n), scale, axis});
}

class Legacy : public testing::Test {
 protected:
  std::string dir;

  void SetUp() override {
    using namespace kv;
    dir = kvtest::temp_dir("legacy");
    filenames.workdir.set_nul(dir);
    filenames.detectfile.set_nul(dir + "detect.dat");
    runopts = RunOpts{};
    runopts.legacydet = 1;
    beamopts = BeamOpts{};
    beamopts.seedoffset = -1;
    BeamSrc& b = beamsrc;
    b.JPART0 = 2;
    b.A = 1;
    b.Z = 1;
    b.TMAX0 = 150;
    b.theta = 0;
    b.phi = 0;
    cthdr = CtHdr{};
    score_env = score_env_default();
    // Inside the geometry where x > 0: zone 1 of medium 3 and density 1.5.
    score_env.zone_at = [](double x, double, double, double, double, double) { return x > 0 ? 1 : 0; };
    score_env.zmedxyz = [](double, double, double, int) { return 3; };
    score_env.rhoxyz = [](double, double, double, int) { return 1.5f; };
    NUMTRE = 0;
  }
  void TearDown() override {
    kv::score_env = kv::score_env_default();
    kv::legdet_reset();
  }

  // initdet on the text as detect.dat, with what it printed.
  kvtest::Captured init(const std::string& text) {
    kvtest::write_file(dir + "detect.dat", text);
    return kvtest::capture_stdout([] { kv::initdet(); });
  }
};

}  // namespace legacytest
