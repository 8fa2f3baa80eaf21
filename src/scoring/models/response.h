// Response functions that weight deposited energy or fluence: neutron kerma
// factors, the quality factor, radiation weighting factors and the silicon
// displacement-damage factors.
#pragma once

#include <string>

#include "control/particles.h"

namespace kv {

// Kerma media by name (a150, air, bone, muscle, te_methane, te_propane,
// water give 1..7; case ignored), 0 for any other name.
int nkerma_medium_id(const std::string& name);
// True when a neutron kerma table is compiled in.
bool nkerma_available();
// Neutron kerma factor (Gy cm^2) at neutron energy e (MeV) in kerma medium
// 1..7; 0 for another medium or without a table.
double nkerma_factor(double e, int medium);

// Quality factor for an unrestricted LET in MeV/cm.
double q_of_let(double let);
// Radiation weighting factors.
double wr_neutron(double e);
double wr_particle(double e, const ScrParticle& p);

// 1 MeV neutron equivalent damage factor at kinetic energy e (MeV).
double kv_niel(double e, int jpart);
double kv_niel_wrap(const double& e, const int& jpart);

// The compiled-in tables.
extern const double kv_niel_neutron[][2];
extern const int kv_niel_neutron_n;
extern const double kv_niel_proton[][2];
extern const int kv_niel_proton_n;
extern const double kv_niel_pion[][2];
extern const int kv_niel_pion_n;

// Neutron kerma: kv_nkerma_n energies (MeV) and, per medium 1..7, the factors
// in units of 1e-11 Gy cm^2; kv_nkerma_n is 0 when no data was supplied.
extern const int kv_nkerma_n;
extern const float kv_nkerma_energy[];
extern const float kv_nkerma_table[7][200];

}  // namespace kv
