/*
 * Draws a polar angle for an elastic collision with a nucleus at rest, solves the two-body
 * kinematics for the scattered projectile's energy and gives the nucleus the momentum that is
 * left. The work is done in GeV relative to the flight direction; subrot then turns both
 * directions into the frame of agtinp, and the results go to spt and snu in MeV.
 */
#include "elscathi/elscat.h"

#include <algorithm>
#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "control/isotopes.h"
#include "control/particle_codes.h"
#include "microdhi/eltab.h"
#include "random/ranshi.h"
#include "transport/direction.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {

void elscat() {
  const AgtInp& g = agtinp;
  // Projectile mass (GeV) and kinetic energy of the whole projectile (MeV).
  float m = 0, t = 0;
  switch (g.jpart) {
    case kNeutron: case kProton: case kAntineutron: case kAntiproton: m = 0.94f; t = g.energy; break;
    case kPiMinus: case kPiPlus: m = 0.14f; t = g.energy; break;
    case kKMinus: case kKPlus: case kK0: case kAntiK0: m = 0.495f; t = g.energy; break;
    case kMuMinus: case kMuPlus: m = 0.105f; t = g.energy; break;
    // For the nuclei g.energy is per nucleon: a deuteron at 100 gives t = 200 MeV.
    case kDeuteron: m = 1.88f; t = 2.f * g.energy; break;
    case kTriton: case kHelium3: m = 2.82f; t = 3.f * g.energy; break;
    case kAlpha: m = 3.76f; t = 4.f * g.energy; break;
    case kHeavyIon: m = 0.94f * APROJ; t = APROJ * g.energy; break;
    default:
      kv_log(fmt("(' ELSCAT DIAGNOSTIC: INVALID JPART=',I4,', IXINIT=',I12,', NUMTRE=',I6)",
                 {g.jpart, IXINIT, NUMTRE}));
      kv_exit(70);
  }
  // Rows not written below must read as zero, such as snu row 3 when the projectile is no heavy
  // ion.
  spt.fill(0.f);
  snu.fill(0.f);

  const float a = amixis(g.element);
  if (!(a >= 1.f))
    kv_printf_err(70, " ELSCAT DIAGNOSTIC: NO ISOTOPE FOR ELEMENT ROW %d, IXINIT=%d, NUMTRE=%d", g.element,
                  IXINIT, NUMTRE);
  const float z = eltab.znuc(g.element);
  const double mp = m;
  const double tp = 0.001 * t;
  const double mt = static_cast<double>(0.94f) * a;

  const double p = std::sqrt((tp + 2 * mp) * tp);
  const double r = grn(ixseed);
  // The square of theta is exponentially distributed. With p = 1 GeV/c, a = 27 and r = exp(-1),
  // theta is 1.732 / (7.098 * 3) = 0.081 rad; a small p can push it past pi, hence the cap.
  double theta = static_cast<double>(1.7320508f) * std::sqrt(-std::log(r)) /
                 (static_cast<double>(7.098f) * p * std::cbrt(static_cast<double>(a)));
  theta = std::min(theta, static_cast<double>(3.1415927f));
  double c = std::cos(theta);
  // A projectile heavier than the nucleus cannot be deflected beyond
  // asin(M/m); larger angles, backward ones included, are set to that one.
  if (mt < mp && (c < 0 || mt / mp < std::sqrt(1 - c * c))) c = std::sqrt(1 - (mt / mp) * (mt / mp));

  // Energy of the scattered projectile from two-body kinematics. The signed
  // cosine picks the root that conserves momentum for backward angles too.
  const double e = mp + mt + tp;
  const double f = 2 * (mp * mp + mt * (mp + tp));
  const double gg = e * e - p * p * c * c;
  double h = f * f - 4 * mp * mp * gg;
  // At the limiting angle h is zero in theory and rounding can make it negative, which would put a
  // NaN into e1.
  if (!(h > 0)) h = 0;
  const double e1 = (f * e + c * p * std::sqrt(h)) / (2 * gg);

  const double p1 = std::sqrt(std::max(e1 * e1 - mp * mp, 0.0));
  const double q2 = (e - e1) * (e - e1) - mt * mt;
  double q = 0, cr = 0;
  if (q2 > 0) {
    q = std::sqrt(q2);
    if (q != 0) cr = std::min(1.0, (p - p1 * c) / q);
  }

  float u, v;
  do {
    u = 2.f * grn(ixseed) - 1.f;
    v = grn(ixseed);
  } while (u * u + v * v > 1.f);
  // The point (u, v) lies in the upper half disc, at an angle of 0 to pi; doubling that angle
  // gives a uniform azimuth without calling sine or cosine. For u = 0.6 and v = 0.3, cphi is 0.27
  // / 0.45 = 0.6 and sphi is 0.36 / 0.45 = 0.8.
  const float cphi = (u * u - v * v) / (u * u + v * v);
  const float sphi = 2.f * u * v / (u * u + v * v);

  snu(1, 1) = a;
  snu(2, 1) = z;
  snu(4, 1) = 1.f;

  float ctr, sfr, cfr, str;
  subrot(g.ct, g.sf, g.cf, static_cast<float>(cr), sphi, cphi, ctr, sfr, cfr, str);
  snu(1, 2) = a;
  snu(2, 2) = z;
  snu(4, 2) = 1.f;
  snu(5, 2) = static_cast<float>(q * str * cfr * 1000);
  snu(6, 2) = static_cast<float>(q * str * sfr * 1000);
  snu(7, 2) = static_cast<float>(q * ctr * 1000);

  float cts, sfs, cfs, sts;
  // The opposite azimuth makes the transverse momenta of projectile and recoil cancel.
  subrot(g.ct, g.sf, g.cf, static_cast<float>(c), -sphi, -cphi, cts, sfs, cfs, sts);
  if (g.jpart == kHeavyIon) {
    const double pion = std::sqrt(std::max((e1 + mp) * (e1 - mp), 0.0)) * 1000;
    snu(1, 3) = APROJ;
    snu(2, 3) = ZPROJ;
    snu(4, 3) = 1.f;
    snu(5, 3) = static_cast<float>(pion * sts * cfs);
    snu(6, 3) = static_cast<float>(pion * sts * sfs);
    snu(7, 3) = static_cast<float>(pion * cts);
  } else {
    spt(1, 1) = cts;
    spt(2, 1) = sfs;
    spt(3, 1) = cfs;
    spt(4, 1) = static_cast<float>((e1 - mp) * 1000);
    spt(5, 1) = static_cast<float>(g.jpart);
    spt(6, 1) = 1.f;
  }
}

}  // namespace kv
