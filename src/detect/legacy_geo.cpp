#include "detect/legacy_geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/fio.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/projectile.h"
#include "detect/legacy_score.h"
#include "gemca/gzpoint.h"
#include "scoring/score_env.h"

namespace kv {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kNever = 1e12;  // parameter of a crossing that does not come

// The 1-based bin of a point at u bins from the lower edge, rounding half
// up so that a point on an inner boundary goes to the upper bin; 0 outside
// 1..n.
int point_bin(double u, int n) {
  const double i = std::round(u + 0.5);
  return i >= 1 && i <= n ? static_cast<int>(i) : 0;
}

// The 1-based cell of a coordinate u cells above the lower edge, kept within
// 1..n (the callers' points lie inside up to rounding).
int cell_in(double u, int n) { return std::clamp(static_cast<int>(std::floor(u)) + 1, 1, n); }

// The sector volume of ring ir of a cylinder mesh.
double ring_volume(const DetSlot& det, const IdetSlot& idet, int ir) {
  const double dr = (det(4) - det(1)) / idet(1), dphi = (det(5) - det(2)) / idet(2), dz = (det(6) - det(3)) / idet(3);
  const double ro = det(1) + ir * dr, ri = det(1) + (ir - 1) * dr;
  return dphi / 2 * (ro * ro - ri * ri) * dz;
}

double disc(double a, double b, double c, double r) { return b * b - 4 * a * (c - r * r); }

}  // namespace

void mshscrpoint(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& x, const double& y,
                 const double& z, const double& value, const int& vol) {
  const double dx = (det(4) - det(1)) / idet(1), dy = (det(5) - det(2)) / idet(2), dz = (det(6) - det(3)) / idet(3);
  const int i = point_bin((x - det(1)) / dx, idet(1));
  const int j = point_bin((y - det(2)) / dy, idet(2));
  const int k = point_bin((z - det(3)) / dz, idet(3));
  if (i == 0 || j == 0 || k == 0) return;
  bins(i, j, k) += vol ? value / (dx * dy * dz) : value;
}

void cylscrpoint(const DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& x, const double& y,
                 const double& z, const double& value, const int& vol) {
  const double r = std::sqrt(x * x + y * y);
  double phi = x != 0 ? std::atan2(y, x) : 0.0;
  if (phi < 0) phi += kTwoPi;
  const double dr = (det(4) - det(1)) / idet(1), dphi = (det(5) - det(2)) / idet(2), dz = (det(6) - det(3)) / idet(3);
  const int ir = point_bin((r - det(1)) / dr, idet(1));
  const int iphi = point_bin((phi - det(2)) / dphi, idet(2));
  const int iz = point_bin((z - det(3)) / dz, idet(3));
  if (ir == 0 || iphi == 0 || iz == 0) return;
  bins(ir, iphi, iz) += vol ? value / ring_volume(det, idet, ir) : value;
}

void voxscrpoint(const DetSlot& det, const IdetSlot&, BinSlice bins, const double& x, const double& y,
                 const double& z, const double& value, const int& vol) {
  int i, j, k;
  gvoxindex(x, y, z, i, j, k);
  if (i <= 0 || j <= 0 || k <= 0) return;
  bins(i, j, k) += vol ? value * det(9) : value;
}

void zonescrline(const IdetSlot& idet, BinSlice bins, const double& value, const int& zone) {
  if (zone >= idet(11) && zone < idet(11) + idet(1)) bins(zone - idet(11) + 1) += value;
}

void planescrline(const DetSlot& det, const IdetSlot&, double& bin, const double& value) {
  const LgStep& s = lgstep;
  const double b = det(4) * (s.xe - det(1)) + det(5) * (s.ye - det(2)) + det(6) * (s.ze - det(3));
  const double a = det(4) * (s.xb - det(1)) + det(5) * (s.yb - det(2)) + det(6) * (s.zb - det(3));
  if (b != 0 && b * a <= 0) bin += value;
}

void voxscoreline(const DetSlot& det, const IdetSlot&, BinSlice bins, const double& value, const int&,
                  const int& lgvol) {
  if (value == 0) return;
  const LgStep& s = lgstep;
  int i, j, k;
  gvoxindex(s.xb, s.yb, s.zb, i, j, k);
  if (i <= 0 || j <= 0 || k <= 0) return;
  bins(i, j, k) += lgvol ? value * det(9) : value;
}

double slvmin2(const double& a, const double& b, const double& c, const double& r) {
  return -b / (2 * a) - std::sqrt(disc(a, b, c, r)) / (2 * a);
}

double slvmax(const double& a, const double& b, const double& c, const double& r) {
  return -b / (2 * a) + std::sqrt(disc(a, b, c, r)) / (2 * a);
}

double slvmin(const double& a, const double& b, const double& c, const double& r, const double& t) {
  double t1 = slvmin2(a, b, c, r), t2 = slvmax(a, b, c, r);
  // Roots not beyond t (and the missing roots of a radius never reached).
  if (!(t1 > t + 1e-6)) t1 = kNever;
  if (!(t2 > t + 1e-6)) t2 = kNever;
  return dmingz(t1, t2);
}

double dmingz(const double& t1, const double& t2) {
  if (t1 < 0) return t2 < 0 ? 0.0 : t2;
  if (t2 < 0) return t1;
  return std::min(t1, t2);
}

double dnextat(const double& phi) {
  const LgStep& s = lgstep;
  const double t = std::tan(phi);
  return (s.xb * t - s.yb) / ((s.ye - s.yb) - (s.xe - s.xb) * t);
}

namespace {

// One straight step through a cylinder mesh, walked ring by ring and slice
// by slice. The step runs from t = 0 at its start to 1 at its end; every
// piece between consecutive crossings lies in one ring and one z slice.
class CylWalk {
 public:
  CylWalk(DetSlot& det, const IdetSlot& idet, BinSlice bins, double value, int lgcross, int lgvol)
      : det_(det), idet_(idet), bins_(bins), value_(value), cross_(lgcross != 0), vol_(lgvol != 0) {}

  void run();

 private:
  enum class Edge { inner, outer };

  double r2(double t) const {
    const double x = s_.xb + t * dx_, y = s_.yb + t * dy_;
    return x * x + y * y;
  }
  double zat(double t) const { return s_.zb + t * dz_; }
  int slice_at(double t) const { return cell_in((zat(t) - zmin_) / dzw_, nz_); }
  // Parameter of the next z plane of slice iz in the direction of the step.
  double zplane(int iz) const {
    return std::fabs((zmin_ + (iz - 1 + (1 + sz_) / 2) * dzw_ - s_.zb) / dz_);
  }
  // The next crossing of a ring edge after t_from: the inner edge when the
  // path moves inward at t_dir and reaches it, else the outer edge.
  void next_radial(double t_dir, double t_from);
  // Leaves the inner hole entered at t_last; false when the path does not
  // come out of it inside the mesh.
  bool leave_hole();
  void add(double piece) {
    const double v = vol_ ? value_ / ring_volume(det_, idet_, ir_) : value_;
    bins_(ir_, iphi_, iz_) += cross_ ? v : piece * v;
  }
  void trouble(double radius) const;

  DetSlot& det_;
  const IdetSlot& idet_;
  BinSlice bins_;
  const double value_;
  const bool cross_, vol_;
  const LgStep& s_ = lgstep;

  double rmin_ = 0, zmin_ = 0, dr_ = 0, dzw_ = 0;
  int nr_ = 0, nz_ = 0;
  double dx_ = 0, dy_ = 0, dz_ = 0, a_ = 0, b_ = 0, c_ = 0;
  int sz_ = 1;
  int ir_ = 0, iphi_ = 0, iz_ = 0;
  double t_last_ = 0, t_out_ = 0, next_z_ = 0, next_r_ = 0;
  Edge edge_ = Edge::outer;
  int loops_ = 0;
  bool inward_ = false;
};

void CylWalk::trouble(double radius) const {
  auto line = [](std::initializer_list<FVal> v) { kv_out("%s\n", fmt_free(v).c_str()); };
  line({"IN TROUBLE", ir_, iphi_, iz_});
  line({a_, b_, c_, radius});
  line({next_z_, next_r_, t_last_, t_out_, inward_ ? -1 : 1, loops_});
  const double t = next_r_, t2 = 1.001 * next_r_;
  line({s_.xb + t * dx_, s_.yb + t * dy_, zat(t), std::sqrt(r2(t))});
  line({s_.xb + t2 * dx_, s_.yb + t2 * dy_, zat(t2), std::sqrt(r2(t2))});
}

void CylWalk::next_radial(double t_dir, double t_from) {
  inward_ = r2(1.0000009536743164 * t_dir) < r2(t_dir);
  // Inside a ring the path meets its inner edge, if at all, at the smaller
  // root of that radius, and leaves through its outer edge at the larger
  // root of that one. Moving inward in ring 1 of a mesh without a hole
  // passes the axis and leaves through the outer edge.
  if (inward_ && !(ir_ == 1 && rmin_ == 0)) {
    const double inner = rmin_ + (ir_ - 1) * dr_;
    if (disc(a_, b_, c_, inner) >= 0) {
      const double t = slvmin2(a_, b_, c_, inner);
      if (t > t_from) {
        next_r_ = t;
        edge_ = Edge::inner;
        return;
      }
    }
  }
  const double outer = rmin_ + ir_ * dr_;
  edge_ = Edge::outer;
  if (disc(a_, b_, c_, outer) < 0) {
    next_r_ = kNever;
    trouble(outer);
    return;
  }
  const double t = slvmax(a_, b_, c_, outer);
  next_r_ = t > t_from ? t : kNever;
}

bool CylWalk::leave_hole() {
  // The path leaves the hole where it meets r = rmin the second time.
  const double t = disc(a_, b_, c_, rmin_) >= 0 ? slvmax(a_, b_, c_, rmin_) : kNever;
  if (!(t > t_last_ && t < t_out_)) return false;
  t_last_ = t;
  ir_ = 1;
  iz_ = slice_at(t);
  next_z_ = zplane(iz_);
  return true;
}

void CylWalk::run() {
  if (det_(5) > kTwoPi) det_(5) = kTwoPi;
  rmin_ = det_(1);
  zmin_ = det_(3);
  const double phimin = det_(2), rmax = det_(4), phimax = det_(5), zmax = det_(6);
  nr_ = idet_(1);
  nz_ = idet_(3);
  const int nphi = idet_(2);
  dr_ = (rmax - rmin_) / nr_;
  const double dphi = (phimax - phimin) / nphi;
  dzw_ = (zmax - zmin_) / nz_;

  dx_ = s_.xe - s_.xb;
  dy_ = s_.ye - s_.yb;
  dz_ = s_.ze - s_.zb;
  if (std::fabs(dz_) < static_cast<double>(1e-8f)) dz_ = static_cast<double>(1e-9f);
  a_ = dx_ * dx_ + dy_ * dy_;
  b_ = 2 * (s_.xb * dx_ + s_.yb * dy_);
  c_ = s_.xb * s_.xb + s_.yb * s_.yb;

  if ((s_.zb < zmin_ && s_.ze < zmin_) || (s_.zb > zmax && s_.ze > zmax)) return;
  if (std::sqrt(c_) < rmin_ && std::sqrt(s_.xe * s_.xe + s_.ye * s_.ye) < rmin_) return;

  // Radial entry and exit; a step along the axis stays in its ring.
  double r_in, r_out;
  const bool radial = !(a_ < 1e-8 || disc(a_, b_, c_, rmax) < 0);
  if (!radial) {
    const double rs = std::sqrt(c_);
    if (!(rmin_ <= rs && rs < rmax)) return;
    r_in = 0;
    r_out = 1;
  } else {
    r_in = slvmin2(a_, b_, c_, rmax);
    if (rmin_ > 0 && disc(a_, b_, c_, rmin_) >= 0) r_in = std::min(slvmin2(a_, b_, c_, rmin_), r_in);
    r_out = slvmax(a_, b_, c_, rmax);
  }

  sz_ = s_.ze >= s_.zb ? 1 : -1;
  const double tz1 = (zmin_ - s_.zb) / dz_, tz2 = (zmax - s_.zb) / dz_;
  const double t_in = std::max({std::min(tz1, tz2), 0.0, r_in});
  t_out_ = std::min({std::max(tz1, tz2), 1.0, r_out});
  if (!(t_in < t_out_)) return;

  // The entry cell, a little inside the path's piece in the mesh.
  const double tq = t_in + std::min(1e-6, 0.5 * (t_out_ - t_in));
  const double qx = s_.xb + tq * dx_, qy = s_.yb + tq * dy_;
  if (nphi == 1 && phimin <= 0 && phimax >= kTwoPi) {
    iphi_ = 1;  // one azimuth bin over the whole circle
  } else {
    double phi = qx != 0 ? std::atan2(qy, qx) : 0.0;
    if (phi < 0) phi += kTwoPi;
    const double uphi = std::floor((phi - phimin) / dphi);
    if (!(uphi >= 0 && uphi < nphi)) return;
    iphi_ = static_cast<int>(uphi) + 1;
  }
  iz_ = slice_at(tq);
  t_last_ = t_in;
  const double rq = std::sqrt(qx * qx + qy * qy);
  if (radial && rq < rmin_) {
    // Entered inside the hole: the walk begins where the path leaves it.
    if (!leave_hole()) return;
  } else {
    ir_ = cell_in((rq - rmin_) / dr_, nr_);
    next_z_ = zplane(iz_);
  }
  const double step_z = std::fabs(dzw_ / dz_);
  if (radial) next_radial(t_last_ > 0 ? t_last_ : tq, t_last_);
  else next_r_ = 2;

  bool inside = true;
  while (t_out_ > std::min(next_z_, next_r_)) {
    ++loops_;
    if (next_z_ < next_r_) {
      add(next_z_ - t_last_);
      t_last_ = next_z_;
      iz_ += sz_;
      if (iz_ < 1 || iz_ > nz_) {
        inside = false;
        break;
      }
      next_z_ += step_z;
      continue;
    }
    if (next_r_ >= kNever) {
      fmt_free_into(logmsg, {"IN CYLINDRICAL SCORING,", next_r_, kNever, next_z_});
      kv_err(logmsg.view().substr(1), 70);
    }
    add(next_r_ - t_last_);
    t_last_ = next_r_;
    if (edge_ == Edge::outer) {
      if (++ir_ > nr_) {
        inside = false;
        break;
      }
    } else if (ir_ > 1) {
      --ir_;
    } else if (!leave_hole()) {
      inside = false;
      break;
    }
    next_radial(t_last_, t_last_);
  }
  if (!inside) return;
  // The piece after the last crossing; a crossing flag counts it only when
  // it is more than rounding.
  const double rest = t_out_ - t_last_;
  if (cross_ ? rest > 1e-6 : rest > 0) add(rest);
}

}  // namespace

void cylscrline(DetSlot& det, const IdetSlot& idet, BinSlice bins, const double& value, const int& lgcross,
                const int& lgvol) {
  CylWalk(det, idet, bins, value, lgcross, lgvol).run();
}

namespace {

struct Trace {
  TextFile file;
  int slot = 0;  // slot of the TRACE detector, 0 before the first call
};
Trace trace;

}  // namespace

void tracescr_reset() {
  if (trace.file.is_open()) trace.file.close();
  trace.slot = 0;
}

void tracescr(const double& e, const double& de, const int& slot, const FText<4096>& file, const int& mode,
              const double& x, const double& y, const double& z) {
  Trace& t = trace;
  if (t.slot == 0) {
    const std::string path(file.name());
    kv_out("  Creating trace file: %s\n", path.c_str());
    if (!t.file.open(path, TextFile::Mode::write)) kv_err("Could not open trace file " + path, 74);
    t.file.rewind();
    t.file.write("(1X,A,A)", {"#PRIM, XS, YS, ZS, ", "XS2, YS2, ZS2, JPART, Z, A, E, DE"});
    t.slot = slot;
  } else if (slot != t.slot) {
    kv_err("no more than one TRACE detector allowed.", 78);
  }
  const IdetSlot& id = legdet.idet(slot);
  const int nprim = score_env.nprim();
  if (nprim < id(1) || nprim > id(2)) return;
  const LgStep& s = lgstep;
  const bool step = mode == 1;
  t.file.write("(I12,6(',',F12.5),',',I3,2(',',F3.0),2(',',F12.3))",
               {nprim, step ? s.xb : x, step ? s.yb : y, step ? s.zb : z, step ? s.xe : x, step ? s.ye : y,
                step ? s.ze : z, s.jpart, ZPROJ, APROJ, e, de});
}

}  // namespace kv
