/*
 * Splits the inelastic cross section of a low-energy pair into five parts. parcro orders and
 * classifies the pair, reduces its momenta to lab variables in crokin and sets the switches;
 * crodia then fills crosd from the fits in cross. crodia also reads SIGTOT, SIGEL, SIGAN and the
 * class in xspair, so these have to belong to the same pair before it runs.
 */
#include "nexum08/strings/parcro.h"

#include <cmath>
#include <cstdlib>

#include "common/fio.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/crosec.h"

namespace kv {

// The caller's sw is overwritten in both modes.
void parcro(const int& itot, CroSwitch& sw, const int& ik, const int& id1, const int& id2,
            const double& px1, const double& py1, const double& pz1, const double& am1,
            const double& px2, const double& py2, const double& pz2, const double& am2) {
  if (ib(id1) == 0 && ib(id2) == 0) {
    qgsprint(fmt("(10X,'YOU CAN HADRON-NUCLEON CROSS SECTION TREAT'/          ,' COLLIDING PARTICLES ARE ',I6,"
                 "' AND ',I6)",
                 {id1, id2}));
    return;
  }
  const bool swp = hh_swapped(id1, id2);
  const int ida = swp ? id2 : id1, idb = swp ? id1 : id2;
  smark(ida, idb);
  const double e1 = std::sqrt(px1 * px1 + py1 * py1 + pz1 * pz1 + am1 * am1);
  const double e2 = std::sqrt(px2 * px2 + py2 * py2 + pz2 * pz2 + am2 * am2);
  // This expression is symmetric in the two particles, so the momenta need no exchange when the
  // codes are swapped.
  const double s = am1 * am1 + am2 * am2 + 2 * e1 * e2 - 2 * (px1 * px2 + py1 * py2 + pz1 * pz2);
  const bool strange = is(ida) != 0;
  double mr, mr2, twice;  // representative mass, its square and its double
  if (ib(ida) != 0) {
    // The literal square is slightly below 1.1156 squared (1.24456336), so computing it instead
    // would shift the last digits of T.
    mr = strange ? 1.1156 : 0.939;
    mr2 = strange ? 1.2445633374449159 : mr * mr;
    twice = strange ? 2.2312 : 2 * mr;
  } else {
    mr = strange ? 0.497 : 0.139;
    mr2 = mr * mr;
    twice = 2 * mr;
  }
  crokin.EXCESS = std::sqrt(std::fabs(s)) - mr - 0.939;
  // Lab energy (s - m'^2 - M^2) / 2M less m', with M = 0.939. Two nucleons at s = 5 give T =
  // 0.784, P0 = 1.445 and EXCESS = 0.358. The floor of 0.02 keeps P0 above zero at threshold,
  // while EXCESS has no floor.
  double t = (s - mr2 - 0.8817210197010041) / 1.878 - mr;
  if (t < 0.02) t = 0.02;
  crokin.T = t;
  crokin.P0 = std::sqrt((twice + t) * t);
  if (itot == 0) {
    sw.fill(1);
    crodia(crokin.P0, itot, sw, ida);
    if (lprnt != 0) {
      const Arr<"CROSD", double, 5>& c = crosd.CROSD;
      qgsprint(fmt("(4X,' ##### PARCRO: ITOT=',I4,' IK01,IK02==>',2I6,' P0='    ,E11.4,' CROSD(5)=',5E11.4)",
                   {itot, id1, id2, crokin.P0, c(1), c(2), c(3), c(4), c(5)}));
    }
  } else {
    sw.fill(0);
    sw(ik >= 2 && ik <= 5 ? ik : 1) = 1;
    crodia(crokin.P0, itot, sw, ida);
  }
}

void crodia(const double& p0, const int& itot, const CroSwitch& sw, const int& ida) {
  Arr<"CROSD", double, 5>& e = crosd.CROSD;
  e.fill(0.0);
  crosd.FSPLIT = p0 >= 4 ? 0.75 : p0 < 1.5 ? 0.0 : 0.5;
  const double sin = SIGTOT - SIGEL;
  if (sin < 0.0001 && SIGAN < 0.0001) return;
  auto on = [&sw](int k) { return sw(k) != 0; };
  auto cr = [&p0](int i, int j) { return cross(p0, i, j); };
  const bool second = crokin.EXCESS >= 0.3;  // the second entry needs 0.3 GeV above threshold
  // Has to be called after the first four entries are set; those switched off count as zero.
  auto rest = [&e, sin] { return sin - e(1) - e(2) - e(3) - e(4); };
  const int cls = xspair.cls;
  if (cls == 5) {
    if (crokin.T >= 0.0001) {
      if (on(1)) e(1) = cr(1, 6);
      if (on(2)) e(2) = cr(2, 6);
      if (on(3)) e(3) = sin - SIGAN - e(1) - e(2);
    }
    if (on(4)) e(4) = cr(3, 6);
    if (on(5)) e(5) = cr(4, 6);
  } else {
    const bool meson = ib(ida) == 0;
    double g = 1;
    int j;
    bool fifth = true;
    if (!meson && is(ida) != 0) {
      const int as = std::abs(xspair.strange);
      // The strange baryon takes the column 5 fits of the nucleon, scaled by a factor that grows
      // with its strangeness.
      g = as <= 1 ? 0.53 : as == 2 ? 0.66 : 0.81;
      j = 5;
    } else if (meson && is(ida) != 0) {
      j = cls == 2 || cls == 4 ? 4 : 3;
    } else if (meson && cls >= 3) {
      j = 0;  // the mean of the pi+p-like and pi-p-like families
      // With g = 0.5 the sum of columns 1 and 2 becomes their mean; 0.31 gives the phi 0.62 of
      // that mean.
      g = ida == qc::phi ? 0.31 : 0.5;
      fifth = second;
    } else {
      j = meson ? cls : 5;
    }
    for (int i = 1; i <= 4; ++i) {
      if (!on(i) || (i == 2 && !second)) continue;
      e(i) = j == 0 ? g * (cr(i, 1) + cr(i, 2)) : g * cr(i, j);
    }
    if (on(5) && fifth) e(5) = rest();
  }
  if (itot == 0) {
    // The remainder turns negative when the fits exceed the inelastic value. With sin = 20 and
    // four parts adding up to 25 it is -5, is set to 0, and f = 0.8 brings the total back to 20.
    if (e(5) < 0) e(5) = 0;
    const double sum = e(1) + e(2) + e(3) + e(4) + e(5);
    const double f = sum <= 0.00001 ? 0.0 : sin / sum;
    for (int i = 1; i <= 5; ++i) e(i) *= f;
  }
}

}  // namespace kv
