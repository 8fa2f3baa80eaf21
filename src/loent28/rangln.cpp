#include "loent28/rangln.h"

#include <algorithm>
#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/history.h"
#include "control/particle_codes.h"
#include "gemca/gtables.h"
#include "gemca/gtrack.h"
#include "loent28/groups.h"
#include "loent28/loent.h"
#include "microdhi/medcom.h"
#include "random/ranshi.h"
#include "transport/scoring_hooks.h"

namespace kv {

namespace {

bool g_busy = false;
// Steps written into the record by the last flight: the rest is still 0.
int g_written = kLnSteps;

// The flight ends where the neutron stands, outside the geometry (zone 0) or
// in a zone without medium.
void left(int medium, int zone) {
  LnFlight& f = lnflight;
  f.LNSTAT = kLnLeft;
  f.LNMED = medium;
  f.LNZON = zone;
  auto& n = lnhist.neut;
  const GTrack& g = gtrack;
  n(kLnX) = static_cast<float>(g.X);
  n(kLnY) = static_cast<float>(g.Y);
  n(kLnZ) = static_cast<float>(g.Z);
  n(kLnZone) = static_cast<float>(zone);
}

}  // namespace

void rangln(int& rc) {
  NoReentry guard(g_busy, "RANGLN");
  rc = 0;
  LnSteps& st = lnsteps;
  std::fill_n(&st.stepln(1, 1), 10 * g_written, 0.f);
  std::fill_n(&st.itepln(1, 1), 6 * g_written, 0);
  st.nstep = 0;
  g_written = 0;

  auto& n = lnhist.neut;
  GTrack& g = gtrack;
  g.X = n(kLnX);
  g.Y = n(kLnY);
  g.Z = n(kLnZ);
  const float ct = n(kLnCt);
  const float s = std::sqrt(std::max(0.f, 1.f - ct * ct));
  g.CX = s * n(kLnCp);
  g.CY = s * n(kLnSp);
  g.CZ = ct;
  int zone = static_cast<int>(n(kLnZone));
  // A stored neutron outside the geometry has left it.
  if (zone < 1) {
    left(0, 0);
    return;
  }

  double d;
  gcurzl(zone, d);
  // So can one stored in a zone without medium; every zone entered on the
  // way is tested at its boundary.
  if (g.nmedc == 0) {
    left(0, zone);
    return;
  }

  float r;
  do {
    r = grn(ixseed);
  } while (r <= 0.f);
  float tau = -std::log(r);

  const int group = lnhist.group;
  const float e = n(kLnE);
  // The flight time per cm (us) of a neutron of kinetic energy e.
  const float slowness = std::sqrt(940.f / (2.f * e));
  for (bool first = true;; first = false) {
    if (!first) gcurzl(zone, d);
    const int med = g.nmedc;
    ++st.nstep;
    // Nothing bounds the zone within the geometry's reach: the step may go
    // that far, and if it gets there the neutron has left the geometry.
    const bool unbounded = d == 0.0;
    if (unbounded) d = ginf;
    float sigma = 0.f;
    double step = d;
    bool collision = false;
    if (med != kNoMaterial) {
      sigma = simaln(group, 1, med);
      // A group without cross section holds no collision.
      if (sigma > 0.f && tau / sigma <= d) {
        step = tau / sigma;
        collision = true;
      } else {
        tau = static_cast<float>(tau - d * sigma);
      }
    }

    const double x0 = g.X, y0 = g.Y, z0 = g.Z;
    kv_score_prep(med, x0, y0, z0, kNeutron);
    const double one = 1.0, zero = 0.0, energy = e;
    kv_score_step(one, zero, energy, step, step, zero, zero, step);
    g.X += step * g.CX;
    g.Y += step * g.CY;
    g.Z += step * g.CZ;
    n(kLnT) = n(kLnT) + (static_cast<float>(step) / 30000.f) * slowness;

    if (st.nstep > kLnSteps) {
      fmt_into(logmsg, "(' RANGLN DIAGNOSTIC: STEPLN OVERFILLING.','  ISTEP=',I3,', NUMTRE=',I6,', IXINIT=',I12)",
               {st.nstep, NUMTRE, IXINIT});
      kv_log(logmsg.view());
      rc = 1;
      return;
    }
    const int k = st.nstep;
    g_written = k;
    const float rec[10] = {e,
                           sigma,
                           static_cast<float>(d),
                           static_cast<float>(step),
                           static_cast<float>(x0),
                           static_cast<float>(y0),
                           static_cast<float>(z0),
                           static_cast<float>(g.X),
                           static_cast<float>(g.Y),
                           static_cast<float>(g.Z)};
    std::copy_n(rec, 10, &st.stepln(1, k));
    const int irec[6] = {k, group, med, zone, g.nbpc, g.nsco};
    std::copy_n(irec, 6, &st.itepln(1, k));

    if (collision) {
      LnFlight& f = lnflight;
      f.LNSTAT = kLnCollision;
      f.LNMED = med;
      f.LNZON = zone;
      n(kLnX) = static_cast<float>(g.X);
      n(kLnY) = static_cast<float>(g.Y);
      n(kLnZ) = static_cast<float>(g.Z);
      n(kLnZone) = static_cast<float>(zone);
      return;
    }
    int next = 0;
    gnextz(next);
    if (unbounded) next = 0;
    if (next == 0) {
      left(0, 0);
      return;
    }
    if (g.nmedc == 0) {
      left(0, next);
      return;
    }
    zone = next;
  }
}

void strggln() {
  const LnSteps& st = lnsteps;
  kv_log(fmt("(20X,'Array STEPLN(K,J)')"));
  kv_log(fmt("(10X,'Neutron, En<14.5 MeV')"));
  for (int j = 1; j <= std::min(st.nstep, kLnSteps); ++j)
    kv_log(fmt("(4I4,4F9.5,F10.3)", {st.itepln(1, j), st.itepln(2, j), st.itepln(3, j), st.itepln(4, j),
                                     st.stepln(1, j), st.stepln(2, j), st.stepln(3, j), st.stepln(4, j),
                                     st.stepln(5, j)}));
}

}  // namespace kv
