// Shared set-up of the scoring tests: a work space read from a detect.dat
// text, and the steps and particles that the tests score.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "control/cmdline.h"
#include "main/beamdat.h"
#include "scoring/score_api.h"
#include "scoring/score_env.h"
#include "scoring/score_finalize.h"
#include "scoring/score_txt.h"
#include "support/kvtest.h"

namespace scoretest {

// Every test starts from the real entry points (with a transport geometry of
// 100 zones and 10 media) and the default options.
inline void reset() {
  kv::score_env = kv::score_env_default();
  kv::score_env.nzones = [] { return 100; };
  kv::score_env.nmedia = [] { return 10; };
  kv::runopts = kv::RunOpts{};
  kv::beamopts = kv::BeamOpts{};
  kv::ws = nullptr;
  kv::kv_model_trace_reset();
}

struct Setup {
  std::string dir;
  std::unique_ptr<kv::Ws> w = std::make_unique<kv::Ws>();
};

// Reads the text as detect.dat of a fresh working directory.
inline Setup read(const std::string& text) {
  Setup s;
  s.dir = kvtest::temp_dir("score");
  kvtest::write_file(s.dir + "detect.dat", text);
  kv::kv_score_setup(s.dir + "detect.dat", s.dir, *s.w);
  return s;
}

// Reads and finalises; the work space becomes the hooks' one.
inline Setup ready(const std::string& text) {
  Setup s = read(text);
  const auto r = kvtest::capture_stdout([&] { kv::_finalize_setup(*s.w); });
  EXPECT_EQ(r.status, -1) << r.out;
  kv::ws = s.w.get();
  return s;
}

// Status of reading the text (-1 when it was accepted).
inline int read_status(const std::string& text) {
  return kvtest::capture_stdout([&] { read(text); }).status;
}

inline int finalize_status(const std::string& text) {
  Setup s = read(text);
  return kvtest::capture_stdout([&] { kv::_finalize_setup(*s.w); }).status;
}

// A step from a to b with energy loss de, start energy e0, density rho.
inline kv::ScrStep step(double x0, double y0, double z0, double x1, double y1, double z1,
                        double e0 = 100, double de = 1, double rho = 1, int zone = 1) {
  kv::ScrStep s;
  s.x0 = x0;
  s.y0 = y0;
  s.z0 = z0;
  s.x1 = x1;
  s.y1 = y1;
  s.z1 = z1;
  s.E0 = e0;
  s.dE = de;
  s.E1 = e0 - de;
  s.length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
  const double l = s.length > 0 ? s.length : 1;
  s.u = (x1 - x0) / l;
  s.v = (y1 - y0) / l;
  s.w = s.length > 0 ? (z1 - z0) / l : 1;
  s.rho = rho;
  s.medium = 1;
  s.zone = zone;
  return s;
}

inline kv::ScrParticle proton() {
  kv::ScrParticle p;
  p.amass = 938.272;
  p.amu = 1.00727646;
  p.id = 1;
  p.Z = 1;
  p.A = 1;
  p.jpart = 2;
  p.nprim = 1;
  return p;
}

inline kv::ScrParticle neutron() {
  kv::ScrParticle p = proton();
  p.Z = 0;
  p.jpart = 1;
  p.amass = 939.565;
  return p;
}

}  // namespace scoretest
