// Product types: a quark-content code to the transport type (idpjpr), and
// the (charge code, mass) pair in which the generator's product rows hold a
// type until its final pass, both ways (typepair, typart).
#pragma once

namespace kv {

// The charge code and mass (MeV) of a product row of type 1-12 or 21-24:
// the charge, except the markers 6 (antineutron), 11 (anti-K0) and 12 (the
// gamma, with the marker mass 12 MeV).
struct TypePair {
  float code = 0;
  float mass = 0;
};
// The pair of a type; {0, 0} for a type that has none (0, the leptons and
// neutrinos 13-20, the heavy ion).
TypePair typepair(int jpart);

// Product row r of spt: the direction of momentum (px, py, pz) (a null one
// drawn at random), the kinetic energy t (MeV) and the pair of type jp.
void product_row(int r, double px, double py, double pz, float t, int jp);

// The type of a (charge code, mass) pair, by mass window (10 MeV, the gamma
// 1 MeV). Any other pair ends the run (status 70).
void typart(const int& icharg, const float& rmass, int& jp);

// The transport type of a quark-content code: 0 for a particle that is not
// handed to transport (the cascades, the omega-, the decuplet resonances, KS
// and KL). t, the kinetic energy (MeV), is not read. Code 0 is logged.
void idpjpr(const int& idp, int& jp, const float& t);

// The types 13-20 (leptons and neutrinos), which the generator does not hand
// on: their rows are dropped like those of type 0.
constexpr bool lepton_type(int jp) { return jp >= 13 && jp <= 20; }

}  // namespace kv
