/*
 * Finds the zone that holds a point and the flight distance to that zone's boundary by testing the
 * particle against the surfaces of bodies. A body is tested in its own frame, which local_frame
 * puts into gtrack, and the results reach the zone level through JFLSUF and BTRZLT rather than
 * through return values. A flight goes in a cycle: gnextz locates the particle, gcurzl gives the
 * distance, the caller moves X, Y, Z, and gnextz runs again. For a zone with OR groups gcurzl
 * relies on the ngrpc left by the last zone search.
 */
#include "gemca/gtrack.h"

#include <cstdlib>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "gemca/gzpoint.h"
#include "gemca/surface.h"
#include "voxel/siddon.h"

namespace kv {

namespace {

// One flag per routine, so that gcurzl can call gzmed and gtbody while its own flag is set.
bool busy_gcurzl, busy_gnextz, busy_gzone, busy_gzmed, busy_gtbodn, busy_gsurfn, busy_gtbody, busy_gtoutb,
    busy_gtsurf;

// The last body whose distance query found the particle leaving it where it
// stands (outside one of its surfaces, or on one and moving out); 0: none.
int body_left = 0;

// Sets XN..CZN for the body whose record starts at p; returns the position of
// its first surface kind.
int local_frame(int p, int type) {
  GTrack& g = gtrack;
  if (!has_transform(type)) {
    g.XN = g.X;
    g.YN = g.Y;
    g.ZN = g.Z;
    g.CXN = g.CX;
    g.CYN = g.CY;
    g.CZN = g.CZ;
    return p + 1;
  }
  double* loc[3] = {&g.XN, &g.YN, &g.ZN};
  double* dir[3] = {&g.CXN, &g.CYN, &g.CZN};
  for (int i = 0; i < 3; ++i) {
    // The local point is the rotated global point minus t, while the direction takes the rotation
    // alone. For a record at p = 100 the rows start at 101, 105 and 109 and the surfaces at 113.
    const int q = p + 1 + 4 * i;
    const double r1 = bodydb(q), r2 = bodydb(q + 1), r3 = bodydb(q + 2);
    *loc[i] = r1 * g.X + r2 * g.Y + r3 * g.Z - bodydb(q + 3);
    *dir[i] = r1 * g.CX + r2 * g.CY + r3 * g.CZ;
  }
  return p + 13;
}

// Distance from (XN, YN, ZN) along (CXN, CYN, CZN) to one surface.
void surface_distance(int kind, int pos, int& flag, double& t) {
  const GTrack& g = gtrack;
  const double x = g.XN, y = g.YN, z = g.ZN, ux = g.CXN, uy = g.CYN, uz = g.CZN;
  flag = 1;
  // The curved kinds solve A t^2 + 2 B t + C = 0, so B is half the usual linear coefficient, as
  // gsqrts expects. A plane behind the particle gives a negative t, which gtbody and gtoutb drop.
  double A, B, C;
  int n = 0;
  switch (kind) {
    case 1: t = ux == 0 ? ginf : (bodydb(pos) - x) / ux; return;
    case 2: t = uy == 0 ? ginf : (bodydb(pos) - y) / uy; return;
    case 3: t = uz == 0 ? ginf : (bodydb(pos) - z) / uz; return;
    case 4: {
      const double a = bodydb(pos), b = bodydb(pos + 1), c = bodydb(pos + 2), d = bodydb(pos + 3);
      const double q = a * ux + b * uy + c * uz;
      t = q == 0 ? ginf : (d - a * x - b * y - c * z) / q;
      return;
    }
    case 5: {
      const double wx = x - bodydb(pos), wy = y - bodydb(pos + 1), wz = z - bodydb(pos + 2);
      A = 1;
      B = ux * wx + uy * wy + uz * wz;
      C = wx * wx + wy * wy + wz * wz - bodydb(pos + 3);
      break;
    }
    case 6:
      A = ux * ux + uy * uy;
      B = ux * x + uy * y;
      C = x * x + y * y - bodydb(pos);
      break;
    case 7: {
      const double p1 = bodydb(pos), p2 = bodydb(pos + 1);
      A = ux * ux / p1 + uy * uy / p2;
      B = ux * x / p1 + uy * y / p2;
      C = x * x / p1 + y * y / p2 - 1;
      break;
    }
    case 8: {
      const double za = bodydb(pos), q = bodydb(pos + 1), dz = z - za;
      A = ux * ux + uy * uy - uz * uz / q;
      B = ux * x + uy * y - uz * dz / q;
      C = x * x + y * y - dz * dz / q;
      // The cone also accepts a single root, unlike the other curved kinds below, where touching
      // the surface counts as a miss.
      gsqrts(A, B, C, n, t);
      if (n == 0) {
        flag = -1;
        t = ginf;
      }
      return;
    }
    case 9: {
      const double p1 = bodydb(pos), p2 = bodydb(pos + 1), p3 = bodydb(pos + 2);
      A = ux * ux / p1 + uy * uy / p2 + uz * uz / p3;
      B = ux * x / p1 + uy * y / p2 + uz * z / p3;
      C = x * x / p1 + y * y / p2 + z * z / p3 - 1;
      break;
    }
    default:
      fmt_free_into(logmsg, {"GTSURF: no such surface=", kind});
      kv_err(logmsg.trimmed(), 1);
  }
  gsqrts(A, B, C, n, t);
  // Flight parallel to a cylinder's axis is no miss: gsqrts then reports n = 2 with t = ginf, so
  // the flag stays 1 and the surface merely sets no limit.
  if (n < 2) {
    flag = -1;
    t = ginf;
  }
}

// The zone holding the current point after the inside test of every body;
// sets ngrpc. 0: none.
int zone_search() {
  // A positive start value lets the first body along whose surface the particle glides claim the
  // point; gtbodn then turns it negative for the bodies after it.
  gtrack.pinsfl = 10;
  for (int b = 1; b <= NUMBOD; ++b) gtbodn(b);
  for (int iz = 1; iz <= NUMZON; ++iz) {
    const int k = zoneda(iz);
    const int n = zonedb(k);
    if (zonedb(k + 2) != 0) {
      bool holds = true;
      for (int j = 1; j <= n && holds; ++j) {
        // The product is negative just when sign and flag disagree: entry -7 with flag -1 (outside
        // body 7) gives 7 and holds, entry 7 with the same flag gives -7 and rules the zone out.
        // The first zone in card order that holds wins.
        const int e = zonedb(k + 2 + j);
        holds = e * JFLSUF(1, std::abs(e)) >= 0;
      }
      if (holds) {
        gtrack.ngrpc = 1;
        return iz;
      }
    } else if (n > 0) {
      // A group opens at a 0, so the first one after a leading 0 has number 2. With entries 0 1 -2
      // 0 3 and a point in body 3 alone, group 2 fails at entry 1, the second 0 starts group 3,
      // and that group is returned after the loop. gcurzl counts the same way, so the numbers
      // match.
      int grp = 1;
      bool held = false;
      for (int j = 1; j <= n; ++j) {
        const int e = zonedb(k + 2 + j);
        if (e == 0) {
          if (held) {
            gtrack.ngrpc = grp;
            return iz;
          }
          ++grp;
          held = true;
        } else if (e * JFLSUF(1, std::abs(e)) < 0) {
          held = false;
        }
      }
      if (held) {
        gtrack.ngrpc = grp;
        return iz;
      }
    }
  }
  return 0;
}

}  // namespace

void gtrack_reset() {
  gtrack = GTrack{};
  JFLSUF.fill(0);
  BTRZLT.fill(0);
}

void gsurfn(const int& kind, const int& pos, int& r, const int& b, const int& isurf) {
  NoReentry guard(busy_gsurfn, "GSURFN");
  GTrack& g = gtrack;
  const double f = gssign(kind, pos, g.XN, g.YN, g.ZN);
  if (f < -gtol) {
    r = -1;
    return;
  }
  if (f > gtol) {
    r = 1;
    return;
  }
  // Within gtol of the surface the sign is not reliable, so a trial step of gshift along the
  // flight tells whether the particle is going in or out.
  const double fs = gssign(kind, pos, g.XN + gshift * g.CXN, g.YN + gshift * g.CYN, g.ZN + gshift * g.CZN);
  if (fs < -gtol) {
    r = -1;
  } else if (fs > gtol) {
    r = 1;
    JFLSUF(2, b) = isurf;
  } else {
    // Both points lie on the surface, so the particle glides along it. The point belongs to the
    // body only while no earlier body has claimed it, which stops two bodies with a common face
    // from both holding it.
    r = g.pinsfl >= 0 ? 0 : -1;
  }
}

void gtbodn(const int& b) {
  NoReentry guard(busy_gtbodn, "GTBODN");
  const int p = bodyda(b);
  const int type = static_cast<int>(bodydb(p));
  int q = local_frame(p, type);
  // The new flag is kept aside until all surfaces have passed. Written at once, it would make a
  // particle gliding along an edge fail at the second face of the same body, and a body that fails
  // later would still count as the claimant.
  int s = gtrack.pinsfl;
  const int ns = nbsurf(type);
  for (int isurf = 1; isurf <= ns; ++isurf) {
    const int kind = static_cast<int>(bodydb(q));
    int r;
    gsurfn(kind, q + 1, r, b, isurf);
    if (r == -1) {
      JFLSUF(1, b) = -1;
      return;
    }
    if (r == 0) s = -10;
    q += nspar(kind) + 2;
  }
  gtrack.pinsfl = s;
  JFLSUF(1, b) = 1;
}

void gtsurf(const int& kind, const int& pos, const int& mode, int& flag, double& t) {
  NoReentry guard(busy_gtsurf, "GTSURF");
  GTrack& g = gtrack;
  // gtbody passes mode 10 to have the side checked first; gtoutb passes -10, because it looks for
  // crossings from outside, and gets the distance only.
  if (mode >= 0) {
    const double f = gssign(kind, pos, g.XN, g.YN, g.ZN);
    if (f < -gtol) {
      flag = -1;
      return;
    }
    if (f <= gtol) {
      // On the surface: the side it moves to decides.
      if (g.pinsfl < 0) {
        flag = -1;
        return;
      }
      const double x0 = g.XN, y0 = g.YN, z0 = g.ZN;
      g.XN = x0 + gshift * g.CXN;
      g.YN = y0 + gshift * g.CYN;
      g.ZN = z0 + gshift * g.CZN;
      const double fs = gssign(kind, pos, g.XN, g.YN, g.ZN);
      // The shifted point is deliberately left in XN, YN, ZN here: gtbody evaluates the surface
      // there and so recognises a particle moving out.
      if (fs < -gtol) {
        flag = -1;
        return;
      }
      if (fs <= gtol) {
        g.XN = x0;
        g.YN = y0;
        g.ZN = z0;
        flag = 0;
        t = ginf;
        return;
      }
      // Starting from the shifted point keeps the crossing at the present position from being
      // found again. For a sphere of radius 5 entered at x = -5 along x, the distance from
      // -4.999999 is 9.999999, and adding gshift gives 10.
      surface_distance(kind, pos, flag, t);
      if (flag == 1) {
        g.XN = x0;
        g.YN = y0;
        g.ZN = z0;
        t += gshift;
        // Lying on a plane and moving inwards: that plane does not limit.
        if (kind <= 4) t = ginf;
      }
      return;
    }
  }
  surface_distance(kind, pos, flag, t);
}

void gtbody(const int& b) {
  NoReentry guard(busy_gtbody, "GTBODY");
  GTrack& g = gtrack;
  const int p = bodyda(b);
  const int type = static_cast<int>(bodydb(p));
  int q = local_frame(p, type);
  if (type == kVOX) {
    // Inside the cube every step ends at the next voxel plane: found by the
    // observer's voxel grid when one is registered, else by the geometry's
    // own traversal.
    int n = -1;
    double d = 0;
    // The hook's -1 means no grid and falls through to siddongmc, whereas its 0 is a real answer,
    // no hit, and must not trigger the second traversal.
    if (voxel_step_hook) n = voxel_step_hook(g.XN, g.YN, g.ZN, g.CXN, g.CYN, g.CZN, d);
    if (n < 0) {
      n = 0;
      d = siddongmc(g.XN, g.YN, g.ZN, g.CXN, g.CYN, g.CZN, n);
    }
    if (n == 0) {
      JFLSUF(1, b) = -1;
    } else {
      JFLSUF(1, b) = 1;
      JFLSUF(3, b) = -1;
      BTRZLT(b) = d;
    }
    return;
  }
  // As in gtbodn, the flag is published only after the whole body has passed, so gliding along one
  // face does not spoil the tests of its other faces.
  int s = g.pinsfl;
  double dmin = ginf;
  int exit_surface = 0;
  const int ns = nbsurf(type);
  for (int isurf = 1; isurf <= ns; ++isurf) {
    const int kind = static_cast<int>(bodydb(q));
    int flag;
    double t = ginf;
    gtsurf(kind, q + 1, 10, flag, t);
    if (flag == -1) {
      JFLSUF(1, b) = -1;
      // The point as the surface query left it: outside when the particle
      // is out of the body or on its surface moving out.
      if (gssign(kind, q + 1, g.XN, g.YN, g.ZN) < -gtol) body_left = b;
      return;
    }
    if (flag == 0) s = -1;
    // The nearest crossing ahead limits the flight, since inside a body the first surface reached
    // is the exit. On equal distances the lower surface number stays.
    if (t >= 0 && t < dmin) {
      dmin = t;
      exit_surface = isurf;
    }
    q += nspar(kind) + 2;
  }
  g.pinsfl = s;
  JFLSUF(1, b) = 1;
  // The exit surface is stored negated, so leaving through surface 4 gives -4, while gtoutb stores
  // its entry surface positive.
  JFLSUF(3, b) = exit_surface > 0 ? -exit_surface : -1;
  BTRZLT(b) = dmin;
}

void gtoutb(const int& b) {
  NoReentry guard(busy_gtoutb, "GTOUTB");
  GTrack& g = gtrack;
  const int p = bodyda(b);
  const int type = static_cast<int>(bodydb(p));
  const int first = local_frame(p, type);
  const int ns = nbsurf(type);
  if (ns == 0) {
    JFLSUF(1, b) = -1;
    return;
  }
  double dmin = ginf;
  int entry = -1;
  int q = first;
  for (int isurf = 1; isurf <= ns; ++isurf) {
    const int kind = static_cast<int>(bodydb(q));
    int flag;
    double t = ginf;
    gtsurf(kind, q + 1, -10, flag, t);
    // Raising a tiny distance to gdmin before the body test separates going in from going away. On
    // an RPP face with gdmin = 1e-4, the test point lies 1e-4 outside when the particle flies away
    // and is rejected, but 1e-4 inside when it enters and is kept.
    if (t >= 0 && t < gdmin) t = gdmin;
    if (t > gtol && t < ginf) {
      // The crossing must lie on the body (within gshift).
      const double px = g.XN + t * g.CXN, py = g.YN + t * g.CYN, pz = g.ZN + t * g.CZN;
      bool on_body = true;
      int qj = first;
      for (int j = 1; j <= ns && on_body; ++j) {
        const int kj = static_cast<int>(bodydb(qj));
        // The crossed surface is tested as well and gives about zero there, hence the tolerance of
        // -gshift instead of zero.
        on_body = gssign(kj, qj + 1, px, py, pz) >= -gshift;
        qj += nspar(kj) + 2;
      }
      if (on_body && t < dmin) {
        dmin = t;
        entry = isurf;
      }
    }
    q += nspar(kind) + 2;
  }
  if (dmin < ginf) {
    JFLSUF(1, b) = 1;
    JFLSUF(3, b) = entry;
    BTRZLT(b) = dmin;
  } else {
    // BTRZLT keeps its old value on a miss, so a reader must look at the flag in row 1 first.
    JFLSUF(1, b) = -1;
  }
}

void gcurzl(const int& nzone, double& dist) {
  NoReentry guard(busy_gcurzl, "GCURZL");
  GTrack& g = gtrack;
  g.pinsfl = 10;
  g.nzonc = nzone;
  const int k = zoneda(nzone);
  const int n = zonedb(k);
  g.nmedc = gzmed(nzone);
  const int form = zonedb(k + 2);
  // Cleared for each query, because only gtbody sets it, and a body left in an earlier flight
  // would otherwise force a zero distance now.
  body_left = 0;
  if (form == 1) {
    for (int j = 1; j <= n; ++j) gtbody(zonedb(k + 2 + j));
  } else if (form == -1) {
    for (int j = 1; j <= n; ++j) {
      const int e = zonedb(k + 2 + j);
      if (e > 0) gtbody(e);
      else gtoutb(-e);
    }
  } else {
    // OR groups: the bodies of the other groups are excluded first, so that a
    // body that also bounds the current group keeps its distance.
    int grp = 1;
    for (int j = 1; j <= n; ++j) {
      const int e = zonedb(k + 2 + j);
      if (e == 0) ++grp;
      else if (grp != g.ngrpc) JFLSUF(1, std::abs(e)) = -1;
    }
    grp = 1;
    for (int j = 1; j <= n; ++j) {
      const int e = zonedb(k + 2 + j);
      if (e == 0) ++grp;
      else if (grp == g.ngrpc) {
        if (e > 0) gtbody(e);
        else gtoutb(-e);
      }
    }
  }
  dist = ginf;
  for (int j = 1; j <= n; ++j) {
    const int e = zonedb(k + 2 + j);
    if (e == 0) continue;
    const int b = std::abs(e);
    // The flag test comes first because missed and excluded bodies still hold stale distances. On
    // a tie the earlier entry is taken as the limiting body.
    if (JFLSUF(1, b) >= 0 && BTRZLT(b) < dist) {
      dist = BTRZLT(b);
      g.nbpc = b;
      g.nsci = JFLSUF(2, b);
      g.nsco = JFLSUF(3, b);
    }
  }
  // Leaving a body that the zone takes positively, the particle is on the
  // zone's boundary now: it must not fly on as if nothing bounded it.
  if (body_left > 0) {
    dist = 0;
    g.nbpc = body_left;
    g.nsci = JFLSUF(2, body_left);
    g.nsco = JFLSUF(3, body_left);
  }
  // The order matters: a body just left (0) is first raised to gdmin, so a returned 0 can only
  // mean that nothing bounds the flight.
  if (dist < gdmin) dist = gdmin;
  if (!(dist < ginf)) dist = 0;
}

void gnextz(int& nzone) {
  NoReentry guard(busy_gnextz, "GNEXTZ");
  GTrack& g = gtrack;
  const int iz = zone_search();
  // The old zone and medium must be saved before the new ones overwrite them.
  g.nzono = g.nzonc;
  g.nmedo = g.nmedc;
  nzone = iz;
  g.nzonc = iz;
  // Outside the geometry nbpo and nso keep their earlier values, since the return comes before
  // they are updated.
  if (iz == 0) {
    g.nmedc = 0;
    return;
  }
  const int k = zoneda(iz);
  const int n = zonedb(k);
  // body_type needs a positive body number, so a last entry that is 0 or negated is ruled out
  // before the call.
  const int last = n > 0 ? zonedb(k + 2 + n) : 0;
  if (zonedb(k + 2) != 0 && last > 0 && body_type(last) == kVOX) g.nmedc = gzmedxyz(g.X, g.Y, g.Z, iz);
  else g.nmedc = zonedb(k + 1);
  g.nbpo = g.nbpc;
  g.nso = g.nsco;
}

void gzone(const double& x, const double& y, const double& z, const double& cx, const double& cy,
           const double& cz, int& nzone) {
  NoReentry guard(busy_gzone, "GZONE");
  GTrack& g = gtrack;
  // The position and direction in gtrack are overwritten and not restored; a caller in the middle
  // of a flight must set them again.
  g.X = x;
  g.Y = y;
  g.Z = z;
  g.CX = cx;
  g.CY = cy;
  g.CZ = cz;
  nzone = zone_search();
}

int gzmed(const int& nzone) {
  NoReentry guard(busy_gzmed, "GZMED");
  // With a VOX body the answer depends on X, Y, Z, so these must be current before the call.
  if (indvoxinzone(nzone) <= 0) return zonedb(zoneda(nzone) + 1);
  return gzmedcurpos(nzone);
}

}  // namespace kv
