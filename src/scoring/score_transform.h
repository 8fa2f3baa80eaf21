// 4x4 transforms, direction routines, the voxel stepping of the CT body and
// the point probes of the map pages.
#pragma once

namespace kv {

struct Geo;
struct ScrPoint;
struct ScrStep;

// out = adj(m) / det(m); 0 (out the unscaled adjugate) when det(m) is 0.
int mat44_invert(const double m[16], double out[16]);
// out = m * v for a 4-vector.
void mat44_mulvec(const double m[16], const double v[4], double out[4]);
// The first three rows applied to a point: out_i = m_i0 x + m_i1 y + m_i2 z - m_i3.
void mat34_apply(const double p[3], double out[3], const double m[16]);
// The point moved into the geometry's frame (position and direction).
void geo_transform(const ScrPoint& in, ScrPoint& out, const Geo& g);

// Length and (cos theta, sin phi, cos phi) of a vector; 0 for a zero vector,
// 1 along +-z, else 2.
int vec_dircos(double x, double y, double z, double& len, double& ct, double& sp, double& cp);
// Direction 2, given relative to direction 1, in the laboratory frame.
int dir_rotate(double ct1, double sp1, double cp1, double ct2, double sp2, double cp2, double& ct,
               double& sp, double& cp, double& st);
// The vector (a, b, c), given in the frame whose third axis is (dx, dy, dz),
// as laboratory direction cosines.
void dir_deflect(double a, double b, double c, double dx, double dy, double dz, double& u,
                 double& v, double& w);
// dir_deflect of the vectors (a[8k+5], a[8k+6], a[8k+7]), k < n, all in the
// frame of the direction fd (the runs of steps kv_score_steps takes).
void dir_deflect_steps(int n, const double* a, const double fd[3], double (*uvw)[3]);

// The voxel scoring geometry of the CT cube, registered by the CT set-up.
inline Geo* ct_geo = nullptr;
// The segment from (x, y, z) to (x + dx, y + dy, z + dz) in the voxel frame,
// split over the voxel grid; 1 and the path to the first voxel boundary when
// it meets the grid, else 0.
int ct_mesh_path(const double& x, const double& y, const double& z, const double& dx,
                 const double& dy, const double& dz, double& dist);

int probe_zone(double x, double y, double z);
int probe_medium(double x, double y, double z, int zone);
double probe_rho(double x, double y, double z, int zone);

void print_step(const ScrStep& s);
void print_point(const ScrPoint& p);

}  // namespace kv
