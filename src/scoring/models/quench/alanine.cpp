/*
 * Turns a particle's charge and energy per nucleon into a relative efficiency, using one
 * sixth-degree polynomial per charge and a power of ten. Energies outside the fitted span get
 * fixed values before the polynomial is reached. The first call prints a notice, and a flag shared
 * with the reset function silences later ones.
 */
#include "scoring/models/quench/alanine.h"

#include <cmath>
#include <cstdlib>

#include "common/messages.h"

namespace kv {

namespace {

bool announced = false;

// Polynomial coefficients in b = log10(E/A) of log10(efficiency), by |Z|.
const double kCoef[7][7] = {
    {0, 0, 0, 0, 0, 0, 0},
    {-0.11157, 0.20489, -0.17707, 0.10375, -0.041892, 0.0099014, -0.0009912},
    {-0.3078, 0.34219, -0.13186, 0.098529, -0.1059, 0.045992, -0.0065743},
    {-0.41578, 0.3092, -0.074314, 0.14397, -0.1506, 0.055563, -0.0069034},
    {-0.45724, 0.28374, -0.15943, 0.23361, -0.13681, 0.028907, -0.0016492},
    {-0.48919, 0.27817, -0.21775, 0.27529, -0.12609, 0.017352, 0.00025007},
    {-0.51196, 0.28205, -0.25975, 0.295, -0.12248, 0.015699, 0.00019709},
};

}  // namespace

void alanine_reset() { announced = false; }

double alanine_response(const ScrParticle& p, double e) {
  if (!announced) {
    announced = true;
    kv_printf_info("%s", "");
    kv_printf_info("Congratulations!");
    kv_printf_info("You are using the Hansen & Olsen response model for alanine detectors in ion beams.");
    kv_printf_info("Please cite the publication of the Hansen & Olsen model in work that uses these results.");
    kv_printf_info("%s", "");
  }
  if (p.id != 1 || e <= 0) return 1;
  const double b = std::log10(e / p.A);
  if (b >= 3) return 1;
  if (b <= -1.03) return 0.3;
  const int z = std::abs(p.Z);
  // The table ends at row 6, so this check bounds the index.
  if (z > 6) return 1;
  const double* c = kCoef[z];
  double s = 0, bp = 1;
  // For Z = 1 at 1 MeV per nucleon b is 0, leaving s = -0.11157 and an efficiency of about 0.773.
  for (int i = 0; i < 7; ++i) {
    s += c[i] * bp;
    bp *= b;
  }
  const double r = std::pow(10.0, s);
  return r > 1 ? 1 : r;
}

}  // namespace kv
