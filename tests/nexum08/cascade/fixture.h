// Test support for the cascade routines: the two nuclei of an event, set up
// as the event set-up and the driver would (default generator parameters).
#pragma once

#include <cmath>

#include "main/parlev.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascmem.h"
#include "nexum08/react.h"
#include "transport/nuclear.h"

namespace cascade_test {

// Nucleus k of mass number a and charge z with radius parameter r0; its
// residue still whole.
inline void set_nucleus(int k, double a, double z, double r0) {
  using namespace kv;
  nucagt.A(k) = a;
  nucagt.Z(k) = z;
  nucagt.r0(k) = r0;
  nucagt.a(k) = 0.545f;
  nucagt.d(k) = 0.05f;
  nucagt.EPS(k) = 0.007f;
  ghelp(nucagt.r0(k), a, nucagt.C(k), nucagt.a(k), nucagt.d(k), nucagt.TF(k), nucagt.R(k));
  resnuc.A(k) = a;
  resnuc.Z(k) = z;
}

// A proton of t0 GeV on carbon-12, or carbon-12 on carbon-12.
inline void proton_on_carbon(double t0 = 0.3) {
  using namespace kv;
  nucagt = Nucagt{};
  resnuc = Resnuc{};
  agtmod = Agtmod{};
  nucagt.A(1) = 1;
  nucagt.Z(1) = 1;
  nucagt.T0 = t0;
  nucagt.VPI = 0.025f;
  set_nucleus(2, 12, 6, 1.097f);
}
inline void carbon_on_carbon(double t0 = 0.29) {
  proton_on_carbon(t0);
  set_nucleus(1, 12, 6, 1.097f);
}

// A particle record of momentum (px, py, pz) and mass m at the origin.
inline kv::PmeRec particle(double px, double py, double pz, double m) {
  kv::PmeRec r;
  r(4) = px;
  r(5) = py;
  r(6) = pz;
  r(9) = m;
  r(8) = std::sqrt(px * px + py * py + pz * pz + m * m) - m;
  return r;
}
// The quantum numbers of a hadron: charge q, strangeness s, baryon number b,
// lifetime word life.
inline kv::ImeRec quanta(int q, int s, int b, int life = 0) {
  kv::ImeRec r;
  r(1) = q;
  r(2) = 0;
  r(3) = s;
  r(4) = b;
  r(5) = life;
  return r;
}

// The generator as after start-up, with the mode words of an event and no
// abandoned event.
inline void generator_start() {
  using namespace kv;
  inlevr();
  initam();
  agtmod = Agtmod{};
  ierrev = 0;
}

}  // namespace cascade_test
