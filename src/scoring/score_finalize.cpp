/*
 * Completes the scoring setup after parsing: it checks the estimators, attaches missing
 * geometries, allocates the page arrays and fills the map pages. _finalize_setup drives the work
 * and passes the geometries to geo_finalize before it computes page lengths from their elements.
 * An estimator then goes through its checks, has the memory of its pages charged to one shared
 * ScoreMemory budget, and only afterwards gets its arrays. _fill_geomap must follow that loop,
 * since it writes into the allocated data. Geometries and filters created on the way are owned by
 * the Ws lists, while estimators and pages hold plain pointers to them.
 */
#include "scoring/score_finalize.h"

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "scoring/score_api.h"
#include "scoring/score_env.h"
#include "scoring/score_transform.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

// Looking the geometry up first lets all estimators without one share a single instance instead of
// adding one each.
Geo* find_geoall(Ws& w) {
  for (auto& g : w.geos)
    if (g->named && strcasecmp(g->name.c_str(), "__GEOALL__") == 0) return g.get();
  return nullptr;
}

void setup_trace(Est& e, Pag& p, Ws& w) {
  if (e.dir.size() + e.name.size() > 4094)
    kv_printf_err(78, "_setup_trace: working dir + trace filename is a too long pathname.");
  const std::string path = e.dir + e.name;
  if (e.fp_trace) std::fclose(e.fp_trace);
  e.fp_trace = std::fopen(path.c_str(), "w");
  if (!e.fp_trace)
    kv_printf_err(74, "_setup_trace: could not open file for writing: '%s': %s.", path.c_str(),
                  std::strerror(errno));
  // With both bin counts at 0 the page length computed afterwards is 0, so a trace page gets no
  // bins. This is why the call has to come before that computation.
  p.nbins1 = p.nbins2 = 0;
  e.type = EST_TRACE;
  // A trace page without filters gets one default rule, nprim <= 10. The rule lists are filled by
  // hand, so nrules must be set to match; left at 0, _filter_page would see no rule and pass every
  // particle.
  if (p.nfilters == 0) {
    std::unique_ptr<Fil> f(new (std::nothrow) Fil());
    if (!f) score_alloc_error("filter_init");
    f->number = 0;
    f->active = 1;
    f->types.push_back(FIL_NPRIM);
    f->operators.push_back(FOP_LE);
    f->values.push_back(10.0);
    f->nrules = 1;
    // The page keeps a plain pointer, which stays valid after the move into w.fils because moving
    // a unique_ptr does not move the Fil it owns.
    p.filters.push_back(f.get());
    p.nfilters = 1;
    w.fils.push_back(std::move(f));
    w.nfil = w.fils.size();
  }
}

template <class V>
void alloc_zeros(V& v, std::uint64_t n, const char* what) {
  // assign can throw bad_alloc or, for a length beyond the vector's maximum, length_error;
  // catching the base class turns both into the program's own error.
  try {
    v.assign(n, 0.0);
  } catch (const std::exception&) {
    if (what) kv_printf_err(69, "%s", what);
    score_alloc_error("page data");
  }
}

// Quantities that no step or point adds to.
bool never_scored(std::uint32_t q) {
  return q == Q_CROSSFLU || q == Q_LETFLU || q == Q_SPC || q == Q_PETCOUNT;
}

// Map pages are filled only on the gridded geometries.
bool map_quantity(std::uint32_t q) { return q == Q_NZONE || q == Q_NMEDIUM || q == Q_RHO; }
bool map_geometry(const Geo& g) {
  return g.type == GEO_MSH || g.type == GEO_CYL || g.type == GEO_VOXEL;
}

// Quantities divided by the bin volume.
bool per_volume(std::uint32_t q) {
  switch (q) {
    case Q_FLUENCE:
    case Q_DOSE:
    case Q_DDD:
    case Q_ALANINE:
    case Q_1MEVNEQ:
    case Q_NKERMA:
    case Q_DOSEGY:
    case Q_DOSEEQV:
    case Q_EQVDOSE:
    case Q_NEQVDOSE:
    case Q_USER1:
    case Q_USER2: return true;
    default: return false;
  }
}

// What set-up can tell about a page once geometry and media are known:
// media that do not exist and axes without bounds are refused; pages that
// can never score are reported.
void check_page(const Pag& p, const Geo& g) {
  // Medium 0 and 1000 are exempt from the range test, and so are the two quantities for which 0 is
  // later replaced by a default. With 3 media, a page with medium 4 is refused and one with 0 is
  // let through.
  if (p.medium_line && p.medium_number && p.quantity != Q_NKERMA && p.quantity != Q_NEQVDOSE &&
      p.medium != 0 && p.medium != 1000 && (p.medium < 1 || p.medium > score_env.nmedia()))
    score_line_err(78, p.medium_line, "medium %i is not one of the media 1 to %i of mat.dat.",
                   p.medium, score_env.nmedia());
  for (int a = 0; a < 2; ++a)
    if (p.type_line[a] && !p.diff_line[a])
      score_line_err(78, p.type_line[a],
                     "the axis variable of diff%i has no bounds: a 'diff%i LOWER UPPER N' line is "
                     "needed on the page.",
                     a + 1, a + 1);
  // These cases only warn: the page is kept and still allocated with zeros.
  if (never_scored(p.quantity))
    score_line_warn(p.line, "quantity '%s' has no step or point formula: its page stays zero.",
                    quantity_name(p.quantity));
  else if (map_quantity(p.quantity) && !map_geometry(g))
    score_line_warn(p.line,
                    "quantity '%s' maps mesh, cylinder and voxel geometries only: its page stays "
                    "zero.",
                    quantity_name(p.quantity));
}

// Bytes of a page's arrays.
unsigned __int128 page_bytes(const Pag& p, unsigned __int128 length) {
  // Variance and the second sum each double the number of arrays, giving 1, 2 or 4. A page of 1000
  // bins with both needs 8 * 1000 * 4 = 32000 bytes. The 128-bit type keeps the product of large
  // bin counts from wrapping before it reaches the budget.
  const unsigned arrays = (p.variance ? 2u : 1u) * (quantity_normalised(p.quantity) ? 2u : 1u);
  return 8 * length * arrays;
}

// A zone or all geometry without the key volume (warned about once).
bool no_volume(const Geo& g) {
  return (g.type == GEO_ZONE || g.type == GEO_ALL) && g.ivolume == 0 && !g.volume_warned;
}

}  // namespace

// _finalize_setup adds this geometry after its geo_finalize loop, so the fields are set by hand:
// one element, and a volume of 1.0 that keeps no_volume from reporting it.
void geo_add_all(Ws& w) {
  std::unique_ptr<Geo> g(new (std::nothrow) Geo());
  if (!g) score_alloc_error("geo_init");
  g->type = GEO_ALL;
  g->name = "__GEOALL__";
  g->named = true;
  g->elements = 1;
  g->zmin = 1;
  g->zmax = 0;
  g->_nvol = 1;
  g->ivol.assign(1, 1.0);
  g->ivolume = 1.0;
  g->csys = 1;
  g->number = static_cast<std::uint32_t>(w.geos.size());
  w.geos.push_back(std::move(g));
  w.ngeo = w.geos.size();
}

void _fill_geomap(Ws& w) {
  for (auto& ep : w.ests) {
    Est& e = *ep;
    Geo* g = e.geo;
    if (!g || (g->type != GEO_MSH && g->type != GEO_CYL && g->type != GEO_VOXEL)) continue;
    for (auto& pp : e.pages) {
      Pag& p = *pp;
      if (p.quantity != Q_MATERIAL && p.quantity != Q_NZONE && p.quantity != Q_NMEDIUM &&
          p.quantity != Q_RHO)
        continue;
      const std::uint32_t nx = g->nbins[0], ny = g->nbins[1], nz = g->nbins[2];
      for (std::uint32_t iz = 0; iz < nz; ++iz)
        for (std::uint32_t iy = 0; iy < ny; ++iy)
          for (std::uint32_t ix = 0; ix < nx; ++ix) {
            // One point, the bin centre, decides the value of the whole bin: with lower -5 and
            // width 1 the first centre is -4.5.
            double c[3] = {g->lower[0] + (ix + 0.5) * g->width[0],
                           g->lower[1] + (iy + 0.5) * g->width[1],
                           g->lower[2] + (iz + 0.5) * g->width[2]};
            double q[3] = {c[0], c[1], c[2]};
            // The probes take x, y and z. A cylinder centre is a radius and an angle in radians
            // and is converted here, a voxel centre goes through m44inv, and a mesh centre is used
            // as it is.
            if (g->type == GEO_VOXEL) {
              mat34_apply(c, q, g->m44inv);
            } else if (g->type == GEO_CYL) {
              q[0] = c[0] * std::cos(c[1]);
              q[1] = c[0] * std::sin(c[1]);
            }
            const int zone = probe_zone(q[0], q[1], q[2]);
            double v;
            if (p.quantity == Q_NZONE) v = zone;
            else if (p.quantity == Q_RHO) v = probe_rho(q[0], q[1], q[2], zone);
            else v = probe_medium(q[0], q[1], q[2], zone);
            // The first axis runs fastest. With nx = 4 and ny = 3, bin (1, 2, 1) lands at 1 + 4 *
            // (2 + 3 * 1) = 21. The 64-bit casts keep the index of a large grid from wrapping at
            // 32 bits.
            const std::uint64_t idx = ix + static_cast<std::uint64_t>(nx) * (iy + static_cast<std::uint64_t>(ny) * iz);
            if (idx < p.data.size()) p.data[idx] = v;
          }
    }
  }
}

int _finalize_setup(Ws& w) {
  ScoreMemory mem;
  mem.limit = score_env.memory();
  unsigned __int128 save_copy = 0;
  score_trace(" *** FINALIZE SETUP *** ");
  score_trace("Finalize: Number of geometries : %lu\n", static_cast<unsigned long>(w.geos.size()));
  for (auto& g : w.geos) geo_finalize(*g, mem);
  score_trace("Finalize: Number of filters : %lu\n", static_cast<unsigned long>(w.fils.size()));
  for (auto& f : w.fils) {
    filter_print(*f);
    score_trace("\n");
  }
  score_trace("Finalize: Number of estimators : %lu\n", static_cast<unsigned long>(w.ests.size()));

  for (std::size_t n = 0; n < w.ests.size(); ++n) {
    Est& e = *w.ests[n];
    const long num = static_cast<long>(n + 1);
    if (!e.named)
      kv_printf_err(78, "In detector configuration: no filename set in estimator number %li.", num);
    if (e.pages.empty())
      kv_printf_err(78,
                    "In detector configuration: No 'Quantity' set in estimator number %li with "
                    "filename: '%s'.",
                    num, e.name.c_str());
    bool trace = false;
    for (auto& p : e.pages) trace = trace || p->quantity == Q_TRACE;
    // A trace estimator may still have the csv type here, because setup_trace replaces it with
    // EST_TRACE.
    if (e.type == EST_CSV && !trace)
      kv_printf_err(78,
                    "In detector configuration: estimator number %li with filename '%s': csv "
                    "output is not supported; use a .bdo, .bdz or text file.",
                    num, e.name.c_str());
    if (!e.geo) {
      kv_printf_info(
          "\nIn detector configuration: No 'Geometry' attached to estimator number %li with "
          "filename: '%s'.",
          num, e.name.c_str());
      kv_printf_info("For this estimator, everything will be scored everywhere.");
      Geo* g = find_geoall(w);
      if (!g) {
        geo_add_all(w);
        g = w.geos.back().get();
      }
      g->used = 1;
      e.geo = g;
    }
    kv_printf_info("\n\n  Estimator %li : %s with %i page(s)", static_cast<long>(n), e.name.c_str(),
                   static_cast<int>(e.pages.size()));
    // An estimator has a single trace stream and a single type, so a trace page has to be its only
    // page.
    if (trace && e.pages.size() > 1)
      kv_printf_err(78,
                    "TRACE detector cannot be used together with other detectors in the same "
                    "OUTPUT section.");
    // The memory of all pages is known before any of it is allocated: their
    // arrays, and the copy of the largest page that a save makes.
    unsigned __int128 need = 0;
    for (auto& p : e.pages) {
      check_page(*p, *e.geo);
      if (p->quantity == Q_TRACE) continue;
      const unsigned __int128 length = static_cast<unsigned __int128>(p->nbins1) *
                                       static_cast<unsigned __int128>(p->nbins2) * e.geo->elements;
      need += page_bytes(*p, length);
      // Only the growth over the largest page so far is added, as one copy is counted for all
      // estimators together. Pages of 800 and then 2000 bytes per array charge 800 + 800 and 2000
      // + 1200: 2800 for the arrays and 2000 for the copy.
      if (8 * length > save_copy) {
        need += 8 * length - save_copy;
        save_copy = 8 * length;
      }
    }
    if (!mem.take(need))
      score_memory_err(e.line, kv_sprintf("the estimator '%s'", e.name.c_str()), mem);
    // The first page that needs a volume is enough. The flag is stored on the geometry, so other
    // estimators that use it do not repeat the warning.
    if (no_volume(*e.geo))
      for (auto& p : e.pages)
        if (per_volume(p->quantity)) {
          score_line_warn(e.geo->line,
                          "geometry '%s' has no volume: its dose and fluence pages stay zero (give "
                          "its 'volume' in cm^3).",
                          e.geo->name.c_str());
          e.geo->volume_warned = true;
          break;
        }
    for (std::size_t i = 0; i < e.pages.size(); ++i) {
      Pag& p = *e.pages[i];
      // This follows check_page, which lets 0 through for these two quantities.
      if ((p.quantity == Q_NKERMA || p.quantity == Q_NEQVDOSE) && p.medium == 0) {
        kv_printf_info("No MEDIUM set for NKERMA or NEQVDOSE detector. Defaulting to WATER.");
        p.medium = 7;
      }
      kv_printf_info("  - Detector on page %li - detector type id : %i", static_cast<long>(i),
                     static_cast<int>(p.quantity));
      if (p.quantity == Q_TRACE) setup_trace(e, p, w);
      p.length = static_cast<std::uint64_t>(p.nbins1) * static_cast<std::uint64_t>(p.nbins2) *
                 e.geo->elements;
      score_trace("  - page length : %li\n", static_cast<long>(p.length));
      kv_printf_info("  - Memory needed: [var x diff1 x diff2 x geo]");
      kv_printf_info("                    =   %i x %lu x %lu x %lu   = %lu bins", p.variance + 1,
                     static_cast<unsigned long>(p.nbins1), static_cast<unsigned long>(p.nbins2),
                     static_cast<unsigned long>(e.geo->elements),
                     static_cast<unsigned long>(p.length));
      kv_printf_info("                    = %lu bytes.", static_cast<unsigned long>(8 * p.length));
      alloc_zeros(p.data, p.length, nullptr);
      if (p.variance) alloc_zeros(p.data_var, p.length, nullptr);
      if (quantity_normalised(p.quantity)) {
        kv_printf_info("  - Memory for data2 block: another %li bins which needs %li bytes.",
                       static_cast<long>(p.length), static_cast<long>(8 * p.length));
        alloc_zeros(p.data2, p.length, "_check_double_scorer: could not allocate memory.");
        if (p.variance)
          alloc_zeros(p.data2_var, p.length, "_check_double_scorer: could not allocate memory.");
        p.normalised = 1;
      }
    }
  }
  score_trace("Check for GEOMAP detectors\n");
  _fill_geomap(w);
  _set_units(w);
  return 1;
}

}  // namespace kv
