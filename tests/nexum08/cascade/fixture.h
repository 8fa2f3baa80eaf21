// Test support for the cascade routines: the two nuclei of an event, set up
// as the event set-up and the driver would (default generator parameters),
// and a look at the generator's next draws.
#pragma once

#include <vector>

#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascmem.h"
#include "nexum08/genserv.h"
#include "random/ranshi.h"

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

// The next n draws of rndmd, left to be drawn.
inline std::vector<double> peek_draws(int n) {
  kv::RanSave save;
  kv::ranout(save);
  std::vector<double> u;
  for (int i = 0; i < n; ++i) u.push_back(kv::rndmd(0));
  kv::ranin(save);
  return u;
}

// Draws and drops numbers until the next n draws satisfy ok; returns them.
template <class Ok>
std::vector<double> skip_until(int n, Ok ok) {
  for (;;) {
    const auto u = peek_draws(n);
    if (ok(u)) return u;
    kv::rndmd(0);
  }
}

}  // namespace cascade_test
