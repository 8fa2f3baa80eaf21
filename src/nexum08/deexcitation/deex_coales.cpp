/*
 * Groups nucleons of the cascade memory into clusters of two to four by their relative momentum.
 * coales collects pairs, then joins two pairs, then a pair and a free nucleon, testing each group
 * in its own rest frame with cinemc; after the searches make_cluster writes the results, with
 * codir setting the kinematics. Meanwhile word 2 of ime, otherwise the lepton code, holds a
 * nonzero mark on each nucleon already taken, which is how candidate passes over it.
 */
#include "nexum08/deexcitation/deex_coales.h"

#include <cmath>

#include "common/array.h"
#include "nexum08/cascmem.h"
#include "nexum08/deexcitation/deex_print.h"

namespace kv {

namespace {

constexpr double kNucleon = 0.94;
constexpr int kPairs = 200, kClusters = 50;

bool candidate(int i) {
  const Memagt& m = memagt;
  return m.ime(4, i) != 0 && m.ime(2, i) == 0 && m.ime(3, i) == 0;
}

// Whether every member, seen from the rest frame of them all, has a
// momentum of at most pmax.
bool close(const int* ind, int n, double pmax) {
  const Memagt& m = memagt;
  double s[3] = {0, 0, 0}, e = 0;
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) s[c] += m.pme(4 + c, ind[i]);
    e += m.pme(8, ind[i]) + kNucleon;
  }
  // Minus the group's velocity, summed momentum over summed energy, because cinemc adds the
  // velocity it is given.
  const double beta[3] = {-s[0] / e, -s[1] / e, -s[2] / e};
  for (int i = 0; i < n; ++i) {
    const double p[3] = {m.pme(4, ind[i]), m.pme(5, ind[i]), m.pme(6, ind[i])};
    double P[3], ct, st, cf, sf, T;
    cinemc(p, beta, P, ct, st, cf, sf, T, kNucleon);
    // Momentum from kinetic energy, 1.88 being twice the nucleon mass: T = 0.0043 gives about 0.09
    // GeV/c.
    if (std::sqrt((1.88 + T) * T) > pmax) return false;
  }
  return true;
}

int charge(const int* ind, int n) {
  int q = 0;
  for (int i = 0; i < n; ++i) q += memagt.ime(1, ind[i]);
  return q;
}

// The cluster entry of the n members ind: charge q, baryon number n.
void make_cluster(const int* ind, int n, int q) {
  Memagt& m = memagt;
  codir(ind, n);
  const int i = ind[0];
  m.ime(1, i) = q;
  // Removes the search mark from the first member; the others keep theirs and stay in the memory
  // as taken.
  m.ime(2, i) = 0;
  m.ime(4, i) = n;
  m.idpme(i) = 0;
  m.iparnt(1, i) = 0;
  m.iparnt(2, i) = 0;
  m.iparnt(3, i) = 4;
}

}  // namespace

void cinemc(const double* p, const double* beta, double* P, double& ct, double& st, double& cf, double& sf,
            double& T, double m) {
  const double b2 = beta[0] * beta[0] + beta[1] * beta[1] + beta[2] * beta[2];
  const double r = std::sqrt(std::fabs(1.0 - b2));
  const double g = r == 0.0 ? 1.0 : 1.0 / r;
  const double E = std::sqrt(m * m + p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  const double bp = beta[0] * p[0] + beta[1] * p[1] + beta[2] * p[2];
  const double f = g * bp / (g + 1.0) + E;
  for (int c = 0; c < 3; ++c) P[c] = p[c] + beta[c] * g * f;
  T = g * (E + bp) - m;
  if (T <= 0.0) T = 1e-6;
  const double pm = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
  ct = pm > 0.0 ? P[2] / pm : 1.0;
  // Along the z axis the azimuth is undefined and st would be a zero divisor below, so the angle
  // is set to 0. A particle at rest also ends here, with ct = 1.
  if (1.0 - ct * ct <= 0.0) {
    st = 0.0;
    cf = 1.0;
    sf = 0.0;
    return;
  }
  st = std::sqrt(1.0 - ct * ct);
  cf = P[0] / (pm * st);
  sf = P[1] / (pm * st);
}

void codir(const int* ind, int n) {
  Memagt& m = memagt;
  double P[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) P[c] += m.pme(4 + c, ind[i]);
  const double mass = static_cast<float>(0.94f * static_cast<float>(n));
  const int k = ind[0];
  // The sums are complete before this entry is overwritten, since it is itself a member. Its
  // position words stay as they were.
  for (int c = 0; c < 3; ++c) m.pme(4 + c, k) = P[c];
  m.pme(7, k) = 0.0;
  m.pme(9, k) = mass;
  // Follows from the summed momentum and not from the members' energies: two nucleons with
  // opposite momenta give 0.
  m.pme(8, k) = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2] + mass * mass) - mass;
}

void coales(int n) {
  if (n <= 1) return;
  Memagt& m = memagt;
  Arr<"copair", int, 2, kPairs> pair;
  Arr<"colive", int, kPairs> alive;
  Arr<"coquad", int, 4, kClusters> quad;
  Arr<"cotrip", int, 3, kClusters> trip;
  int np = 0, nq = 0, nt = 0, mark = 0;

  // Pairs: each free nucleon with the first later one close to it.
  for (int k = 1; k <= n; ++k) {
    if (!candidate(k)) continue;
    bool full = false;
    for (int l = k + 1; l <= n; ++l) {
      if (!candidate(l)) continue;
      const double e = m.pme(8, k) + kNucleon + m.pme(8, l) + kNucleon;
      const double beta[3] = {-(m.pme(4, k) + m.pme(4, l)) / e, -(m.pme(5, k) + m.pme(5, l)) / e,
                              -(m.pme(6, k) + m.pme(6, l)) / e};
      const double p[3] = {m.pme(4, l), m.pme(5, l), m.pme(6, l)};
      double P[3], ct, st, cf, sf, T;
      cinemc(p, beta, P, ct, st, cf, sf, T, kNucleon);
      // Both count as 0.94 GeV, so their momenta are opposite in this frame and testing l alone is
      // enough.
      if (std::sqrt((1.88 + T) * T) > 0.09) continue;
      // Tested before any mark is set, so a pair that does not fit leaves both nucleons free for
      // the three-nucleon search.
      if (np == kPairs) {
        deex_print("(/20X,'ND=',I5)", {np + 1});
        full = true;
        break;
      }
      ++np;
      pair(1, np) = k;
      pair(2, np) = l;
      alive(np) = 1;
      // A pair is marked whatever its charge: two neutrons can still join two protons, or a single
      // one.
      m.ime(2, k) = m.ime(2, l) = ++mark;
      break;
    }
    if (full) break;
  }

  // Four-nucleon clusters of two pairs with charge 2.
  int found = 0;
  for (int a = 1; a <= np; ++a) {
    for (int b = a + 1; b <= np && alive(a); ++b) {
      if (!alive(b)) continue;
      const int ind[4] = {pair(1, a), pair(2, a), pair(1, b), pair(2, b)};
      if (charge(ind, 4) != 2 || !close(ind, 4, 0.115)) continue;
      // found counts on past the limit while nq stays at 50. The two pairs remain alive and can
      // still end in a smaller cluster.
      if (++found > kClusters) {
        deex_print("(20X,'NA=',I5)", {found});
        continue;
      }
      ++nq;
      ++mark;
      for (int i = 0; i < 4; ++i) {
        quad(i + 1, nq) = ind[i];
        m.ime(2, ind[i]) = mark;
      }
      alive(a) = alive(b) = 0;
    }
  }

  // Three-nucleon clusters of a pair and a free nucleon with charge 1 or 2.
  found = 0;
  for (int a = 1; a <= np; ++a) {
    // Clearing alive(a) ends this loop, so a pair takes at most one nucleon, the first that fits.
    for (int f = 1; f <= n && alive(a); ++f) {
      if (!candidate(f)) continue;
      const int ind[3] = {pair(1, a), pair(2, a), f};
      const int q = charge(ind, 3);
      if ((q != 1 && q != 2) || !close(ind, 3, 0.108)) continue;
      if (++found > kClusters) {
        deex_print("(20X,'NT=',I5)", {found});
        continue;
      }
      ++nt;
      ++mark;
      for (int i = 0; i < 3; ++i) {
        trip(i + 1, nt) = ind[i];
        m.ime(2, ind[i]) = mark;
      }
      alive(a) = 0;
    }
  }

  // Writing waits until here because make_cluster zeroes word 2 and sets a nonzero baryon number:
  // a cluster made during the searches would pass candidate as a free nucleon.
  for (int c = 1; c <= nq; ++c) {
    const int ind[4] = {quad(1, c), quad(2, c), quad(3, c), quad(4, c)};
    make_cluster(ind, 4, 2);
  }
  for (int c = 1; c <= nt; ++c) {
    const int ind[3] = {trip(1, c), trip(2, c), trip(3, c)};
    make_cluster(ind, 3, charge(ind, 3));
  }
  for (int c = 1; c <= np; ++c) {
    if (!alive(c)) continue;
    const int ind[2] = {pair(1, c), pair(2, c)};
    if (charge(ind, 2) == 1) {
      make_cluster(ind, 2, 1);
    } else {
      // A pair of charge 0 or 2 that found no further partner is no cluster; clearing the marks
      // gives both nucleons back unchanged.
      m.ime(2, ind[0]) = 0;
      m.ime(2, ind[1]) = 0;
    }
  }
}

}  // namespace kv
