/*
 * Builds final states for the hadron pair in hhpair and writes them to hhlist. planar annihilates
 * constituents and hands the two leftover ends to xcorr, binar exchanges constituents to make two
 * new hadrons, and elast keeps the pair or merges two light mesons into a resonance. The two-body
 * routes fill tbkin before they ask for a slope and an angle, then place the products back to
 * back. iret is 0 on success and 1 when a reaction cannot be made.
 */
#include "nexum08/strings/twobody.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/array.h"
#include "common/reentry.h"
#include "common/restore.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/angdist.h"
#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/fragment.h"
#include "nexum08/strings/hekit.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/quarkpairs.h"
#include "nexum08/strings/resform.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

// Kinetic energies (GeV) of the antibaryon-baryon angular table and its
// columns: forward slope, second slope, dividing cos theta.
const auto kAngE = array_of<Arr<"angint_e", double, 30>>(
    {0.02,  0.04,  0.05,  0.063, 0.083, 0.11, 0.137, 0.175, 0.226, 0.288,
     0.334, 0.425, 0.499, 0.538, 0.608, 0.664, 0.713, 0.771, 0.83,  0.916,
     1.011, 1.1,   1.144, 1.189, 1.279, 1.379, 1.572, 2.203, 4.84,  7.115});
// The three columns follow one another, thirty energies each, so the first index runs fastest and
// b12(i, k) belongs to kAngE(i).
const auto b12 = array_of<Arr<"b12", double, 30, 3>>({
    1.13,  1.52,  1.67,  1.94,  2.45,  2.7,   3,     3.54,  4.14,  4.46,  4.71,  5.99,
    7.04,  7.58,  8.57,  9.37,  10.06, 10.87, 11.12, 12.27, 13.55, 14.73, 15.32, 15.09,
    15.33, 17.5,  18.84, 29.66, 53.06, 84.33,  //
    0,     0,     0,     0,     0,     0,     0,     0,     0.18,  0.21,  0.23,  0.3,
    0.35,  0.38,  0.429, 0.469, 0.503, 0.544, 0.56,  0.61,  0.677, 0.736, 0.77,  0.8,
    0.851, 0.875, 1.05,  3.707, 5.97,  7.028,  //
    0,     0,     0,     -0.9,  -0.8,  -0.68, -0.53, -0.37, -0.19, -0.02, 0.11,  0.21,
    0.27,  0.3,   0.34,  0.4,   0.44,  0.48,  0.5,   0.54,  0.57,  0.6,   0.61,  0.63,
    0.65,  0.67,  0.75,  0.75,  0.906, 0.913});

// The inverse of the law e^(b c) on [lo, hi] at the draw r.
double exp_inverse(double r, double b, double lo, double hi) {
  // The draw 0 gives lo and 1 gives hi. b must not be zero, as it divides the result.
  return std::log(r * std::exp(b * hi) + (1 - r) * std::exp(b * lo)) / b;
}

bool is_mixed(int id) { return id == 110 || id == 111 || id == 220 || id == 221 || id == 330; }

// A meson's flavours 2 and 3 (quark and antiquark in the order of its
// code); the mixed neutral mesons take those the diagram choice decoded.
void meson_flavours(int id, int& f2, int& f3) {
  // The decoded flavours are used only if the record was made for this very code; otherwise they
  // come from flavor, as for other mesons.
  if (is_mixed(id) && flvrec(1) == id) {
    f2 = flvrec(3);
    f3 = flvrec(4);
    return;
  }
  int f1, js, idx;
  flavor(id, f1, f2, f3, js, idx);
}

// 1000 |x| + 100 |y| with |x| <= |y|, signed as s.
int diquark_of(int x, int y, int s) {
  // The sign comes from s alone: flavours 2 and 1 with a negative s give -1200.
  const int a = std::min(std::abs(x), std::abs(y)), b = std::max(std::abs(x), std::abs(y));
  return s < 0 ? -(1000 * a + 100 * b) : 1000 * a + 100 * b;
}

// The two flavours of v other than index k (0-based), in order.
void other_two(const int* v, int k, int& x, int& y) {
  x = v[k == 0 ? 1 : 0];
  y = v[k == 2 ? 1 : 2];
}

// Entry n of the list: a hadron of code id with momentum p, mass m.
void put(int n, int id, const double* p, double m, int orig, int from) {
  HhList& hh = hhlist;
  // Setting the count first drops entry n and all after it. Entry 1 therefore restarts the list,
  // so binar and elast replace its contents, while planar keeps what was there before.
  hh.NPTCL = n - 1;
  append_hadron(id, p, m, orig, from);
}

// Two hadrons back to back in the pair's rest frame at the angle (cos t,
// phi), momentum p.
void back_to_back(int id1, double m1, int from1, int id2, double m2, int from2, double p,
                  double cost, double phi, int orig) {
  const double st = std::sqrt(std::fabs(1 - cost * cost));
  const double v[3] = {p * st * std::cos(phi), p * st * std::sin(phi), p * cost};
  const double w[3] = {-v[0], -v[1], -v[2]};
  put(1, id1, v, m1, orig, from1);
  put(2, id2, w, m2, orig, from2);
}

// The incoming pair's part of the two-body record.
void incoming_kinematics() {
  const HhPair& hp = hhpair;
  tbkin_pair(hp.SCM, hp.AMA, hp.AMB);
  tbkin.ECMT = hp.ECM;
}

}  // namespace

// Finds the flavours left at the two ends once a constituent of A and one of B have annihilated,
// and returns false if none match. e1 comes from A and e2 from B. The flavour test comes before
// each random search, so a hopeless pair does not use up the passes.
bool planar_ends(int& e1, int& e2) {
  const HhPair& hp = hhpair;
  const int ida = hp.IDA, idb = hp.IDB;
  const int limit = pass_limit();
  int a[3], b[3], js, idx;
  if (std::abs(ida) >= 1000) {
    flavor(ida, a[0], a[1], a[2], js, idx);
    if (ANNFLG != 0) {
      // A diquark of B annihilates with an antidiquark of A.
      const int p12 = std::abs(1000 * a[0] + 100 * a[1]), p23 = std::abs(1000 * a[1] + 100 * a[2]);
      const int p13 = std::abs(1000 * a[0] + 100 * a[2]);
      flavor(idb, b[0], b[1], b[2], js, idx);
      bool possible = false;
      for (int k = 0; k < 3 && b[0] != 0; ++k) {
        int x, y;
        other_two(b, k, x, y);
        const int d = std::abs(diquark_of(x, y, 1));
        possible = possible || d == p12 || d == p23 || d == p13;
      }
      if (!possible) return false;
      // Splits of B are drawn until the diquark matches a pair in A, which keeps the weights of
      // flavob. With A's flavours (-1, -1, -2), a split of B into 2 and 1100 matches p12 and
      // leaves e1 = -2, e2 = 2; a split into 1 and 1200 leaves -1 and 1.
      for (int n = 1; n <= limit; ++n) {
        int q, d;
        flavob(idb, q, d);
        const int m = std::abs(d);
        e2 = q;
        if (m == p12) {
          e1 = a[2];
          return true;
        }
        if (m == p23) {
          e1 = a[0];
          return true;
        }
        if (m == p13) {
          e1 = a[1];
          return true;
        }
      }
      return false;
    }
    flavor(idb, b[0], b[1], b[2], js, idx);
    auto match = [&b](int f) {
      for (int j = 0; j < 3; ++j)
        if (b[j] == f) return j;
      return -1;
    };
    bool possible = false;
    for (int f : a) possible = possible || match(std::abs(f)) >= 0;
    if (!possible) return false;
    int k, j;
    int n = 0;
    do {
      // Drawing the index afresh after each miss makes the matching quarks of A equally likely.
      // The draw is below 1, so k stays within 0 to 2.
      k = static_cast<int>(3 * rndmd_below1());
      j = match(std::abs(a[k]));
    } while (j < 0 && ++n < limit);
    if (j < 0) return false;
    int x, y;
    other_two(a, k, x, y);
    // The spectator pairs take the signs of their hadrons: from (-1, -1, -2) and (1, 1, 2) with k
    // = 0, j = 0 the ends are -1200 and 1200.
    e1 = diquark_of(x, y, ida);
    other_two(b, j, x, y);
    e2 = diquark_of(x, y, idb);
    return true;
  }

  // A a meson: its quark qa and antiquark qba.
  int f2, f3;
  meson_flavours(ida, f2, f3);
  // The sign decides which is the quark, since a meson code may list the antiquark first.
  const int qa = f2 > 0 ? f2 : f3, qba = f2 > 0 ? f3 : f2;
  const int bb = ib(idb);
  if (bb != 0) {
    flavor(idb, b[0], b[1], b[2], js, idx);
    // An antibaryon's antiquark annihilates the quark of A, a baryon's
    // quark the antiquark of A.
    const int want = bb < 0 ? std::abs(qa) : std::abs(qba);
    for (int j = 0; j < 3; ++j) {
      // The first match is enough, as equal flavours leave the same diquark. For A with (1, -2) on
      // B with (1, 1, 2), want is 2, so j = 2, e1 = 1 and e2 = 1100.
      if (std::abs(b[j]) != want || (bb > 0 && b[j] != want)) continue;
      int x, y;
      other_two(b, j, x, y);
      e1 = bb < 0 ? qba : qa;
      e2 = diquark_of(x, y, idb);
      return true;
    }
    return false;
  }
  // planar sets this flag to 1 before the call; for two mesons it is cleared here and stays so
  // when xcorr runs.
  IXCREJ = 0;
  int g2, g3;
  meson_flavours(idb, g2, g3);
  // Tests whether flavour g of B annihilates with A; the partner left in A goes to o1 and the
  // other flavour of B to o2.
  auto option = [qa, qba](int g, int other, int& o1, int& o2) {
    if (g < 0 && g == -qa) {
      o1 = qba;
      o2 = other;
      return true;
    }
    if (g > 0 && g == std::abs(qba)) {
      o1 = qa;
      o2 = other;
      return true;
    }
    return false;
  };
  int u1 = 0, u2 = 0, v1 = 0, v2 = 0;
  const bool one = option(g2, g3, u1, u2), two = option(g3, g2, v1, v2);
  if (!one && !two) return false;
  // A random number is used only if both annihilations are possible; they then have equal chances.
  const bool take_one = one && two ? rndmd() > 0.5 : one;
  e1 = take_one ? u1 : v1;
  e2 = take_one ? u2 : v2;
  return true;
}

// The triangle function of three squared masses; its root over 2 sqrt(x) is the two-body momentum.
// For x = 4 and y = z = 0.25 it is 12, which gives 3.464 / 4 = 0.866.
double alamb(const double& x, const double& y, const double& z) {
  return (x - y - z) * (x - y - z) - 4 * y * z;
}

// Momentum of a particle of mass m and kinetic energy t, from (t + m)^2 - m^2.
double app(const double& t, const double& m) { return std::sqrt((2 * m + t) * t); }

double width(const double& gamma) { return gamma == 0 ? 0.0 : widtle(gamma); }

void planar(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "PLANAR");
  HhPair& hp = hhpair;
  HhList& hh = hhlist;
  // PCM is overwritten below for the fragmentation and must have its old value again on every way
  // out.
  Restore<double> keep_pcm(hp.PCM);
  const int n0 = hh.NPTCL;
  IPLAN = 1;
  iret = 1;
  if (NTRIES < 1) return;
  for (int i = 1; i <= NTRIES; ++i) {
    // Each try starts from the old length, which discards the hadrons of a failed one.
    hh.NPTCL = n0;
    // Half the energy is the momentum of two massless ends, in line with the zeros given to AMQ2A
    // and AMQ2B.
    hp.PCM = hp.ECM / 2;
    IXCREJ = 1;
    iret = 0;
    int e1, e2;
    // Ends are drawn anew on each try, but a pair without matching constituents gives up at once.
    if (!planar_ends(e1, e2)) {
      iret = 1;
      return;
    }
    AMQ2A = AMQ2B = 0;
    int n, err;
    xcorr(e1, e2, 0, 0, 0, 0, 1, 1, -1.0, n, err);
    if (err != 0) continue;
    // The incoming pair again is no planar reaction.
    if (n == 2) {
      const int k1 = hh.ident(n0 + 1), k2 = hh.ident(n0 + 2);
      if ((k1 == hp.IDA && k2 == hp.IDB) || (k1 == hp.IDB && k2 == hp.IDA)) continue;
    }
    const int orig = ANNFLG != 0 ? 15 : 2;
    for (int j = n0 + 1; j <= hh.NPTCL; ++j) {
      hh.iorig(j) = orig;
      iordp(j) = 0;
    }
    return;
  }
  hh.NPTCL = n0;
  iret = 1;
}

void binar(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "BINAR");
  const HhPair& hp = hhpair;
  iret = 0;
  tbkin.ECMT = hp.ECM;
  if (hp.ECM <= hp.AMA + hp.AMB + 0.2) {
    iret = 1;
    return;
  }
  incoming_kinematics();
  TbKin& k = tbkin;
  for (int outer = 0;;) {
    int qa, qqa, qb, qqb;
    flavob(hp.IDA, qa, qqa);
    flavob(hp.IDB, qb, qqb);
    // The positive part of A goes first. A baryon's parts are both positive and keep quark,
    // diquark; an antibaryon's are both negative and come out as antidiquark, antiquark.
    const int a1 = qa > 0 ? qa : qqa, a2 = qa > 0 ? qqa : qa;
    const bool swap_b = ib(hp.IDB) <= 0 && qb <= 0;
    const int b1 = swap_b ? qqb : qb, b2 = swap_b ? qb : qqb;
    // A pair whose exchange makes no two hadrons (an antibaryon on a
    // baryon) has no binary reaction.
    if (++outer >= NTRIES || !makes_hadron(a1, b2) || !makes_hadron(b1, a2)) {
      iret = 1;
      return;
    }
    // The second parts change places. A = (1, -2) and B = (1, 1200) give k1 from 1 with 1200 and
    // k2 from 1 with -2, a baryon and a meson.
    const int k1 = idpars(a1, b2, 0, 0), k2 = idpars(b1, a2, 0, 0);
    // This outcome is the incoming pair again, so new splits are drawn.
    if (k2 == hp.IDA && k1 == hp.IDB) continue;
    double m1 = 0, m2 = 0;
    bool fits = false;
    // Only the masses are drawn again here, with the same two hadrons, until they fit into the
    // energy; if they never do, the outer loop draws new splits.
    for (int inner = 1; inner <= NTRIES && !fits; ++inner) {
      m2 = amassf(k2) + width(gamhe(k2));
      m1 = amassf(k1) + width(gamhe(k1));
      fits = m2 + m1 <= hp.ECM;
    }
    if (!fits) continue;
    // k2 holds the second part of A and counts as the first product, in tbkin as well as in the
    // list, so the angle refers to it.
    k.AMF1 = m2;
    k.AMF2 = m1;
    k.AMFSQ1 = m2 * m2;
    k.AMFSQ2 = m1 * m1;
    const bool bar1 = ib(k1) != 0, bar2 = ib(k2) != 0;
    k.ICLAS = bar1 && bar2 ? 1 : !bar1 && !bar2 ? 2 : 0;
    slopeb(k.ICLAS, k.ICLAS, k.PSTAR, BSLOPE);
    double t0, t1, t, cost, phi;
    ang(t0, t1, t, cost, phi);
    const double p = std::sqrt(std::fmax(alamb(hp.SCM, m2 * m2, m1 * m1), 0.0)) / (2 * hp.ECM);
    back_to_back(k2, m2, 0, k1, m1, 0, p, cost, phi, 8);
    return;
  }
}

void elast(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "ELAST");
  const HhPair& hp = hhpair;
  iret = 0;
  // Kinetic energy of A with B at rest. For both masses 0.94 and s = 4 it is 2.2328 / 1.88 - 0.94
  // = 0.248 GeV.
  const double t = (hp.SCM - hp.AMA * hp.AMA - hp.AMB * hp.AMB) / (2 * hp.AMB) - hp.AMA;
  incoming_kinematics();
  TbKin& k = tbkin;
  k.AMF1 = hp.AMA;
  k.AMF2 = hp.AMB;
  k.AMFSQ1 = hp.AMA * hp.AMA;
  k.AMFSQ2 = hp.AMB * hp.AMB;
  const int ba = ib(hp.IDA), bb = ib(hp.IDB);
  bool table;
  if (ba != 0) {
    k.ICLAS = bb != 0 ? 1 : 0;
    table = t <= 10;
  } else if (bb != 0) {
    k.ICLAS = 0;
    table = t <= 2.4;
  } else {
    k.ICLAS = 2;
    table = false;
    // A single resonance is tried only for light mesons at low energy whose total charge is below
    // 2 in size, which forom relies on. If none forms, the pair scatters elastically below.
    if (t <= 2.5 && hp.AMA <= 0.5 && hp.AMB <= 0.5 &&
        std::fabs(charge(hp.IDA) + charge(hp.IDB)) < 2) {
      // Equal and opposite momenta, so a resonance is formed at rest.
      const double p1[3] = {0, 0, hp.PCM}, p2[3] = {0, 0, -hp.PCM};
      int kout, iform;
      double px, py, pz, w;
      forom(hp.IDA, p1, hp.AMA, hp.IDB, p2, hp.AMB, SIGEL, kout, px, py, pz, w, iform);
      if (iform != 0) {
        const double p[3] = {px, py, pz};
        put(1, kout, p, w, 0, 0);
        return;
      }
    }
  }
  double cost, phi;
  if (table) {
    elzphi(hp.IDA, hp.IDB, t, cost, phi);
  } else {
    double c;
    slope(BSLOPE, c);
    double t0, t1, tt;
    ang(t0, t1, tt, cost, phi);
  }
  const double p = std::sqrt(std::fmax(alamb(hp.SCM, hp.AMA * hp.AMA, hp.AMB * hp.AMB), 0.0)) /
                   (2 * hp.ECM);
  back_to_back(hp.IDA, hp.AMA, iordab(1), hp.IDB, hp.AMB, iordab(2), p, cost, phi, 4);
}

void elzphi(const int& ik1, const int& ik2, const double& t, double& cost, double& phi) {
  phi = 2 * qgcons.PI * rndmd();
  // An antibaryon on a baryon has its own angular table; other pairs are first sorted by mark into
  // a charge channel.
  if (ib(ik1) < 0 && ib(ik2) > 0) {
    cost = cosan(t);
    return;
  }
  int km;
  mark(ik1, ik2, km);
  cost = cosam(ib(ik1), t, km);
}

void mark(const int& ik1, const int& ik2, int& km) {
  int j1 = ik1, j2 = ik2, g;
  const int b1 = ib(ik1), b2 = ib(ik2);
  auto nucleon = [](int j) { return j == 1120 || j == 1220; };
  if (b1 == 0) {
    if (b2 < 0) {
      j2 = std::abs(ik2);
      const int a = std::abs(ik1);
      // The meson is conjugated along with the antibaryon, unless its two flavour digits agree:
      // 110 stays as it is, while -120 on -1120 becomes 120 on 1120.
      if ((a / 100) % 10 != (a / 10) % 10) j1 = -ik1;
    }
    if (j2 != 1220) j2 = 1120;
    g = 0;
  } else if (b1 < 0 && b2 < 0) {
    j1 = std::abs(ik1);
    j2 = std::abs(ik2);
    // The second partner must be a nucleon. If only the first is one, they change places; if
    // neither is, a proton stands for the second.
    if (!nucleon(j2)) {
      if (nucleon(j1))
        std::swap(j1, j2);
      else
        j2 = 1120;
    }
    g = ib(j1);
  } else {
    if (ik2 != 1220) j2 = 1120;
    g = b1 > 0 ? ib(ik1) : 0;
  }
  // The factor keeps a charge slightly below 1 in size from being cut to 0.
  const int c1 = static_cast<int>(1.001 * charge(j1)), c2 = static_cast<int>(1.001 * charge(j2));
  const int sum = c1 + c2;
  // For two baryons only the proton-neutron charge sum has channel 2. For a meson, 1 covers 120 on
  // 1120 and -120 on 1220, 2 the other charged cases, such as -120 on 1120, and 3 a neutral meson.
  if (g > 0) {
    km = sum == 1 ? 2 : 1;
  } else if (sum == 0) {
    km = c1 == -1 ? 2 : 3;
  } else if (sum == 2 || sum == -1) {
    km = 1;
  } else {
    km = c1 == 1 ? 2 : 3;
  }
}

double angint(const double& t, const int& k) {
  for (int i = 1; i <= 29; ++i) {
    // The search ends at the first table energy not below t. Below the first energy its row is
    // used unchanged, and above the 29th the last row, so there is no extrapolation.
    if (t > kAngE(i)) continue;
    if (t == kAngE(i) || i == 1) return b12(i, k);
    for (int j = 0; j < 3; ++j) {
      // Values go into the first three cells and their energies into the next three, where sinter
      // takes them. At t = 0.3, i is 11 and the points are 0.288, 0.334 and 0.425; i + 1 never
      // passes 30.
      sintwk(j + 1) = b12(i - 1 + j, k);
      sintwk(j + 4) = kAngE(i - 1 + j);
    }
    return sinter(t);
  }
  return b12(30, k);
}

double cosan(const double& t) {
  const double r = rndmd();
  const double b1 = angint(t, 1), b2 = angint(t, 2), c = angint(t, 3);
  // At low energy one exponential covers the full range: the draw 0 gives -1 and 1 gives 1.
  if (t <= 0.084) return 1 + std::log(r * (1 - std::exp(-2 * b1)) + std::exp(-2 * b1)) / b1;
  // The chance of the part from -1 to c, linear in the laboratory momentum (1.878 is twice the
  // nucleon mass). At t = 1 it is 0.0385, and near 59 it reaches 1, where it is held.
  const double p = t >= 59 ? 1.0 : 0.0165 * std::sqrt((1.878 + t) * t) + 0.0105;
  if (rndmd() <= p) {
    // The second slope is zero in the table up to 0.175 and exp_inverse divides by it, so a flat
    // law is used here.
    if (t <= 0.226) return (c + 1) * r - 1;
    return exp_inverse(r, b2, -1, c);
  }
  return exp_inverse(r, b1, c, 1);
}

}  // namespace kv
