// Building geo.dat texts in their fixed columns and reading them, for the
// geometry tests.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/fio.h"
#include "control/cmdline.h"
#include "gemca/geoini.h"
#include "gemca/gtrack.h"
#include "support/kvtest.h"

namespace geocards {

inline std::string title(int keep = 1, int gexp = 0, const char* text = "test geometry") {
  return kv::fmt("(2I5,10X,A60)", {keep, gexp, text}) + "\n";
}

// A body card (keyword, up to six values) and its continuation cards.
inline std::string body(const char* kw, std::initializer_list<double> v, int number = 0) {
  std::vector<kv::FVal> items = {kw, number};
  for (double x : v) items.emplace_back(x);
  return kv::fmt("(2X,A3,1X,I4,6F10.4)", items) + "\n";
}
inline std::string cont(std::initializer_list<double> v) {
  std::vector<kv::FVal> items;
  for (double x : v) items.emplace_back(x);
  return kv::fmt("(10X,6F10.4)", items) + "\n";
}
inline std::string faces(std::initializer_list<int> v) {
  std::vector<kv::FVal> items(v.begin(), v.end());
  return kv::fmt("(10X,6(I9,1X))", items) + "\n";
}
inline std::string end_bodies() { return "  END\n"; }

// A zone card: label (blank continues) and (operator, signed body) pairs.
inline std::string zone(const char* label, std::initializer_list<std::pair<const char*, int>> pairs) {
  std::vector<kv::FVal> items = {label, 0};
  for (const auto& [op, b] : pairs) {
    items.emplace_back(op);
    items.emplace_back(b);
  }
  std::string s = kv::fmt("(2X,A3,I5,9(A2,I5))", items);
  return s + "\n";
}
inline std::string end_zones() { return "  END\n"; }

// Both medium blocks for n zones: jty1 all 1, jty2 the given media.
inline std::string media(const std::vector<int>& med) {
  std::string s;
  for (int block = 0; block < 2; ++block)
    for (std::size_t i = 0; i < med.size(); i += 14) {
      std::vector<kv::FVal> items;
      for (std::size_t j = i; j < std::min(med.size(), i + 14); ++j) items.emplace_back(block == 0 ? 1 : med[j]);
      s += kv::fmt("(14I5)", items) + "\n";
    }
  return s;
}

// Writes geo.dat into the directory (also the working directory) and reads
// it; the captured output and status.
inline kvtest::Captured load_in(const std::string& dir, const std::string& text) {
  kvtest::write_file(dir + "geo.dat", text);
  kv::filenames.workdir.set_nul(dir);
  kv::filenames.geofile.set_nul(dir + "geo.dat");
  kv::filenames.for017file.set_nul(dir + "for017");
  kv::gtrack_reset();
  return kvtest::capture_stdout([] { kv::geoini(); });
}
// The same in a fresh directory.
inline kvtest::Captured load(const std::string& text, const std::string& tag = "geo") {
  return load_in(kvtest::temp_dir(tag), text);
}

// Loads a geometry that must be valid.
inline void load_ok(const std::string& text) {
  const kvtest::Captured c = load(text);
  ASSERT_EQ(c.status, -1) << c.out;
}

// Starts a flight at a point: the zone it is in.
inline int start(double x, double y, double z, double cx, double cy, double cz) {
  kv::gtrack.X = x;
  kv::gtrack.Y = y;
  kv::gtrack.Z = z;
  kv::gtrack.CX = cx;
  kv::gtrack.CY = cy;
  kv::gtrack.CZ = cz;
  int nz = -1;
  kv::gnextz(nz);
  return nz;
}

}  // namespace geocards
