/*
 * Draws how a hadron's momentum is shared among its partons. xquark comes first and fills the
 * longitudinal fractions of one side record; ptquar reads them, draws transverse momenta and
 * solves for the value that balances the energy. The root finder rzero takes a plain function of
 * one variable, so ptquar hands the other inputs to fmq2 and fp02 through the globals xi2 and
 * fp02rec. Both steps draw by rejection with a limited number of passes and return 1 when it is
 * used up.
 */
#include "nexum08/strings/partons.h"

#include <cmath>
#include <cstdlib>

#include "common/fio.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/hekit.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/rzero.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

constexpr double kPtAnn = 0.45;   // width of the middle valence quark in annihilation mode
// The root search for mu2 runs from 0 to this value; a draw whose balance lies above it is
// rejected.
constexpr double kMu2Max = 15;    // window of the common transverse mass square (GeV^2)
constexpr double kAccuracy = 0.001;
constexpr int kCalls = 200;

QSide& side(int iab) { return iab == 0 ? qsidea : qsideb; }
// The participation flag of the side in the first chain record.
int participation(int iab) { return chainrecs.nac(iab == 0 ? 3 : 7, 1); }


// Reads two adjacent doubles, so calls such as sq(&q.ptval(1, 1)) rely on the px and py of one
// parton lying next to each other.
double sq(const double* t) { return t[0] * t[0] + t[1] * t[1]; }

}  // namespace

// Falls steadily as mu2 grows, so there is at most one root and a sign change between the ends of
// the window is enough to find it.
double fmq2(const double& mu2) {
  const double p2 = hhpair.PCM * hhpair.PCM;
  double f = std::sqrt(p2 + xi2.W0);
  for (int k = 1; k <= xi2.n; ++k) f -= std::sqrt(xi2.xi2(k) * p2 + mu2);
  return f;
}

// Energy of the hadron less that of two massless partons and of a remainder that keeps the mass
// square W0 and recoils against both transverse momenta.
double fp02(const double& p2) {
  const Fp02Rec& r = fp02rec;
  const double p = hhpair.PCM;
  const double t12[2] = {r.t1[0] + r.t2[0], r.t1[1] + r.t2[1]};
  return std::sqrt(p * p + r.W0) -
         (std::sqrt(r.x2 * r.x2 * p2 + sq(r.t2)) +
          std::sqrt((1 - r.s) * (1 - r.s) * p2 + r.W0 + sq(t12)) + std::sqrt(r.x1 * r.x1 * p2 + sq(r.t1)));
}

// NPOM, the flavours of the side and the chain record have to be set before the call. In each mode
// the fractions are drawn against one running sum s, which has to stay below 1.
int xquark(const int& iab, const double& xmin, double& xmax, const double& alfa,
           const double& beta, const int& ib) {
  QSide& q = side(iab);
  const int flag = participation(iab);
  const int npom = q.NPOM;
  const double w = 1 - alfa;
  const int limit = pass_limit();
  // One budget for the inner redraws and the restarts together, so the nested loops cannot run for
  // ever.
  int passes = 0;
  const int first = q.iflval(1), last = q.iflval(3);
  double s = 0;
  // The side starts again until its fractions leave room above xmin.
  for (;;) {
    if (++passes > limit) return 1;
    if (npom == 1 && flag == 1) {
      // Participation mode: a sea pair only.
      for (;;) {
        xsdis(q.xval(1), xmin, xmax);
        xsdis(q.xval(2), xmin, xmax);
        if (q.xval(1) + q.xval(2) < 1) break;
        if (++passes > limit) return 1;
      }
      s = q.xval(1) + q.xval(2);
    } else {
      double b = beta;
      if (std::abs(first) > 1) b += 1;
      if (iab == 0 && std::abs(last) == 3) b = 0;
      // Each later parton lowers the power by w. With NPOM = 3 and alfa = 0.5 the valence parton
      // has 2 + b, and the four sea partons have 1.5 + b, 1 + b, 0.5 + b and b.
      const double c = (2 * npom - 2) * w + b;
      double y;
      for (;;) {
        // A beta draw with parameters w and c + 1 has the density y^(w-1) (1-y)^c, which is
        // y^-alfa (1-y)^c.
        sbeta(y, w, c + 1);
        if (xmin <= y && y <= xmax) break;
        if (++passes > limit) return 1;
      }
      q.xval(1) = y;
      q.xval(2) = 0;
      s = y;
      if (npom > 1) {
        const int n = npom - 1;
        if (n > 12) {
          qgsprint(fmt(iab == 0 ? "(/10X,'NUMBER OF COLLISIONS TOO HIGH,NSA=',I5)"
                                : "(/10X,'NUMBER OF COLLISIONS TOO HIGH,NSB=',I5)",
                       {n}));
          return 1;
        }
        if ((2 * n + 1) * xmin >= 1) {
          qgsprint(fmt(iab == 0 ? "(/10X,'...STOP IN XQUARK..XMIN=',E11.4,'NSA=',I3)"
                                : "(/10X,'..STOP IN XQUARK...XMIN=',E11.4,'NSB=',I3)",
                       {xmin, n}));
          q.xval(3) = s;
          return 0;
        }
        bool restart = false;
        // A sea parton with (1 - x) to the power e of the partons to come,
        // on the room left above xmin.
        auto sea = [&](double e, double& x) {
          for (;;) {
            sbeta(y, w, e + 1);
            // Maps y onto the room that is left: s = 0.4, xmin = 0.1 and y = 0.5 give 0.1 + 0.5 *
            // 0.5 = 0.35.
            x = xmin + y * (1 - s - xmin);
            if (x <= xmax) return true;
            if (++passes > limit) return false;
          }
        };
        for (int i = 1; i <= n && !restart; ++i) {
          if (1 - s <= xmin) {
            restart = true;
            break;
          }
          if (!sea((2 * npom - 2 * i - 1) * w + b, q.xsea1(i))) return 1;
          s += q.xsea1(i);
          if (1 - s <= xmin) {
            restart = true;
            break;
          }
          if (!sea((2 * npom - 2 * i - 2) * w + b, q.xsea2(i))) return 1;
          s += q.xsea2(i);
        }
        // The valence fraction is drawn afresh as well, since it may be what used up the room.
        if (restart) continue;
      }
    }
    q.xval(3) = s;
    if ((ib != 0 || flag != 0) && ANNFLG != 0) {
      // Annihilation mode: the rest is shared by the middle and last parton.
      double y, y1;
      x2dist(y, y1, q.iflval(2), last);
      // Both shares come out of 1 - s, so all fractions add up to 1: s = 0.6 and y = 0.3 give 0.12
      // and 0.28. A share below xmin restarts the side.
      q.xval(2) = y * (1 - s);
      q.xval(3) = (1 - y) * (1 - s);
      if (q.xval(2) < xmin || q.xval(3) < xmin) continue;
    } else if (iab == 0 && ib == 0 && flag == 0 && std::abs(last) != 3) {
      // A meson gives the larger share to either parton.
      if (rndmd() < 0.5) {
        // Slot 3 holds a sum, so the exchange stores 1 - x1 there. With x1 = 0.1 and s = 0.4 the
        // last parton had 0.6; afterwards slot 1 is 0.6, slot 3 is 0.9 and the last parton takes
        // 0.1. The sea keeps its 0.3.
        const double x1 = q.xval(1);
        q.xval(1) = 1 - s;
        q.xval(3) = 1 - x1;
      }
    }
    return 0;
  }
}

// Needs the fractions of xquark for the same side. The participation mode rescales xval in place,
// so a repeated call would start from changed fractions.
int ptquar(const int& iab) {
  QSide& q = side(iab);
  const double p = hhpair.PCM;
  const double m = iab == 0 ? hhpair.AMA : hhpair.AMB;
  const double w0 = m * m;
  const int npom = q.NPOM;
  const int limit = pass_limit();

  if (npom == 1 && participation(iab) == 1) {
    for (int pass = 1; pass <= limit; ++pass) {
      double t1[2], t2[2];
      draw_pt(PTWID, t1);
      draw_pt(PTWID, t2);
      const double t12[2] = {t1[0] + t2[0], t1[1] + t2[1]};
      // The left side is the energy at zero longitudinal momentum. Rejecting it here makes fp02(0)
      // positive, so a root exists once fp02 is negative at the upper end.
      if (std::sqrt(sq(t12) + w0) + std::sqrt(sq(t1)) + std::sqrt(sq(t2)) >= std::sqrt(w0 + p * p))
        continue;
      Fp02Rec& r = fp02rec;
      r = {q.xval(1), q.xval(2), q.xval(3), {t1[0], t1[1]}, {t2[0], t2[1]}, w0};
      const double top = p * p + 25;
      if (fp02(0.0) * fp02(top) > 0) continue;
      double p2, res;
      rzero(0.0, top, p2, res, kAccuracy, kCalls, fp02);
      if (res < 0) continue;
      // The partons carry x times sqrt(p2), while later users multiply by PCM, so the fractions
      // absorb the ratio: PCM = 2 and p2 = 2.25 give t = 0.75, and x = 0.2 becomes 0.15.
      const double t = std::sqrt(p2) / p;
      q.xval(1) *= t;
      q.xval(2) *= t;
      q.xval(3) = q.xval(1) + q.xval(2);
      for (int c = 1; c <= 2; ++c) {
        q.ptval(c, 1) = t1[c - 1];
        q.ptval(c, 2) = t2[c - 1];
        q.ptval(c, 3) = -t12[c - 1];
      }
      q.amqval(1) = 0;
      q.amqval(2) = 0;
      q.amqval(3) = w0;
      return 0;
    }
    return 1;
  }

  // The 20 places of xi2 allow nine sea pairs beside two valence partons (18 + 2), but only eight
  // in annihilation mode (16 + 3).
  const int nsea = npom - 1;
  const bool ann = ANNFLG != 0;
  // Every parton of the side needs its entry in xi2.
  if (nsea > 12 || 2 * nsea + (ann ? 3 : 2) > static_cast<int>(decltype(Xi2Rec::xi2)::count)) return 1;
  for (int pass = 1; pass <= limit; ++pass) {
    // The record is shared by both sides and refilled on each pass, because fmq2 reads it during
    // the root search.
    xi2.W0 = w0;
    xi2.n = 0;
    double sum[2] = {0, 0};
    for (int i = 1; i <= nsea; ++i) {
      draw_pt(PTWID, &q.ptsea1(1, i));
      draw_pt(PTWID, &q.ptsea2(1, i));
      xi2.xi2(++xi2.n) = q.xsea1(i) * q.xsea1(i);
      xi2.xi2(++xi2.n) = q.xsea2(i) * q.xsea2(i);
      for (int c = 1; c <= 2; ++c) sum[c - 1] += q.ptsea1(c, i) + q.ptsea2(c, i);
    }
    draw_pt(PTWID, &q.ptval(1, 1));
    for (int c = 1; c <= 2; ++c) sum[c - 1] += q.ptval(c, 1);
    if (ann) {
      draw_pt(kPtAnn, &q.ptval(1, 2));
      for (int c = 1; c <= 2; ++c) sum[c - 1] += q.ptval(c, 2);
      for (int k = 1; k <= 3; ++k) xi2.xi2(++xi2.n) = q.xval(k) * q.xval(k);
    } else {
      q.ptval(1, 2) = q.ptval(2, 2) = 0;
      xi2.xi2(++xi2.n) = q.xval(1) * q.xval(1);
      // Slot 3 is the running sum here, so the last parton's fraction is 1 - xval(3); in
      // annihilation mode it is the fraction itself.
      xi2.xi2(++xi2.n) = (1 - q.xval(3)) * (1 - q.xval(3));
    }
    // The last parton takes the recoil, which keeps the side's total transverse momentum at zero.
    for (int c = 1; c <= 2; ++c) q.ptval(c, 3) = -sum[c - 1];
    if (fmq2(0.0) * fmq2(kMu2Max) >= 0) continue;
    double mu2, res;
    rzero(0.0, kMu2Max, mu2, res, kAccuracy, kCalls, fmq2);
    if (res < 0) continue;
    // The energy depends on mu2 alone, so each mass square is what the transverse momentum leaves
    // of it: mu2 = 0.3 with pt^2 = 0.5 gives -0.2.
    q.amqval(1) = mu2 - sq(&q.ptval(1, 1));
    q.amqval(2) = ann ? mu2 - sq(&q.ptval(1, 2)) : 0;
    q.amqval(3) = mu2 - sq(&q.ptval(1, 3));
    for (int i = 1; i <= nsea; ++i) {
      q.amqsea1(i) = mu2 - sq(&q.ptsea1(1, i));
      q.amqsea2(i) = mu2 - sq(&q.ptsea2(1, i));
    }
    return 0;
  }
  return 1;
}

}  // namespace kv
