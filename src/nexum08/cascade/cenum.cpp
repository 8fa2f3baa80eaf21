/*
 * Searches the nucleon positions xc of one nucleus in two ways, chosen by the mode. The path
 * search projects them on the particle's direction and builds the shared list nukc/zkc by sorted
 * insertion, replacing the previous list. The neighbour search takes k1 as input, compares squared
 * distances and leaves the list alone.
 */
#include "nexum08/cascade/cenum.h"

#include <cmath>

#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"

namespace kv {

namespace {

void along_path(const int& a, CRec rec, const double& q, int& n, int& k1, int& flag, const int& k) {
  n = 0;
  flag = 0;
  k1 = 0;
  const double x[3] = {rec(1), rec(2), rec(3)};
  double u[3] = {rec(4), rec(5), rec(6)};
  const double p = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  if (p > 0.0) {
    for (double& c : u) c /= p;
  } else {
    // A zero momentum gives no direction, so the z axis is used.
    u[0] = u[1] = 0.0;
    u[2] = 1.0;
  }
  const double m = x[0] * u[0] + x[1] * u[1] + x[2] * u[2];
  const double x2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
  // m is the particle's own path coordinate, so x2 - m*m is the squared distance of the path from
  // the centre; fabs absorbs a slightly negative rounding result.
  if (std::sqrt(std::fabs(x2 - m * m)) > nucagt.R(k) + q) return;
  const NucleonPlaces places(k, a);
  for (int i = 1; i <= a; ++i) {
    double xi[3];
    places.get(i, xi);
    const double z = xi[0] * u[0] + xi[1] * u[1] + xi[2] * u[2];
    const double dz = z - m;
    if (dz < 0.0 || std::fabs(dz) < 1e-4f) continue;
    const double d[3] = {xi[0] - x[0], xi[1] - x[1], xi[2] - x[2]};
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - dz * dz > q * q) continue;
    // Place before the first entry at or beyond z.
    int at = 1;
    while (at <= n && zkc(at) < z) ++at;
    if (n == kPathList) {
      // A full list still takes a nearer nucleon: the shift below overwrites entry 100.
      flag = 1;
      if (at > kPathList) continue;
    } else {
      ++n;
    }
    for (int j = n; j > at; --j) {
      nukc(j) = nukc(j - 1);
      zkc(j) = zkc(j - 1);
    }
    nukc(at) = i;
    zkc(at) = z;
  }
  if (n > 0) k1 = nukc(1);
}

void nearest(const int& a, CIrec irec, int& k1, int& flag, const int& k) {
  flag = 0;
  if (a < 2 || irec(4) == 1) return;
  double best = 0.0;
  for (int i = 1; i <= a; ++i) {
    if (i == k1) continue;
    double d2 = 0.0;
    for (int j = 1; j <= 3; ++j) {
      const double d = xc(k, i, j) - xc(k, k1, j);
      d2 += d * d;
    }
    // flag 0 means no candidate yet, so best needs no large starting value.
    if (flag == 0 || d2 < best) {
      flag = i;
      best = d2;
    }
  }
}

}  // namespace

void cenum1(const int& a, CRec rec, CIrec irec, const double& q, int& n, int& k1, int& flag,
            const int& mode, const int& k) {
  if (mode == 0) along_path(a, rec, q, n, k1, flag, k);
  else nearest(a, irec, k1, flag, k);
}

}  // namespace kv
