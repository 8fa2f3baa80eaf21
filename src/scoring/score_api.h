// The scoring services that start-up, the main routine and transport call,
// the scoring work space and the scored records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/particles.h"
#include "scoring/score_est.h"
#include "scoring/score_filter.h"
#include "scoring/score_geo.h"
#include "scoring/score_setup.h"
#include "transport/scoring_hooks.h"

namespace kv {

// The scoring work space of the keyword-format detectors.
struct Ws {
  std::vector<std::unique_ptr<Geo>> geos;
  std::vector<std::unique_ptr<Fil>> fils;
  std::vector<std::unique_ptr<Est>> ests;
  std::uint64_t ngeo = 0, nfil = 0, nest = 0;
};
inline Ws* ws = nullptr;

// The step being scored; energies for the whole particle.
struct ScrStep {
  double x0 = 0, y0 = 0, z0 = 0, E0 = 0;
  double x1 = 0, y1 = 0, z1 = 0, E1 = 0;
  double u = 0, v = 0, w = 0;
  double length = 0, dE = 0, rho = 0;
  std::int32_t medium = 0, zone = 0;
  std::uint8_t csys = 1;
};

// A point event.
struct ScrPoint {
  double x = 0, y = 0, z = 0, E = 0;
  double u = 0, v = 0, w = 1;
  double rho = 0;
  std::int32_t medium = 0, zone = 0;
  std::uint8_t csys = 1;
};

// The hooks' own records (read by tests and the trace writer).
inline ScrStep scr_step;
inline ScrPoint scr_point;
inline ScrParticle scr_particle;
// Start point of the current run of steps.
inline double scr_xs = 0, scr_ys = 0, scr_zs = 0;


int kv_score_finalize();
int kv_score_save(const int& nprim);

}  // namespace kv
