/*
 * Finds the total and inelastic cross section of a particle on one nuclide by choosing between a
 * table and a formula. microd checks its arguments and sends hadrons, and ions with A = Z = 1, to
 * hadron, which reads hadtab records through miclin and fills untabulated nuclides from
 * neighbours. Other ions on hydrogen also use the table, with projectile and target exchanged; the
 * remaining pairs go to the formula in nucleus.
 */
#include "microdhi/microd.h"

#include <cmath>

#include "common/bisect.h"
#include "common/fio.h"
#include "common/interp.h"
#include "common/messages.h"
#include "control/beam.h"
#include "control/params.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "microdhi/crosec.h"
#include "microdhi/eltab.h"
#include "microdhi/slots.h"

namespace kv {

namespace {

[[noreturn]] void diagnostic(std::string_view format, FVal value) {
  fmt_into(logmsg, format, {value});
  kv_err(logmsg.view(), 70);
}

// Parabola through three points. The energies must differ pairwise, or a denominator is 0; outside
// them it extrapolates and can turn negative.
float lagrange3(float x, float x1, float x2, float x3, float y1, float y2, float y3) {
  return y1 * (x - x2) * (x - x3) / ((x1 - x2) * (x1 - x3)) + y2 * (x - x1) * (x - x3) / ((x2 - x1) * (x2 - x3)) +
         y3 * (x - x1) * (x - x2) / ((x3 - x1) * (x3 - x2));
}

// Lagrange quadratic of rows 2 and 3 of a record through points i, i+1, i+2.
void quad(const float t, const int i, const int rec, const int slot, float& tot, float& inel) {
  // Column 1 holds the energy, 2 the total and 3 the inelastic value; rows up to i + 2 must be
  // filled.
  const auto& c = hadtab.crosec;
  const float x1 = c(i, 1, rec, slot), x2 = c(i + 1, 1, rec, slot), x3 = c(i + 2, 1, rec, slot);
  tot = lagrange3(t, x1, x2, x3, c(i, 2, rec, slot), c(i + 1, 2, rec, slot), c(i + 2, 2, rec, slot));
  inel = lagrange3(t, x1, x2, x3, c(i, 3, rec, slot), c(i + 1, 3, rec, slot), c(i + 2, 3, rec, slot));
}

// Element-table row of the nuclide a light or heavy ion is, for the lookup
// in inverse kinematics; 0 when there is none.
int ion_row(float a, float z) {
  struct Iso {
    float a, z;
    int row;
  };
  static const Iso iso[] = {{2, 1, 101}, {3, 1, 102}, {3, 2, 104}, {6, 3, 105},
                            {10, 5, 106}, {235, 92, 103}, {240, 94, 107}};
  for (const Iso& e : iso)
    if (e.a == a && e.z == z) return e.row;
  // Nuclides not listed use the row of their element: Li-6 gives 105, Li-7 gives 3.
  const int row = static_cast<int>(z);
  return row >= 1 && row <= 100 ? row : 0;
}

// Table lookup of a hadron (slot) on a nuclide, with the interpolation of
// rows that are not tabulated.
void hadron(const int jpart, const int slot, const float t, const int nuclide, float& tot, float& inel) {
  const int r = hadtab.nrec(nuclide);
  if (r >= 0) {
    miclin(slot, t, r, tot, inel);
  } else {
    // A negative nrec means no record of its own. Values then come from records r1 and r2,
    // linearly in A^(2/3): for A = 27 between 8 and 64 the weight of r2 is (9 - 4) / (16 - 4) =
    // 5/12.
    const int r1 = hadtab.nuc12(1, nuclide), r2 = hadtab.nuc12(2, nuclide);
    const float g = std::pow(eltab.atwei(nuclide), 2.0f / 3.0f);
    const float g1 = std::pow(eltab.atwei(hadtab.invern(r1)), 2.0f / 3.0f);
    float t1, i1;
    miclin(slot, t, r1, t1, i1);
    // Here r1 alone is scaled by the ratio of A^(2/3), and r2 is not read.
    if (r1 == 20) {
      tot = t1 * g / g1;
      inel = i1 * g / g1;
    } else {
      const float g2 = std::pow(eltab.atwei(hadtab.invern(r2)), 2.0f / 3.0f);
      float t2, i2;
      miclin(slot, t, r2, t2, i2);
      tot = t1 + (t2 - t1) * (g - g1) / (g2 - g1);
      inel = i1 + (i2 - i1) * (g - g1) / (g2 - g1);
    }
  }
  tot *= parlev(40);
  inel *= parlev(40);
  if (beamopts.APCORR == 1 && jpart == kAntiproton) {
    tot *= 1.08f;
    inel *= 1.08f;
  }
}

// Nucleus-nucleus cross sections at one energy (formula with the smooth
// join of the inelastic value between 450 and 700 MeV per nucleon).
void nucleus(float ap, float zp, float at, float zt, float t, float& tot, float& inel) {
  tot = sigion(1, ap, zp, at, zt, t);
  const float eps = t / ap;
  if (eps > 450.0f && eps < 700.0f) {
    // Two nodes on each side of the gap carry the formula's course into the join. For A = 12 they
    // lie at 5388, 5400, 8400 and 8412 MeV.
    const float x[4] = {449.0f * ap, 450.0f * ap, 700.0f * ap, 701.0f * ap};
    float y[4];
    for (int i = 0; i < 4; ++i) y[i] = sigion(2, ap, zp, at, zt, x[i]);
    inel = cspline(t, x[0], x[1], x[2], x[3], y[0], y[1], y[2], y[3]);
  } else {
    inel = sigion(2, ap, zp, at, zt, t);
  }
  if (inel > tot) inel = tot;
}

}  // namespace

void microd(const int& jpart, const float& t, const int& nuclide, float& sigtot, float& siginel) {
  if (nuclide < 1 || nuclide > 107) diagnostic("(' MICROD DIAGNOSTIC: INVALID NUCLID=',I6)", nuclide);
  if (t < 0.0f) diagnostic("(' MICROD DIAGNOSTIC: INVALID TMEV=',F12.4)", t);
  // The range test comes first, so lpart is not indexed with a foreign type.
  const int slot = jpart >= kNeutron && jpart <= kHeavyIon ? lpart(jpart) : -1;
  if (slot < 0)
    diagnostic("(' MICROD DIAGNOSTIC: PARTICLE TYPE JPART=',I2,' DON''T ESTABLISHED')", jpart);
  if (jpart <= kAntiK0) {
    hadron(jpart, slot, t, nuclide, sigtot, siginel);
    return;
  }
  float ap = APROJ, zp = ZPROJ;
  if (is_light_ion(jpart)) {
    ap = static_cast<float>(particle_az(jpart).a);
    zp = static_cast<float>(particle_az(jpart).z);
  }
  if (ap == 1.0f && zp == 1.0f) {
    hadron(kProton, lpart(kProton), t, nuclide, sigtot, siginel);
    return;
  }
  if (nuclide == 1) {
    // Inverse kinematics: a proton of the same speed on the projectile.
    const int row = ion_row(ap, zp);
    if (row == 0) diagnostic("(' MICROD DIAGNOSTIC: INVALID NUCLID=',I6)", static_cast<int>(zp));
    // Equal speed means equal energy per nucleon: 1200 MeV carbon on hydrogen becomes a 100 MeV
    // proton on row 6.
    hadron(2, 2, t / ap, row, sigtot, siginel);
    return;
  }
  float at = eltab.atwei(nuclide), zt = eltab.znuc(nuclide);
  float scale = 1.0f;
  const bool deuteron = ap == 2.0f && zp == 1.0f;
  if (zt == 1.0f && std::lround(at) == 2 && (deuteron || ap >= 3.0f)) {
    // A deuterium target is computed as helium-4 and scaled by 0.63 afterwards.
    at = 4.0f;
    zt = 2.0f;
    scale = 0.63f;
  }
  // Below min(At, Ap) MeV the value there is scaled down to 0 at 0; the
  // factor is formed in double precision (in single it overflows for heavy
  // pairs).
  const float tmin = std::min(at, ap);
  // For t = 6 and tmin = 12 the factor is 402.4 / 162754, about 0.0025.
  double low = 1.0;
  float te = t;
  if (t < tmin) {
    te = tmin;
    low = std::expm1(static_cast<double>(t)) / std::expm1(static_cast<double>(tmin));
  }
  nucleus(ap, zp, at, zt, te, sigtot, siginel);
  sigtot *= scale;
  siginel *= scale;
  if (deuteron && siginel > sigtot) siginel = sigtot;
  sigtot = static_cast<float>(sigtot * low) * parlev(39);
  siginel = static_cast<float>(siginel * low) * parlev(39);
}

void miclin(const int& slot, const float& t, const int& record, float& sigtot, float& siginel) {
  const auto& c = hadtab.crosec;
  // Row 51 of the energy column holds the number of points, not an energy.
  const int n = static_cast<int>(c(51, 1, record, slot));
  const float e1 = c(1, 1, record, slot);
  if (t <= e1) {
    if (slot == 5 || slot == 6) {
      quad(t, 1, record, slot, sigtot, siginel);
    } else if (e1 == 0.0f) {
      sigtot = c(1, 2, record, slot);
      siginel = c(1, 3, record, slot);
    } else {
      // Falls from 1 at e1 to 0 at t = 0. The branch above keeps e1 = 0 out, which would give 0 /
      // 0.
      const double a = eltab.atwei(hadtab.invern(record));
      const double f = std::expm1(t / a) / std::expm1(e1 / a);
      sigtot = static_cast<float>(c(1, 2, record, slot) * f);
      siginel = static_cast<float>(c(1, 3, record, slot) * f);
    }
  } else if (t >= c(n - 1, 1, record, slot)) {
    // Also serves energies beyond the table, by extrapolation from the last three points.
    quad(t, n - 2, record, slot, sigtot, siginel);
  } else {
    int lo, hi;
    // t lies below point n - 1 here, so lo is at most n - 2 and quad stays within the table.
    serch4(t, n, record, slot, lo, hi);
    quad(t, lo, record, slot, sigtot, siginel);
  }
  // The parabola can dip below 0 between or beyond its points.
  if (sigtot < 0.0f) sigtot = 0.0f;
  if (siginel < 0.0f) siginel = 0.0f;
}

void serch4(const float& t, const int& n, const int& record, const int& slot, int& lo, int& hi) {
  lo = 1;
  hi = n;
  // The energies of a record must ascend for this test to switch only once.
  bisect(lo, hi, [&](int m) { return hadtab.crosec(m, 1, record, slot) >= t; });
}

}  // namespace kv
