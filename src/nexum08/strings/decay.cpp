#include "nexum08/strings/decay.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/fio.h"
#include "common/reentry.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/decdat.h"
#include "nexum08/strings/labels.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/qgcons.h"

namespace kv {

namespace {

// Workspace of one decay: the successive subsystems (px, py, pz, E, mass;
// column 1 the parent), the sorted numbers of the phase-space sampling, and
// the parent's velocity and gamma.
struct DecWork {
  Arr<"pgen", double, 5, 5> pgen;
  Arr<"rnd", double, 5> rnd;
  double beta[3] = {0, 0, 0};
  double gam = 1;
};
DecWork dw;

// Partons of a decay go to the jet list (which makes nothing of them) and
// are dropped.
struct JetList {
  Arr<"pjset", double, 5, 100> pjset;
  Arr<"idjset", int, 100> idjset;
  Arr<"jdcay", int, 100> jdcay;  // 1 for a parton
  int NJSET = 0;
};
JetList jets;

bool parton(int id) {
  const int a = std::abs(id);
  return a <= 9 || a % 100 == 0;
}

bool self_conjugate(int id) {
  const int a = std::abs(id);
  if (a == 9 || a == 10 || a == 20 || a == 29 || a == 30 || a == 40) return true;
  const int i2 = (a / 100) % 10, i3 = (a / 10) % 10;
  return a < 1000 && i2 != 0 && i2 == i3;
}

int sgn(int v) { return v < 0 ? -1 : 1; }

// The boost of entry j by the parent's velocity, into the frame in which the
// parent moves (forward) or into its rest frame.
void boost_entry(int j, bool forward) {
  double* p = &hhlist.pptcl(1, j);
  const double* b = dw.beta;
  const double g = dw.gam;
  const double bp = b[0] * p[0] + b[1] * p[1] + b[2] * p[2];
  const double e = p[3];
  if (forward) {
    const double t = e + bp * g / (g + 1);
    for (int k = 0; k < 3; ++k) p[k] += g * b[k] * t;
    p[3] = g * (e + bp);
  } else {
    const double t = e - bp * g / (g + 1);
    for (int k = 0; k < 3; ++k) p[k] -= g * b[k] * t;
    p[3] = g * (e - bp);
  }
}

// Momenta of the nadd products at f... of parent ip (mass m, code id) in the
// laboratory: two-body decays in successive subsystems whose masses come
// from the weighted phase space or the Dalitz pair law, with the matrix
// elements of three-body decays.
void kinematics(int ip, int id, double m, int f, int nadd, double sum) {
  HhList& hh = hhlist;
  Arr<"pgen", double, 5, 5>& pg = dw.pgen;
  for (int c = 1; c <= 4; ++c) pg(c, 1) = hh.pptcl(c, ip);
  pg(5, 1) = m;
  pg(5, nadd) = hh.pptcl(5, f + nadd - 1);
  auto mass = [&hh, f](int k) { return hh.pptcl(5, f + k - 1); };
  if (nadd == 1) {
    for (int c = 1; c <= 4; ++c) hh.pptcl(c, f) = pg(c, 1);
    hh.pptcl(5, f) = m;
    for (int k = 0; k < 3; ++k) dw.beta[k] = pg(k + 1, 1) / pg(4, 1);
    dw.gam = pg(4, 1) / pg(5, 1);
    return;
  }
  const bool dalitz = nadd >= 3 && (id == 110 || id == 220) && std::abs(hh.ident(f + 1)) == 12;
  double wtmax = 0;
  if (nadd >= 3 && !dalitz) {
    constexpr double kFact[4] = {1, 2, 5, 15};
    double prod = 1, s1 = m;
    for (int i = 1; i <= nadd - 1; ++i) {
      double s2 = 0;
      for (int k = i + 1; k <= nadd; ++k) s2 += mass(k);
      prod *= dblpcm(s1, s2, mass(i));
      s1 -= mass(i);
    }
    wtmax = (1 / kFact[nadd - 2]) * prod;
  }
  for (;;) {
    if (dalitz) {
      const double e2 = static_cast<double>(0.001022f);  // twice the electron mass
      double mee;
      for (;;) {
        mee = e2 * std::pow(m / e2, rndmd());
        const double x = mee / m, y = e2 / mee;
        const double t = 1 - x * x;
        const double w = t * t * t * std::sqrt(1 - y * y) * (1 + y * y / 2);
        if (rndmd() <= w) break;
      }
      pg(5, 2) = mee;
    } else if (nadd >= 3) {
      Arr<"rnd", double, 5>& rnd = dw.rnd;
      for (;;) {
        rnd(1) = 1;
        for (int i = 2; i <= nadd - 1; ++i) {
          const double r = rndmd();
          int j = i;
          for (; j > 2 && rnd(j - 1) < r; --j) rnd(j) = rnd(j - 1);
          rnd(j) = r;
        }
        rnd(nadd) = 0;
        double s1 = sum, wt = 1;
        for (int i = 2; i <= nadd; ++i) {
          s1 -= mass(i - 1);
          pg(5, i) = s1 + rnd(i) * (m - sum);
          wt *= dblpcm(pg(5, i - 1), pg(5, i), mass(i - 1));
        }
        if (rndmd() * wtmax <= wt) break;
      }
    }
    // Each subsystem into a product and the next subsystem, in its rest frame.
    for (int i = 1; i <= nadd - 1; ++i) {
      const int j = f + i - 1;
      const double mi = mass(i);
      const double q = dblpcm(pg(5, i), pg(5, i + 1), mi);
      const double c = 2 * rndmd() - 1;
      const double phi = 2 * qgcons.PI * rndmd();
      const double st = std::sqrt(1 - c * c);
      const double u[3] = {st * std::cos(phi), st * std::sin(phi), c};
      for (int k = 0; k < 3; ++k) {
        hh.pptcl(k + 1, j) = q * u[k];
        pg(k + 1, i + 1) = -q * u[k];
      }
      hh.pptcl(4, j) = std::sqrt(q * q + mi * mi);
      pg(4, i + 1) = std::sqrt(q * q + pg(5, i + 1) * pg(5, i + 1));
    }
    for (int c = 1; c <= 4; ++c) hh.pptcl(c, f + nadd - 1) = pg(c, nadd);
    // Into the laboratory, subsystem by subsystem; the last pass is the parent.
    for (int i = nadd - 1; i >= 1; --i) {
      for (int k = 0; k < 3; ++k) dw.beta[k] = pg(k + 1, i) / pg(4, i);
      dw.gam = pg(4, i) / pg(5, i);
      for (int k = i; k <= nadd; ++k) boost_entry(f + k - 1, true);
    }
    if (nadd != 3) return;
    const int j1 = f, j2 = f + 1, j3 = f + 2;
    const double m1 = mass(1), m2 = mass(2), m3 = mass(3);
    if (id == 221 || id == 331) {
      // omega and phi to three pions: the square of the matrix element.
      const double p12 = dot(j1, j2), p13 = dot(j1, j3), p23 = dot(j2, j3);
      const double t = m1 * m2 * m3, a = m1 * p23, b = m2 * p13, c = m3 * p12;
      const double w = t * t - a * a - b * b - c * c + 2 * p12 * p23 * p13;
      const double m2p = m * m;
      if (rndmd() * (m2p * m2p * m2p) / 108 > w) continue;
    } else if (std::abs(hh.ident(j1)) <= 19 && std::abs(hh.ident(j1)) != 10) {
      // A weak decay into a lepton or quark pair and a third product.
      const double s12 = m1 * m1 + m2 * m2 + 2 * dot(j1, j2);
      const double w = dot(ip, j2) * dot(j1, j3) * wprop(m * m) / wprop(s12);
      const double m2p = m * m;
      if (rndmd() * (m2p * m2p) / 16 > w) continue;
    }
    return;
  }
}

enum class Partons { kept, redo, overflow };

// The products f... that are not partons, in the parent's rest frame, with
// their charge repaired and their momenta rescaled to the parent's mass, and
// back in the laboratory.
Partons drop_partons(int id, double m, int f, int nadd) {
  HhList& hh = hhlist;
  for (int j = f; j < f + nadd; ++j) boost_entry(j, false);
  if (jets.NJSET + nadd > 100) {
    qgsprint(fmt("(//5X,25HERROR IN DECAY...NJSET > ,I5)", {jets.NJSET}));
    return Partons::overflow;
  }
  hh.NPTCL = f - 1;
  const int nj0 = jets.NJSET;
  for (int j = f; j < f + nadd; ++j) {
    const int n = ++jets.NJSET;
    for (int c = 1; c <= 5; ++c) jets.pjset(c, n) = hh.pptcl(c, j);
    jets.idjset(n) = hh.ident(j);
    jets.jdcay(n) = parton(hh.ident(j)) ? 1 : 0;
  }
  for (int n = nj0 + 1; n <= jets.NJSET; ++n)
    if (jets.jdcay(n) != 0) jetgen(n);
  qcdfrg(nj0 + 1);
  for (int n = nj0 + 1; n <= jets.NJSET; ++n) {
    if (jets.jdcay(n) != 0) continue;
    const int j = ++hh.NPTCL;
    for (int c = 1; c <= 5; ++c) hh.pptcl(c, j) = jets.pjset(c, n);
    hh.ident(j) = jets.idjset(n);
  }
  jets.NJSET = nj0;
  if (hh.NPTCL - f + 1 < 2) return Partons::redo;

  double q = -charge(id);
  for (int j = f; j <= hh.NPTCL; ++j) q += charge(hh.ident(j));
  int dq = static_cast<int>(std::lround(q));
  for (int j = f; j <= hh.NPTCL && dq != 0; ++j) {
    const int code = hh.ident(j), a = std::abs(code);
    if (a > 1000) continue;
    const int i1 = (a / 100) % 10, i2 = (a / 10) % 10, js = a % 10;
    int now = 0;
    if (i1 == 1 && i2 > 2) {
      if (code * dq > 0) now = sgn(code) * (200 + 10 * i2 + js);
    } else if (i1 == 2 && i2 > 2) {
      if (code * dq < 0) now = sgn(code) * (100 + 10 * i2 + js);
    } else if (i1 == 1 && i2 == 2) {
      if (code * dq > 0) now = 110 + js;
    } else if (i1 == 1 && i2 == 1) {
      now = -sgn(dq) * (120 + js);
    }
    if (now == 0) continue;
    hh.ident(j) = now;
    dq = sgn(dq) * std::abs(std::abs(dq) - 1);
    double* p = &hh.pptcl(1, j);
    p[4] = amassf(now);
    p[3] = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[4] * p[4]);
  }
  if (dq != 0) return Partons::redo;

  const double psum[5] = {0, 0, 0, m, m};
  int ifail;
  rescal(f, hh.NPTCL, psum, ifail);
  if (ifail != 0) return Partons::redo;
  for (int j = f; j <= hh.NPTCL; ++j) boost_entry(j, true);
  return Partons::kept;
}

}  // namespace

void setdky(const int& iprint) {
  static bool busy = false;
  NoReentry guard(busy, "SETDKY");
  if (iprint != 0)
    qgsprint(std::string("1") + std::string(30, '*') + "\n *" + std::string(28, ' ') + "*\n *" +
             std::string(5, ' ') + "COLLI DECAY TABLE" + std::string(5, ' ') + "*\n *" +
             std::string(28, ' ') + "*\n " + std::string(30, '*') + "\n\n" + std::string(6, ' ') +
             "PART" + std::string(18, ' ') + "DECAY MODE" + std::string(19, ' ') + "CUM BR" +
             std::string(15, ' ') + "IDENT" + std::string(17, ' ') + "DECAY IDENT\n");
  DecTab& t = dectab;
  t.look.fill(0);
  if (NODCAY != 0) return;
  // A parent whose rows carry no products (the heavy flavours, which never
  // reach the string model) keeps look 0: it is stable.
  int prev = 0, first = 0, index = 0;
  bool products = false;
  auto close = [&] {
    if (prev != 0 && products) t.look(index) = first;
  };
  int i = 1;
  for (; i <= 600; ++i) {
    const int parent = decdat.parent(i);
    if (parent == 0) break;
    if (parent != prev) {
      close();
      int f1, f2, f3, js;
      flavor_nominal(parent, f1, f2, f3, js, index);
      prev = parent;
      first = i;
      products = false;
    }
    t.cbr(i) = decdat.cbr(i);
    for (int k = 1; k <= 5; ++k) {
      t.mode(k, i) = decdat.mode(k, i);
      products = products || t.mode(k, i) != 0;
    }
    if (iprint != 0) {
      auto name = [](int id) { return id == 0 ? std::string(5, ' ') : std::string(label(id).view().substr(0, 5)); };
      qgsprint(fmt("(6X,A5,6X,5(A5,2X),3X,F8.5,15X,I5,4X,5(I5,2X))",
                   {name(parent), name(t.mode(1, i)), name(t.mode(2, i)), name(t.mode(3, i)),
                    name(t.mode(4, i)), name(t.mode(5, i)), t.cbr(i), parent, t.mode(1, i),
                    t.mode(2, i), t.mode(3, i), t.mode(4, i), t.mode(5, i)}));
    }
  }
  close();
  auto overrun = [] { qgsprint(fmt("(//44H ***** ERROR IN SETDKY ... LOOP.GT.600 *****)")); };
  if (i > 600) {
    overrun();
    return;
  }
  for (int j = 1; j <= t.NFORCE && j <= 20; ++j) {
    if (i + j > 600) {
      overrun();
      return;
    }
    int f1, f2, f3, js, idx;
    flavor_nominal(t.iforce(j), f1, f2, f3, js, idx);
    t.look(idx) = i + j;
    t.cbr(i + j) = 1;
    for (int k = 1; k <= 5; ++k) t.mode(k, i + j) = t.mforce(k, j);
  }
  // With iprint the table was followed by cards to echo; no card unit is open
  // here, so there is nothing to read.
}

void decay(const int& ip, int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "DECAY");
  HhList& hh = hhlist;
  const int id = hh.ident(ip);
  iret = -1;
  if ((NOPI0 != 0 && id == 110) || (NOETA != 0 && id == 220) || (NOKA0 != 0 && (id == 230 || id == -230)))
    return;
  int f1, f2, f3, js, index;
  flavor_nominal(id, f1, f2, f3, js, index);
  if (index < 1 || index > 400 || dectab.look(index) < 1) return;

  const int n0 = hh.NPTCL, f = n0 + 1;
  const double m = hh.pptcl(5, ip);
  int heavy = 0;  // modes drawn that need more mass than the parent has
  for (;;) {
    if (lprnt != 0)
      qgsprint(fmt("(' DECAY OF ',I6,' WITH MOM.',3F10.3,'& ENERGY',F10.3)",
                   {id, hh.pptcl(1, ip), hh.pptcl(2, ip), hh.pptcl(3, ip), hh.pptcl(4, ip)}));
    const double u = rndmd();
    int row = dectab.look(index);
    while (u > dectab.cbr(row)) ++row;
    iret = row;

    int nadd = 0;
    double sum = 0;
    for (int k = 1; k <= 5; ++k) {
      const int code = dectab.mode(k, row);
      if (code == 0) continue;
      if (n0 + nadd > 498) {
        qgsprint(fmt("(//5X,25HERROR IN DECAY...NPTCL > ,I5)", {n0}));
        iret = -1;
        return;
      }
      const int j = f + nadd++;
      hh.ident(j) = code;
      hh.pptcl(5, j) = amassf(code);
      sum += hh.pptcl(5, j);
    }
    if (sum > m) {
      // Drawn again with the parent's mass as it is: a raised mass with the
      // old energy would give products below their mass shell.
      if (heavy == 0)
        qgsprint(fmt("(1X,'ERROR IN DECAY:  SUMM > MD ',2(F7.3,1X))", {sum, m}));
      if (++heavy >= NTRIES) {
        iret = -1;
        return;
      }
      continue;
    }

    kinematics(ip, id, m, f, nadd, sum);
    if (id < 0 && id != -20)
      for (int j = f; j < f + nadd; ++j)
        if (!self_conjugate(hh.ident(j))) hh.ident(j) = -hh.ident(j);
    hh.NPTCL = n0 + nadd;
    if (!parton(hh.ident(f + nadd - 1))) break;
    const Partons kept = drop_partons(id, m, f, nadd);
    if (kept == Partons::kept) break;
    hh.NPTCL = n0;
    if (kept == Partons::overflow) {
      iret = -1;
      return;
    }
  }

  hh.idcay(ip) = 10000 * f + hh.NPTCL;
  if (lprnt != 0) {
    qgsprint(fmt("(' PRODUCTS OF DECAY:   ID     .    PX    .  PY    ',       '    PZ    .   E       ')"));
    for (int j = f; j <= hh.NPTCL; ++j)
      qgsprint(fmt("(18X,I6,4F10.3)", {hh.ident(j), hh.pptcl(1, j), hh.pptcl(2, j), hh.pptcl(3, j),
                                      hh.pptcl(4, j)}));
  }
  for (int j = f; j <= hh.NPTCL; ++j) {
    hh.idcay(j) = 0;
    hh.iorig(j) = ip;
    plider(j) = plider(ip);
    for (int c = 6; c <= 9; ++c) hh.pptcl(c, j) = hh.pptcl(c, ip);
    iordp(j) = iordp(ip);
  }
}

void rescal(const int& n1, const int& n2, const double* psum, int& ifail) {
  ifail = 1;
  if (n1 >= n2) return;
  HhList& hh = hhlist;
  double t[5] = {0, 0, 0, 0, 0};
  for (int i = n1; i <= n2; ++i)
    for (int c = 0; c < 5; ++c) t[c] += hh.pptcl(c + 1, i);
  if (psum[4] <= t[4]) return;
  const double w2 = t[3] * t[3] - t[0] * t[0] - t[1] * t[1] - t[2] * t[2];
  if (w2 <= 0) return;
  const double w = std::sqrt(w2);
  auto boost = [&hh, n1, n2](const double* g, double gam) {
    for (int i = n1; i <= n2; ++i) {
      double* p = &hh.pptcl(1, i);
      const double c = g[0] * p[0] + g[1] * p[1] + g[2] * p[2];
      const double e = p[3];
      for (int k = 0; k < 3; ++k) p[k] = p[k] + g[k] * e + g[k] * c / (gam + 1);
      p[3] = gam * e + c;
    }
  };
  // The entries as they came, for a scaling that does not converge.
  static Arr<"rescal saved", double, 4, 499> saved;
  for (int i = n1; i <= n2; ++i)
    for (int c = 1; c <= 4; ++c) saved(c, i) = hh.pptcl(c, i);
  const double g[3] = {-t[0] / w, -t[1] / w, -t[2] / w};
  boost(g, t[3] / w);
  const double tol = static_cast<double>(1.0e-5f);
  double f = 1;
  bool converged = false;
  for (int it = 0; it < 500 && !converged; ++it) {
    double e = 0;
    for (int i = n1; i <= n2; ++i) {
      double* p = &hh.pptcl(1, i);
      for (int k = 0; k < 3; ++k) p[k] *= f;
      p[3] = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[4] * p[4]);
      e += p[3];
    }
    f = psum[4] / e;
    converged = std::fabs(f - 1) <= tol;
  }
  if (!converged) {
    // Slow products (little momentum on their masses) may need more passes
    // than the scaling has: a failure, not a sum off by up to 1e-3.
    for (int i = n1; i <= n2; ++i)
      for (int c = 1; c <= 4; ++c) hh.pptcl(c, i) = saved(c, i);
    return;
  }
  ifail = 0;
  if (psum[0] != 0 || psum[1] != 0 || psum[2] != 0) {
    const double gb[3] = {psum[0] / psum[4], psum[1] / psum[4], psum[2] / psum[4]};
    boost(gb, psum[3] / psum[4]);
  }
}

double dblpcm(const double& a, const double& b, const double& c) {
  const double x = a * a - b * b - c * c, y = 2 * b * c;
  const double d = x * x - y * y;
  return d > 0 ? std::sqrt(d) / (2 * a) : 0.0;
}

double dot(const int& i, const int& j) {
  const HhList& hh = hhlist;
  return hh.pptcl(4, i) * hh.pptcl(4, j) - hh.pptcl(1, i) * hh.pptcl(1, j) -
         hh.pptcl(2, i) * hh.pptcl(2, j) - hh.pptcl(3, i) * hh.pptcl(3, j);
}

double wprop(const double& s) {
  const double d = s - wbmass * wbmass, g = wbmass * wbwidth;
  return d * d + g * g;
}

void jetgen(const int&) {}

void qcdfrg(const int&) {}

}  // namespace kv
