/*
 * Appends hadrons to hhlist, draws transverse momenta and quark fractions, and decides which
 * partons may combine and which masses near threshold are rejected. The parton tests read the
 * codes alone: a multiple of 100 is a diquark, and the sign separates particle from antiparticle.
 * makes_string widens makes_hadron by the diquark-antidiquark pair.
 */
#include "nexum08/strings/hekit.h"

#include <cmath>
#include <cstdlib>

#include "common/fio.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/diffraction.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/quarkpairs.h"
#include "nexum08/strings/twobody.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {
constexpr int kListMax = 499;
}  // namespace

int append_hadron(int id, const double* p, double m, int orig, int from) {
  HhList& hh = hhlist;
  if (hh.NPTCL >= kListMax) return 0;
  const int n = ++hh.NPTCL;
  for (int c = 0; c < 3; ++c) hh.pptcl(c + 1, n) = p[c];
  hh.pptcl(4, n) = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + m * m);
  hh.pptcl(5, n) = m;
  for (int c = 6; c <= 9; ++c) hh.pptcl(c, n) = 0;
  hh.ident(n) = id;
  hh.iorig(n) = orig;
  hh.idcay(n) = 0;
  plider(n) = 1;
  iordp(n) = from;
  return n;
}

void list_full_line(const char* format) { qgsprint(fmt(format, {hhpair.SCM, hhlist.NPTCL})); }

double draw_pt(double sigma, double* t) {
  double pt;
  gauspt(pt, sigma);
  const double phi = 2 * qgcons.PI * rndmd();
  t[0] = pt * std::cos(phi);
  t[1] = pt * std::sin(phi);
  return pt;
}

double pair_p2(double s, double m1sq, double m2sq) { return alamb(s, m1sq, m2sq) / (4 * s); }

QuarkSplit quark_split(int h) {
  QuarkSplit q;
  flavob(h, q.f1, q.f2);
  const int b = ib(h), s = is(h);
  // For a strange meson whose f1 has flavour 3, xdist is given the flavour of f2 instead; the
  // result is stored as the fraction of f1 either way.
  const int f = b == 0 && s != 0 && std::abs(q.f1) == 3 ? q.f2 : q.f1;
  q.x = xdist(XMIN, b, s, f);
  return q;
}

bool makes_hadron(int a, int b) {
  const bool da = a % 100 == 0, db = b % 100 == 0;
  if (a == 0 || b == 0 || (da && db)) return false;
  // With one diquark the signs must agree, with none they must differ: 1200 and 1 pass, 1200 and
  // -1 fail, 1 and -2 pass.
  return da || db ? (a > 0) == (b > 0) : (a > 0) != (b > 0);
}

bool makes_string(int a, int b) {
  if (a != 0 && b != 0 && a % 100 == 0 && b % 100 == 0) return (a > 0) != (b > 0);
  return makes_hadron(a, b);
}

bool antitriplet(int code) { return (code > 0 && code % 100 == 0) || (code < 0 && code % 100 != 0); }

bool threshold_rejects(double m, int h, int k1) {
  const HhPair& hp = hhpair;
  const double amth = ib(k1) != 0 ? 1.4 : is(k1) != 0 ? 1.3 : 1.1;
  if (m >= amth) return false;
  if (!(hp.ECM - hp.AMA - hp.AMB > 1 || ib(h) != 0)) return false;
  // For m = 1.2 and a baryon k1, amth is 1.4, e = 0.04 / 0.03 = 1.33 and w = 0.26, so about three
  // in four such masses are rejected.
  const double e = (m - amth) * (m - amth) / 0.03;
  const double w = e < 30 ? std::exp(-e) : 9.357622968840175e-14;
  return rndmd() > w;
}

}  // namespace kv
