// The event set-up: the two nuclei, a hadron projectile and the cascade's
// mode words for the event that agtinp describes, from the generator
// parameters.
#pragma once

namespace kv {

// Fills nucagt, hadprj and agtmod. The target's mass number is drawn from the
// natural isotopes of its element (one amixis draw; in inverse kinematics it
// is APROJ instead). A projectile type that cannot start a nuclear
// interaction (pi0, the gamma, leptons, neutrinos, none) ends the run
// (status 70).
void conagt();

// A hadron projectile: baryon number, charge, strangeness and mass (GeV).
struct HadronProjectile {
  int jpart;
  double baryon, charge, strange, mass;
};
// The projectile of type jpart (1-4, 6-11); null for any other type.
const HadronProjectile* hadron_projectile(int jpart);

// The generator parameter word (9-21) that holds the radius parameter of a
// nucleus of mass number a and charge z (both truncated).
int r0_word(const double& a, const double& z);

}  // namespace kv
