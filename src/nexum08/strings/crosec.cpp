/*
 * Gives the cross section of a hadron pair from its codes, masses and momenta. crosec orders the
 * pair, forms the invariant energy and turns the mode into a request; smark reduces the pair to a
 * class in the shared xspair. sigmat then sends the request to the meson, kaon, baryon or
 * antibaryon rules, many of which combine channels that crint reads from the tables. These rules
 * read xspair, so smark must run before them, just as sinter works on the points its caller has
 * put in sintwk. Pairs outside the tables keep scaled constants.
 */
#include "nexum08/strings/crosec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "common/fio.h"
#include "common/messages.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/resmass.h"
#include "nexum08/strings/xstables.h"

namespace kv {

namespace {
constexpr double kPi = std::numbers::pi;
// The strangeness scaling of a pair, a single-precision number.
constexpr double kStrangeScale = 0.81f;

// True for positive codes only: an antiproton is no nucleon here, which the ordering rules rely
// on.
bool nucleon(int id) { return id == qc::proton || id == qc::neutron; }

// How a channel goes on beyond its grid: by the pbar-p fits, by the pp fits
// (baryon first) or by a slow logarithmic rise (meson first).
enum class Tail { antibaryon, baryon, meson };

Tail tail_of_pair() {
  if (xspair.cls == 5) return Tail::antibaryon;
  return xspair.kind == 2 ? Tail::baryon : Tail::meson;
}

// Used only as a ratio to its value at the last table energy, so the continued curve starts
// without a step. From 49.5 to 200 GeV the ratio is 1.0682 / 1.0377, a rise of about 3 percent.
double log_rise(double e) {
  const double l = std::log(1.16 * e);
  return 1 + 0.0023 * (l * l);
}

double crint_tail(double t, int ch, Tail tail) {
  const int g = sigma_grid(ch);
  const double emax = hhxs.egrid(30, g);
  // From the last grid energy up to 220 the last tabulated value is held; the fits and the rise
  // take over from there.
  if (emax <= t && t < 220) return hhxs.sigma(30, ch);
  for (int k = 1; k <= 29; ++k) {
    const double e = hhxs.egrid(k, g);
    if (t <= e) {
      // At or below the first grid point there is no left neighbour for a parabola, so the table
      // value itself is returned.
      if (t == e || k == 1) return hhxs.sigma(k, ch);
      // The points are k - 1, k and k + 1; the loop stops at 29 so that k + 1 stays inside the 30
      // grid energies.
      for (int i = 0; i < 3; ++i) {
        sintwk(1 + i) = hhxs.sigma(k - 1 + i, ch);
        sintwk(4 + i) = hhxs.egrid(k - 1 + i, g);
      }
      return sinter(t);
    }
  }
  switch (tail) {
    case Tail::antibaryon:
      if (ch <= 20) return ppcrse(2 * t, -1);
      return ch == 21 ? ppelse(2 * t, -1) : 0.0;
    // Channels 7 and 9 share one fit, so pp-like and np-like totals agree at high energy, as do
    // the elastic channels 8 and 10. The other channels end at 0.
    case Tail::baryon:
      if (ch == 7 || ch == 9) return ppcrse(2 * t, +1);
      return ch == 8 || ch == 10 ? ppelse(2 * t, +1) : 0.0;
    case Tail::meson:
      break;
  }
  return hhxs.sigma(30, ch) * log_rise(t) / log_rise(emax);
}

// Meson on a nucleon, classes 1 (pi+p-like), 2 (pi-p-like), 3 and 4 (the
// mean of both).
double meson_row(int cls, double t, int r) {
  auto c = [t](int n) { return crint(t, n); };
  if (cls == 1) {
    switch (r) {
      case 1: return c(1);
      case 2: return c(2);
      case 3: return 0.0;
      case 4: return c(6);
      case 5: return c(15);
      case 6: return c(16);
      case 7: return c(15) + c(16);
      default: return 0.0;
    }
  }
  if (cls == 2) {
    switch (r) {
      case 1: return c(3);
      case 2: return c(4);
      case 3: return c(5);
      case 4: return c(6);
      case 5: return c(17);
      case 6: return c(18);
      case 7: return c(17) + c(18) + c(19);
      default: return 0.0;
    }
  }
  switch (r) {
    case 1: return 0.5 * (c(1) + c(3));
    // The charge exchange comes off the mean elastic cross section; just
    // above threshold the table's pi-p charge exchange exceeds the mean, and
    // the elastic cross section stops at 0.
    case 2: return std::max(0.5 * (c(2) + c(4) - c(5)), 0.0);
    case 3: return c(5);
    case 4: return c(6);
    case 5: return 0.5 * (c(15) + c(17));
    case 6: return 0.5 * (c(16) + c(18));
    case 7: return 0.5 * (c(15) + c(16) + c(17) + c(18) + c(19));
    default: return 0.0;
  }
}

// Baryon on a nucleon, class 1 (pp-like) or 2 and 3 (np-like).
double baryon_row(int cls, double t, int r) {
  // Requests 3 and 4 fall to the default in both classes: a pair of baryons has no charge exchange
  // or annihilation channel.
  auto c = [t](int n) { return crint(t, n); };
  if (cls == 1) {
    switch (r) {
      case 1: return c(7);
      case 2: return c(8);
      case 5: return c(11);
      case 6: return c(12);
      case 7: return c(11) + c(12);
      default: return 0.0;
    }
  }
  switch (r) {
    case 1: return c(9);
    case 2: return c(10);
    case 5: return c(13);
    case 6: return c(14);
    case 7: return 2 * c(13) + c(14);
    default: return 0.0;
  }
}

double pow_int(double x, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

// The c.m. momentum^2 of a nucleon and a Delta(1232) at squared energy s.
// Below their threshold (a Delta lighter than its pole on a nucleon) it is
// negative, and the inverse-reaction rule would divide by zero where its
// mass integral crosses zero: there the total is left as the table gives it.
double nd_momentum2(double s) { return (0.63 + s) * (0.63 + s) / (4 * s) - 1.51; }

const char* const kLineTotal = "('  SIGMA TOTAL   =',F10.4,2I6,6F12.4)";
const char* const kLineElastic = "('  SIGMA ELASTIC =',F10.4,2I6,6F12.4)";
const char* const kLineAnnih = "('  SIGMA ANNIH.  =',F10.4,2I6,6F12.4)";
}  // namespace

bool hh_swapped(const int& id1, const int& id2) {
  // The resulting order puts a meson before any baryon or antibaryon, an antibaryon before a
  // baryon, and a lone nucleon last. A proton and a Lambda, given in that order, are therefore
  // swapped.
  const int b1 = ib(id1), b2 = ib(id2);
  return (nucleon(id1) && !nucleon(id2)) || (b1 > 0 && b2 <= 0) || (b1 < 0 && b2 == 0);
}

void crosec(const int& mode, const int& id1, const int& id2, const double& px1, const double& py1,
            const double& pz1, const double& am1, const double& px2, const double& py2,
            const double& pz2, const double& am2, double& sig, const int& iopt) {
  if (mode < 0 || mode > 3) [[unlikely]]
    kv_err(fmt("('CROSEC: MODE',I6,' is not one of 0 to 3')", {mode}), 70);
  // The ordered pair: a first, b second.
  const bool sw = hh_swapped(id1, id2);
  const int ida = sw ? id2 : id1, idb = sw ? id1 : id2;
  const double pa[3] = {sw ? px2 : px1, sw ? py2 : py1, sw ? pz2 : pz1};
  const double pb[3] = {sw ? px1 : px2, sw ? py1 : py2, sw ? pz1 : pz2};
  const double ma = sw ? am2 : am1, mb = sw ? am1 : am2;
  const int ba = ib(ida), bb = ib(idb);
  const bool bab = (ba > 0 && bb < 0) || (ba < 0 && bb > 0);
  sig = 0;
  if (mode == 3 && !bab) return;

  // Representative mass of a and the scale of the pair.
  const int sa = is(ida);
  // One mass stands for a whole family, so a rho and a pion that meet a nucleon at the same s read
  // the tables at the same energy.
  const double mr = ba == 0 ? (sa == 0 ? 0.139 : 0.497) : (sa == 0 ? 0.939 : 1.1156);
  double q = bb != 0 ? 1.0 : 0.667;
  const int sb = is(idb);
  if (!bab && sb != 0) q *= pow_int(kStrangeScale, std::abs(sb));
  // Here the strangeness of a must count too, because a is replaced by an antiproton below. An
  // anti-Lambda on a Lambda gets 0.81 * 0.81 = 0.656.
  if (bab) q *= pow_int(kStrangeScale, std::abs(sa) + std::abs(sb));

  const double ea = std::sqrt(pa[0] * pa[0] + pa[1] * pa[1] + pa[2] * pa[2] + ma * ma);
  const double eb = std::sqrt(pb[0] * pb[0] + pb[1] * pb[1] + pb[2] * pb[2] + mb * mb);
  const double s = ma * ma + mb * mb + 2 * ea * eb - 2 * (pa[0] * pb[0] + pa[1] * pb[1] + pa[2] * pb[2]);
  const double w = std::sqrt(s);

  // Threshold rules and the request.
  int request = 0;
  double cnst = 0;
  bool elastic_answer = false;
  double t;
  const bool baryon = ba != 0 || bb != 0;
  if (baryon) {
    // The constants are the square and the double of the mass 0.939. For two nucleons at s = 16
    // this gives 14.237 / 1.878 - 0.939 = 6.64 GeV.
    t = (s - mr * mr - 0.8817210197010041) / 1.878 - mr;  // lab kinetic energy of a on a nucleon
    // A baryon-antibaryon pair goes on, since its total and annihilation cross sections stay
    // finite at threshold.
    if (t <= 0.0001 && !bab) return;
    // Within 0.2 GeV of threshold modes 0, 1 and 2 all become the elastic request, so total and
    // elastic agree there.
    if (!bab && w - mr - 0.939 < 0.2) {
      request = 2;
      cnst = ba != 0 ? 7.0 : 4.6669;
      elastic_answer = true;
    }
  } else {
    // For two mesons t serves only as a threshold test, because they do not reach the channel
    // tables. Their total is usually 26.0013 * 0.667 = 17.3 mb before any strangeness factor.
    t = (s - ma * ma - mb * mb) / (2 * mb) - ma;
    if (t <= 0.0001) return;
    if (w - ma - mb < 0.2) {
      request = 2;
      cnst = 4.6669;
      elastic_answer = true;
    }
  }
  if (!elastic_answer) {
    switch (mode) {
      case 0: request = 2; cnst = ba != 0 ? 7.0 : 4.6669; break;
      case 1: request = 1; cnst = ba != 0 ? 39.0 : 26.0013; break;
      case 2: request = 3; cnst = 0; break;
      default: request = 4; cnst = 0; break;
    }
  }
  int a = ida, b = idb;
  if (bab) {
    if (t < 0.0001 && (request == 2 || request == 3)) return;
    a = -qc::proton;  // from here on an antiproton on a proton
    b = qc::proton;
  }

  sig = cnst;
  bool classified = false;
  bool scaled = false;
  // A meson or baryon on a baryon heavier than 0.96 GeV is left out and keeps the constant. A
  // Delta on a Lambda well above threshold thus has the total 39 * 0.81 = 31.6 mb.
  if (baryon && !(ib(a) >= 0 && ib(b) > 0 && mb > 0.96)) {
    // smark works on copies, so a and b keep their codes here; its result is passed on through
    // xspair alone.
    smark(a, b);
    classified = true;
    if (bab) {
      sig = q * sigmat(t, request, a);
      scaled = true;
    } else {
      if (iopt != 2) sig = sigmat(t, request, a);
      // A Delta on a nucleon: N N -> N Delta replaced by its inverse.
      if (mode == 1 && !elastic_answer && w <= 3 &&
          (a == qc::delta_pp || a == qc::delta_p || a == qc::delta_0 || a == qc::delta_m)) {
        // The factor 1.001 keeps a charge stored slightly below a whole number from being
        // truncated to the next lower one.
        const int n = static_cast<int>(1.001 * charge(a)) + static_cast<int>(1.001 * charge(b));
        // Two nucleons carry charge 0, 1 or 2. A Delta++ on a proton (3) or a Delta- on a neutron
        // (-1) cannot turn into them and keeps the table value.
        if (n != -1 && n != 3 && nd_momentum2(s) > 0) {
          const double p = std::sqrt((2 * mb + t) * t);
          sig = sig - cross(p, 1, 5) + crndnn(s, n);
        }
      }
    }
  }
  if (!scaled) {
    sig *= q;
    // Set after the scaling so that q does not touch it. With the mass 0.139 the rule holds below
    // w = 2.078 GeV, for total and elastic alike.
    if (am1 < 0.141 && am2 < 0.141 && w - mr - 0.939 < 1 && (mode == 0 || mode == 1)) sig = 30;
  }

  // The total has been read by now, so the raised energy affects only the elastic part subtracted
  // below.
  if (bab && t < 0.02) t = 0.02;
  if (iopt == 1 && request == 1) {
    if (classified) {
      // The same q and the same class as for the total, so that the difference is taken between
      // like quantities.
      sig -= q * sigmat(t, 2, a);
    } else {
      // A pair outside the channel tables: its elastic cross section as
      // mode 0 gives it.
      double el;
      // The original order is passed on and sorted again inside. Mode 0 cannot ask for request 1,
      // so the recursion ends after one level.
      crosec(0, id1, id2, px1, py1, pz1, am1, px2, py2, pz2, am2, el, 0);
      sig -= el;
    }
  }

  if (lprnt != 0) {
    const char* line = request == 1 ? kLineTotal : request == 2 ? kLineElastic : request == 4 ? kLineAnnih : nullptr;
    if (line) qgsprint(fmt(line, {sig, id1, id2, px1, py1, pz1, px2, py2, pz2}));
  }
}

void smark(int a, int b) {
  const int ba = ib(a), bb = ib(b);
  if (ba == 0 && bb < 0) {  // a meson against an antibaryon: the conjugate pair
    b = -b;
    // Unequal quark digits mark a meson that differs from its antiparticle: 120 becomes -120,
    // while 110 is its own conjugate and stays.
    if ((std::abs(a) / 100) % 10 != (std::abs(a) / 10) % 10) a = -a;
  } else if (ba < 0 && bb < 0) {  // two antibaryons
    a = -a;
    b = -b;
    // hh_swapped does not sort two antibaryons, so the nucleon is moved to second place only after
    // the conjugation.
    if (nucleon(a) && !nucleon(b)) std::swap(a, b);
  }
  if (b != qc::neutron) b = qc::proton;
  const int kind = ib(a) > 0 ? 2 : ib(a) < 0 ? 0 : 1;
  const int qa = static_cast<int>(1.01 * charge(a));
  const int qt = qa + static_cast<int>(1.01 * charge(b));
  const int st = is(a) + is(b);
  int cls;
  if (kind == 0) {
    cls = 5;
  } else if (kind == 1) {
    if (st == 0)
      cls = qt != 0 && qt != 1 ? 1 : qa == 0 ? 3 : 2;
    else if (st == 1)
      cls = qa == 1 ? 1 : 3;
    else
      cls = qt == 0 ? 2 : a == -qc::k0 || a == -qc::k_star0 || qt == -1 ? 4 : 3;
  } else if (st == 0) {
    if (nucleon(a))
      cls = qt == 1 ? 2 : 1;
    else
      cls = qt == -1 || qt == 3 ? 1 : qt == 1 ? 3 : 2;
  } else if (st <= -3) {
    cls = 1;
  } else if (st == -2) {
    cls = qt == -1 ? 2 : 1;
  } else {
    cls = qt != 0 && qt != 1 ? 1 : qa != 0 ? 2 : 3;
  }
  xspair = {cls, kind, qt, st};
}

double sigmat(const double& t, const int& request, const int& ida) {
  // Tested first, because the antiproton that crosec passes for this class would otherwise match
  // the baryon test below.
  if (xspair.cls == 5) return appcri(t, request);
  if (is(ida) != 0) return ib(ida) == 0 ? scrik(t, request) : sbcri(t, request);
  if (ib(ida) != 0) return baryon_row(xspair.cls, t, request);
  if (xspair.cls >= 3 && ida == qc::phi) return sficri(t, request);
  return meson_row(xspair.cls, t, request);
}

double crint(const double& t, const int& channel) { return crint_tail(t, channel, tail_of_pair()); }

double sinter(const double& x) {
  const double y1 = sintwk(1), y2 = sintwk(2), y3 = sintwk(3);
  const double x1 = sintwk(4), x2 = sintwk(5), x3 = sintwk(6);
  // The three abscissae must differ, or a denominator is zero. Through (1,1), (2,4) and (3,9) the
  // value at 2.5 is -0.125 + 3 + 3.375 = 6.25.
  return y1 * (x - x2) * (x - x3) / ((x1 - x2) * (x1 - x3)) +
         y2 * (x - x1) * (x - x3) / ((x2 - x1) * (x2 - x3)) +
         y3 * (x - x1) * (x - x2) / ((x3 - x1) * (x3 - x2));
}

namespace {
// The terms of the Regge fit at x = 2T, shared by both signs.
struct Regge {
  // l must stay declared first: members are initialised in declaration order, and even and re are
  // computed from it.
  double l, even, odd, re;
  explicit Regge(double x)
      : l(std::log(x / 293.46)),
        even(41.3 + 0.62 * (l * l - kPi * kPi / 4) + 8.4 * std::sin(kPi / 4) * std::pow(x, -0.5)),
        odd(40.51 * std::pow(x, -0.53)),  // the odd-signature term
        re(0.62 * kPi * l - 8.4 * std::cos(kPi / 4) * std::pow(x, -0.5)) {}
  // Total and real-to-imaginary ratio; the odd term counts - for pp, + for pbar-p.
  double total(int sign) const { return even + (sign != -1 ? -1.0 : 1.0) * odd * std::cos(0.47 * kPi / 2); }
  double ratio(int sign, double tot) const {
    return (re + (sign != -1 ? -1.0 : 1.0) * odd * std::sin(0.47 * kPi / 2)) / tot;
  }
};
}  // namespace

double ppcrse(const double& x, const int& sign) {
  const Regge r(x);
  const double tot = r.total(sign);
  pprho = r.ratio(sign, tot);
  return tot;
}

double ppelse(const double& x, const int& sign) {
  const double l = std::log(x);
  const double bpp = 10.9 - 0.08 * l + 0.043 * l * l;  // slopes (GeV^-2)
  const double bpbp = 23.27 + 0.93 * l;
  const Regge r(x);
  const double sm = r.total(-1);
  const double sp = r.total(+1);
  // The slope moves from the pp value towards the pbar-p one with the relative difference of the
  // totals, and falls back to the pp slope as they converge.
  const double bs = bpp + (bpbp - bpp) * (sm - sp) / (sm + sp);
  const double tot = sign != -1 ? sp : sm;
  const double rho = pprho = r.ratio(sign, tot);
  // The integral of an exponential forward peak, with 0.389 converting GeV^-2 to mb. A total of 40
  // mb with rho = 0 and slope 12 gives 1600 / 234.6 = 6.8 mb.
  return (1 + rho * rho) * tot * tot / (16 * kPi * 0.389 * bs);
}

double scrik(const double& t, const int& request) {
  if (request < 1 || request > 3) return 0.0;
  if (request == 3 && t >= 20) return 0.0;
  const double p = std::sqrt(t * t + 0.994 * t);  // kaon lab momentum
  // The parabolas are held at 49.5, the end of their range; the logarithmic rise at the end of the
  // function carries the value on.
  const double c = std::min(t, 49.5);
  const int cls = xspair.cls;
  double tot, el, cex = 0;
  if (cls == 1 || cls == 3) {
    if (p < 0.8) {
      // The formulas of the next branch also give 13 at p = 0.8, as 23.4 / 1.8 = 13 and 15 - 7.5 /
      // 0.5 = 0, so the join is smooth and the pole at 0.3 is never met.
      tot = el = 13.0;
    } else if (p < 10) {
      tot = 23.4 / (p + 1) + 15 - 7.5 / (p - 0.3);
      el = 23.4 / (p + 1);
    } else {
      tot = cls == 1 ? 17.042 + 0.0188 * c + 0.000093 * c * c : 17.49 + 0.0192 * c + 0.000039 * c * c;
      el = 3.77 - 0.047 * c + 0.00035 * c * c;
    }
    if (cls == 3) cex = 0.9487 - 0.176 * c + 0.0084 * c * c;
  } else {
    if (p < 0.25) {
      tot = el = 60.0;
    } else {
      if (p < 0.8)
        tot = cls == 2 ? 28 / p : 15 / p;
      else if (p < 4)
        tot = 15 / p + 9 - 1.2 / (p - 0.6) + 13 / std::sqrt(p);
      else
        tot = cls == 2 ? 23.97 - 0.179 * c + 0.0022 * c * c : 21.53 - 0.114 * c + 0.0014 * c * c;
      if (p < 4)
        el = 15 / p;
      else if (cls == 2)
        el = 4.45 - 0.103 * c + 0.0012 * c * c;
      else  // the parabola passes the total near T = 6.8 GeV
        el = std::min(19.51 - 10.2 * c + 1.52 * c * c, tot);
    }
    if (cls == 2) cex = 0.23 - 0.022 * c + 0.00053 * c * c;
  }
  double v = request == 1 ? tot : request == 2 ? el : cex;
  if (t > 49.5) v *= log_rise(t) / log_rise(49.5);
  return v;
}

double sbcri(const double& t, const int& request) {
  const int st = xspair.strange;
  const double f = st >= -1 ? hhxs.factor(5) : st == -2 ? hhxs.factor(4) : hhxs.factor(3);
  if (xspair.cls <= 2) return baryon_row(xspair.cls, t, request) * f;
  switch (request) {
    case 1:
    case 2:
    case 5:
    // The offsets pair each pp-like channel with its np-like partner: request 1 averages channels
    // 7 and 9, request 6 channels 12 and 14.
    case 6: return 0.5 * (crint(t, request + 6) + crint(t, request + 8)) * f;
    case 7: return (2 * crint(t, 13) + crint(t, 14)) * f;
    default: return 0.0;
  }
}

double sficri(const double& t, const int& request) { return meson_row(3, t, request) * hhxs.factor(6); }

double appcri(const double& t, const int& request) {
  switch (request) {
    case 3: return 0.0;
    case 4: {
      // Annihilation is taken as the excess of the pbar-p total over the pp total. The baryon tail
      // is named outright because xspair holds class 5, and crint would then use the pbar-p fit
      // for both terms and cancel them at high energy.
      if (t >= 0.9) {
        // The pp total (table or pp fit) also for the antibaryon pair.
        return std::max(crint(t, 20) - crint_tail(t, 7, Tail::baryon), 0.0);
      }
      if (t >= 0.02) return 61.6 / std::pow(std::sqrt(t * (1.88 + t)), 0.6);
      // A constant ends the growth of the power law towards threshold and also serves the negative
      // t that crosec lets through for these pairs.
      return 162.0;
    }
    case 2: return crint(t, 21);
    default: return crint(t, 20);
  }
}

double cross(const double& p, const int& i, const int& j) {
  const int k = i + 4 * (j - 1);
  const double step = 0.2f;  // single precision
  for (int n = 1; n <= 49; ++n) {
    // Point n lies at 0.2 * (n - 1), and the bound is halfway to the next one, so the nearest
    // point becomes the middle of the parabola. For p = 0.65, n is 4 and the abscissae are 0.4,
    // 0.6 and 0.8. Above 9.7 the last value is held.
    if (p <= step * n - 0.1) {
      if (n == 1) return hhxs.sdgr(1, k);
      for (int m = 0; m < 3; ++m) {
        sintwk(1 + m) = hhxs.sdgr(n - 1 + m, k);
        sintwk(4 + m) = step * (n - 2 + m);
      }
      return sinter(p);
    }
  }
  return hhxs.sdgr(50, k);
}

double crndnn(const double& s, const int& n) {
  const double t = (s - 3.5344) / 1.88;
  const double p = std::sqrt((1.88 + t) * t);
  // The largest mass the Delta can have at this energy, with the nucleon left at rest.
  const double m = std::sqrt(s) - 0.94;
  const double g = gdm(m);
  const double pnd2 = nd_momentum2(s);
  // Must come before the division by pnd2 in the result.
  if (pnd2 <= 0) return 0.0;
  const double pnn2 = 0.25 * s - 0.88;
  const double phi = std::atan((m * m - 1.5178239) / (1.232 * g));
  const double spin = n == 1 ? 2.0 : 4.0;
  // Detailed balance: the forward cross section times the ratio of the squared momenta, divided by
  // the spin factor and by the share of the Delta mass curve below m. When phi lies under -1.17855
  // that share is negative, and the result is cut to 0.
  return std::max(0.0, cross(p, 1, 5) * pnn2 / (0.31830987 * (phi + 1.1785552286376573) * pnd2 * spin));
}

}  // namespace kv
