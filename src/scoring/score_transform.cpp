/*
 * Carries points and directions into the frame of a scoring geometry and turns deflection vectors
 * into laboratory direction cosines. Positions get the rotation and the shift of the geometry's
 * matrix, directions the rotation alone. Both deflection entries normalise the vector, take its
 * polar and azimuthal angles and rotate them by those of the flight direction; the single-vector
 * entry keeps the flight angles between calls, the batch entry computes them once per batch. The
 * remaining functions find the path in the first mesh bin, look up zone, medium and density, and
 * print steps and points.
 */
#include "scoring/score_transform.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/printf_writer.h"
#include "scoring/score_api.h"
#include "scoring/score_env.h"
#include "scoring/score_jacobs.h"

namespace kv {

namespace {

// Determinant of the 3x3 minor of m without row r and column c.
double minor3(const double m[16], int r, int c) {
  // The index lists hold what is left after the deletion: r = 1 gives rows 0, 2, 3.
  int rows[3], cols[3];
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != r) rows[k++] = i;
  for (int j = 0, k = 0; j < 4; ++j)
    if (j != c) cols[k++] = j;
  auto a = [&](int i, int j) { return m[rows[i] * 4 + cols[j]]; };
  return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
         a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
         a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

}  // namespace

int mat44_invert(const double m[16], double out[16]) {
  double adj[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // The checkerboard sign makes the minor a cofactor: (0, 1) is negated and, transposed, lands
      // in adj[4].
      const double c = minor3(m, i, j) * (((i + j) & 1) ? -1.0 : 1.0);
      adj[j * 4 + i] = c;  // adjugate: transposed cofactors
    }
  double det = 0;
  // Expansion along the first row, whose cofactors are the first column of the adjugate.
  for (int j = 0; j < 4; ++j) det += m[j] * adj[j * 4];
  // A singular matrix returns 0 and leaves the undivided adjugate in out. The test is for exact
  // zero, so a nearly singular matrix still gives an inverse, with very large elements. Working in
  // adj allows out to be m itself.
  if (det == 0) {
    for (int i = 0; i < 16; ++i) out[i] = adj[i];
    return 0;
  }
  const double r = 1.0 / det;
  for (int i = 0; i < 16; ++i) out[i] = adj[i] * r;
  return 1;
}

void mat44_mulvec(const double m[16], const double v[4], double out[4]) {
  // out is written while v is still being read, so the two must not overlap.
  for (int i = 0; i < 4; ++i)
    out[i] = m[i * 4] * v[0] + m[i * 4 + 1] * v[1] + m[i * 4 + 2] * v[2] + m[i * 4 + 3] * v[3];
}

void mat34_apply(const double p[3], double out[3], const double m[16]) {
  double r[3];
  // The fourth column is subtracted, unlike in mat44_mulvec: with a unit rotation and m[3] = 2, x
  // = 5 becomes 3. The buffer r lets out be the same array as p.
  for (int i = 0; i < 3; ++i)
    r[i] = m[i * 4] * p[0] + m[i * 4 + 1] * p[1] + m[i * 4 + 2] * p[2] - m[i * 4 + 3];
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

void geo_transform(const ScrPoint& in, ScrPoint& out, const Geo& g) {
  // The copy brings over the fields that the transformation does not touch, such as energy and
  // zone.
  out = in;
  const double p[3] = {in.x, in.y, in.z};
  double q[3];
  mat34_apply(p, q, g.m44);
  out.x = q[0];
  out.y = q[1];
  out.z = q[2];
  const double* m = g.m44;
  const double d[3] = {in.u, in.v, in.w};
  out.u = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
  out.v = m[4] * d[0] + m[5] * d[1] + m[6] * d[2];
  out.w = m[8] * d[0] + m[9] * d[1] + m[10] * d[2];
}

namespace {

// vec_dircos that also gives the sine of the polar angle, sqrt(1 - ct^2) of
// the ct it returns (1 for a null vector, 0 along the z axis).
[[gnu::always_inline]] inline int dircos_sine(double x, double y, double z, double& len, double& ct,
                                              double& sp, double& cp, double& st) {
  len = std::sqrt(x * x + y * y + z * z);
  // A null vector gets the angles of the x axis, so callers still receive a valid direction; the
  // return value 0 tells the cases apart. For comparison, (3, 0, 4) gives len 5, ct 0.8, st 0.6,
  // cp 1 and returns 2.
  if (len == 0) {
    ct = 0;
    sp = 0;
    cp = 1;
    st = 1;
    return 0;
  }
  ct = z / len;
  const double s2 = 1 - ct * ct;
  // Along z, or so close that ct rounds to 1, the azimuth is undefined and the division by st
  // would fail. It is set to zero angle.
  if (s2 <= 0) {
    ct = ct < 0 ? -1.0 : 1.0;
    sp = 0;
    cp = 1;
    st = 0;
    return 1;
  }
  st = std::sqrt(s2);
  sp = y / (len * st);
  cp = x / (len * st);
  return 2;
}

// dir_rotate with the sines s1 and s2 of both polar angles given.
[[gnu::always_inline]] inline int rotate(double ct1, double s1, double sp1, double cp1, double ct2,
                                         double s2, double sp2, double cp2, double& ct, double& sp,
                                         double& cp, double& st) {
  // The second direction is given in a frame with axes (ct1 cp1, ct1 sp1, -s1), (-sp1, cp1, 0) and
  // (s1 cp1, s1 sp1, ct1); the result is its sum over these axes. With the first direction along
  // z, the polar angle stays that of the second and the azimuths add.
  ct = ct1 * ct2 - s2 * cp2 * s1;
  const double q = 1 - ct * ct;
  // Rounding can carry ct slightly past 1, so it is set to the pole it is nearest to.
  if (q <= 0) {
    ct = ct < 0 ? -1.0 : 1.0;
    sp = 0;
    cp = 1;
    st = 0;
    return 0;
  }
  st = std::sqrt(q);
  sp = (s2 * cp2 * ct1 * sp1 + s2 * sp2 * cp1 + ct2 * s1 * sp1) / st;
  cp = (s2 * cp2 * ct1 * cp1 - s2 * sp2 * sp1 + ct2 * s1 * cp1) / st;
  return 1;
}

}  // namespace

int vec_dircos(double x, double y, double z, double& len, double& ct, double& sp, double& cp) {
  double st;
  return dircos_sine(x, y, z, len, ct, sp, cp, st);
}

int dir_rotate(double ct1, double sp1, double cp1, double ct2, double sp2, double cp2, double& ct,
               double& sp, double& cp, double& st) {
  // Both cosines must lie within -1 to 1, or the square roots give NaN.
  return rotate(ct1, std::sqrt(1 - ct1 * ct1), sp1, cp1, ct2, std::sqrt(1 - ct2 * ct2), sp2, cp2, ct,
                sp, cp, st);
}

namespace {

// The vector (a, b, c) of the frame whose third axis has the polar angle
// (ct1, s1) and the azimuth (sp1, cp1), as laboratory direction cosines.
[[gnu::always_inline]] inline void deflect(double a, double b, double c, double ct1, double s1,
                                           double sp1, double cp1, double& u, double& v, double& w) {
  double l2 = std::sqrt(a * a + b * b + c * c);
  // No deflection vector means no deflection: (0, 0, 1) is the flight direction itself.
  if (l2 == 0) {
    a = b = 0;
    c = 1;
  } else {
    a /= l2;
    b /= l2;
    c /= l2;
  }
  // The unit vector's polar sine is the one the rotation forms again.
  double ct2, sp2, cp2, s2;
  dircos_sine(a, b, c, l2, ct2, sp2, cp2, s2);
  double ct, sp, cp, st;
  rotate(ct1, s1, sp1, cp1, ct2, s2, sp2, cp2, ct, sp, cp, st);
  u = st * cp;
  v = st * sp;
  w = ct;
}

}  // namespace

void dir_deflect(double a, double b, double c, double dx, double dy, double dz, double& u,
                 double& v, double& w) {
  // The flight direction is the same for every sub-step of a walk: its
  // angles are kept from the last call with the same bits.
  static double last[3] = {0, 0, 0}, ct1 = 0, sp1 = 0, cp1 = 1, s1 = 1;
  static bool known = false;
  const double now[3] = {dx, dy, dz};
  // Comparing bits is stricter than comparing values: 0 and -0 differ, which costs only a
  // recomputation. The kept angles are shared by all calls, so calls must not overlap.
  if (!known || std::memcmp(now, last, sizeof now) != 0) {
    double l1;
    vec_dircos(dx, dy, dz, l1, ct1, sp1, cp1);
    s1 = std::sqrt(1 - ct1 * ct1);
    std::memcpy(last, now, sizeof now);
    known = true;
  }
  deflect(a, b, c, ct1, s1, sp1, cp1, u, v, w);
}

void dir_deflect_steps(int n, const double* a, const double fd[3], double (*uvw)[3]) {
  double l1, ct1, sp1, cp1;
  vec_dircos(fd[0], fd[1], fd[2], l1, ct1, sp1, cp1);
  const double s1 = std::sqrt(1 - ct1 * ct1);
  for (int k = 0; k < n; ++k) {
    // Each step takes 8 words of a, and its vector is in words 5 to 7 counted from 0. With n = 0
    // nothing is written.
    const double* q = a + 8L * k;
    deflect(q[5], q[6], q[7], ct1, s1, sp1, cp1, uvw[k][0], uvw[k][1], uvw[k][2]);
  }
}

int ct_mesh_path(const double& x, const double& y, const double& z, const double& dx,
                 const double& dy, const double& dz, double& dist) {
  if (!ct_geo || !ct_geo->jac) return 0;
  ScrStep s;
  s.x0 = x;
  s.y0 = y;
  s.z0 = z;
  s.x1 = x + dx;
  s.y1 = y + dy;
  s.z1 = z + dz;
  s.csys = 3;
  const int hit = kv_jacobs_msh(*ct_geo, s);
  // frac[0] is the share of the step in the first bin: 0.25 of a 2 cm step gives 0.5 cm. On a miss
  // dist keeps the caller's value.
  if (hit && ct_geo->jac->nhit > 0)
    dist = std::sqrt(dx * dx + dy * dy + dz * dz) * ct_geo->jac->frac[0];
  return hit;
}

int probe_zone(double x, double y, double z) { return score_env.zone_at(x, y, z, 0, 0, 1); }

int probe_medium(double x, double y, double z, int zone) {
  // A zone of 0 or less is answered with -1 without a lookup, as in probe_rho.
  return zone <= 0 ? -1 : score_env.zmedxyz(x, y, z, zone);
}

double probe_rho(double x, double y, double z, int zone) {
  return zone <= 0 ? -1.0 : static_cast<double>(score_env.rhoxyz(x, y, z, zone));
}

void print_step(const ScrStep& s) {
  kv_out(" x: %.9f             %.9f [cm]\n", s.x0, s.x1);
  kv_out(" y: %.9f   ----->    %.9f [cm]\n", s.y0, s.y1);
  kv_out(" z: %.9f             %.9f [cm]\n", s.z0, s.z1);
  kv_out(" E: %.9f             %.9f [MeV]\n", s.E0, s.E1);
  // Length and energy loss are printed as stored, not recomputed from the end points, so a
  // disagreement between them shows.
  kv_out(" length  : %.9f [cm]\n", s.length);
  kv_out(" delta E : %.9f [MeV]\n", s.dE);
  kv_out(" rho       : %.9f [g/cm^3]\n", s.rho);
  kv_out(" medium    : %i \n", s.medium);
  kv_out(" zone      : %i \n", s.zone);
  kv_out(" c.system  : %i \n", s.csys);
}

// The direction cosines of the point are not part of the printout.
void print_point(const ScrPoint& p) {
  kv_out(" x: %.9f [cm]\n", p.x);
  kv_out(" y: %.9f [cm]\n", p.y);
  kv_out(" z: %.9f [cm]\n", p.z);
  kv_out(" E: %.9f [MeV]\n", p.E);
  kv_out(" rho       : %.9f [g/cm^3]\n", p.rho);
  kv_out(" medium    : %i \n", p.medium);
  kv_out(" zone      : %i \n", p.zone);
  kv_out(" c.system  : %i \n", p.csys);
}

}  // namespace kv
