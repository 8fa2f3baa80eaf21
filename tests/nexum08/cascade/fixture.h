// Test support for the cascade routines: the two nuclei of an event, set up
// as the event set-up and the driver would (default generator parameters).
#pragma once

#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascmem.h"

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

}  // namespace cascade_test
