// Hand-built steps and points for the legacy scorer tests: a fake tracking
// and media environment, detectors set up slot by slot, and steps given by
// their end points.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/projectile.h"
#include "detect/legacy.h"
#include "detect/legacy_score.h"
#include "microdhi/medcom.h"
#include "scoring/score_env.h"

namespace legacytest {

// What the scorers ask of tracking and media.
struct Env {
  double pos[3] = {0, 0, 0};     // current position (the neutrons' step start)
  double dir[3] = {0, 0, 1};     // current direction
  double flight[3] = {0, 0, 1};  // flight direction of the run
  int zone = 1;
  int medium = 1;   // of every zone but 9, which is vacuum
  float rho = 1.0f; // at the current position and at every point
  int nprim = 1;
  int mdedx_jpart = 0;  // particle type of the last stopping-power query
};
inline Env env;

// S(E) = 100 / E MeV cm^2/g in every medium but vacuum.
inline double fake_dedx(double e, int jpart, int medium, int, int) {
  env.mdedx_jpart = jpart;
  return medium == kv::kNoMaterial ? 0.0 : 100.0 / e;
}

inline void use_env() {
  using namespace kv;
  env = Env{};
  score_env = score_env_default();
  score_env.track = [](double p[3], double d[3], int& z) {
    for (int i = 0; i < 3; ++i) {
      p[i] = env.pos[i];
      d[i] = env.dir[i];
    }
    z = env.zone;
  };
  score_env.rhocurpos = [] { return env.rho; };
  score_env.zmed = [](int zone) { return zone == 9 ? kNoMaterial : env.medium; };
  score_env.rhoxyz = [](double, double, double, int zone) { return zone == 9 ? 0.0f : env.rho; };
  score_env.flight_dir = [](double d[3]) {
    for (int i = 0; i < 3; ++i) d[i] = env.flight[i];
  };
  score_env.nprim = [] { return env.nprim; };
  score_env.mdedx = fake_dedx;
  for (int m = 1; m <= kMaxMed; ++m) medcom.rhomed(m) = 1.0f;
  lgstep = LgStep{};
  APROJ = 1;
  ZPROJ = 1;
}

// Detector slots built by hand, in order, with their bins in the store.
struct Slot {
  std::string kw;
  std::vector<double> det;  // words 1-8 (the rest 0)
  std::vector<int> n;       // bins along the three axes
  int particle = -1, type = 1;
  int ndiff = 1, axis = 0;  // differential bins and axis (words 9, 10)
};
inline void set_slots(const std::vector<Slot>& slots) {
  using namespace kv;
  legdet_reset();
  int s = 0;
  for (const Slot& d : slots) {
    ++s;
    legdet.geotyp(s) = d.kw;
    legdet.detfile(s).set_nul("/dev/null");
    IdetSlot& id = legdet.idet(s);
    id.fill(-1);
    for (int k = 0; k < 3; ++k) id(k + 1) = d.n[k];
    id(4) = d.particle;
    id(5) = d.type;
    id(9) = d.ndiff;
    id(10) = d.axis;
    legdet.det(s).fill(0.0);
    for (std::size_t k = 0; k < d.det.size(); ++k) legdet.det(s)(static_cast<int>(k) + 1) = d.det[k];
    if (d.kw == "ZONE" || d.kw == "DZONE") id(11) = static_cast<int>(d.det.empty() ? 1 : d.det[0]);
    // A depth grid of nz + 1 even planes for the meshes walked by it.
    if (d.kw == "MSHZ" || d.kw == "DMSHZ")
      for (int k = 1; k <= d.n[2] + 1; ++k)
        legdet.zgrid(s)(k) = d.det[2] + (k - 1) * (d.det[5] - d.det[2]) / d.n[2];
    const bool bins = !(d.kw.rfind("GEOMAP", 0) == 0 || d.type == 0 || d.type == 10);
    if (bins) {
      id(13) = d.n[0] * d.n[1] * d.n[2];
      id(12) = id(13) * std::abs(d.ndiff);
      legdet.binsize += id(12);
    }
  }
  legdet.ndet = s;
  legdet.bin.assign(legdet.binsize);
  legdet.bin2.assign(legdet.binsize);
}

// The bins of a slot (1-based within the slot).
inline double bin_of(int slot, int i) { return kv::legdet.bin(kv::legacy_offset(slot) + i); }
inline std::vector<double> bins_of(int slot) {
  std::vector<double> v;
  for (std::int64_t i = 1; i <= kv::legacy_slot_bins(slot); ++i) v.push_back(bin_of(slot, static_cast<int>(i)));
  return v;
}

// A detector's words and bins held apart from the detector record, for the
// geometry scorers called directly: limits in det 1-6 (and on), n1 x n2 x n3
// bins, first index fastest.
struct Grid {
  kv::DetSlot det;
  kv::IdetSlot idet;
  std::vector<double> v;
  Grid(std::vector<double> d, int n1, int n2, int n3) {
    det.fill(0);
    idet.fill(-1);
    for (std::size_t k = 0; k < d.size(); ++k) det(static_cast<int>(k) + 1) = d[k];
    idet(1) = n1;
    idet(2) = n2;
    idet(3) = n3;
    v.assign(static_cast<std::size_t>(n1) * n2 * n3, 0.0);
  }
  kv::BinSlice bins() { return kv::BinSlice(v.data(), idet(1), idet(2), idet(3)); }
  double& at(int i, int j, int k) {
    return v[static_cast<std::size_t>((k - 1) * idet(1) * idet(2) + (j - 1) * idet(1) + (i - 1))];
  }
  double sum() const {
    double s = 0;
    for (double x : v) s += x;
    return s;
  }
  void clear() { std::fill(v.begin(), v.end(), 0.0); }
};

// The step of lgstep from a to b, as the line scorers read it.
inline void set_step(const std::vector<double>& a, const std::vector<double>& b) {
  kv::LgStep& s = kv::lgstep;
  s.xb = a[0];
  s.yb = a[1];
  s.zb = a[2];
  s.xe = b[0];
  s.ye = b[1];
  s.ze = b[2];
}

// A run of one charged step from a to b through the dispatch: a particle of
// type jpart in medium med, energy e0 at the start per nucleon, loss de per
// nucleon, a1 nucleons.
inline void run_step(const std::vector<double>& a, const std::vector<double>& b, int jpart, double e0, double de,
                     double a1 = 1, int med = 1) {
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (int i = 0; i < 3; ++i) {
    env.flight[i] = d[i] / len;
    env.pos[i] = a[i];
    env.dir[i] = d[i] / len;
  }
  kv::prepscr(med, a[0], a[1], a[2], jpart);
  const double zero = 0;
  kv::scoreline(a1, de, e0, len, len, zero, zero, len);
}

}  // namespace legacytest
