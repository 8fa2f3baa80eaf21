#include "rifi/rifi.h"

#include <cmath>
#include <string>

#include "common/fio.h"
#include "common/messages.h"
#include "control/beam.h"
#include "gemca/gtrack.h"
#include "random/ranshi.h"

namespace kv {

namespace {

constexpr std::size_t kRecord = 78;  // characters of a map line that count

// Next line that is not a comment, cut to the record length; false at end.
bool next_record(TextFile& in, std::string& line) {
  do {
    if (!in.read_line(line)) return false;
  } while (!line.empty() && line[0] == '*');
  if (line.size() > kRecord) line.resize(kRecord);
  return true;
}

// The values a line holds for up to n targets.
ReadResult read_values(const std::string& line, double* v, int n) {
  for (int k = 0; k < n; ++k) v[k] = 0.0;
  if (n == 2) return read_free(line, {v[0], v[1]});
  return read_free(line, {v[0], v[1], v[2]});
}

// A map value: a thickness or transmission length, never negative.
void store(const TextFile& in, const std::string& line, double value) {
  RifiCom& r = rificom;
  if (value < 0.0)
    in.value_error(line, beamopts.BMODTRANS == 1 ? "negative transmission length" : "negative thickness");
  if (value > r.dmax) r.dmax = value;
  if (value < r.dmin) r.dmin = value;
}

// The next grid index along an axis, within the table.
void check_grid(const TextFile& in, const std::string& line, int index, char axis) {
  if (index > kRifiGrid)
    in.value_error(line, std::string("more than ") + std::to_string(kRifiGrid) + " grid positions along " + axis +
                             ", the table's limit");
}

[[noreturn]] void bad_period(const std::string& name, char axis, double period, double last, double origin) {
  kv_printf_err(65,
                "%s: the periodic structure has size %g cm along %c (last grid position %g cm, origin %g cm); "
                "it must be positive.",
                name.c_str(), period, axis, last, origin);
}

void report(int zone) {
  const RifiCom& r = rificom;
  const bool trans = beamopts.BMODTRANS == 1;
  if (r.twod == 0) {
    kv_info("  Found a 1-D beam modulator data set.");
    kv_info(fmt("(A30,F10.4,A)", {"   Size of periodic structure:", r.yperiod, " cm"}));
    kv_info(fmt("(A30,I5,A)", {"   in ", r.ny, " steps."}));
  } else {
    kv_info("  Found a 2-D beam modulator data set.");
    kv_info(fmt("(A30,F10.4,A,F10.4,A)", {"   Size of periodic structure: ", r.xperiod, " x ", r.yperiod, " cm^2"}));
    kv_info(fmt("(A30,I10,A,I10)", {"   RIFI steps: ", r.nx, " x ", r.ny}));
  }
  kv_info(fmt("(A30,F10.4,A)", {trans ? "   Maximum transmission: " : "   Maximum thickness: ", r.dmax, " cm"}));
  kv_info(fmt("(A30,F10.4,A)", {trans ? "   Minimum transmission: " : "   Minimum thickness: ", r.dmin, " cm"}));
  kv_info(beamopts.BMODMC == 1 ? "  Beam modulator is in MONTE CARLO mode." : "  Beam modulator is in NORMAL mode.");
  kv_info(fmt_free({"  Beam modulator is attached to zone number:", zone}));
  kv_info(
      "  You should also check if beam modulator is applied at the correct z-position when struck by the first "
      "particle.");
  kv_info("");
  kv_info("results 1D, all in cm:");
  for (int j = 1; j <= r.ny; ++j) kv_info(fmt_free({j, r.yb(j), r.dzz(j)}));
  kv_info("");
}

// Grid index of a coordinate: the position folded into the period (or, in
// Monte Carlo mode, drawn uniformly over it) and the first grid position at
// or above it. The folded position never exceeds the last grid position
// (origin + period) except by rounding, which the last index takes.
template <class Grid>
int grid_index(double pos, double origin, double period, const Grid& grid, int n, bool mc) {
  double t;
  if (mc) {
    t = grn(ixseed) * period + origin;
  } else {
    double d = std::fmod(pos - origin, period);
    if (d < 0.0) d += period;
    t = origin + d;
  }
  for (int j = 1; j < n; ++j)
    if (t <= grid(j)) return j;
  return n;
}

}  // namespace

void rifi_reset() { rificom = RifiCom{}; }

void initrifi(const FText<4096>& fn) {
  const std::string name(fn.name());
  rifi_reset();
  RifiCom& r = rificom;
  TextFile in;
  if (!in.open(name, TextFile::Mode::read)) kv_printf_err(74, "cannot open the beam modulator file %s.", name.c_str());
  r.active = 1;

  std::string line;
  if (!next_record(in, line)) kv_err(fmt_free({name, " holds no beam modulator data."}), 65);
  double h[2];
  const int nh = read_values(line, h, 2).count;
  if (nh == 0) kv_err(fmt_free({name, "has a bad format."}), 65);
  if (nh >= 2) {
    r.twod = 1;
    r.x0 = h[0];
    r.y0 = h[1];
  } else {
    r.y0 = h[0];
  }

  int np = 0, ix = 0, iy = 0;
  double xprev = 0.0, yprev = 0.0;
  while (np < kRifiPoints && next_record(in, line)) {
    double v[3];
    const ReadResult vr = read_values(line, v, r.twod ? 3 : 2);
    if (!vr) in.read_error(line, vr.message);
    const int n = vr.count;
    if (n < 2) continue;
    if (r.twod == 0) {
      check_grid(in, line, np + 1, 'y');
      ++np;
      r.yb(np) = v[0];
      r.dzz(np) = v[1];
      store(in, line, v[1]);
      continue;
    }
    if (n < 3) kv_err(fmt_free({name, "Expected 2D data, but found something else."}), 65);
    const double x = v[0], y = v[1];
    if (np == 0) {
      ix = iy = 1;
    } else {
      ix = x > xprev ? ix + 1 : (x < xprev ? 1 : ix);
      iy = y > yprev ? iy + 1 : (y < yprev ? 1 : iy);
    }
    xprev = x;
    yprev = y;
    check_grid(in, line, ix, 'x');
    check_grid(in, line, iy, 'y');
    ++np;
    r.xb(ix) = x;
    r.yb(iy) = y;
    r.dzz(np) = v[2];
    store(in, line, v[2]);
  }
  in.close();
  if (np == 0) kv_err(fmt_free({name, " holds no beam modulator data points."}), 65);

  if (r.twod == 0) {
    r.nx = 1;
    r.ny = np;
  } else {
    r.nx = ix;
    r.ny = iy;
    // The value of grid point (i, j) is entry (i - 1) * ny + j: the lines
    // must run over the whole grid, x outside and y inside.
    if (r.nx * r.ny != np)
      kv_printf_err(65, "%s: the %d points of the 2-D data do not form a grid of %d x %d positions.", name.c_str(),
                    np, r.nx, r.ny);
    r.xperiod = r.xb(r.nx) - r.x0;
    if (!(r.xperiod > 0.0)) bad_period(name, 'x', r.xperiod, r.xb(r.nx), r.x0);
  }
  r.yperiod = r.yb(r.ny) - r.y0;
  if (!(r.yperiod > 0.0)) bad_period(name, 'y', r.yperiod, r.yb(r.ny), r.y0);
  report(beamopts.bmodzone);
}

void rifi_move(const int& nzonc, const int& nzono, const double& x, const double& y, const double& w, double& z) {
  RifiCom& r = rificom;
  if (r.active == 0 || nzonc == nzono || nzonc != beamopts.bmodzone) return;
  const bool mc = beamopts.BMODMC == 1;
  const int j = grid_index(y, r.y0, r.yperiod, r.yb, r.ny, mc);
  int entry = j;
  if (r.twod == 1) {
    const int k = grid_index(x, r.x0, r.xperiod, r.xb, r.nx, mc);
    entry = (k - 1) * r.ny + j;
  }
  const double value = r.dzz(entry);
  const double s = std::copysign(1.0, w);
  const double dz = (beamopts.BMODTRANS == 1 ? value : r.dmax - value) * s;
  if (r.applied == 0) {
    r.applied = 1;
    kv_info(fmt_free({"  Beam modulator was applied at z =", z, "cm"}));
  }
  z += dz;
}

void rifi() {
  GTrack& g = gtrack;
  rifi_move(g.nzonc, g.nzono, g.X, g.Y, g.CZ, g.Z);
}

}  // namespace kv
