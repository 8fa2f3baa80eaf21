// Small CT headers and cubes written by the voxel tests, and a geometry that
// places such a cube.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gemca/geo_cards.h"
#include "support/kvtest.h"

namespace ctfiles {

struct Cube {
  int nx = 2, ny = 3, nz = 4;
  double px = 10, sl = 5;  // mm
  std::vector<std::int16_t> hu;  // x fastest; 0 when empty
  std::string order = "little";
};

inline std::string header(const Cube& c) {
  return "primary_view transversal\ndata_type integer\nbyte_order " + c.order + "\npatient_name 'test cube'\n" +
         "pixel_size " + std::to_string(c.px) + "\nslice_distance " + std::to_string(c.sl) +
         "\nnum_bytes 2\nslice_dimension " + std::to_string(c.nx) + "\nslice_number " + std::to_string(c.nz) +
         "\ndimx " + std::to_string(c.nx) + "\ndimy " + std::to_string(c.ny) + "\ndimz " + std::to_string(c.nz) + "\n";
}

// The cube's values, least significant byte first (swapped for "aix").
inline std::string bytes(const Cube& c) {
  std::string b;
  const std::size_t n = static_cast<std::size_t>(c.nx) * c.ny * c.nz;
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::uint16_t>(i < c.hu.size() ? c.hu[i] : 0);
    const char lo = static_cast<char>(v & 0xff), hi = static_cast<char>(v >> 8);
    if (c.order == "aix") {
      b += hi;
      b += lo;
    } else {
      b += lo;
      b += hi;
    }
  }
  return b;
}

inline void write(const std::string& dir, const std::string& base, const Cube& c) {
  kvtest::write_file(dir + base + ".hed", header(c));
  kvtest::write_file(dir + base + ".ctx", bytes(c));
}

// geo.dat with the VOX body (isocentre, angles in degrees) in zone 1 and the
// world box minus it in zone 2; the CT name on the card after VOX.
inline std::string geometry(const std::string& name, double ix, double iy, double iz, double couch = 0,
                            double gantry = 0, int vox_medium = 1) {
  using namespace geocards;
  return title() + body("RPP", {-50, 50, -50, 50, -50, 50}) + body("VOX", {ix, iy, iz, couch, gantry, 2}) + name +
         "\n" + end_bodies() + zone("CT ", {{"  ", 2}}) + zone("WLD", {{"  ", 1}, {"  ", -2}}) + end_zones() +
         media({vox_medium, 1000});
}

// Writes the cube as ct.hed / ct.ctx beside geo.dat and reads the geometry.
inline kvtest::Captured load(const Cube& c, double ix = 0, double iy = 0, double iz = 0, double couch = 0,
                             double gantry = 0) {
  const std::string dir = kvtest::temp_dir("ct");
  write(dir, "ct", c);
  return geocards::load_in(dir, geometry("ct", ix, iy, iz, couch, gantry));
}

}  // namespace ctfiles
