/*
 * Computes weights for scored energy or fluence from closed formulas and from compiled-in tables.
 * The kerma and damage factors are interpolated in tables, while the quality and radiation
 * weighting factors are piecewise functions. Callers turn a kerma medium name into a number from 1
 * to 7 first, since the lookup selects its row by that number. No state is kept between calls.
 */
#include "scoring/models/response.h"

#include <cmath>

#include "common/interp.h"
#include "common/messages.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

const char* const kKermaMedia[7] = {"a150",       "air",        "bone", "muscle",
                                    "te_methane", "te_propane", "water"};

// Linear interpolation in a table of ascending (x, y) pairs, end values
// outside it.
double interp_pairs(double x, const double (*t)[2], int n) {
  if (x <= t[0][0]) return t[0][1];
  if (x >= t[n - 1][0]) return t[n - 1][1];
  int lo = 0, hi = n - 1;
  // The end checks above guarantee that x lies between entries lo and hi, and each halving keeps
  // it so.
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (t[mid][0] <= x) lo = mid;
    else hi = mid;
  }
  return t[lo][1] + (x - t[lo][0]) * (t[hi][1] - t[lo][1]) / (t[hi][0] - t[lo][0]);
}

}  // namespace

int nkerma_medium_id(const std::string& name) {
  // Trailing blanks and tabs are dropped so that padded names match; leading ones are not.
  std::string w = name;
  while (!w.empty() && (w.back() == ' ' || w.back() == '\t')) w.pop_back();
  for (int i = 0; i < 7; ++i)
    if (score_iequal(w, kKermaMedia[i])) return i + 1;
  return 0;
}

bool nkerma_available() { return kv_nkerma_n > 0; }

double nkerma_factor(double e, int medium) {
  if (medium < 1 || medium > 7 || kv_nkerma_n < 2) return 0;
  return kv_interpolate(static_cast<float>(e), kv_nkerma_energy, kv_nkerma_table[medium - 1],
                        kv_nkerma_n, 1) *
         1e-11;
}

double q_of_let(double let) {
  const double x = 0.1 * let;  // keV/um
  if (x < 0) return 0;
  if (x < 10) return 1;
  // An LET of 500 MeV/cm is x = 50 and gives 13.8. At x = 10 this line yields 1, joining the
  // constant part.
  if (x <= 100) return 0.32 * x - 2.2;
  return 300 / std::sqrt(x);
}

double wr_neutron(double e) {
  if (e < 0) return 0;
  if (e < 1) {
    const double l = std::log(e);
    return 2.5 + 18.2 * std::exp(-l * l / 6);
  }
  if (e <= 50) {
    const double l = std::log(2 * e);
    return 5.0 + 17.0 * std::exp(-l * l / 6);
  }
  const double l = std::log(0.04 * e);
  return 2.5 + 3.25 * std::exp(-l * l / 6);
}

double wr_particle(double e, const ScrParticle& p) {
  switch (p.id) {
    case 1:
      if (p.Z == 1 && p.A == 1) return 2;
      if (p.Z == 0 && p.A == 1) return wr_neutron(e);
      return 20;
    case 3:
    case 4:
      return 2;
    case 13:
    case 14:
    case 15:
    case 16:
      return 1;
    default:
      return 0;
  }
}

double kv_niel(double e, int jpart) {
  if (e <= 0) kv_printf_err(70, "kv_niel(): negative or zero energy.");
  const double le = std::log10(e);
  switch (jpart) {
    // The tables hold logarithms of both energy and factor, so interpolation is linear on log-log
    // axes and the result is raised back.
    case 1: return std::pow(10.0, interp_pairs(le, kv_niel_neutron, kv_niel_neutron_n));
    case 2: return std::pow(10.0, interp_pairs(le, kv_niel_proton, kv_niel_proton_n));
    case 3:
    case 4:
    case 5: return std::pow(10.0, interp_pairs(le, kv_niel_pion, kv_niel_pion_n));
    default: return 0;
  }
}

double kv_niel_wrap(const double& e, const int& jpart) { return kv_niel(e, jpart); }

}  // namespace kv
