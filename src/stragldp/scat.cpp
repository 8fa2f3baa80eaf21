#include "stragldp/scat.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "control/beam.h"
#include "random/ranshi.h"
#include "stragldp/stragl.h"
#include "stragldp/libvav/laninv.h"
#include "stragldp/libvav/vavinv.h"
#include "stragldp/moliere.h"

namespace kv {

namespace {

// A point of the upper unit half-disc, drawn uniformly: x in [-1, 1], y in
// (0, 1]; its doubled angle is a uniform azimuth. These draws are inlined
// into their callers, so that the run's generator words stay in registers.
[[gnu::always_inline]] inline void half_disc(GrnRun& rn, double& x, double& y, double& r2) {
  do {
    x = 2.0 * rn() - 1.0;
    y = rn();
    r2 = x * x + y * y;
  } while (r2 > 1.0);
}

[[gnu::always_inline]] inline void norgen(GrnRun& rn, double& g1, double& g2) {
  double x, y, r2;
  half_disc(rn, x, y, r2);
  const double c = (x * x - y * y) / r2;
  const double s = 2.0 * x * y / r2;
  double u;
  do {
    u = rn();
  } while (!(u > 0.0 && u < 1.0));
  const double r = std::sqrt(-2.0 * std::log(u));
  g1 = r * c;
  g2 = r * s;
}

[[gnu::always_inline]] inline void azigen(GrnRun& rn, double& s, double& c) {
  double x, y, r2;
  half_disc(rn, x, y, r2);
  s = 2.0 * x * y / r2;
  c = (x * x - y * y) / r2;
}

// Draws of a straggled energy before the mean loss is taken instead: a loss
// below the resolution of the energy (a step far shorter than the range)
// would never give an energy below e.
constexpr int kMaxLossDraws = 1000;

// E' from the mean loss and a Gaussian of width sigma (MeV, whole particle),
// drawn until it falls inside (0, e).
[[gnu::always_inline]] inline double gauss_loss(GrnRun& rn, double a, double e, double de, double sigma) {
  const double mean = a * (e - de);
  // Without width nothing fluctuates: the mean is the answer.
  if (!(sigma > 0.0)) return mean / a;
  double ep;
  int draws = 0;
  do {
    if (++draws > kMaxLossDraws) return e - de;
    double g, g2;
    norgen(rn, g, g2);
    ep = (mean + sigma * g) / a;
  } while (!(ep > 0.0 && ep < e));
  return ep;
}

// acos of Moliere's cos theta, a single-precision number. Near 1 those are
// 1 - k 2^-24, k the bit pattern of 1 less that of c (in [0.5, 1] the
// spacing is 2^-24): their arc cosines are kept by k as they are first
// needed (0 marks a value not yet formed; only k = 0 has the arc cosine 0).
// Any other argument (k wraps round for c above 1, negative or NaN) goes to
// acos itself. The index comes from integer operations on c, and the table
// holds the k below 4096 (nine angles in ten, 32 KB): the look-up sits on
// the sub-step's longest chain of dependent operations, where a wider,
// sparsely used table costs more in cache misses than acos does.
double acos_of_cos(float c) {
  constexpr std::uint32_t kN = 1 << 12;
  static double known[kN];
  const std::uint32_t k = std::bit_cast<std::uint32_t>(1.0f) - std::bit_cast<std::uint32_t>(c);
  if (!(k >= 1 && k < kN)) return std::acos(static_cast<double>(c));
  double& a = known[k];
  if (a == 0.0) a = std::acos(static_cast<double>(c));
  return a;
}

}  // namespace

void norgen(double& g1, double& g2) {
  GrnRun rn;
  norgen(rn, g1, g2);
}

void azigen(double& s, double& c) {
  GrnRun rn;
  azigen(rn, s, c);
}

void scat(const double& e, const double& ds, const double& de, double& ep, double& dx, double& dy,
          double& cts, double& sps, double& cps) {
  if (ds <= 0.0) {
    ep = e;
    dx = dy = 0.0;
    cts = 1.0;
    sps = 0.0;
    cps = 1.0;
    return;
  }
  const StrPar& p = strpar;
  const double a = p.A;
  const double m = p.M;
  const double tau = a * e / m;
  const double h = p.h;
  const double gam2 = (tau + 1.0) * (tau + 1.0);
  const double beta2 = tau * (tau + 2.0) / gam2;
  const double tmax = 2.0 * h * tau * (tau + 2.0) * m / ((1.0 + h) * (1.0 + h) + 2.0 * h * tau);
  const double z2 = p.z * p.z;
  const double zoa = p.zoa;

  // The path in radiation lengths and, for Moliere's angle, the part of it
  // that draws nothing depend on the start energy and the path only: they
  // are formed first, so that their long chain of logarithms runs beside
  // the straggling's draws.
  const double t = ds / p.X0;
  double lg10 = 0;
  MolAngle mol;
  if (beamopts.MSCAT != 0) {
    lg10 = std::log10(t);
    if (beamopts.MSCAT == 2) mol = moliere_setup(e, ds, lg10);
  }

  // Energy-loss straggling and the normal deviates of the scattering draw
  // one run of numbers; Moliere's angle draws its own.
  double g1, g2, g3, g4;
  {
    GrnRun rn;
    bool gauss = beamopts.STRAGG != 0 && beamopts.STRAGG != 2;
    switch (beamopts.STRAGG) {
      case 0:
        ep = e - de;
        break;
      case 2: {
        const double kappa = 0.1536 * zoa * z2 * ds / beta2 / tmax;
        if (kappa > 10.0) {
          gauss = true;
          break;
        }
        const double xi = kappa * tmax;
        const double beta = std::sqrt(beta2);
        const double shift = 1.0 + beta2 - 0.577216 + std::log(kappa);
        for (int draws = 1;; ++draws) {
          if (draws > kMaxLossDraws) {
            ep = e - de;
            break;
          }
          const double r = rn();
          double lambda;
          if (kappa <= static_cast<double>(0.01f)) {
            lambda = laninv(r);
          } else {
            if (r > 0.99999) continue;
            lambda = vavinv(kappa, beta, r);
          }
          ep = (a * (e - de) - xi * (lambda + shift)) / a;
          if (ep > 0.0 && ep < e) break;
        }
        break;
      }
      default:
        break;
    }
    if (gauss) {
      const double sigma = std::sqrt(0.3 * zoa * z2 * h * h * (gam2 + 1.0) * m * m * ds);
      ep = gauss_loss(rn, a, e, de, sigma);
    }
    if (beamopts.MSCAT == 0) {
      dx = dy = 0.0;
      cts = 1.0;
      sps = 0.0;
      cps = 1.0;
      return;
    }
    norgen(rn, g1, g2);
    norgen(rn, g3, g4);
  }

  // Multiple scattering, from the start energy.
  const double f = p.f20 * (tau + 1.0) / (tau * (tau + 2.0));
  const double lg = 1.0 + lg10 / 9.0;
  const double theta02 = f * f * z2 * t * lg * lg;
  const double len = ds * std::sqrt(theta02 / 6.0);
  double ax, ay;
  if (beamopts.MSCAT == 2) {
    // Moliere's angle replaces Highland's (g1 and g3 are drawn all the same).
    const float c1 = moliere_draw(mol);
    cts = c1;
    const double theta = acos_of_cos(c1);
    GrnRun rn;
    double s, c;
    azigen(rn, s, c);
    ax = theta * c;
    ay = theta * s;
    azigen(rn, sps, cps);
  } else {
    const double thetap = std::sqrt(theta02 / 2.0);  // per plane
    ax = g1 * thetap;
    ay = g3 * thetap;
    cts = std::cos(std::sqrt(ax * ax + ay * ay));
    azigen(sps, cps);
  }
  dx = (ax * ds + g2 * len) / 2.0;
  dy = (ay * ds + g4 * len) / 2.0;
}

}  // namespace kv
