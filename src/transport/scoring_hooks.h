// The scoring hooks through which transport reports every run of steps, every
// step and every point event: declared here, routed to the scorers of the
// configured detector format (scoring/score_hooks.cpp).
#pragma once

namespace kv {

// A particle of type jpart in medium `medium` starts a run of steps at
// (x, y, z).
int kv_score_prep(const int& medium, const double& x, const double& y, const double& z,
                  const int& jpart);
// One step: a1 the nucleon count, a2 the energy lost and a3 the energy at the
// start (both per nucleon), a4 the step length, a5 the distance of the end
// point from the start of the run along the step's direction, a6-a8 that
// direction as a vector in the frame of the flight direction.
int kv_score_step(const double& a1, const double& a2, const double& a3, const double& a4,
                  const double& a5, const double& a6, const double& a7, const double& a8);
// n steps of one run, a[8k .. 8k+7] the arguments of kv_score_step for step
// k: the same as n calls of it in order.
int kv_score_steps(const int& n, const double* a);
// A point event of energy e (the whole particle) in a zone (0 outside).
int kv_score_point(const double& x, const double& y, const double& z, const double& e,
                   const int& jpart, const int& zone);

}  // namespace kv
