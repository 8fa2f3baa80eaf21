/*
 * Evaluates the surface functions that tell inside from outside, solves for crossings, and turns
 * the parameters of a body card into the record the tracking reads. gbuild writes each surface as
 * kind, parameters and orientation factor, and gssign multiplies by that factor so that its result
 * is positive on the body's side. The small vector routines supply the normals, unit axes and
 * plane equations that gbuild needs. The record layout is shared with the readers in the tracking
 * code, which step by nspar(kind) + 2 words.
 */
#include "gemca/surface.h"

#include <cmath>

#include "common/angles.h"
#include "common/fio.h"
#include "common/messages.h"
#include "gemca/gtables.h"

namespace kv {

// pos is the first parameter, one word after the kind. The scale differs by kind: axis planes give
// a length, the cylinder and cone a squared length, and the sphere and both elliptic kinds a pure
// ratio. A sphere of radius 5 at its origin has factor -1, so x = 4 gives -(16/25 - 1) = 0.36,
// inside.
double gssign(const int& kind, const int& pos, const double& x, const double& y, const double& z) {
  const int p = pos;
  switch (kind) {
    case 1: return bodydb(p + 1) * (x - bodydb(p));
    case 2: return bodydb(p + 1) * (y - bodydb(p));
    case 3: return bodydb(p + 1) * (z - bodydb(p));
    case 4:
      return bodydb(p + 4) * (bodydb(p) * x + bodydb(p + 1) * y + bodydb(p + 2) * z - bodydb(p + 3));
    case 5: {
      const double r2 = bodydb(p + 3);
      const double dx = x - bodydb(p), dy = y - bodydb(p + 1), dz = z - bodydb(p + 2);
      return bodydb(p + 4) * (dx * dx / r2 + dy * dy / r2 + dz * dz / r2 - 1.0);
    }
    case 6: return bodydb(p + 1) * (x * x + y * y - bodydb(p));
    case 7: return bodydb(p + 2) * (x * x / bodydb(p) + y * y / bodydb(p + 1) - 1.0);
    case 8: {
      const double dz = z - bodydb(p);
      return bodydb(p + 2) * (x * x + y * y - dz * dz / bodydb(p + 1));
    }
    case 9:
      return bodydb(p + 3) * (x * x / bodydb(p) + y * y / bodydb(p + 1) + z * z / bodydb(p + 2) - 1.0);
    default:
      fmt_free_into(logmsg, {"GSSIGN: nu such surface=", kind});
      kv_err(logmsg.trimmed(), 1);
  }
}

namespace {

[[noreturn]] void no_vector() { kv_err(fmt_free({"GVEC90: vector not found."}), 1); }

void set3(double* o, double a, double b, double c) {
  o[0] = a;
  o[1] = b;
  o[2] = c;
}

// A vector normal to a and b with its second component 1, for the pairs
// that leave the x and z components to solve for (a zero ratio test gives
// the vector in the x-z plane instead).
void second_one(const double* a, const double* b, double* o) {
  // For a = (0, 2, 4) and b = (1, 0, 3) this gives o[0] = -6 / -4 = 1.5 and o[2] = -2 / 4 = -0.5;
  // (1.5, 1, -0.5) is normal to both.
  const double a1 = a[0], a2 = a[1], a3 = a[2], b1 = b[0], b2 = b[1], b3 = b[2];
  if (a1 / a3 == b1 / b3) {
    set3(o, -a3, 0, a1);
  } else {
    o[0] = (b2 * a3 - a2 * b3) / (b3 * a1 - b1 * a3);
    o[2] = -(o[0] * a1 + a2) / a3;
    o[1] = 1;
  }
}

// When b lies along an axis, swapping two components of a is enough. Otherwise one component of
// the result is fixed at 1 and the other two are solved for; the ratio tests first catch the pairs
// whose denominator would be zero.
void general(const double* a, const double* b, double* o) {
  const double a1 = a[0], a2 = a[1], a3 = a[2], b1 = b[0], b2 = b[1], b3 = b[2];
  if (b1 == 0 && b2 == 0) return set3(o, -a2, a1, 0);
  if (b1 == 0 && b3 == 0) return set3(o, -a3, 0, a1);
  if (b1 != 0 && b2 == 0 && b3 == 0) return set3(o, 0, -a3, a2);
  if (b1 != 0 && b2 == 0 && a1 == 0) {
    if (a3 == 0) no_vector();
    return second_one(a, b, o);
  }
  if (a1 != 0 && b1 != 0) {
    if (a2 / a1 == b2 / b1) return set3(o, a2, -a1, 0);
    // For a = (1, 2, 3) and b = (2, 1, 1) this gives o[1] = -5/3 and o[0] = 1/3, so the result is
    // (1/3, -5/3, 1).
    o[1] = (b3 * a1 - b1 * a3) / (b1 * a2 - b2 * a1);
    o[0] = -(o[1] * a2 + a3) / a1;
    o[2] = 1;
    return;
  }
  if (a2 != 0) {
    if (a3 / a2 == b3 / b2) return set3(o, 0, -a3, a2);
    o[2] = (b1 * a2 - b2 * a1) / (b2 * a3 - b3 * a2);
    o[1] = -(o[2] * a3 + a1) / a2;
    o[0] = 1;
    return;
  }
  if (a3 == 0 || b3 == 0) no_vector();
  second_one(a, b, o);
}

}  // namespace

// In mode 2 b is output, so it must be writable; otherwise it is the second input. The result is
// not of unit length, and its sign depends on the branch taken, so callers must normalise and
// orient it themselves.
void gvec90(const int& mode, const double* a, double* b, double* o) {
  const double a1 = a[0], a2 = a[1], a3 = a[2];
  if (mode == 2) {
    // Builds some vector normal to a, whichever of its components are zero: (3, 4, 5) gives (-5,
    // 0, 3) and (0, 0, 5) gives (1, 1, 0).
    b[0] = a1 != 0 ? -a3 : 1.0;
    b[1] = a2 != 0 ? 0.0 : 1.0;
    b[2] = a3 != 0 ? a1 : 1.0;
  }
  const double b1 = b[0], b2 = b[1], b3 = b[2];
  // Two vectors that both lack a component span a coordinate plane, and the missing axis is their
  // normal.
  if (a1 == 0 && b1 == 0) return set3(o, 1, 0, 0);
  if (a2 == 0 && b2 == 0) return set3(o, 0, 1, 0);
  if (a2 == 0 && a3 != 0 && a1 == 0) return set3(o, -b2, b1, 0);
  if (a2 == 0 && a3 != 0) return general(a, b, o);
  if (a2 != 0 && a3 != 0) return general(a, b, o);
  // a3 = 0 from here on.
  if (b3 == 0) return set3(o, 0, 0, 1);
  if (a1 == 0 && a2 == 0) return set3(o, -b2, b1, 0);
  if (a1 == 0) return set3(o, -b3, 0, b1);
  if (a2 == 0) return set3(o, 0, -b3, b2);
  general(a, b, o);
}

// t is the coordinate of P along u, so a row (u, t) measures positions from P. v must not be zero,
// since it is divided by its length.
void gcosax(const double* P, const double* v, double* u, double& t, double& len, double& len2) {
  len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  len = std::sqrt(len2);
  for (int i = 0; i < 3; ++i) u[i] = v[i] / len;
  t = u[0] * P[0] + u[1] * P[1] + u[2] * P[2];
}

void geqpln(const double* P, const double* n, double* coeff, double& d) {
  const double dp = n[0] * P[0] + n[1] * P[1] + n[2] * P[2];
  // Scaling makes d equal to 1, except for a plane through the origin, where d is 0. With n = (0,
  // 0, 2) and P = (1, 1, 5), dp is 10 and the plane becomes 0.2 z = 1. A negative dp reverses the
  // normal, so the side is settled later by the factor in Writer::plane.
  if (dp != 0) {
    for (int i = 0; i < 3; ++i) coeff[i] = n[i] / dp;
    d = 1;
  } else {
    for (int i = 0; i < 3; ++i) coeff[i] = n[i];
    d = 0;
  }
}

void gsqrts(double& A, double& B, double& C, int& n, double& t) {
  // A is made positive so that the root with the minus sign is the smaller one. The arguments are
  // references, so the caller's A, B and C change too.
  if (A < 0) {
    A = -A;
    B = -B;
    C = -C;
  }
  // ginf with n = 2 lets callers treat this as a surface without a limit instead of a miss.
  if (A == 0) {
    n = 2;
    t = ginf;
    return;
  }
  // Gives the smaller root if it is not negative, else the larger, which may itself be negative
  // when both crossings lie behind. With A = 1, B = 0, C = -4 the roots are -2 and 2, and t is 2.
  // With n = 0, t is left unset.
  const double D = B * B - C * A;
  if (D < -gtol) {
    n = 0;
  } else if (D > gtol) {
    n = 2;
    t = (-B - std::sqrt(D)) / A;
    if (t < 0) t = (std::sqrt(D) - B) / A;
  } else {
    n = 1;
    t = -B / A;
  }
}

void gbrot() { kv_err("GBROT: ROT card is not ready.", 69); }

namespace {

// Writes surface records one after the other from position q.
struct Writer {
  int q;
  void word(double v) { bodydb(q++) = v; }
  // [kind, values..., factor]
  void axis_plane(int kind, double at, double factor) {
    word(kind);
    word(at);
    word(factor);
  }
  // A general plane through P with normal n; its factor is the plane
  // function at the interior point ref. Returns the position of the first
  // parameter.
  int plane(const double* n, const double* P, const double* ref) {
    const int kind = q;
    word(4);
    double c[3], d;
    geqpln(P, n, c, d);
    word(c[0]);
    word(c[1]);
    word(c[2]);
    word(d);
    // The factor must be 1 while gssign computes the true one, because gssign multiplies by this
    // word. For the plane 0.2 z = 1 and ref at z = 3 the factor becomes -0.4, so z = 3 gives 0.16
    // and z = 6 gives -0.08. A ref on the plane itself would give a factor of 0 and lose the side.
    word(1.0);
    const int pos = kind + 1;
    bodydb(q - 1) = gssign(4, pos, ref[0], ref[1], ref[2]);
    return pos;
  }
  void row(const double* u, double t) {
    word(u[0]);
    word(u[1]);
    word(u[2]);
    word(t);
  }
};

struct V3 {
  double v[3];
  double& operator[](int i) { return v[i]; }
  double operator[](int i) const { return v[i]; }
  operator const double*() const { return v; }  // NOLINT
  operator double*() { return v; }              // NOLINT
};
V3 vec(const BodyPar& r, int first) { return {{r(first), r(first + 1), r(first + 2)}}; }
V3 operator+(const V3& a, const V3& b) { return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
V3 operator-(const V3& a, const V3& b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
V3 operator/(const V3& a, double s) { return {{a[0] / s, a[1] / s, a[2] / s}}; }
V3 normal(const V3& p, const V3& q) {
  // Copied because gvec90 takes its second vector as writable.
  V3 b = q, o{};
  gvec90(1, p, b, o);
  return o;
}

// The frame of RCC and TRC: u3 along H, u1 and u2 from gvec90 mode 2.
void axial_rows(Writer& w, const V3& V, const V3& H, double& hlen) {
  double u3[3], t3, l2;
  gcosax(V, H, u3, t3, hlen, l2);
  V3 b{}, o{};
  gvec90(2, H, b, o);
  double u1[3], t1, u2[3], t2, l, ll;
  gcosax(V, b, u1, t1, l, ll);
  gcosax(V, o, u2, t2, l, ll);
  // The axis goes into the third row, so in the local frame the body stands on z = 0 and reaches
  // to z = hlen. The directions of u1 and u2 around the axis do not matter for a round body.
  w.row(u1, t1);
  w.row(u2, t2);
  w.row(u3, t3);
}

}  // namespace

int gbuild(int type, int nb, const BodyPar& r, const FaceCodes& faces, int p) {
  // The return value is the number of words written, for RCC 1 + 12 + 3 + 3 + 3 = 22. A change in
  // the order or number of words here must be matched in nspar, nbsurf and has_transform.
  Writer w{p};
  w.word(type);
  switch (type) {
    case kSPH: {
      w.word(5);
      w.word(r(1));
      w.word(r(2));
      w.word(r(3));
      w.word(r(4) * r(4));
      // The quadric functions are negative inside before the factor is applied, hence -1 here and
      // for the other curved surfaces.
      w.word(-1);
      break;
    }
    case kWED: {
      const V3 V = vec(r, 1), H = vec(r, 4), R1 = vec(r, 7), R2 = vec(r, 10);
      // A quarter of each edge lies strictly inside. Halves, as used for BOX, would put the point
      // on the slanted face through V + R1 and V + R2 and make that face's factor zero.
      const V3 ref = V + (H + R1 + R2) / 4.0;
      w.plane(H, V, ref);
      w.plane(H, V + H, ref);
      w.plane(normal(H, R1), V, ref);
      w.plane(normal(H, R2), V, ref);
      w.plane(normal(H, R2 - R1), V + R1, ref);
      break;
    }
    case kARB: {
      V3 P[9];
      V3 ref{};
      for (int i = 1; i <= 8; ++i) {
        P[i] = vec(r, 3 * i - 2);
        ref = ref + P[i];
      }
      // The mean of all eight vertices serves as the interior point, so each of them affects the
      // orientation of the faces.
      ref = ref / 8.0;
      for (int f = 1; f <= 6; ++f) {
        const int code = faces(f);
        // Code 1562 splits into vertices 1, 5, 6 and 2. The first three span the plane, and the
        // fourth is only checked against it.
        const int d[4] = {code / 1000, code / 100 % 10, code / 10 % 10, code % 10};
        for (int k : d)
          if (code < 1000 || code > 9999 || k < 1 || k > 8)
            kv_err(fmt_free({"GEOINI: ARB body number ", nb, " face code ", code,
                             " must name four vertices 1 to 8."}),
                   78);
        const int pos = w.plane(normal(P[d[0]] - P[d[1]], P[d[0]] - P[d[2]]), P[d[0]], ref);
        const V3& P4 = P[d[3]];
        if (std::fabs(gssign(4, pos, P4[0], P4[1], P4[2])) > gtol)
          kv_err(fmt_free({"GEOINI: ARB body number ", nb, "Plane: ", code}) + "\n" +
                     "Check point coordinates. The last point does not lie in the plane "
                     "that has been spanned by the three previous points.",
                 78);
      }
      break;
    }
    case kBOX: {
      const V3 V = vec(r, 1), E1 = vec(r, 4), E2 = vec(r, 7), E3 = vec(r, 10);
      const V3 ref = V + (E1 + E2 + E3) / 2.0;
      // The edges double as face normals, which presumes that they stand at right angles to one
      // another.
      w.plane(E1, V, ref);
      w.plane(E1, V + E1, ref);
      w.plane(E2, V, ref);
      w.plane(E2, V + E2, ref);
      w.plane(E3, V, ref);
      w.plane(E3, V + E3, ref);
      break;
    }
    case kVOX: {
      // The record comes from voxcard, not from r, so the card's values have to be set before this
      // call.
      const double iso[3] = {voxcard.icntx, voxcard.icnty, voxcard.icntz};
      for (int i = 0; i < 3; ++i) {
        double e[3] = {0, 0, 0};
        e[i] = 1;
        // The couch rotation must come before the gantry rotation, as the two do not commute. With
        // t = -iso the global origin lands on the isocentre in the cube's own coordinates.
        roty(voxcard.cang, e[0], e[1], e[2]);
        rotz(voxcard.gang, e[0], e[1], e[2]);
        w.row(e, -iso[i]);
      }
      w.axis_plane(1, 0, 1);
      w.axis_plane(1, voxcard.ctlenx, -1);
      w.axis_plane(2, 0, 1);
      w.axis_plane(2, voxcard.ctleny, -1);
      w.axis_plane(3, 0, 1);
      w.axis_plane(3, voxcard.ctlenz, -1);
      break;
    }
    case kRPP: {
      // The factors 1 and -1 make both x - r(1) and r(2) - x positive between the two faces, so
      // each pair must be given as lower, then upper bound.
      w.axis_plane(1, r(1), 1);
      w.axis_plane(1, r(2), -1);
      w.axis_plane(2, r(3), 1);
      w.axis_plane(2, r(4), -1);
      w.axis_plane(3, r(5), 1);
      w.axis_plane(3, r(6), -1);
      break;
    }
    case kRCC: {
      double h;
      axial_rows(w, vec(r, 1), vec(r, 4), h);
      w.axis_plane(3, 0, 1);
      w.axis_plane(3, h, -1);
      w.word(6);
      w.word(r(7) * r(7));
      w.word(-1);
      break;
    }
    case kTRC: {
      double h;
      axial_rows(w, vec(r, 1), vec(r, 4), h);
      const double r1 = r(7), r2 = r(8);
      // za is the height of the cone's tip. With h = 10, r1 = 4 and r2 = 2 it is 20 and the next
      // parameter is 400 / 16 = 25, which gives a squared radius of 16 at z = 0 and 100 / 25 = 4
      // at z = 10. Equal radii would divide by zero.
      const double za = h / (1.0 - r2 / r1);
      w.axis_plane(3, 0, 1);
      w.axis_plane(3, h, -1);
      w.word(8);
      w.word(za);
      w.word(za * za / (r1 * r1));
      w.word(-1);
      break;
    }
    case kREC:
    case kELL: {
      // Rows: the unit vectors of the three axes (REC: R1, R2, H; ELL: A, B, C).
      const V3 V = vec(r, 1);
      double len[3], len2[3];
      // The card order differs: REC gives its height first, ELL its three axes in sequence. Either
      // way the rows serve as a rotation, so the axes must be at right angles.
      const V3 axes[3] = {type == kREC ? vec(r, 7) : vec(r, 4), type == kREC ? vec(r, 10) : vec(r, 7),
                          type == kREC ? vec(r, 4) : vec(r, 10)};
      for (int i = 0; i < 3; ++i) {
        double u[3], t;
        gcosax(V, axes[i], u, t, len[i], len2[i]);
        w.row(u, t);
      }
      if (type == kREC) {
        w.axis_plane(3, 0, 1);
        w.axis_plane(3, len[2], -1);
        w.word(7);
        // The squared lengths from gcosax are the squared semi-axes that kinds 7 and 9 divide by.
        w.word(len2[0]);
        w.word(len2[1]);
        w.word(-1);
      } else {
        w.word(9);
        w.word(len2[0]);
        w.word(len2[1]);
        w.word(len2[2]);
        w.word(-1);
      }
      break;
    }
    default:
      // END keeps just its type code, so the record is one word long and has no surfaces.
      break;
  }
  return w.q - p;
}

}  // namespace kv
