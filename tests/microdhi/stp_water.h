// Liquid water media filled by hand, as mat.dat would give them: medium 1
// from the NUCLID atom numbers 2 H + 1 O, medium 2 from the mass fractions
// of the ICRU material 276; both condensed (phase 2) at 1 g/cm^3.
#pragma once

#include "main/beamdat.h"
#include "microdhi/eltab.h"
#include "microdhi/medcom.h"
#include "microdhi/stptab.h"
#include "transport/partree.h"

namespace stptest {

inline constexpr float kAvogadro = 6.022169e-4f;  // 10^27 atoms per mole

// Element j of medium m from row k of the element table with concentration
// c (10^27/cm^3) and partial density rho (g/cm^3).
inline void set_element(int m, int j, int k, float c, float rho) {
  using namespace kv;
  auto& e = medcom.elmix;
  e(kElNcl, j, m) = static_cast<float>(k);
  e(kElConc, j, m) = c;
  e(kElRho, j, m) = rho;
  e(kElZ, j, m) = eltab.znuc(k);
  e(kElA, j, m) = eltab.atwei(k);
  e(kElRhoEl, j, m) = eltab.rhoel(k);
  e(kElI, j, m) = eltab.ivalcon(k);
  e(kElX0, j, m) = eltab.radlen(k);
}

inline void fill_water() {
  using namespace kv;
  medcom = MedCom{};
  const float ah = eltab.atwei(1), ao = eltab.atwei(8);
  const float s = 2 * ah + ao;
  // Medium 1: relative atom numbers 2 and 1.
  set_element(1, 1, 1, 2 * kAvogadro / s, 2 * ah / s);
  set_element(1, 2, 8, kAvogadro / s, ao / s);
  // Medium 2: mass fractions.
  const float wh = 0.111894f, wo = 0.888106f;
  set_element(2, 1, 1, wh / ah * kAvogadro, wh);
  set_element(2, 2, 8, wo / ao * kAvogadro, wo);
  for (int m = 1; m <= 2; ++m) {
    medcom.rhomed(m) = 1.0f;
    medcom.nelemd(2, m) = 2;
  }
  medcom.NUMMED = 2;
  irepl.fill(0);
  ropthi_forget();
}

// The water media with the light-particle and reference-ion tables, the
// beam projectile C-12.
inline void build_water_tables() {
  fill_water();
  kv::beamsrc.A = 12;
  kv::beamsrc.Z = 6;
  kv::APROJ = kv::ZPROJ = 0;
  kv::roptpr(0);
  kv::allions(0);
}

}  // namespace stptest
