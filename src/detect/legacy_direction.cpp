/*
 * Converts between direction cosines and the triple cos(theta), sin(phi), cos(phi), and turns a
 * direction given relative to the flight direction into the laboratory frame. muldi3 gets the
 * flight angles from flight_angles, which keeps the last result in one shared record and converts
 * again only when the direction changes.
 */
#include "detect/legacy_direction.h"

#include <cmath>

#include "scoring/score_env.h"
#include "transport/direction.h"

namespace kv {

void vectfly(const double& ctheta, const double& sphi, const double& cphi, double& x, double& y, double& z) {
  // The sine is taken as not negative, which fits theta from 0 to pi; ctheta must lie within -1 to
  // 1, or the root is not a number.
  const double stheta = std::sqrt(1.0 - ctheta * ctheta);
  x = cphi * stheta;
  y = sphi * stheta;
  z = ctheta;
}

namespace {

// The flight direction last turned into its angles, and those angles: a run
// of steps asks for the same direction at every step.
struct FlightAngles {
  double dir[3] = {0, 0, 0};
  double ct = 0, sp = 0, cp = 1;
  bool valid = false;
};
FlightAngles g_flight;

}  // namespace

void flight_angles(double& ctheta, double& sphi, double& cphi) {
  double fd[3];
  score_env.flight_dir(fd);
  FlightAngles& f = g_flight;
  // The comparison is exact, so the slightest change of a component renews the angles.
  if (!f.valid || fd[0] != f.dir[0] || fd[1] != f.dir[1] || fd[2] != f.dir[2]) {
    double r;
    decarsdp(fd[0], fd[1], fd[2], r, f.ct, f.sp, f.cp);
    for (int i = 0; i < 3; ++i) f.dir[i] = fd[i];
    f.valid = true;
  }
  ctheta = f.ct;
  sphi = f.sp;
  cphi = f.cp;
}

void muldi3(const double& u, const double& v, const double& w, double& x, double& y, double& z) {
  double ct0, sp0, cp0;
  flight_angles(ct0, sp0, cp0);
  double r;
  double n[3] = {0, 0, 1};
  const double len = std::sqrt(u * u + v * v + w * w);
  if (len > 0) {
    n[0] = u / len;
    n[1] = v / len;
    n[2] = w / len;
  }
  double ct1, sp1, cp1;
  decarsdp(n[0], n[1], n[2], r, ct1, sp1, cp1);
  double ct, sp, cp, st;
  subrotdp(ct0, sp0, cp0, ct1, sp1, cp1, ct, sp, cp, st);
  x = st * cp;
  y = st * sp;
  z = ct;
}

}  // namespace kv
