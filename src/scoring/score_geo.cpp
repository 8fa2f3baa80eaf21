/*
 * Turns a geometry section of the scoring input into a record ready for track splitting. geo_init
 * makes the record from the type word, geo_parse fills in bounds, bin counts, zones and volume
 * line by line, and geo_finalize then checks the whole and derives bin widths, element count and
 * inverse volumes. For grid types it ends by calling jacobs_init, which sizes the work area from
 * those widths and counts, so the three calls must come in that order. Input line numbers are
 * stored along the way so that late checks can still name the line at fault.
 */
#include "scoring/score_geo.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <numbers>

#include "common/keyline.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "scoring/score_env.h"
#include "scoring/score_jacobs.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

// The position of a word is its GeoType value ("cyl" at 2 is GEO_CYL), so the order must follow
// the enum, and the bound 10 in geo_type_id and type_word must follow the length.
const char* const kGeoWords[] = {"none", "mesh",   "cyl", "zone",    "plane",
                                 "voxel", "dddspc", "all", "sphsurf", "cylsurf"};

// A line with one of these keys ends the geometry section being read.
bool is_section_key(const std::string& k) {
  return score_iequal(k, "geometry") || score_iequal(k, "output") || score_iequal(k, "quantity") ||
         score_iequal(k, "filter");
}

// LOWER UPPER N of one axis: a bin count the bin index holds, and bins
// that are finite and wide enough for the track splitting to tell apart.
void parse_axis(const kv_line& l, Geo& g, int axis, const char* label) {
  double v[3];
  if (!l.has_value || read_reals(l.value, v, 3) != 3) score_parse_error(l.lineno);
  // Written as a negation so that a NaN bound is refused together with equal or reversed ones.
  if (!(v[0] < v[1])) {
    kv_errout("*** Error in geometry setup: upper bound must be larger than lower bound.\n");
    score_parse_error(l.lineno);
  }
  const double n = std::trunc(v[2]);  // read as a real, truncated
  score_check_bins(l.lineno, label, n);
  // For a cylinder axis 0 is the radius, whether the line was keyed x or r.
  if (g.type == GEO_CYL && axis == 0 && v[0] < 0)
    score_line_err(78, l.lineno, "the radii of a cylinder cannot be negative: r %g %g.", v[0], v[1]);
  const double w = (v[1] - v[0]) / n;
  // Two finite bounds can still lie too far apart for a double: -1e308 and 1e308 give an infinite
  // width.
  if (!std::isfinite(w))
    score_line_err(78, l.lineno, "the bounds %g %g of axis %s give no finite bin width.", v[0], v[1],
                   label);
  // The relative term follows the spacing of doubles, which grows with the coordinate: with a
  // bound at 1e6 cm it asks for bins of at least 1e-6 cm.
  const double least = std::max(kGeoMinWidth, 1e-12 * std::max(std::fabs(v[0]), std::fabs(v[1])));
  if (w < least)
    score_line_err(78, l.lineno,
                   "bins of %g cm on axis %s are too narrow to be told apart; they must be at "
                   "least %g cm wide.",
                   w, label, least);
  g.lower[axis] = v[0];
  g.upper[axis] = v[1];
  g.nbins[axis] = static_cast<std::uint32_t>(n);
  g.axis_line[axis] = l.lineno;
  score_trace("%i: GEO PARSED %s: %f %f %i\n", l.lineno, label, v[0], v[1],
              static_cast<int>(g.nbins[axis]));
}

// Takes a single zone or a range, bare or in brackets: "5" sets zmin and zmax to 5, "[3 : 7]" sets
// 3 and 7. A reversed range passes here and is refused by geo_finalize.
void parse_zone(const kv_line& l, Geo& g) {
  if (!l.has_value || l.value.empty()) score_parse_error(l.lineno);
  const std::string& s = l.value;
  std::size_t p = 0;
  auto skip = [&] {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  };
  skip();
  const bool bracket = p < s.size() && s[p] == '[';
  if (bracket) ++p;
  skip();
  std::int32_t first = 0, last = 0;
  // Also serves as the flag that a zone was given, since 0 means no zone line.
  g.zone_line = l.lineno;
  if (!score_read_int32(s, p, first)) score_parse_error(l.lineno);
  skip();
  if (p < s.size() && s[p] == ':') {
    ++p;
    skip();
    if (!score_read_int32(s, p, last)) score_parse_error(l.lineno);
    g.zmin = first;
    g.zmax = last;
    score_trace("%i: GEO PARSED ZONE (range): '%i %i'\n", l.lineno, g.zmin, g.zmax);
  } else {
    g.zmin = g.zmax = first;
    score_trace("%i: GEO PARSED ZONE (single): '%i'\n", l.lineno, g.zmin);
  }
  // Nothing but the closing bracket may follow (a number with text stuck to
  // it, such as 08, is no zone).
  skip();
  // A closing bracket is consumed only after an opening one, so "3:7]" fails the test for trailing
  // text.
  if (bracket && p < s.size() && s[p] == ']') ++p;
  skip();
  if (p < s.size()) score_parse_error(l.lineno);
}

// Bytes of the track-splitting work area that jacobs_init makes.
unsigned __int128 work_bytes(const Geo& g) {
  // Must follow the sizes used in jacobs_init: one more edge than bins per axis, and the radial
  // edges twice for a cylinder because a straight step can cross each circle twice. A 10 x 10 x 10
  // mesh has cap 33 and needs 8 * 33 + 24 * 35 = 1104 bytes.
  unsigned __int128 cap = 0;
  for (int k = 0; k < 3; ++k) cap += static_cast<unsigned __int128>(g.nbins[k]) + 1;
  if (g.type == GEO_CYL) cap += static_cast<unsigned __int128>(g.nbins[0]) + 1;
  // edges, then alpha, frac and bins with two more entries each
  return 8 * cap + 24 * (cap + 2);
}

const char* type_word(const Geo& g) { return g.type >= 0 && g.type < 10 ? kGeoWords[g.type] : "none"; }

}  // namespace

int geo_type_id(const std::string& word) {
  for (int i = 0; i < 10; ++i)
    if (score_iequal(word, kGeoWords[i])) return i;
  return -1;
}

std::unique_ptr<Geo> geo_init(const std::string& word, int lineno) {
  std::unique_ptr<Geo> g(new (std::nothrow) Geo());
  if (!g) score_alloc_error("geo_init");
  const int t = geo_type_id(word);
  if (t < 0) score_line_err(78, lineno, "unknown scoring geometry type '%s'.", word.c_str());
  g->type = t;
  g->line = lineno;
  score_trace("INIT GEO TYPE '%s' - #%u\n", word.c_str(), static_cast<unsigned>(t));
  return g;
}

// Reads up to the next section key or the end of the input. Keys it does not know are passed over,
// and a repeated key replaces the earlier value.
void geo_parse(kv_file& f, Geo& g, std::uint32_t number) {
  g.number = number;
  kv_line l;
  long len;
  while ((len = kv_readline_key(f, l)) >= 0) {
    const std::string& k = l.key;
    if (is_section_key(k)) {
      // The line belongs to the next section, so it is given back for the caller to read again.
      kv_unread(f, len);
      return;
    }
    if (score_iequal(k, "name")) {
      if (!l.has_value) score_parse_error(l.lineno);
      g.name = l.value;
      g.named = true;
      score_trace("%i: GEO PARSED NAME: '%s'\n", l.lineno, g.name.c_str());
    } else if (score_iequal(k, "x")) {
      parse_axis(l, g, 0, "X");
    } else if (score_iequal(k, "r")) {
      parse_axis(l, g, 0, "R");
    } else if (score_iequal(k, "y")) {
      parse_axis(l, g, 1, "Y");
    } else if (score_iequal(k, "z")) {
      parse_axis(l, g, 2, "Z");
    } else if (score_iequal(k, "orientation")) {
      double v[2];
      if (!l.has_value || read_reals(l.value, v, 2) != 2) score_parse_error(l.lineno);
      g.theta = v[0];
      g.phi = v[1];
      score_trace("%i: GEO ORIENTATION Z: theta = %f   phi = %f [deg]\n", l.lineno, v[0], v[1]);
    } else if (score_iequal(k, "point") || score_iequal(k, "vector")) {
      const bool point = score_iequal(k, "point");
      double v[3];
      if (!l.has_value || read_reals(l.value, v, 3) != 3) score_parse_error(l.lineno);
      // Point and vector share the fields of the axis bounds, so in a section with both kinds of
      // line the later one wins.
      double* dst = point ? g.lower : g.upper;
      for (int i = 0; i < 3; ++i) dst[i] = v[i];
      score_trace(point ? "%i: GEO POINT: %f %f %f\n" : "%i: GEO VECTOR: %f %f %f\n", l.lineno,
                  v[0], v[1], v[2]);
    } else if (score_iequal(k, "zone")) {
      parse_zone(l, g);
    } else if (score_iequal(k, "volume")) {
      double v;
      if (!l.has_value || read_reals(l.value, &v, 1) != 1) score_parse_error(l.lineno);
      // 0 leaves the volume unset; a volume is above 0 and has a finite
      // inverse.
      if (v < 0 || (v != 0 && !std::isfinite(1.0 / v)))
        score_line_err(78, l.lineno, "the volume must be above 0 cm^3 (0 leaves it unset), not %g.", v);
      // Stored inverted: 4 cm^3 becomes 0.25. A 0 leaves ivolume as it was.
      if (v != 0) g.ivolume = 1.0 / v;
      score_trace("%i: GEO PARSED VOLUME: %f cm^3\n", l.lineno, v);
    }
  }
}

// Returns the first named match, case ignored, or null. The vector keeps ownership of the record.
Geo* geo_find(const std::string& name, const std::vector<std::unique_ptr<Geo>>& geos) {
  for (const auto& g : geos)
    if (g && g->named && strcasecmp(g->name.c_str(), name.c_str()) == 0) return g.get();
  return nullptr;
}

void geo_finalize(Geo& g, ScoreMemory& mem) {
  if (g.type == GEO_VOXEL) {
    score_env.setup_voxel(g);
    g.csys = 3;
  } else {
    g.csys = 1;
  }
  const char* name = g.named ? g.name.c_str() : "";
  if (g.zmax < g.zmin)
    score_line_err(78, g.zone_line ? g.zone_line : g.line,
                   "geometry '%s': zone range %i : %i has its last zone below its first.", name,
                   g.zmin, g.zmax);
  // Zones are checked once the transport geometry is known; a zone
  // geometry without zones could never score.
  if (g.type != GEO_VOXEL && (g.zone_line || g.type == GEO_ZONE)) {
    const int nz = score_env.nzones();
    if (!g.zone_line)
      score_line_err(78, g.line, "zone geometry '%s' has no 'zone' line: it names no zone to score.",
                     name);
    // A geometry other than type zone may omit the zone line; its default range 0 : 0 would fail
    // this test, hence the condition around it.
    if (g.zmin < 1 || g.zmax > nz)
      score_line_err(78, g.zone_line,
                     "geometry '%s': zone range %i : %i lies outside the zones 1 to %i of geo.dat.",
                     name, g.zmin, g.zmax, nz);
  }
  // kv_jacobs_cyl numbers bins as iz * nr + ir, with no term for phi.
  if (g.type == GEO_CYL && g.nbins[1] > 1)
    score_line_err(78, g.axis_line[1] ? g.axis_line[1] : g.line,
                   "geometry '%s': a cylinder is scored with one phi bin only, %u were given.", name,
                   g.nbins[1]);
  const std::uint64_t grid = static_cast<std::uint64_t>(g.nbins[0]) * g.nbins[1] * g.nbins[2];
  // Widened before subtracting, as the difference of two 32-bit zone numbers can overflow. The
  // range 3 : 7 counts 5 zones, and the default 0 : 0 counts 1, which leaves the grid count
  // unchanged.
  const std::uint64_t zones = static_cast<std::uint64_t>(
      static_cast<std::int64_t>(g.zmax) - static_cast<std::int64_t>(g.zmin) + 1);
  const unsigned __int128 n = static_cast<unsigned __int128>(grid) * zones;
  if (n == 0) {
    kv_errout("*** Error in geometry setup: number of data elements < 1 :%lu\n", 0ul);
    score_line_err(78, g.line, "geometry '%s' has no bins.", name);
  }
  if (n > 0xffffffffu)
    score_line_err(78, g.line,
                   "geometry '%s' has %llu bins, more than the bin index holds (4294967295).", name,
                   static_cast<unsigned long long>(n > ~0ull ? ~0ull : static_cast<std::uint64_t>(n)));
  g.elements = static_cast<std::uint64_t>(n);
  // The single phi bin ends at the full circle; this has to be set before the widths are formed.
  if (g.type == GEO_CYL) g.upper[1] = 6.283185307179586;
  for (int k = 0; k < 3; ++k) g.width[k] = (g.upper[k] - g.lower[k]) / g.nbins[k];

  switch (g.type) {
    case GEO_MSH:
    case GEO_VOXEL:
    case GEO_DDDSPC:
      g._nvol = 1;
      // All bins of a regular grid are equal, so one entry serves them: widths 0.5, 0.5 and 2 give
      // 0.5 cm^3 and the inverse 2.
      g.ivol.assign(1, 1.0 / (g.width[0] * g.width[1] * g.width[2]));
      break;
    case GEO_ZONE:
    case GEO_ALL:
      g._nvol = 1;
      // Stays 0 when the section gave no volume. These types return here because they need no work
      // area.
      g.ivol.assign(1, g.ivolume);
      return;
    case GEO_PLANE:
      g._nvol = 0;
      g.ivol.clear();
      return;
    case GEO_CYL: {
      const std::uint32_t nr = g.nbins[0];
      const double dr = g.width[0], dz = g.width[2], rmin = g.lower[0];
      // Claims the work area and the ring volumes together before either is allocated; the claim
      // after the switch therefore leaves cylinders out.
      if (!mem.take(work_bytes(g) + 8 * static_cast<unsigned __int128>(nr)))
        score_memory_err(g.line, kv_sprintf("the %s geometry '%s'", type_word(g), name), mem);
      g._nvol = nr;
      try {
        g.ivol.resize(nr);
      } catch (const std::exception&) {
        score_alloc_error("geo->ivol");
      }
      for (std::uint32_t i = 0; i < nr; ++i) {
        // Each ring has its own volume, shared by its z slices, and is looked up as bin % nr. With
        // rmin 0, dr 1 and dz 2, ring 1 spans radii 1 to 2 and holds 6 pi, about 18.85 cm^3.
        const double ro = rmin + (i + 1) * dr, ri = rmin + i * dr;
        g.ivol[i] = 1.0 / (std::numbers::pi * (ro * ro - ri * ri) * dz);
      }
      break;
    }
    default:
      return;
  }
  if (g.type != GEO_CYL && !mem.take(work_bytes(g)))
    score_memory_err(g.line, kv_sprintf("the %s geometry '%s'", type_word(g), name), mem);
  jacobs_init(g);
}

// Reached from the default branch of kv_score_geometry_get_volume, for the sphsurf and cylsurf
// types and ids outside the enum; none and plane get 0 there instead.
void volume_type_fault(const Geo& g) {
  kv_errout("*** Error: kv_score_geometry_get_volume() unkown geometry type %i.\n", g.type);
  kv_exit(70);
}

}  // namespace kv
