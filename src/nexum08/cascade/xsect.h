// Elementary cross sections (mb) of the cascade: 37 excitation functions on
// five energy grids, selected by a reaction key built from a pair's summed
// quantum numbers and the kind of cross section. Columns 1-9 and 11-19 and
// grids 1-3 are the string model's hadron-hadron table.
//
// Kinds: 0 total, 1 elastic, 2 charge exchange, 3 pion absorption, 4, 5, 6
// partial single-pion production channels, 7 single-pion production summed.
#pragma once

namespace kv {

// Column c at e (GeV, or GeV/c for the strange columns 24-37): the table's
// value at a grid point, a parabola through three points between them, 0
// below the first point (grid 4: a parabola towards 300 mb at 5 MeV), a
// logarithmic rise above the last.
double qintg(const double& e, const int& c);

// The cross section of the key 10000 l + 1000 |s| + 100 b + 10 ich + kind,
// negated for s < 0, at e.
double sigmag(const int& l, const int& s, const int& b, const int& ich, const int& kind,
              const double& e);

// The cross section of a colliding pair (sums and channel index from slqek)
// at kinetic energy t of particle 1 (mass m, lifetime word res) in the rest
// frame of particle 2; never negative.
double croseg(const int& l, const int& s, const int& b, const int& ich, const int& kind,
              const double& t, const double& m, const int& res);

}  // namespace kv
