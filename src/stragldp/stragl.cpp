#include "stragldp/stragl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/fio.h"
#include "common/interp.h"
#include "common/messages.h"
#include "control/beam.h"
#include "control/history.h"
#include "control/projectile.h"
#include "microdhi/medcom.h"
#include "microdhi/slots.h"
#include "scoring/score_api.h"
#include "scoring/score_recorder.h"
#include "stragldp/moliere.h"
#include "stragldp/scat.h"
#include "transport/direction.h"

namespace kv {

namespace {

// Where a walk stands between sub-steps: energy, displacement in the flight
// frame and direction relative to the flight direction.
struct WalkState {
  double e = 0;
  double x = 0, y = 0, z = 0;
  double ct = 1.0, sp = 0.0, cp = 1.0, st = 0.0;
};

// The full sub-steps of the last trial walk, so that the real walk can take
// them over instead of computing them again: with the same random numbers it
// repeats them up to the sub-step where its own advance cuts in.
struct SubStep {
  WalkState after;
  int pos;  // recorded draws (ranundo) before the sub-step
};

// Runs of kv_score_steps' arguments, eight doubles a sub-step. The room
// grows to the longest walk and is kept, so that walks allocate nothing once
// it is there.
class StepArgs {
 public:
  void clear() { n_ = 0; }
  // Room for one more sub-step's arguments.
  double* add() {
    if (8 * (n_ + 1) > buf_.size()) buf_.resize(std::max<std::size_t>(512, 2 * buf_.size()));
    return buf_.data() + 8 * n_++;
  }
  const double* data() const { return buf_.data(); }
  double path(std::size_t k) const { return buf_[8 * k + 3]; }

 private:
  std::vector<double> buf_;
  std::size_t n_ = 0;  // sub-steps held
};

struct Trial {
  bool valid = false;  // the record belongs to the walk prepared last
  bool clean = true;   // nothing was logged during it
  double tcut = 0;
  int end_pos = 0;  // recorded draws when its full sub-steps ended
  std::vector<SubStep> sub;
  // The scoring arguments of each of them, eight in a row as kv_score_steps
  // takes them (the path is the fourth), so that the real walk hands over
  // the sub-steps it takes as they stand.
  StepArgs steps;
};
Trial trial;

// The denominators of the interpolation in the energy grid, for the grid
// they were formed from.
struct GridDen {
  bool valid = false;
  double x[kNTr];
  double den[kNTr - 2][3];
};
GridDen grid_den;

const double (*energy_grid_den(const double* er))[3] {
  GridDen& g = grid_den;
  if (!g.valid || std::memcmp(g.x, er, sizeof g.x) != 0) {
    std::memcpy(g.x, er, sizeof g.x);
    for (int i = 0; i + 2 < kNTr; ++i) {
      const double x1 = er[i], x2 = er[i + 1], x3 = er[i + 2];
      g.den[i][0] = (x1 - x2) * (x1 - x3);
      g.den[i][1] = (x2 - x1) * (x2 - x3);
      g.den[i][2] = (x3 - x1) * (x3 - x2);
    }
    g.valid = true;
  }
  return g.den;
}

// Those of strpar's grid, formed when prepstr sets it (its only writer), so
// that a walk does not compare the grid again.
const double (*strpar_den)[3] = nullptr;

}  // namespace

void prepstr(const int& jpart, const double& t, const int& med) {
  StrPar& p = strpar;
  p.Zbar = medpar(1, med);
  p.Abar = medpar(2, med);
  p.rho = msdir.rho;
  // Local over nominal density: 1 outside CT zones. The radiation length and
  // the range column follow the local density.
  const double d = p.rho / static_cast<double>(medcom.rhomed(med));
  p.X0 = medpar(4, med) / d;
  p.JPART = jpart;
  p.T = t;
  p.M = rmass(jpart);
  p.z = rcharge(jpart);
  p.MED = med;
  p.N = kNTr;
  p.A = nucleons(jpart);
  p.h = 0.511006 / p.M;
  p.zoa = p.rho * (p.Zbar / p.Abar);
  p.f20 = 20.0 / p.M;
  trial.valid = false;
  const double* col = &stptab.ranmac(1, lpartz(jpart), med);
  for (int i = 1; i <= kNTr; ++i) p.er(i) = stptab.tr(i);
  strpar_den = energy_grid_den(p.er.data());
  // At the nominal density the column is taken as it is (a division by 1
  // changes nothing).
  if (d == 1.0) {
    for (int i = 1; i <= kNTr; ++i) p.ranstr(i) = col[i - 1];
  } else {
    for (int i = 1; i <= kNTr; ++i) p.ranstr(i) = col[i - 1] / d;
  }
  initmol(med);
}

namespace {

// Three-point interpolation in a table as fquint does it, the bracket found
// from the previous one: the energies of a walk fall from sub-step to
// sub-step, so the bracket moves by a point or two.
class Quint {
 public:
  // den, when given, holds the three denominators of each bracket of rx as
  // the formula below forms them.
  Quint(const double* rx, const double* ry, int n, const double (*den)[3] = nullptr)
      : rx_(rx), ry_(ry), den_(den), n_(n) {}
  [[gnu::always_inline]] double operator()(double x) {
    int i;
    if (x <= rx_[0]) {
      i = 1;
    } else if (x >= rx_[n_ - 2] || x != x) {
      i = n_ - 2;
    } else {
      // The bracket rx(i) < x <= rx(i+1) is unique: a walk from the last
      // one finds what the bisection would.
      i = last_;
      if (i < 1) {
        int ihi;
        searchdp(x, rx_, n_, i, ihi);
      }
      while (i > 1 && !(rx_[i - 1] < x)) --i;
      while (!(x <= rx_[i])) ++i;
      last_ = i;
    }
    const double x1 = rx_[i - 1], x2 = rx_[i], x3 = rx_[i + 1];
    const double y1 = ry_[i - 1], y2 = ry_[i], y3 = ry_[i + 1];
    if (den_) {
      const double* q = den_[i - 1];
      return y1 * (x - x2) * (x - x3) / q[0] + y2 * (x - x1) * (x - x3) / q[1] +
             y3 * (x - x1) * (x - x2) / q[2];
    }
    return y1 * (x - x2) * (x - x3) / ((x1 - x2) * (x1 - x3)) +
           y2 * (x - x1) * (x - x3) / ((x2 - x1) * (x2 - x3)) +
           y3 * (x - x1) * (x - x2) / ((x3 - x1) * (x3 - x2));
  }

 private:
  const double* rx_;
  const double* ry_;
  const double (*den_)[3];
  int n_;
  int last_ = 0;
};

void store_end(double tout, int mstate, double x, double y, double z, double ct, double sp,
               double cp) {
  StrOut& o = strout;
  o.TOUT = tout;
  o.MSTATE = mstate;
  o.xp = x;
  o.yp = y;
  o.zp = z;
  o.ct = ct;
  o.sp = sp;
  o.cp = cp;
}

// Turns (ct, sp, cp) of the flight frame by a deflection given relative to
// it and returns the laboratory direction cosines.
void to_lab(double ct1, double sp1, double cp1, double& ux, double& uy, double& uz) {
  double r, ct0, sp0, cp0;
  decarsdp(msdir.dir(1), msdir.dir(2), msdir.dir(3), r, ct0, sp0, cp0);
  double ct, sp, cp, st;
  subrotdp(ct0, sp0, cp0, ct1, sp1, cp1, ct, sp, cp, st);
  ux = st * cp;
  uy = st * sp;
  uz = ct;
}

}  // namespace

namespace {

// Walks from w until the advance s or the stop; with `record` the full
// sub-steps go to `trial`.
void walk(WalkState w, const double tcut, const double s, const int score, const bool record) {
  const double a = strpar.A;
  const double deltae = beamopts.DELTAE;
  const double demin = beamopts.DEMIN;
  const double ethr = tcut / (1.0 - deltae);
  // Residual range at an energy, and energy at a residual range.
  Quint range_of(strpar.er.data(), strpar.ranstr.data(), strpar.N,
                 strpar.N == kNTr ? strpar_den : nullptr);
  Quint energy_in_table(strpar.ranstr.data(), strpar.er.data(), strpar.N);
  // Beyond the table's top the energy follows the range's own extrapolation.
  const double top = strpar.ranstr.data()[strpar.N - 1];
  auto energy_of = [&](double r) {
    return r > top ? fquint_inverse(r, strpar.er.data(), strpar.ranstr.data(), strpar.N) : energy_in_table(r);
  };
  double e = w.e;
  double ct = w.ct, sp = w.sp, cp = w.cp, st = w.st;
  double x = w.x, y = w.y, z = w.z;

  while (e > ethr && e > demin) {
    const double e1 = std::min(e - demin, (1.0 - deltae) * e);
    double ri = range_of(e);
    double ri1 = range_of(e1);
    if (ri < 0.0) [[unlikely]] {
      kv_log(fmt("(' STRAGL Diagnostic: Negative range, NUMTRE=',I10,' RI=',F11.7,'   TI=',F11.7)",
                 {NUMTRE, ri, e}));
      ri = 0.0;
      trial.clean = false;
    }
    if (ri1 < 0.0) [[unlikely]] {
      kv_log(fmt("(' STRAGL Diagnostic: Negative range, NUMTRE=',I10,' RI1=',F11.7,'   TI1AV=',F11.7)",
                 {NUMTRE, ri1, e1}));
      ri1 = 0.0;
      trial.clean = false;
    }
    // A range that does not rise with the energy (far above the tables,
    // where their extrapolation turns over, or two negative ranges set to 0)
    // would make sub-steps that go nowhere, or backwards, for ever: the
    // residual range is gone straight instead.
    if (!(ri > ri1)) [[unlikely]] {
      kv_log(fmt("(' STRAGL Diagnostic: Range does not rise with the energy, NUMTRE=',I10,' RI=',F11.4,"
                 "'   TI=',F11.3)",
                 {NUMTRE, ri, e}));
      trial.clean = false;
      break;
    }
    const double ds = ri - ri1;
    const double de = e - e1;
    double ep, dx, dy, cts, sps, cps;
    if (z + ct * ds >= s) {
      // The last, partial sub-step ends on the requested advance.
      if (record) trial.end_pos = ranundo.n;
      const double dsp = (s - z) / ct;
      double e2 = energy_of(ri - dsp);
      if (e2 < 0.0) [[unlikely]] {
        kv_log(fmt("(' STRAGL Diagnostic: NUMTRE=',I10,'  TI1AVT=',F7.4)", {NUMTRE, e2}));
        e2 = 0.0;
        trial.clean = false;
      }
      scat(e, dsp, e - e2, ep, dx, dy, cts, sps, cps);
      x += st * cp * dsp + dx;
      y += st * sp * dsp + dy;
      z = s;
      subrotdp(ct, sp, cp, cts, sps, cps, ct, sp, cp, st);
      if (score == 1) kv_score_step(a, e - ep, e, dsp, z, x, y, z);
      store_end(ep, 3, x, y, z, ct, sp, cp);
      return;
    }
    // Every 32 sub-steps the record keeps a copy of the generator (2 KB), so
    // that turning it back to a sub-step repeats the draws of at most 31:
    // cheaper on the whole than copying more often.
    if (record && !trial.sub.empty() && trial.sub.size() % 32 == 0) ran_mark();
    const int pos = ranundo.n;
    scat(e, ds, de, ep, dx, dy, cts, sps, cps);
    x += st * cp * ds + dx;
    y += st * sp * ds + dy;
    z += ct * ds;
    subrotdp(ct, sp, cp, cts, sps, cps, ct, sp, cp, st);
    if (score == 1) kv_score_step(a, e - ep, e, ds, z, x, y, z);
    if (record) {
      trial.sub.push_back({{ep, x, y, z, ct, sp, cp, st}, pos});
      double* q = trial.steps.add();
      q[0] = a;
      q[1] = e - ep;
      q[2] = e;
      q[3] = ds;
      q[4] = z;
      q[5] = x;
      q[6] = y;
      q[7] = z;
    }
    e = ep;
  }
  if (record) trial.end_pos = ranundo.n;

  // No further full sub-step: the residual range is gone straight, without
  // scattering.
  const double ri = std::max(range_of(e), 0.0);
  double tout, dep, path;
  int mstate;
  if (z + ct * ri >= s) {
    // It reaches the requested advance with the energy left over its
    // residual range; only what it loses on the way is deposited, over the
    // path it really goes.
    path = (s - z) / ct;
    mstate = 3;
    tout = std::max(tcut, energy_of((z + ct * ri - s) / ct));
    z = s;
    dep = e - tout;
  } else {
    path = ri;
    mstate = 4;
    tout = tcut;
    z += ct * ri;
    dep = e;
  }
  if (score == 1) kv_score_step(a, dep, e, path, z, x, y, z);
  store_end(tout, mstate, x, y, z, ct, sp, cp);
}

}  // namespace

void stragl(const double& tcut, const double& s, const int& score) {
  trial.valid = false;
  const double t = strpar.T;
  if (tcut >= t) {
    store_end(t, 4, 0, 0, 0, 1, 0, 1);
    return;
  }
  if (s <= 0.0) {
    store_end(t, 3, 0, 0, 0, 1, 0, 1);
    return;
  }
  WalkState w;
  w.e = t;
  const bool record = score == 0 && ranundo.on;
  if (record) {
    trial.sub.clear();
    trial.steps.clear();
    trial.clean = true;
  }
  walk(w, tcut, s, score, record);
  if (record) {
    trial.valid = trial.clean && ranundo.on && !ranundo.full;
    trial.tcut = tcut;
  }
}

void stragl_real(const double& tcut, const double& s, const RanSave& saved) {
  const bool usable = trial.valid && ranundo.on && !ranundo.full && tcut == trial.tcut &&
                      tcut < strpar.T && s > 0.0;
  if (!usable) {
    ranundo.on = false;
    ranin(saved);
    stragl(tcut, s, 1);
    return;
  }
  trial.valid = false;
  WalkState w;
  w.e = strpar.T;
  // The trial's sub-steps as long as this walk's advance does not cut in,
  // scored together.
  // Only the advance and the direction decide where to stop: the state the
  // walk goes on from is taken once.
  const std::size_t nsub = trial.sub.size();
  std::size_t j = 0;
  for (double z = w.z, ct = w.ct; j < nsub; ++j) {
    if (z + ct * trial.steps.path(j) >= s) break;
    z = trial.sub[j].after.z;
    ct = trial.sub[j].after.ct;
  }
  if (j > 0) w = trial.sub[j - 1].after;
  kv_score_steps(static_cast<int>(j), trial.steps.data());
  // The generator as the walk so far would have left it; the rest is walked.
  ran_undo_to(j < trial.sub.size() ? trial.sub[j].pos : trial.end_pos, saved[kRedBall - 1]);
  walk(w, tcut, s, 1, false);
}

void muldi1() {
  const StrOut& o = strout;
  double r, ct1 = 1.0, sp1 = 0.0, cp1 = 1.0;
  if (o.xp != 0.0 || o.yp != 0.0 || o.zp != 0.0) decarsdp(o.xp, o.yp, o.zp, r, ct1, sp1, cp1);
  to_lab(ct1, sp1, cp1, msdir.dir(4), msdir.dir(5), msdir.dir(6));
}

void muldi2() {
  const StrOut& o = strout;
  to_lab(o.ct, o.sp, o.cp, msdir.dir(7), msdir.dir(8), msdir.dir(9));
}

}  // namespace kv
