#include "transport/range.h"

#include <algorithm>
#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/beam.h"
#include "control/cutoffs.h"
#include "control/history.h"
#include "control/particle_codes.h"
#include "gemca/gtrack.h"
#include "gemca/gzpoint.h"
#include "microdhi/crosec.h"
#include "microdhi/medcom.h"
#include "microdhi/slots.h"
#include "microdhi/stptab.h"
#include "random/ranshi.h"
#include "rifi/rifi.h"
#include "stragldp/stragl.h"
#include "transport/direction.h"
#include "transport/partree.h"
#include "transport/scoring_hooks.h"

namespace kv {

namespace {

bool busy = false;


// Lines of the step record written by the last flight; a new flight clears
// only those (the rest is still zero).
int stepr_used = kSteprLines;

void clear_stepr() {
  auto& s = treectl.stepr;
  std::fill(&s(1, 1), &s(1, 1) + 9L * stepr_used, 0.0);
  stepr_used = 1;
}

void step_line(int line, int nst, int med, int zone, double s, int jpart, double e) {
  auto& st = treectl.stepr;
  st(1, line) = nst;
  st(2, line) = med;
  st(3, line) = zone;
  st(4, line) = s;
  st(5, line) = jpart;
  st(6, line) = gtrack.X;
  st(7, line) = gtrack.Y;
  st(8, line) = gtrack.Z;
  st(9, line) = e;
  stepr_used = std::max(stepr_used, line);
}

// Nucleon and charge numbers of the particle by type: a nucleon or light ion
// from the particle table, a heavy ion from its tree line; any other type
// counts one nucleon and leaves the charge number as it was.
void set_projectile(int jpart, int line) {
  if (jpart == kHeavyIon) {
    APROJ = tree(14, line);
    ZPROJ = tree(15, line);
  } else if (jpart == kNeutron || jpart == kProton || is_light_ion(jpart)) {
    APROJ = static_cast<float>(particle_az(jpart).a);
    ZPROJ = static_cast<float>(particle_az(jpart).z);
  } else {
    APROJ = 1;
  }
}

// The end state of a particle at or below its cut-off: a cut-off above the
// default gives 7; a stopped pi-, antiproton or K- is captured (2), a stopped
// pi+, K+ or muon decays at rest (6).
int cutoff_rule(int jpart, int kstate) {
  if (tminus(jpart) > tminus_default(jpart)) return kStateCutoff;
  if (kstate != kStateStopped) return kstate;
  switch (jpart) {
    case kPiMinus: case kAntiproton: case kKMinus: return kStateCapture;
    case kPiPlus: case kKPlus: case kMuMinus: case kMuPlus: return kStateDecayAtRest;
    default: return kStateStopped;
  }
}

// The end line as the start line with the end mark and the state.
void end_as_start(int line2, int kstate) {
  iwp(6) = 1;
  iwp(7) = kstate;
  for (int i = 1; i <= 15; ++i) tree(i, line2 + 1) = wp(i);
  for (int i = 1; i <= 7; ++i) itree(i, line2 + 1) = iwp(i);
}

struct Flight {
  int jpart = 0;
  double T = 0, TOUT = 0;
  int zone = 0;
  float ECUT = 0;
  float OPTREM = 0;
  double SPRIM = 0, R = 0;
  int KSTATE = 0;
  int n = 0;
  int klong = 0, kshort = 0;
  float dlen = 0, before = 0;  // decay length of a short-lived neutral kaon and its path so far
};

void end_of_flight(const Flight& f, int line2) {
  GTrack& g = gtrack;
  iwp(6) = 1;
  iwp(7) = f.KSTATE;
  wp(1) = static_cast<float>(g.X);
  wp(2) = static_cast<float>(g.Y);
  wp(3) = static_cast<float>(g.Z);
  wp(7) = static_cast<float>(f.TOUT);
  wp(9) = static_cast<float>(f.zone);
  treectl.stepr(2, 1) = f.n;
  const float cx = static_cast<float>(g.CX), cy = static_cast<float>(g.CY), cz = static_cast<float>(g.CZ);
  float p, ct, sp, cp;
  decars(cx, cy, cz, p, ct, sp, cp);
  wp(4) = ct;
  wp(5) = sp;
  wp(6) = cp;
  const int e = line2 + 1;
  for (int i = 1; i <= 15; ++i) tree(i, e) = wp(i);
  for (int i = 1; i <= 7; ++i) itree(i, e) = iwp(i);
  tree(10, e) = static_cast<float>(f.klong);
  tree(11, e) = static_cast<float>(f.kshort);
}

std::string where(const GTrack& g) {
  return fmt("('x,y,z = (',F10.3,', ',F10.3,', ',F10.3,')')", {g.X, g.Y, g.Z});
}

// A step scored as one straight piece without energy loss.
void score_straight(double a, double t, double r) {
  GTrack& g = gtrack;
  msdir.dir(1) = g.CX;
  msdir.dir(2) = g.CY;
  msdir.dir(3) = g.CZ;
  kv_score_prep(g.nmedc, g.X, g.Y, g.Z, iwp(1));
  const double zero = 0.0;
  kv_score_step(a, zero, t, r, r, zero, zero, r);
}

// A charged step: the trial walk gives the chord, the tables the end of the
// step along it, and the real walk with the same random numbers the energy,
// the displacement and the new direction.
void charged_step(Flight& f, double dist) {
  GTrack& g = gtrack;
  const int med = g.nmedc;
  msdir.dir(1) = g.CX;
  msdir.dir(2) = g.CY;
  msdir.dir(3) = g.CZ;
  msdir.rho = gzrhocurpos();
  prepstr(f.jpart, f.T, med);
  RanSave saved;
  ranout(saved);
  ran_record();
  const double tcut = f.ECUT;
  stragl(tcut, dist, 0);
  muldi1();
  g.CX = msdir.dir(4);
  g.CY = msdir.dir(5);
  g.CZ = msdir.dir(6);
  kv_score_prep(med, g.X, g.Y, g.Z, f.jpart);
  gcurzl(f.zone, f.SPRIM);
  // Nothing bounds the chord within the geometry's reach.
  if (f.SPRIM == 0.0) f.SPRIM = ginf;
  passz(f.OPTREM, f.jpart, f.T, f.ECUT, med, f.SPRIM, f.TOUT, f.R, f.KSTATE);
  stragl_real(tcut, f.KSTATE != kStateCollision ? f.SPRIM : f.R, saved);
  muldi2();
  const StrOut& o = strout;
  f.TOUT = o.TOUT;
  double adv;
  if (o.MSTATE != 4) {
    // The walk reached its advance. When the tables had it stop short of
    // the boundary, the particle still goes the walk's advance, so that it
    // stands on the boundary for the zone change.
    adv = f.R;
    if (f.KSTATE == kStateStopped) f.R = adv = o.zp;
    if (f.KSTATE != kStateCollision) f.KSTATE = kStateLeft;
  } else {
    adv = o.zp;
    f.KSTATE = kStateStopped;
  }
  g.X += adv * msdir.dir(4);
  g.Y += adv * msdir.dir(5);
  g.Z += adv * msdir.dir(6);
  g.CX = msdir.dir(7);
  g.CY = msdir.dir(8);
  g.CZ = msdir.dir(9);
  if (f.KSTATE == kStateStopped) f.KSTATE = cutoff_rule(f.jpart, kStateStopped);
}

// A column of a table at energy e, and the energy at which the column
// reaches the value v, both at the density factor d: three-point
// interpolation around the bracketing pair (the last three points at the
// top of the grid). Above the top both follow the same extrapolation, so
// that a step's energies and paths agree there as well.
double column_at(const double* col, double e, double d) { return fquint(e, stp_tables().tr.data(), col, kNTr) / d; }
double energy_at(const double* col, double v, double d) {
  return fquint_inverse(v * d, stp_tables().tr.data(), col, kNTr);
}

}  // namespace

void passz(float& optrem, const int& jpart, const double& t, const float& tcut, const int& med,
           const double& sprim, double& tout, double& r, int& kstate) {
  const double d = med == kNoMaterial ? 1.0 : gzrhocurpos() / static_cast<double>(media().rhomed(med));
  const int slot = lpartz(jpart);
  if (slot < 0) kv_err(fmt("(' PASSZ DIAGNOSTIC: INVALID JPART=',I3)", {jpart}), 70);
  if (med == kNoMaterial) {
    tout = t;
    r = sprim;
    kstate = kStateLeft;
    return;
  }
  const StpTab& tab = stp_tables();
  const double* ran = &tab.ranmac(1, slot, med);
  const double* opt = &tab.optmac(1, slot, med);
  const double rt = column_at(ran, t, d);
  r = rt - column_at(ran, tcut, d);
  if (r > sprim) {
    tout = energy_at(ran, rt - sprim, d);
    r = sprim;
  } else {
    tout = tcut;
  }
  const bool muon = is_muon(jpart);
  const double ot = muon ? 0.0 : column_at(opt, t, d);
  const double depth = muon ? 0.0 : ot - column_at(opt, tout, d);
  if (depth > optrem) {
    kstate = kStateCollision;
    tout = energy_at(opt, ot - optrem, d);
    // The collision lies within the step, whatever the interpolations make
    // of a collision at its very end.
    r = std::min(rt - column_at(ran, tout, d), r);
  } else if (sprim > r) {
    kstate = kStateStopped;
  } else {
    kstate = kStateLeft;
    optrem = static_cast<float>(optrem - depth);
  }
}

void passn(float& optrem, const int& jpart, const double& t, const int& med, const double& sprim,
           double& tout, double& r, int& kstate) {
  if (med == 0 || med == kNoMaterial) {
    tout = t;
    r = sprim;
    kstate = kStateLeft;
    return;
  }
  const float e = static_cast<float>(t);
  float sigma;
  if (is_neutral_kaon(jpart))
    sigma = 0.5f * (macros(kK0, e, med) + macros(kAntiK0, e, med));
  else
    sigma = macros(jpart, e, med);
  tout = t;
  // A medium without cross section for the particle never holds a
  // collision, whatever optical depth is left.
  const float x = sigma > 0.f ? optrem / sigma : HUGE_VALF;
  if (x > sprim) {
    r = sprim;
    kstate = kStateLeft;
    optrem = static_cast<float>(optrem - sprim * sigma);
  } else {
    r = x;
    kstate = kStateCollision;
  }
}

void passphot(float&, const int& jpart, const double& t, const float&, const int&, const double& sprim,
              double& tout, double& r, int& kstate) {
  if (jpart != kGamma) {
    kv_warn(fmt_free({"Photon transport of non-photon:", jpart}));
    return;
  }
  tout = t;
  r = sprim;
  kstate = kStateLeft;
}

void range(int& restart) {
  NoReentry guard(busy, "RANGE");
  restart = 0;
  clear_stepr();
  const int line2 = treectl.LINE2;
  for (int i = 1; i <= 15; ++i) wp(i) = tree(i, line2);
  for (int i = 1; i <= 7; ++i) iwp(i) = itree(i, line2);
  Flight f;
  f.jpart = iwp(1);
  set_projectile(f.jpart, line2);
  f.ECUT = std::max(tminus(f.jpart), tminus_default(f.jpart));

  GTrack& g = gtrack;
  g.X = wp(1);
  g.Y = wp(2);
  g.Z = wp(3);
  const float cz = wp(4);
  const float s = std::sqrt(1.f - cz * cz);
  g.CZ = cz;
  g.CX = s * wp(6);
  g.CY = s * wp(5);
  f.zone = static_cast<int>(wp(9));
  f.T = wp(7);
  f.TOUT = 0.0;

  if (f.zone < 1) {
    if (rangerun.nlost > 100)
      kv_err("Too many particles lost in undefined zones. Check your geometry. Last particle seen at " + where(g),
             78);
    kv_warn("Discarding particle in undefined zone, at " + where(g));
    ++rangerun.nlost;
    f.KSTATE = kStateLeft;
    end_of_flight(f, line2);
    return;
  }
  g.nmedc = gzmed(f.zone);
  if (g.nmedc == 0) {
    f.KSTATE = kStateLeft;
    end_of_flight(f, line2);
    return;
  }

  const bool kaon0 = is_neutral_kaon(f.jpart);
  if (kaon0) {
    f.klong = static_cast<int>(tree(10, line2));
    f.kshort = static_cast<int>(tree(11, line2));
    if (f.klong == 0 && f.kshort == 0) {
      if (grn(ixseed) <= 0.5f)
        f.klong = 1;
      else
        f.kshort = 1;
    }
  }
  step_line(1, 0, 0, f.zone, 0.0, f.jpart, f.T);

  const bool photon = f.jpart == kGamma && beamopts.EMTRANS != 0;
  if ((f.jpart == kGamma && !photon) || f.jpart == kElectron || f.jpart == kPositron || is_neutrino(f.jpart))
    kv_err(fmt("(' RANGE DIAGNOSTIC: ABNORMAL JPART=',I3,'  IN NTREE=',I6)", {f.jpart, treectl.NTREE}), 70);
  if (f.jpart == kPi0) {
    step_line(2, 1, g.nmedc, f.zone, 0.0, kPi0, f.T);
    treectl.stepr(2, 1) = 1;
    end_as_start(line2, kStateDecay);
    return;
  }
  if (f.jpart == kHeavyIon) {
    const int zero = 0;
    calmhi(zero);
    if (static_cast<int>(ZPROJ) <= 20)
      ropthi20(zero);
    else
      ropthi(zero);
  }
  if (f.T <= f.ECUT) {
    f.R = 0.0;
    f.KSTATE = cutoff_rule(f.jpart, kStateStopped);
    step_line(2, 1, g.nmedc, f.zone, 0.0, f.jpart, f.T);
    treectl.stepr(2, 1) = 1;
    end_as_start(line2, f.KSTATE);
    return;
  }

  float r;
  do {
    r = grn(ixseed);
  } while (r <= 0.f);
  f.OPTREM = beamopts.NUCRE == 0 ? 1e12f : -std::log(r);
  if (f.kshort == 1) {
    do {
      r = grn(ixseed);
    } while (r <= 0.f);
    f.dlen = static_cast<float>(-std::log(r) * (std::sqrt((990.0 + f.T) * f.T) / 495.0) * 2.6769);
  }
  const bool neutral_hadron = f.jpart == kNeutron || f.jpart == kAntineutron || kaon0;
  const double a = APROJ;
  int stalled = 0;  // steps in a row without distance and without energy loss

  for (;;) {
    double dist;
    gcurzl(f.zone, dist);
    // Nothing bounds the zone within the geometry's reach: the step may go
    // that far, and if it gets there the particle has left the geometry.
    const bool unbounded = dist == 0.0;
    if (unbounded) dist = ginf;
    const int m = f.n + 1;
    int jrec = f.jpart;
    if (g.nmedc == kNoMaterial || photon || neutral_hadron) {
      if (g.nmedc == kNoMaterial) {
        f.KSTATE = kStateLeft;
        f.R = dist;
        f.TOUT = f.T;
      } else if (photon) {
        if (rangerun.photon_notice == 0) {
          rangerun.photon_notice = 1;
          kv_warn("Experimental photon transport enabled.");
          kv_warn("This is under development.");
        }
        const float zero = 0.f;
        passphot(f.OPTREM, f.jpart, f.T, zero, g.nmedc, dist, f.TOUT, f.R, f.KSTATE);
      } else {
        passn(f.OPTREM, f.jpart, f.T, g.nmedc, dist, f.TOUT, f.R, f.KSTATE);
      }
      // A short-lived neutral kaon decays where its decay length ends; the
      // step is scored up to there.
      if (f.kshort == 1) {
        const float after = static_cast<float>(f.before + f.R);
        if (after >= f.dlen) {
          f.KSTATE = kStateDecay;
          f.R = f.dlen - f.before;
          f.before = f.dlen;
        } else {
          f.before = after;
        }
      }
      score_straight(photon ? 0.0 : a, f.T, f.R);
      if (kaon0 && f.KSTATE == kStateCollision) jrec = grn(ixseed) <= 0.5f ? kK0 : kAntiK0;
      g.X += f.R * g.CX;
      g.Y += f.R * g.CY;
      g.Z += f.R * g.CZ;
    } else {
      // A zone whose density is 0 (the CT cube in a zone without material)
      // holds nothing to lose energy in.
      if (!(gzrhocurpos() > 0.f)) {
        f.KSTATE = kStateLeft;
        f.R = dist;
        f.TOUT = f.T;
        score_straight(a, f.T, f.R);
        g.X += f.R * g.CX;
        g.Y += f.R * g.CY;
        g.Z += f.R * g.CZ;
      } else {
        charged_step(f, dist);
      }
    }

    if (m >= kSteprLines) {
      restart = 1;
      end_of_flight(f, line2);
      return;
    }
    step_line(m + 1, m, g.nmedc, f.zone, f.R, jrec, f.TOUT);
    f.n = m;
    // A flight that stops advancing is abandoned like one that fills the
    // step record: the history starts again.
    stalled = f.R > 0.0 || f.TOUT < f.T ? 0 : stalled + 1;
    if (stalled >= kStallSteps) [[unlikely]] {
      kv_log(fmt("(' RANGE DIAGNOSTIC: NO PROGRESS IN',I4,' STEPS, JPART=',I3,', ZONE=',I6,', IXINIT=',I12,"
                 "', NUMTRE=',I6)",
                 {kStallSteps, f.jpart, f.zone, IXINIT, NUMTRE}));
      restart = 1;
      end_of_flight(f, line2);
      return;
    }
    if (f.KSTATE != kStateLeft) break;
    f.T = f.TOUT;
    if (unbounded && f.R >= ginf) {
      f.zone = 0;
      break;
    }
    gnextz(f.zone);
    rifi();
    if (f.zone == 0 || g.nmedc == 0) {
      f.KSTATE = kStateLeft;
      break;
    }
  }
  end_of_flight(f, line2);
}

}  // namespace kv
