/*
 * Turns particle type and energy into a relative alanine response, and looks nuclides up in a
 * fixed list of positron emitters. The response path maps the type to a charge number, settles the
 * energies and charges outside the fit with constants, and evaluates one row of the coefficient
 * table for the rest. A heavy ion's charge comes from the shared ZPROJ, so that must describe the
 * current particle before the call. The nuclide lookup depends on its arguments alone.
 */
#include "detect/legacy_response.h"

#include <cmath>

#include "common/messages.h"
#include "control/particle_codes.h"
#include "control/projectile.h"

namespace kv {

namespace {

// Set until the first response call since start or reset has printed the notice; it has no effect
// on the returned values.
bool notice = true;

// log10 of the response as a polynomial in log10 of the energy per nucleon,
// by charge number 1-6 (single-precision coefficients c0..c6).
constexpr float kAlanine[6][7] = {
    {-0.11157f, 0.20489f, -0.17707f, 0.10375f, -0.041892f, 0.0099014f, -0.0009912f},
    {-0.3078f, 0.34219f, -0.13186f, 0.098529f, -0.1059f, 0.045992f, -0.0065743f},
    {-0.41578f, 0.3092f, -0.074314f, 0.14397f, -0.1506f, 0.055563f, -0.0069034f},
    {-0.45724f, 0.28374f, -0.15943f, 0.23361f, -0.13681f, 0.028907f, -0.0016492f},
    {-0.48919f, 0.27817f, -0.21775f, 0.27529f, -0.12609f, 0.017352f, 0.00025007f},
    {-0.51196f, 0.28205f, -0.25975f, 0.295f, -0.12248f, 0.015699f, 0.00019709f},
};

struct Nuclide {
  int z, a;
};
// Entries are charge first, then mass, the reverse of petiso's argument order.
constexpr Nuclide kPet[47] = {
    {5, 8},                                                     // B
    {6, 9},   {6, 10},  {6, 11},                                // C
    {7, 12},  {7, 13},                                          // N
    {8, 13},  {8, 14},  {8, 15},                                // O
    {9, 17},  {9, 18},                                          // F
    {10, 17}, {10, 18}, {10, 19},                               // Ne
    {11, 19}, {11, 20}, {11, 21}, {11, 22},                     // Na
    {12, 20}, {12, 21}, {12, 22}, {12, 23},                     // Mg
    {13, 23}, {13, 24}, {13, 25}, {13, 26},                     // Al
    {14, 25}, {14, 26}, {14, 27},                               // Si
    {15, 28}, {15, 29}, {15, 30},                               // P
    {16, 29}, {16, 30}, {16, 31},                               // S
    {17, 32}, {17, 33}, {17, 34},                               // Cl
    {18, 33}, {18, 34}, {18, 35},                               // Ar
    {19, 36}, {19, 37}, {19, 38},                               // K
    {20, 37}, {20, 38}, {20, 39},                               // Ca
};

}  // namespace

void realanine_reset() { notice = true; }

double realanine(const double& e, const int& jpart) {
  if (notice) {
    kv_info("Using the Hansen & Olsen response model for alanine detectors in ion beams.");
    kv_info("Please cite the publication of the Hansen & Olsen model in work that uses these results.");
    notice = false;
  }
  int z;
  // Antiprotons and negative mesons share the Z = 1 row with protons, since the sign of the charge
  // plays no part. Types not listed get 1, which leaves a dose weighted by the response unchanged.
  switch (jpart) {
    case kProton: case kPiMinus: case kPiPlus: case kAntiproton: case kKMinus: case kKPlus:
    case kDeuteron: case kTriton:
      z = 1;
      break;
    case kHelium3: case kAlpha: z = 2; break;
    case kHeavyIon: z = static_cast<int>(ZPROJ); break;
    default: return 1;
  }
  // Must precede the logarithm, which has no finite value here.
  if (e <= 0) return 1;
  const double x = std::log10(e);
  if (x >= 3) return 1;
  // Reached at about 0.093 MeV per nucleon and below. The energy limits come before the charge
  // tests, so an ion with Z = 8 gets 0.3 here rather than 1.
  if (x <= -1.03) return 0.3;
  if (z > 6) return 1;
  // Together with the test above, keeps the row index z - 1 within 0 to 5.
  if (z < 1) return 0;
  const float* c = kAlanine[z - 1];
  // p holds the running power of x. At e = 1, x is 0 and only c0 remains: a proton gives
  // 10^-0.11157, about 0.77.
  double s = c[0], p = 1;
  for (int i = 1; i < 7; ++i) {
    p *= x;
    s += static_cast<double>(c[i]) * p;
  }
  return std::pow(10.0, s);
}

int petiso(const int& a, const int& z) {
  for (const Nuclide& n : kPet)
    if (n.z == z && n.a == a) return 1;
  return 0;
}

}  // namespace kv
