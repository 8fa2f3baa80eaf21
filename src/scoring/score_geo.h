// Scoring geometries: the geo record, its section reader, its completion
// before transport and the inverse bin volumes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

struct kv_file;

enum GeoType : std::int32_t {
  GEO_NONE = 0,
  GEO_MSH = 1,
  GEO_CYL = 2,
  GEO_ZONE = 3,
  GEO_PLANE = 4,
  GEO_VOXEL = 5,
  GEO_DDDSPC = 6,
  GEO_ALL = 7,
  GEO_SPHSURF = 8,
  GEO_CYLSURF = 9,
};

// Track-splitting work area of one geometry.
struct Jac {
  double width[3] = {0, 0, 0};
  std::int32_t nedges[3] = {0, 0, 0};
  std::vector<double> edges[3];
  std::uint64_t ncross[3] = {0, 0, 0};
  std::vector<double> alpha;
  std::vector<double> frac;
  std::vector<std::uint64_t> bins;
  std::uint64_t nhit = 0;
  std::uint64_t capacity = 0;
  // Formed from the grid for the one-bin test of a mesh, again whenever the
  // grid differs from the one they were formed from (a geometry's bounds
  // may be set after its lists): 1 / width of the bins along each axis, the
  // margin it gives, and for an axis of one bin an interval of positions
  // that the test finds in that bin (empty for the other axes).
  double inv_width[3] = {0, 0, 0};
  double margin[3] = {0, 0, 0};
  double inner_lo[3] = {0, 0, 0};
  double inner_hi[3] = {0, 0, 0};
  bool grid_known = false;
  double grid_lower[3] = {0, 0, 0};
  double grid_width[3] = {0, 0, 0};
  std::uint32_t grid_nbins[3] = {0, 0, 0};
};

struct Geo {
  double m44[16] = {};
  double m44inv[16] = {};
  double lower[3] = {0, 0, 0};
  double upper[3] = {0, 0, 0};
  double theta = 0, phi = 0;
  double ivolume = 0;
  double width[3] = {0, 0, 0};
  std::int32_t unit[3] = {0, 0, 0};
  std::uint32_t nbins[3] = {1, 1, 1};
  std::uint64_t elements = 0;
  std::int64_t bin = 0;
  std::uint64_t _nvol = 0;
  std::int32_t zmin = 0, zmax = 0;
  std::unique_ptr<Jac> jac;
  std::string name;
  bool named = false;
  std::vector<double> ivol;
  std::uint32_t number = 0;
  std::int32_t type = GEO_NONE;
  std::uint8_t equidistant = 1;
  std::uint8_t state = 0;
  std::uint8_t used = 0;
  std::uint8_t csys = 0;
  // detect.dat lines of the section, its axes and its zone key (0: not
  // given), named by the set-up messages.
  int line = 0;
  int axis_line[3] = {0, 0, 0};
  int zone_line = 0;
  bool volume_warned = false;  // set-up said that it has no volume
};

// Type id of a geometry word (case ignored); -1 when the word is unknown.
int geo_type_id(const std::string& word);
std::unique_ptr<Geo> geo_init(const std::string& word, int lineno = 0);
void geo_parse(kv_file& f, Geo& g, std::uint32_t number);
Geo* geo_find(const std::string& name, const std::vector<std::unique_ptr<Geo>>& geos);
struct ScoreMemory;
// Completes a geometry; its work area is taken from mem (78 when the machine
// cannot hold it).
void geo_finalize(Geo& g, ScoreMemory& mem);
// Stops the program (70) for a geometry type without volumes.
[[noreturn]] void volume_type_fault(const Geo& g);
// The inverse volume of a bin (inline: the scorers ask for it per step).
inline double kv_score_geometry_get_volume(const Geo& g, std::uint64_t bin) {
  switch (g.type) {
    case GEO_NONE:
    case GEO_PLANE:
      return 0;
    case GEO_CYL:
      return g.ivol[bin % g.nbins[0]];
    case GEO_MSH:
    case GEO_ZONE:
    case GEO_VOXEL:
    case GEO_DDDSPC:
    case GEO_ALL:
      return g.ivol.empty() ? 0 : g.ivol[0];
    default:
      volume_type_fault(g);
  }
}

}  // namespace kv
