// Small worlds for the low-energy neutron tests: data sets installed by the
// test into the group tables, media read from mat.dat texts with their
// macroscopic cross sections, slab and sphere geometries, stored neutrons
// and the log of what the transport wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/fio.h"
#include "control/beam.h"
#include "control/history.h"
#include "control/log.h"
#include "gemca/geo_cards.h"
#include "loent28/groups.h"
#include "loent28/lnmacr.h"
#include "loent28/loent.h"
#include "microdhi/matdat.h"
#include "microdhi/medcom.h"
#include "random/ranshi.h"
#include "scoring/score_recorder.h"
#include "support/kvtest.h"
#include "transport/partree.h"

namespace lntest {

// One group row of a data set: S-FIS, NU, S-CAP, S-IN, S-EL, COS-EL.
struct Row {
  float fis = 0, nu = 0, cap = 0, in = 0, el = 0, cosel = 0;
};

// Empties every data set.
inline void no_data() {
  using namespace kv;
  iren.fill(-1);
  sgln.fill(0.0f);
  suv.fill(0.0f);
}

// Installs a row into the data set of an element-table row, for the groups
// lo..hi.
inline void set_row(int set, const Row& r, int lo = kv::kLnGroupLo, int hi = kv::kLnGroupHi) {
  using namespace kv;
  iren(set) = set;
  for (int g = lo; g <= hi; ++g) {
    sgln(g, kSFis, set) = r.fis;
    sgln(g, kNu, set) = r.nu;
    sgln(g, kSCap, set) = r.cap;
    sgln(g, kSIn, set) = r.in;
    sgln(g, kSEl, set) = r.el;
    sgln(g, kCosEl, set) = r.cosel;
  }
}

// Only the rows of hydrogen and oxygen that the reference gives (groups -1
// and 26): results that do not depend on the generated data.
inline void reference_water() {
  no_data();
  set_row(1, {0, 0, 0, 0, 0.678f, 0.66f}, -1, -1);
  set_row(1, {0, 0, 0.206f, 0, 25.053f, 0.667f}, 26, 26);
  set_row(8, {0, 0, 0.328f, 0.31f, 0.982f, 0.583f}, -1, -1);
  set_row(8, {0, 0, 0, 0, 3.76f, 0.0421f}, 26, 26);
}

// Reads the media of a mat.dat text; with `macroscopic`, builds their
// cross sections too (NEUTRLCUT 0, no log).
inline void read_media(const std::string& text, bool macroscopic = false) {
  using namespace kv;
  beamopts.APCORR = 0;
  const std::string path = kvtest::temp_dir("ln_mat") + "/mat.dat";
  kvtest::write_file(path, text);
  const auto c = kvtest::capture_stdout([&] {
    TextFile f;
    ASSERT_TRUE(f.open(path, TextFile::Mode::read));
    inmacr2(f);
    if (macroscopic) {
      beamopts.NEUTRLCUT = 0.0f;
      lnmacr();
    }
  });
  ASSERT_EQ(c.status, -1) << c.out;
}
inline void load_media(const std::string& text) { read_media(text, true); }

inline const char* kWater = "MEDIUM 1\nICRU 276\nEND\n";

// Slabs along z, each filling -500 < x, y < 500 between its faces, with
// their media; around them a world box of medium `world` (zone n + 1).
struct Slab {
  double z0, z1;
  int medium;
};
inline void load_slabs(const std::vector<Slab>& slabs, int world = 0) {
  using namespace geocards;
  std::string t = title();
  for (const Slab& s : slabs) t += body("RPP", {-500, 500, -500, 500, s.z0, s.z1});
  t += body("RPP", {-1000, 1000, -1000, 1000, -1000, 1000}) + end_bodies();
  std::vector<kv::FVal> world_card = {"WLD", 0, "  ", static_cast<int>(slabs.size()) + 1};
  std::vector<int> media;
  for (std::size_t i = 0; i < slabs.size(); ++i) {
    t += zone("SLB", {{"  ", static_cast<int>(i) + 1}});
    media.push_back(slabs[i].medium);
  }
  // The world zone's cards list the world body and every slab negated, nine
  // to a card.
  std::string wz;
  for (std::size_t i = 0; i < slabs.size(); ++i) {
    if (world_card.size() == 20) {
      wz += kv::fmt("(2X,A3,I5,9(A2,I5))", world_card) + "\n";
      world_card = {"   ", 0};
    }
    world_card.emplace_back("  ");
    world_card.emplace_back(-static_cast<int>(i + 1));
  }
  wz += kv::fmt("(2X,A3,I5,9(A2,I5))", world_card) + "\n";
  t += wz + end_zones();
  media.push_back(world);
  t += geocards::media(media);
  load_ok(t);
}

// One zone: a sphere of the radius about the origin, of medium 1.
inline void load_sphere(double radius) {
  using namespace geocards;
  load_ok(title() + body("SPH", {0, 0, 0, radius}) + end_bodies() + zone("SPH", {{"  ", 1}}) + end_zones() +
          media({1}));
}

// A fresh run for a test: default beam options, cleared tallies, the
// generator seeded, the scoring recorder keeping what it sees, and the
// history words the diagnostics print.
inline void fresh_run() {
  using namespace kv;
  beamopts = BeamOpts{};
  clerln();
  init_ran(88824798);
  score_recorder_reset(true);
  IXINIT = 4711;
  NUMTRE = 17;
}

// A stored neutron: position, direction cosines (cos theta, sin phi, cos
// phi), energy, weight, zone and generation.
struct Stored {
  float x = 0, y = 0, z = 0;
  float ct = 1, sp = 0, cp = 1;
  float e = 1;
  float w = 1;
  int zone = 1;
  int gen = 0;
};
// Fills the store with the neutrons, as the end of a history leaves it.
inline void store(const std::vector<Stored>& ns) {
  using namespace kv;
  sourn.fill(0.f);
  isourn.fill(0);
  int e = 1;
  for (const Stored& s : ns) {
    ++e;
    const float v[9] = {s.x, s.y, s.z, s.ct, s.sp, s.cp, s.e, s.w, static_cast<float>(s.zone)};
    for (int w = 1; w <= 9; ++w) sourn(w, e) = v[w - 1];
    isourn(1, e) = kNeutron;
    isourn(5, e) = s.gen;
  }
  isourn(6, 1) = static_cast<int>(ns.size());
  isourn(7, 1) = static_cast<int>(ns.size());
}

// The current neutron of a history set from a stored one.
inline void current(const Stored& s) {
  auto& n = kv::lnhist.neut;
  n.fill(0.f);
  const float v[9] = {s.x, s.y, s.z, s.ct, s.sp, s.cp, s.e, s.w, static_cast<float>(s.zone)};
  for (int w = 1; w <= 9; ++w) n(w) = v[w - 1];
}

// Runs f with the log open; the log's lines and the status f ended with.
struct Logged {
  int status = -1;
  std::vector<std::string> log;
};
template <class F>
Logged with_log(F&& f) {
  using namespace kv;
  const std::string dir = kvtest::temp_dir("ln_log");
  EXPECT_EQ(kv_log_open(dir.c_str(), 2, -1), 0);
  const auto c = kvtest::capture_stdout(f);
  kv_log_close();
  Logged l{c.status, kvtest::lines(kvtest::read_file(kv_log_name()))};
  kv_log_reset();
  return l;
}

inline int count_lines(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const auto& l : lines) n += l == line;
  return n;
}

// The generator state, to tell whether anything drew from it.
inline kv::RanSave generator() {
  kv::RanSave s;
  kv::ranout(s);
  return s;
}

}  // namespace lntest
