// Stopping power and range of a charged particle for the scorers, by
// interpolation in the tables of the media (external replacements applied).
#pragma once

namespace kv {

// Mass stopping power (MeV cm^2/g) and range (cm, at the medium's nominal
// density) of a particle of kinetic energy e (MeV, the whole particle),
// type jpart (1-25), charge z and mass number a in medium med (1-100, or
// 1000 for no material, which gives 0). Types without a table give 0; so
// does z above 20, with a note on standard output the first time. A heavy
// ion (jpart 25) is looked up in the reference ion of its charge at its
// energy per nucleon; its range is scaled by a / apr20(z).
double kv_mdedx_wrap(const double& e, const int& jpart, const int& med, const int& z, const int& a);
double kv_range_wrap(const double& e, const int& jpart, const int& med, const int& z, const int& a);

// Whether each lookup has printed its "z > 20" note in this run.
struct WrapNotes {
  bool dedx_said = false;
  bool range_said = false;
};
inline WrapNotes wrap_notes;

}  // namespace kv
