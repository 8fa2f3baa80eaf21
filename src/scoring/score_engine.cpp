/*
 * Turns one transport step or one point deposit into sums in the estimator pages of a work space.
 * Scoring runs in two passes: the first sets state and bin on the geometries in use, the second
 * walks estimators and pages, applies the filters and adds to the page arrays. State 0 means not
 * hit, 1 the single bin in g.bin, 2 the list of bins and fractions in g.jac. The passes share
 * these fields of Geo, so one work space cannot take two steps at the same time. Stopping power
 * and range come through the score_env table.
 */
#include "scoring/score_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "scoring/models/quench/alanine.h"
#include "scoring/models/response.h"
#include "scoring/score_api.h"
#include "scoring/score_env.h"
#include "scoring/score_jacobs.h"
#include "scoring/score_transform.h"
#include "scoring/score_txt.h"

namespace kv {

namespace {

// Turns MeV/g into Gy: 1 MeV is 1.602176634e-13 J and 1 g is 1e-3 kg, so the quotient is
// 1.602176634e-10 J/kg.
constexpr double kMeVgToGy = 1.602176634e-10;

// Squared speed relative to light, from kinetic energy and rest energy in the same unit. With e
// equal to amass, g is 2 and the result 0.75; a particle without mass gets 1.
double beta2(double e, double amass) {
  if (amass <= 0) return 1;
  const double g = 1 + e / amass;
  return 1 - 1 / (g * g);
}

// Effective charge by the Barkas formula: a slow ion carries electrons and acts with less than its
// full z. For z = 1 and beta = 0.01 the exponent is -1.25 and the result about 0.71.
double zeff(double z, double beta) { return z * (1 - std::exp(-125 * beta * std::pow(z, -2.0 / 3.0))); }

// Adds v to an entry, with the variance sum of the bin.
inline void add(std::vector<double>& d, std::vector<double>& var, std::uint64_t i, double v) {
  d[i] += v;
  if (!var.empty()) var[i] += d[i] * d[i];
}

// Axis bin of value v, or -1 outside [lower, upper).
std::int64_t axis_bin(double v, double lo, double up, std::int64_t n, bool log) {
  // Written as a negation so that a NaN value also gives -1.
  if (!(v >= lo && v < up)) return -1;
  // Fraction of the axis below v. A log axis from 1 to 100 with 4 bins puts v = 10 at f = 0.5,
  // hence bin 2.
  const double f = log ? std::log10(v / lo) / std::log10(up / lo) : (v - lo) / (up - lo);
  std::int64_t i = static_cast<std::int64_t>(std::floor(n * f));
  // Rounding can lift f to 1 for a value just below the upper bound.
  if (i >= n) i = n - 1;
  return i;
}

// Index of a point on one axis: the bin holding it, the first or the last
// bin for a point on the lower or upper bound; -1 outside.
std::int64_t axis_index(double v, double lo, double up, std::uint32_t n) {
  if (!(v >= lo && v <= up)) return -1;
  // With 10 bins on 0 to 10, v = 3.2 becomes 3.7, rounds to 4 and gives bin 3. On an inner plane
  // the tie goes to the even number in the default rounding mode, so v = 3 and v = 4 both land in
  // bin 3, where axis_bin would put 4 into bin 4.
  std::int64_t i = static_cast<std::int64_t>(std::nearbyint(n * (v - lo) / (up - lo) + 0.5)) - 1;
  if (i < 0) i = 0;
  if (i >= static_cast<std::int64_t>(n)) i = n - 1;
  return i;
}

// The voxel of the voxel grid that holds point q (voxel frame), faces
// included; a point just outside the cube (rounding, or a step that
// scattering bent a little past the face) belongs to the nearest voxel when
// it lies within half a voxel of the cube.
bool voxel_of(const Geo& g, const double q[3], std::uint64_t& bin) {
  std::uint64_t i[3];
  for (int k = 0; k < 3; ++k) {
    const double f = (q[k] - g.lower[k]) / g.width[k];
    // f counts voxels from the lower face. In a row of 10, -0.3 is taken into voxel 0 and 10.4
    // into voxel 9, while -0.6 or NaN is refused and bin stays untouched.
    if (!(f >= -0.5 && f <= g.nbins[k] + 0.5)) return false;
    i[k] = static_cast<std::uint64_t>(std::clamp(std::floor(f), 0.0, g.nbins[k] - 1.0));
  }
  bin = i[0] + g.nbins[0] * (i[1] + static_cast<std::uint64_t>(g.nbins[1]) * i[2]);
  return true;
}

// The voxel geometry takes the first bin of the voxel list that the CT
// traversal made for this step, when the step is in the voxel zone and the
// list's first voxel holds the step's midpoint (faces included, so that a
// step along a voxel plane, which either neighbour may own, is scored).
// Otherwise (a list left from an earlier step, a step that scattering bent
// past the voxel plane the traversal found) the step goes to the voxel that
// holds its midpoint: every step of the voxel zone is scored, as in a mesh
// over the cube.
bool voxel_step_bin(Geo& g, const ScrStep& s) {
  if (s.zone < g.zmin || s.zone > g.zmax || !g.jac) return false;
  const double mid[3] = {0.5 * (s.x0 + s.x1), 0.5 * (s.y0 + s.y1), 0.5 * (s.z0 + s.z1)};
  double q[3];
  mat34_apply(mid, q, g.m44);
  if (g.jac->nhit > 0) {
    const std::uint64_t b = g.jac->bins[0];
    // Undoes the numbering of voxel_of, x fastest. With 4 by 3 voxels in a layer, bin 17 splits
    // into 1, 1, 1, since 1 + 4 * (1 + 3 * 1) = 17.
    const std::uint64_t i[3] = {b % g.nbins[0], b / g.nbins[0] % g.nbins[1],
                                b / (static_cast<std::uint64_t>(g.nbins[0]) * g.nbins[1])};
    bool inside = true;
    for (int k = 0; k < 3 && inside; ++k) {
      const double lo = g.lower[k] + static_cast<double>(i[k]) * g.width[k];
      // A billionth of a voxel absorbs the rounding of the transform, so a midpoint on a face
      // passes for both neighbours.
      const double tol = 1e-9 * g.width[k];
      inside = q[k] >= lo - tol && q[k] <= lo + g.width[k] + tol;
    }
    if (inside) {
      g.bin = static_cast<std::int64_t>(b);
      return true;
    }
  }
  std::uint64_t b;
  if (!voxel_of(g, q, b)) return false;
  g.bin = static_cast<std::int64_t>(b);
  return true;
}

// Reports without stopping the run; the caller must skip the entry itself. The code tells the two
// callers apart: 1210 for a geometry with a single bin, 1212 for a list of crossed bins.
void out_of_bounds(std::uint64_t idx, std::uint64_t len, const char* code) {
  kv_printf_warn("scoring out of bounds idx %lu, but len is %lu", static_cast<unsigned long>(idx),
                 static_cast<unsigned long>(len));
  kv_printf_warn("If this happens often, contact KALVENTO developers, error code %s.", code);
}

}  // namespace

double rec_dedx(const ScrParticle& p, int medium, double e) {
  return score_env.mdedx(e, p.jpart, medium, p.Z, p.A);
}

double rec_range(const ScrParticle& p, int medium, double e) {
  return score_env.range(e, p.jpart, medium, p.Z, p.A);
}

// Hooks for user quantities: the value returned is added to the page entry. As they stand both
// pass on the fluence, which score_geo_point sets to 0, so a point adds nothing through them.
double score_user1(const UserScore& u) { return u.fluence; }
double score_user2(const UserScore& u) { return u.fluence; }

// Value of the step on a differential axis. It is taken at E0, whereas quantity_into works at the
// mean of E0 and E1. The cases must stay in step with quantity_is_axis, as a type without a case
// yields 0.
double diff_value(std::uint32_t type, const ScrParticle& p, const ScrStep& s) {
  switch (type) {
    case Q_ANGLE: return std::acos(s.w);
    case Q_EKIN: return s.E0;
    case Q_ENUC: return p.A != 0 ? s.E0 / p.A : s.E0;
    case Q_EAMU: return p.amu > 0 ? s.E0 / p.amu : s.E0;
    case Q_LET: return rec_dedx(p, s.medium, s.E0) * s.rho;
    case Q_MDEDX: return rec_dedx(p, s.medium, s.E0);
    case Q_STEPLEN: return s.length;
    case Q_Z2BETA2_AXIS:
      if (p.amass <= 0) return 0;
      return static_cast<double>(p.Z) * p.Z / beta2(s.E0, p.amass);
    case Q_Z_AXIS: return p.Z;
    case Q_ZEFF_AXIS:
      if (p.amass <= 0) return 0;
      return zeff(p.Z, std::sqrt(beta2(s.E0, p.amass)));
    case Q_ZEFF2BETA2_AXIS: {
      if (p.amass <= 0) return 0;
      const double b2 = beta2(s.E0, p.amass);
      const double ze = zeff(p.Z, std::sqrt(b2));
      return ze * ze / b2;
    }
    default: return 0;
  }
}

namespace {

// The LET at the mean energy of a step, formed when first asked for: the
// same for every bin the step crosses.
struct StepLet {
  double value = 0;
  bool known = false;
};

// score_quantity with the inverse volume of the bin given.
[[gnu::always_inline]] inline void quantity_into(Pag& pg, Est& e, const ScrStep& s,
                                                 const ScrParticle& p, std::uint64_t i, double w,
                                                 double iV, StepLet& sl) {
  const double L = s.length, dE = s.dE, rho = s.rho;
  const double em = 0.5 * (s.E0 + s.E1);
  // For an average, d1 takes value times weight and d2 the weight, so data / data2 is the mean:
  // deposits of 2 MeV at LET 10 and 1 MeV at LET 40 give 60 / 3 = 20.
  auto d1 = [&](double v) { add(pg.data, pg.data_var, i, v); };
  auto d2 = [&](double v) { add(pg.data2, pg.data2_var, i, v); };
  auto let = [&](double en) {
    // The argument counts on the first call alone; later calls return the stored value. A StepLet
    // must therefore not outlive its step, and callers within a step must ask at the same energy.
    if (!sl.known) {
      sl.value = rec_dedx(p, s.medium, en) * rho;
      sl.known = true;
    }
    return sl.value;
  };
  switch (pg.quantity) {
    case Q_ENERGY: d1(w * dE); break;
    case Q_FLUENCE: d1(w * L * iV); break;
    case Q_DOSE:
    case Q_DDD:
      if (rho > 1e-9) d1(w * dE * iV / rho);
      break;
    case Q_DLET:
      if (rho >= 1e-9 && p.Z != 0) {
        d1(w * dE * let(em));
        d2(w * dE);
      }
      break;
    case Q_TLET:
      if (rho >= 1e-9 && p.Z != 0) {
        d1(w * L * let(em));
        d2(w * L);
      }
      break;
    case Q_AVGENERGY:
      if (p.A != 0) {
        d1(w * L * em / p.A);
        d2(w * L);
      }
      break;
    case Q_AVGBETA:
      d1(w * L * (p.amass > 0 ? std::sqrt(beta2(em, p.amass)) : 1.0));
      d2(w * L);
      break;
    case Q_ALANINE:
      if (rho > 1e-9) d1(w * dE * iV / rho * alanine_response(p, em));
      break;
    // Counts crossings: a bin that takes a fifth of the step still gets a full 1.
    case Q_NORMCOUNT: d1(1); break;
    case Q_DLETG:
      // Here the LET is the energy loss of the step over its length, not the table value, hence
      // the guard on L.
      if (rho >= 1e-9 && p.Z != 0 && L > 0) {
        d1(w * dE * dE / L);
        d2(w * dE);
      }
      break;
    case Q_TLETG:
      if (rho >= 1e-9 && p.Z != 0) {
        d1(w * dE);
        d2(w * L);
      }
      break;
    case Q_1MEVNEQ:
      if (em > 0) d1(w * L * iV * kv_niel(em, p.jpart));
      break;
    case Q_ANGLE:
      d1(w * L * std::acos(s.w) * 180 / std::numbers::pi);
      d2(w * L);
      break;
    case Q_NKERMA:
      if (p.Z == 0 && p.A == 1) d1(w * L * iV * nkerma_factor(em, pg.medium));
      break;
    case Q_DOSEGY:
      if (rho > 1e-9) d1(w * dE * iV / rho * kMeVgToGy);
      break;
    case Q_DOSEEQV:
      if (rho >= 1e-9 && p.Z != 0) d1(w * dE * iV / rho * kMeVgToGy * q_of_let(let(em)));
      break;
    case Q_EQVDOSE:
      if (rho > 1e-9) d1(w * dE * iV / rho * kMeVgToGy * wr_particle(em, p));
      break;
    case Q_USER1:
    case Q_USER2: {
      const UserScore u{&e,  &pg, &s, nullptr, &p, w * L * iV, em,
                        rho > 0 ? w * dE * iV / rho : 0, let(em), static_cast<double>(i), w, 1};
      d1(pg.quantity == Q_USER1 ? score_user1(u) : score_user2(u));
      break;
    }
    case Q_NEQVDOSE:
      if (p.Z == 0 && p.A == 1) d1(w * L * iV * nkerma_factor(em, pg.medium) * wr_neutron(em));
      break;
    case Q_Z2BETA2:
      if (p.Z != 0) {
        d1(w * dE * p.Z * p.Z / beta2(em, p.amass));
        d2(w * dE);
      }
      break;
    case Q_TZ2BETA2:
      if (p.Z != 0) {
        d1(w * L * p.Z * p.Z / beta2(em, p.amass));
        d2(w * L);
      }
      break;
    case Q_Q:
      if (p.Z != 0 && em > 0) {
        // Z squared over the energy per nucleon: Z = 6, A = 12 and em = 1200 MeV give 36 * 12 /
        // 1200 = 0.36.
        d1(w * dE * p.Z * p.Z * p.A / em);
        d2(w * dE);
      }
      break;
    case Q_TQ:
      if (p.Z != 0 && em > 0) {
        d1(w * L * p.Z * p.Z * p.A / em);
        d2(w * L);
      }
      break;
    case Q_ZEFF2BETA2:
    case Q_TZEFF2BETA2:
      if (p.Z != 0) {
        const double b2 = beta2(em, p.amass);
        const double ze = zeff(p.Z, std::sqrt(b2));
        const double f = pg.quantity == Q_ZEFF2BETA2 ? w * dE : w * L;
        d1(f * ze * ze / b2);
        d2(f);
      }
      break;
    default: break;
  }
}

}  // namespace

void score_quantity(Pag& pg, Est& e, const ScrStep& s, const ScrParticle& p, std::uint64_t i,
                    double w) {
  StepLet sl;
  // Factor 1/volume of the geometry bin. e.geo->bin must be set beforehand, because i may carry
  // the offset of differential axes and cannot name the bin.
  const double iV = kv_score_geometry_get_volume(*e.geo, static_cast<std::uint64_t>(e.geo->bin));
  quantity_into(pg, e, s, p, i, w, iV, sl);
}

// Scores a step and returns how many page entries it reached, trace pages included. An entry
// counts even when its quantity adds nothing, for example dose in near-vacuum.
std::uint64_t score_geo_step(const ScrStep& s, const ScrParticle& p, Ws& w) {
  bool any = false;
  for (auto& gp : w.geos) {
    Geo& g = *gp;
    if (!g.used) continue;
    // Clears the result of the step before, or a geometry missed now would score again in its old
    // bin.
    g.state = 0;
    switch (g.type) {
      case GEO_MSH:
        if (kv_jacobs_msh(g, s)) g.state = 2;
        break;
      case GEO_CYL:
        if (kv_jacobs_cyl(g, s)) g.state = 2;
        break;
      case GEO_DDDSPC:
        if (jacobs_dddspc(g, s)) g.state = 2;
        break;
      case GEO_ZONE:
        if (s.zone >= g.zmin && s.zone <= g.zmax) {
          g.bin = s.zone - g.zmin;
          g.state = 1;
        }
        break;
      case GEO_VOXEL:
        if (voxel_step_bin(g, s)) g.state = 1;
        break;
      case GEO_ALL:
        g.bin = 0;
        g.state = 1;
        break;
      case GEO_PLANE:
      case GEO_SPHSURF:
      case GEO_CYLSURF:
        break;
      default:
        kv_errout("score_geo_step(): Unknown geometry: %i\n", g.type);
        return 0;
    }
    if (g.state) any = true;
  }
  if (!any) return 0;

  std::uint64_t n = 0;
  for (auto& ep : w.ests) {
    Est& e = *ep;
    Geo* g = e.geo;
    if (!g || !g->state) continue;
    for (auto& pp : e.pages) {
      Pag& pg = *pp;
      if (pg.nfilters && !_filter_page(pg.filters.data(), pg.nfilters, p, s.E0)) continue;
      if (pg.quantity == Q_TRACE) {
        kv_model_trace(e, s, p);
        ++n;
        continue;
      }
      if (g->state == 1) {
        const auto b = static_cast<std::uint64_t>(g->bin);
        if (b >= pg.length) {
          out_of_bounds(b, pg.length, "1210");
          kv_printf_warn("geot: %i", g->type);
          print_step(s);
          // Leaves the page loop, so the further pages of this estimator skip the step.
          break;
        }
        StepLet sl;
        quantity_into(pg, e, s, p, b, 1.0, kv_score_geometry_get_volume(*g, b), sl);
        ++n;
        continue;
      }
      const Jac& j = *g->jac;
      const double v1 = pg.diff1type ? diff_value(pg.diff1type, p, s) : 0;
      const double v2 = pg.diff2type ? diff_value(pg.diff2type, p, s) : 0;
      std::int64_t i1 = 0, i2 = 0;
      if (pg.diff1type) i1 = axis_bin(v1, pg.lower1, pg.upper1, pg.nbins1, pg.log1);
      if (pg.diff2type) i2 = axis_bin(v2, pg.lower2, pg.upper2, pg.nbins2, pg.log2);
      // A value off either axis drops the page for this step; an absent axis keeps index 0 and
      // drops nothing.
      if (i1 < 0 || i2 < 0) continue;
      // The differential axes lie outside the spatial bins. With 100 elements, nbins1 = 5, i1 = 2
      // and i2 = 1, the block starts at 100 * (2 + 5) = 700.
      const std::uint64_t off = g->elements * static_cast<std::uint64_t>(i1 + pg.nbins1 * i2);
      // The bins the step crosses, each scored by f(entry, fraction).
      auto hits = [&](auto&& f) {
        for (std::uint64_t k = 0; k < j.nhit; ++k) {
          if (j.bins[k] >= pg.length) {
            out_of_bounds(j.bins[k], pg.length, "1212");
            kv_printf_warn("nv  : %li", static_cast<long>(j.nhit));
            kv_printf_warn("frac: %f", j.frac[k]);
            kv_printf_warn("geot: %i", g->type);
            print_step(s);
            break;
          }
          const std::uint64_t entry = j.bins[k] + off;
          if (entry >= pg.length) continue;
          // Must precede f: the ring volume below is looked up from g->bin, which entry with its
          // offset cannot give.
          g->bin = static_cast<std::int64_t>(j.bins[k]);
          f(entry, j.frac[k]);
          ++n;
        }
      };
      // Only a cylinder's bins differ in volume. The quantities most often
      // scored on a grid get loops of their own, with the terms that do not
      // depend on the bin formed once.
      const bool rings = g->type == GEO_CYL;
      const double iV = rings ? 0 : kv_score_geometry_get_volume(*g, 0);
      const double dE = s.dE, L = s.length, rho = s.rho;
      switch (rings ? Q_NONE : pg.quantity) {
        case Q_ENERGY:
          hits([&](std::uint64_t i, double f) { add(pg.data, pg.data_var, i, f * dE); });
          break;
        case Q_FLUENCE:
          hits([&](std::uint64_t i, double f) { add(pg.data, pg.data_var, i, f * L * iV); });
          break;
        case Q_DOSE:
        case Q_DDD:
          // The empty pass in near-vacuum keeps the bounds check and the count n the same as on
          // the path through quantity_into.
          if (rho > 1e-9)
            hits([&](std::uint64_t i, double f) { add(pg.data, pg.data_var, i, f * dE * iV / rho); });
          else
            hits([](std::uint64_t, double) {});
          break;
        default: {
          // Declared outside the loop over bins, so that the stopping power is looked up at most
          // once for the page.
          StepLet sl;
          hits([&](std::uint64_t i, double f) {
            const double iVb =
                rings ? kv_score_geometry_get_volume(*g, static_cast<std::uint64_t>(g->bin)) : iV;
            quantity_into(pg, e, s, p, i, f, iVb, sl);
          });
        }
      }
    }
  }
  return n;
}

std::int64_t geo_point_bin(const ScrPoint& pt, const Geo& g) {
  const double v[3] = {pt.x, pt.y, pt.z};
  std::int64_t i[3];
  for (int k = 0; k < 3; ++k) {
    i[k] = axis_index(v[k], g.lower[k], g.upper[k], g.nbins[k]);
    if (i[k] < 0) return -1;
  }
  return i[0] + static_cast<std::int64_t>(g.nbins[0]) * (i[1] + static_cast<std::int64_t>(g.nbins[1]) * i[2]);
}

// Scores an energy deposit at one point, such as a stopping particle. A geometry is hit in one bin
// or not at all, and differential axes are not consulted.
std::uint64_t score_geo_point(const ScrPoint& pt, const ScrParticle& p, Ws& w) {
  for (auto& gp : w.geos) {
    Geo& g = *gp;
    if (!g.used) continue;
    g.state = 0;
    std::int64_t b = -1;
    switch (g.type) {
      case GEO_MSH:
      case GEO_DDDSPC:
        b = geo_point_bin(pt, g);
        break;
      case GEO_VOXEL: {
        ScrPoint q;
        geo_transform(pt, q, g);
        q.csys = 3;
        b = geo_point_bin(q, g);
        // A point of the voxel zone just outside the cube, by rounding.
        std::uint64_t v;
        const double qv[3] = {q.x, q.y, q.z};
        if (b < 0 && pt.zone >= g.zmin && pt.zone <= g.zmax && voxel_of(g, qv, v))
          b = static_cast<std::int64_t>(v);
        break;
      }
      case GEO_CYL: {
        const double r = std::sqrt(pt.x * pt.x + pt.y * pt.y);
        if (pt.z >= g.lower[2] && pt.z <= g.upper[2] && r >= g.lower[0] && r <= g.upper[0]) {
          const std::int64_t ir = axis_index(r, g.lower[0], g.upper[0], g.nbins[0]);
          const std::int64_t iz = axis_index(pt.z, g.lower[2], g.upper[2], g.nbins[2]);
          // Radius runs fastest: with 10 rings and one angular bin, ring 4 of slice 3 is bin 3 *
          // 10 + 4 = 34.
          b = iz * static_cast<std::int64_t>(g.nbins[0] * g.nbins[1]) + ir;
        }
        break;
      }
      case GEO_ZONE:
        if (pt.zone >= g.zmin && pt.zone <= g.zmax) b = pt.zone - g.zmin;
        break;
      case GEO_ALL:
        b = 0;
        break;
      case GEO_PLANE:
      case GEO_SPHSURF:
      case GEO_CYLSURF:
        break;
      default:
        kv_errout("score_geo_point(): Unknown geometry: %i\n", g.type);
        goto placed;
    }
    if (b >= 0) {
      g.bin = b;
      g.state = 1;
    }
  }
placed:
  std::uint64_t n = 0;
  for (auto& ep : w.ests) {
    Est& e = *ep;
    Geo* g = e.geo;
    if (!g || g->state != 1) continue;
    const auto i = static_cast<std::uint64_t>(g->bin);
    const double iV = kv_score_geometry_get_volume(*g, i);
    const double E = pt.E, rho = pt.rho;
    for (auto& pp : e.pages) {
      Pag& pg = *pp;
      if (pg.nfilters && !_filter_page(pg.filters.data(), pg.nfilters, p, E)) continue;
      if (i >= pg.length) continue;
      auto d1 = [&](double v) { add(pg.data, pg.data_var, i, v); };
      auto d2 = [&](double v) { add(pg.data2, pg.data2_var, i, v); };
      // The energy of a stopping particle is cut into slices of 18 % down
      // to 1e-5 MeV; each slice is weighted at its mean energy.
      auto slices = [&](auto&& f) {
        // From 10 MeV the first slice is 1.8 MeV at a mean of 9.1 MeV, with the path range(10) -
        // range(8.2). About 70 slices later the rest falls below 1e-5 MeV and is taken whole,
        // which ends the loop. The slices add up to E and the paths to the full range.
        double en = E;
        while (en > 0) {
          const bool last = en < 1e-5;
          const double sl = last ? en : (1 - 0.82) * en;
          const double emid = en - sl / 2;
          const double path =
              last ? rec_range(p, pt.medium, en) : rec_range(p, pt.medium, en) - rec_range(p, pt.medium, 0.82 * en);
          f(sl, emid, path);
          en -= sl;
        }
      };
      switch (pg.quantity) {
        case Q_ENERGY: d1(E); break;
        case Q_DOSE:
        case Q_DDD:
          if (rho > 1e-9) d1(iV * E / rho);
          break;
        case Q_DLET:
        case Q_TLET:
          if (rho >= 1e-9 && p.Z != 0 && E > 0) {
            double s1 = 0, s2 = 0;
            const bool dlet = pg.quantity == Q_DLET;
            slices([&](double sl, double em, double path) {
              const double l = rec_dedx(p, pt.medium, em) * rho;
              s1 += l * (dlet ? sl : path);
              s2 += dlet ? sl : path;
            });
            d1(s1);
            d2(s2);
          }
          break;
        // A label, not a sum: the last point in the bin decides.
        case Q_MATERIAL: pg.data[i] = pt.medium; break;
        case Q_NORMCOUNT: d1(1); break;
        case Q_DOSEGY:
          if (rho > 1e-9) d1(iV * E / rho * kMeVgToGy);
          break;
        case Q_DOSEEQV:
          if (rho >= 1e-9 && p.Z != 0 && E > 0) {
            double s1 = 0;
            slices([&](double sl, double em, double) {
              s1 += iV * sl / rho * kMeVgToGy * q_of_let(rec_dedx(p, pt.medium, em) * rho);
            });
            d1(s1);
          }
          break;
        case Q_EQVDOSE:
          if (rho > 1e-9) d1(iV * E / rho * kMeVgToGy * wr_particle(E, p));
          break;
        case Q_USER1:
        case Q_USER2: {
          // No step exists here, so the step pointer is null and kind is 0; a scorer must test
          // kind before it follows either pointer.
          const UserScore u{&e, &pg, nullptr, &pt, &p, 0.0, E, rho > 0 ? iV * E / rho : 0,
                            rec_dedx(p, pt.medium, E), static_cast<double>(i), 1.0, 0};
          d1(pg.quantity == Q_USER1 ? score_user1(u) : score_user2(u));
          break;
        }
        case Q_ZEFF2BETA2:
        case Q_TZEFF2BETA2:
          if (p.Z != 0 && E > 0) {
            double s1 = 0, s2 = 0;
            const bool d = pg.quantity == Q_ZEFF2BETA2;
            slices([&](double sl, double em, double path) {
              const double b2 = beta2(em, p.amass);
              const double ze = zeff(p.Z, std::sqrt(b2));
              const double f = d ? sl : path;
              s1 += ze * ze / b2 * f;
              s2 += f;
            });
            d1(s1);
            d2(s2);
          }
          break;
        // Fluence and the other quantities without a case add nothing for a point, though the page
        // still counts in n.
        default: break;
      }
      ++n;
    }
  }
  return n;
}

}  // namespace kv
