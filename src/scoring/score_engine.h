// Step and point scoring into every estimator of the work space.
#pragma once

#include <cstdint>

#include "control/particles.h"

namespace kv {

struct Ws;
struct Est;
struct Pag;
struct Geo;
struct ScrStep;
struct ScrPoint;

std::uint64_t score_geo_step(const ScrStep& s, const ScrParticle& p, Ws& w);
std::uint64_t score_geo_point(const ScrPoint& pt, const ScrParticle& p, Ws& w);
void score_quantity(Pag& pg, Est& e, const ScrStep& s, const ScrParticle& p, std::uint64_t entry,
                    double weight);
double diff_value(std::uint32_t type, const ScrParticle& p, const ScrStep& s);
// Bin of a point in a mesh-like grid, kept inside the grid on its bounds;
// -1 outside.
std::int64_t geo_point_bin(const ScrPoint& pt, const Geo& g);
double rec_dedx(const ScrParticle& p, int medium, double e);
double rec_range(const ScrParticle& p, int medium, double e);

// What a user scorer receives.
struct UserScore {
  const Est* est;
  const Pag* pag;
  const ScrStep* step;
  const ScrPoint* point;
  const ScrParticle* particle;
  double fluence, energy, dose, dedx, entry, weight;
  std::uint8_t kind;  // 1 step, 0 point
};
double score_user1(const UserScore& u);
double score_user2(const UserScore& u);

}  // namespace kv
