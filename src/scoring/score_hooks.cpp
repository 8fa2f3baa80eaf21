// The scoring hooks: transport reports every step and point here; the hooks
// fill the scored records and hand copies to the engine of the configured
// detector format.
#include "scoring/score_hooks.h"

#include <algorithm>
#include <cmath>

#include "control/cmdline.h"
#include "control/particles.h"
#include "detect/legacy_score.h"
#include "microdhi/medcom.h"
#include "scoring/score_api.h"
#include "scoring/score_engine.h"
#include "scoring/score_env.h"
#include "scoring/score_finalize.h"
#include "scoring/score_recorder.h"
#include "scoring/score_save.h"
#include "scoring/score_transform.h"
#include "stragldp/stragl.h"
#include "transport/partree.h"

namespace kv {

namespace {

void fill_particle(int jpart) {
  ScrParticle& p = scr_particle;
  const auto z = static_cast<std::uint32_t>(static_cast<int>(ZPROJ + 0.5f));
  const auto a = static_cast<std::uint32_t>(static_cast<int>(APROJ + 0.5f));
  p.A = kv_particle_a(jpart, z, a);
  p.Z = kv_particle_z(jpart, z, a);
  p.amass = kv_particle_mass_mev(jpart, z, a);
  p.amu = kv_particle_mass_u(jpart, z, a);
  p.id = kv_particle_id(jpart);
  p.gen = iwp(5);
  p.nprim = score_env.nprim();
  p.jpart = jpart;
}

}  // namespace

int kv_score_prep(const int& medium, const double& x, const double& y, const double& z,
                  const int& jpart) {
  if (score_recorder.active) score_record_prep(medium, x, y, z, jpart);
  if (runopts.legacydet) {
    prepscr(medium, x, y, z, jpart);
    return 1;
  }
  ScrStep& s = scr_step;
  s.rho = medium == kNoMaterial ? 0.0 : static_cast<double>(score_env.rhocurpos());
  double pos[3], dir[3];
  int zone = 0;
  score_env.track(pos, dir, zone);
  s.x0 = s.x1 = scr_xs = pos[0];
  s.y0 = s.y1 = scr_ys = pos[1];
  s.z0 = s.z1 = scr_zs = pos[2];
  s.u = dir[0];
  s.v = dir[1];
  s.w = dir[2];
  s.medium = medium;
  s.zone = zone;
  s.csys = 1;
  fill_particle(jpart);
  return 1;
}

namespace {

// The keyword-format step from its energies, length and advance; for a
// charged particle with the direction (u, v, w) its displacement gives.
[[gnu::always_inline]] inline void format_step(const double& a1, const double& a2,
                                               const double& a3, const double& a4,
                                               const double& a5, bool charged, double u, double v,
                                               double w) {
  ScrStep& s = scr_step;
  s.E0 = a1 * a3;
  s.dE = a1 * a2;
  s.E1 = s.E0 - s.dE;
  s.length = a4;
  if (charged) {
    s.x0 = s.x1;
    s.y0 = s.y1;
    s.z0 = s.z1;
    s.u = u;
    s.v = v;
    s.w = w;
  }
  s.x1 = scr_xs + a5 * s.u;
  s.y1 = scr_ys + a5 * s.v;
  s.z1 = scr_zs + a5 * s.w;
  // Nothing the scorers call writes the step or the particle record.
  if (ws) score_geo_step(s, scr_particle, *ws);
}

// The direction of a charged step: its displacement from the start of the
// run turned from the flight frame into the laboratory frame.
void step_direction(const double& a6, const double& a7, const double& a8, double& u, double& v,
                    double& w) {
  double fd[3];
  score_env.flight_dir(fd);
  dir_deflect(a6, a7, a8, fd[0], fd[1], fd[2], u, v, w);
}

}  // namespace

int kv_score_step(const double& a1, const double& a2, const double& a3, const double& a4,
                  const double& a5, const double& a6, const double& a7, const double& a8) {
  if (score_recorder.active) {
    const double a[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
    score_record_step(a);
  }
  if (runopts.legacydet) {
    scoreline(a1, a2, a3, a4, a5, a6, a7, a8);
    return 1;
  }
  const bool charged = scr_particle.Z != 0;
  double u = 0, v = 0, w = 0;
  if (charged) step_direction(a6, a7, a8, u, v, w);
  format_step(a1, a2, a3, a4, a5, charged, u, v, w);
  return 1;
}

int kv_score_steps(const int& n, const double* a) {
  if (score_recorder.active || runopts.legacydet || scr_particle.Z == 0) {
    for (const double* q = a; q < a + 8L * n; q += 8)
      kv_score_step(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
    return 1;
  }
  // The directions first: they do not depend on one another, so their long
  // chains of roots and divisions overlap. Nothing of the run's flight
  // direction changes while it is scored.
  double fd[3];
  score_env.flight_dir(fd);
  constexpr int kChunk = 64;
  double d[kChunk][3];
  for (int k0 = 0; k0 < n; k0 += kChunk) {
    const int m = std::min(kChunk, n - k0);
    dir_deflect_steps(m, a + 8L * k0, fd, d);
    for (int k = 0; k < m; ++k) {
      const double* q = a + 8L * (k0 + k);
      format_step(q[0], q[1], q[2], q[3], q[4], true, d[k][0], d[k][1], d[k][2]);
    }
  }
  return 1;
}

int kv_score_point(const double& x, const double& y, const double& z, const double& e,
                   const int& jpart, const int& zone) {
  if (score_recorder.active) score_record_point(x, y, z, e, jpart, zone);
  // A point outside every zone (zone 0) has no medium and no density.
  const int medium = zone >= 1 ? score_env.zmed(zone) : 0;
  const double rho =
      medium == kNoMaterial || zone < 1 ? 0.0 : static_cast<double>(score_env.rhoxyz(x, y, z, zone));
  if (runopts.legacydet) {
    scorepoint(x, y, z, e, jpart, zone);
    return 1;
  }
  fill_particle(jpart);
  ScrPoint& p = scr_point;
  p.x = x;
  p.y = y;
  p.z = z;
  p.E = e;
  p.u = 0;
  p.v = 0;
  p.w = 1;
  p.rho = rho;
  p.medium = medium;
  p.zone = zone;
  p.csys = 1;
  if (ws) {
    const ScrPoint pt = p;
    const ScrParticle part = scr_particle;
    score_geo_point(pt, part, *ws);
  }
  return 1;
}

int kv_score_finalize() {
  if (ws) _finalize_setup(*ws);
  return 1;
}

int kv_score_save(const int& nprim) {
  if (ws) save_estimators(*ws, static_cast<std::uint64_t>(static_cast<std::int64_t>(nprim)));
  return 1;
}

}  // namespace kv
