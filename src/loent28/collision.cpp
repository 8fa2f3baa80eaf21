#include "loent28/collision.h"

#include <algorithm>
#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "control/history.h"
#include "control/particle_codes.h"
#include "loent28/groups.h"
#include "loent28/loent.h"
#include "microdhi/eltab.h"
#include "microdhi/medcom.h"
#include "random/ranshi.h"
#include "transport/direction.h"
#include "transport/scoring_hooks.h"

namespace kv {

namespace {

// Below this energy (MeV), the thermal group, an elastic collision changes
// the direction only.
constexpr float kThermal = 2.15e-7f;
// Reaction energies of boron-10 (MeV): lithium-7 in its excited state, in
// its ground state.
constexpr float kB10QExcited = 2.31f;
constexpr float kB10QGround = 2.792f;

float draw() { return grn(ixseed); }

// The weight of element j of medium m in the choice of the struck nucleus;
// an element without data never is.
float strike_weight(int g, int j, int m) {
  const auto& e = media().elmix;
  const int s = iren(static_cast<int>(e(kElNcl, j, m)));
  return s < 0 ? 0.f : sgln(g, kSTot, s) * e(kElConc, j, m);
}

// Puts a neutron born at the collision point into bank entry k: position,
// weight and zone of the current neutron, an isotropic direction, both times
// the running time of the current neutron, and an energy of the given kind.
void born(int k, int kind) {
  LnHist& h = lnhist;
  const auto& n = h.neut;
  auto& b = h.remln;
  for (int w = kLnX; w <= kLnZ; ++w) b(w, k) = n(w);
  b(kLnCt, k) = 2.f * draw() - 1.f;
  float s, c;
  unifi(s, c);
  b(kLnSp, k) = s;
  b(kLnCp, k) = c;
  b(kLnE, k) = tneut(kind);
  b(kLnW, k) = n(kLnW);
  b(kLnZone, k) = n(kLnZone);
  b(kLnT0, k) = n(kLnT);
  b(kLnT, k) = n(kLnT);
}

// The point where the flight ended and the energy left there.
void deposit(double energy) {
  const auto& a = lnhist.after;
  const double x = a(kLnX), y = a(kLnY), z = a(kLnZ);
  const int zone = static_cast<int>(a(kLnZone));
  kv_score_point(x, y, z, energy, kNeutron, zone);
}

void overflow_line(const char* format, int count) {
  fmt_into(logmsg, format, {count, IXINIT, NUMTRE});
  kv_log(logmsg.view());
}

LnFate fission() {
  LnHist& h = lnhist;
  LnFlight& f = lnflight;
  const float nu = sgln(h.group, kNu, f.set);
  int nf = static_cast<int>(nu);
  if (draw() <= nu - static_cast<float>(nf)) ++nf;
  f.nfisn = nf;
  if (h.nrem + nf > kLnBank) {
    overflow_line("(' LOENT DIAGNOSTIC: NEUTRON MEMORY OVERFILLING, ','NFISN=',I2,', IXINIT=',I12,', NUMTRE=',I6)",
                  nf);
    return kLnOverflow;
  }
  prepfi(nu);
  for (int i = 1; i <= nf; ++i) born(h.nrem + i, 1);
  h.nrem += nf;
  histln(4);
  deposit(h.neut(kLnE));
  return kLnAbsorbed;
}

LnFate capture() {
  LnHist& h = lnhist;
  const auto& n = h.neut;
  double e = n(kLnE);
  if (lnflight.set == kB10Row) e = boron10(h.group, n(kLnE), n(kLnW), static_cast<int>(n(kLnZone)));
  histln(5);
  deposit(e);
  return kLnAbsorbed;
}

LnFate inelastic() {
  LnHist& h = lnhist;
  LnFlight& f = lnflight;
  const int g = h.group, s = f.set;
  const float sin_ = sgln(g, kSIn, s);
  const float n2n = suv(kSumma, g, s) - sin_;
  int nn = 1;
  if (n2n > 0.f && draw() <= n2n / sin_) nn = 2;
  f.nsecn = nn;
  if (h.nrem + nn > kLnBank) {
    overflow_line("(' LOENT DIAGNOSTIC: NEUTRON MEMORY OVERFILLING, ','NSECN=',I2,', IXINIT=',I12,', NUMTRE=',I6)",
                  nn);
    return kLnOverflow;
  }
  prepin();
  const float e = h.neut(kLnE);
  const int k1 = h.nrem + 1, k2 = h.nrem + 2;
  born(k1, 3);
  if (nn == 2) {
    // The two neutrons share less than the energy brought in.
    born(k2, 3);
    while (h.remln(kLnE, k1) + h.remln(kLnE, k2) >= e) {
      born(k1, 3);
      born(k2, 3);
    }
  }
  h.nrem += nn;
  histln(6);
  float left = e - h.remln(kLnE, k1);
  if (nn == 2) left = left - h.remln(kLnE, k2);
  deposit(left);
  return kLnAbsorbed;
}

LnFate elastic() {
  LnHist& h = lnhist;
  auto& n = h.neut;
  float mu, sp, cp, enew;
  elscln(mu, sp, cp, enew);
  float ct, sphi, cphi, st;
  subrot(n(kLnCt), n(kLnSp), n(kLnCp), mu, sp, cp, ct, sphi, cphi, st);
  n(kLnCt) = ct;
  n(kLnSp) = sphi;
  n(kLnCp) = cphi;
  const float e = h.after(kLnE);
  n(kLnE) = enew;
  histln(7);
  deposit(e - enew);
  return kLnScattered;
}

}  // namespace

void prepln() {
  LnFlight& f = lnflight;
  const int m = f.LNMED, g = lnhist.group;
  const int ne = media().nelemd(2, m);
  int j = 1;
  if (ne > 1) {
    // The cumulative weights are summed twice, in the same order, so that
    // no table is needed.
    float total = 0.f;
    for (int i = 1; i <= ne; ++i) total += strike_weight(g, i, m);
    const float target = draw() * total;
    float cum = 0.f;
    j = ne;
    for (int i = 1; i <= ne; ++i) {
      cum += strike_weight(g, i, m);
      if (cum >= target) {
        j = i;
        break;
      }
    }
  }
  f.row = static_cast<int>(media().elmix(kElNcl, j, m));
  f.set = iren(f.row);
}

void typeln() {
  LnFlight& f = lnflight;
  const int g = lnhist.group, s = f.set;
  float r;
  do {
    r = draw();
  } while (r == 0.f);
  const float fis = sgln(g, kSFis, s), cap = sgln(g, kSCap, s), in = sgln(g, kSIn, s);
  const float e = r * (sgln(g, kSEl, s) + (in + (fis + cap)));
  if (fis >= e)
    f.type = kLnFission;
  else if (fis + cap >= e)
    f.type = kLnCapture;
  else if (fis + cap + in >= e)
    f.type = kLnInelastic;
  else
    f.type = kLnElastic;
}

void unifi(float& s, float& c) {
  float d, e, q;
  do {
    d = 2.f * draw() - 1.f;
    e = draw();
    q = d * d + e * e;
  } while (q > 1.f);
  s = 2.f * d * e / q;
  c = (d * d - e * e) / q;
}

void elscln(float& mu, float& sinpsi, float& cospsi, float& enew) {
  const LnFlight& f = lnflight;
  const int g = lnhist.group;
  const float e = lnhist.neut(kLnE);
  if (f.row == 1) {
    // Hydrogen: isotropic in the centre of mass, E'/E = mu^2 uniform.
    mu = std::sqrt(draw());
    unifi(sinpsi, cospsi);
    enew = mu * mu * e;
  } else {
    const float c = sgln(g, kCosEl, f.set);
    const float r = draw();
    if (c == 0.f) {
      mu = 2.f * r - 1.f;
    } else if (std::fabs(c) < 1.f / 3.f) {
      // Linear in mu with mean c.
      const float q = (1.f / 3.f) / c;
      mu = std::copysign(std::sqrt(4.f * q * r + (q - 1.f) * (q - 1.f)), c) - q;
    } else {
      mu = 2.f * std::pow(r, (1.f - c) / (1.f + c)) - 1.f;
    }
    mu = std::clamp(mu, -1.f, 1.f);
    unifi(sinpsi, cospsi);
    const float a = eltab.atwei(f.row);
    const float k = (mu + std::sqrt(a * a + mu * mu - 1.f)) / (a + 1.f);
    enew = k * k * e;
  }
  if (e < kThermal) enew = e;
}

void prepfi(float nu) {
  int j;
  if (nu <= vnu(1)) {
    j = 2;
  } else if (nu >= vnu(10)) {
    j = 10;
  } else {
    j = 2;
    while (vnu(j) < nu) ++j;
  }
  const float v0 = vnu(j - 1), v1 = vnu(j);
  float cum = 0.f;
  for (int g = -1; g <= 13; ++g) {
    const float f0 = fisspe(g, j - 1), f1 = fisspe(g, j);
    cum += f0 + (f1 - f0) * (nu - v0) / (v1 - v0);
    lnwork.cumfis(g) = cum;
  }
}

void prepin() {
  const int g = lnhist.group, s = lnflight.set;
  float cum = 0.f;
  for (int k = 1; k <= 12; ++k) {
    cum += suv(k, g, s);
    lnwork.cumin(k) = cum;
  }
}

float tneut(int kind) {
  const LnWork& w = lnwork;
  if (kind == 1) {
    const float target = draw() * w.cumfis(13);
    int i = 13;
    for (int gi = -1; gi <= 13; ++gi)
      if (w.cumfis(gi) >= target) {
        i = gi;
        break;
      }
    const float lo = egr(i + 2), hi = egr(i + 1);
    return draw() * (hi - lo) + lo;
  }
  const float target = draw() * w.cumin(12);
  int k = 12;
  for (int ki = 1; ki <= 12; ++ki)
    if (w.cumin(ki) >= target) {
      k = ki;
      break;
    }
  const int g = lnhist.group;
  if (k == 1) {
    // Staying in the group: below the energy brought in.
    const float lo = egr(g + 2);
    return draw() * (lnhist.neut(kLnE) - lo) + lo;
  }
  const int gk = g + k - 1;
  const float lo = egr(gk + 2), hi = egr(gk + 1);
  return draw() * (hi - lo) + lo;
}

// The energy reported to the scorers and the dose tally carry the weight;
// every other deposit of this transport is the unweighted energy. The
// scoring hooks take no weight, and every neutron the transport stores has
// weight 1, so the two agree.
double boron10(int group, float e, float weight, int zone) {
  const float a = alpha1(group), b = alpha2(group);
  const float q = draw() <= b / (a + b) ? kB10QExcited : kB10QGround;
  const double d = static_cast<double>((q + e) * weight);
  lntally.capt_b10(zone) += weight;
  lntally.dose_b10(zone) += d;
  return d;
}

LnFate lncoll() {
  prepln();
  typeln();
  switch (lnflight.type) {
    case kLnFission: return fission();
    case kLnCapture: return capture();
    case kLnInelastic: return inelastic();
    default: return elastic();
  }
}

}  // namespace kv
