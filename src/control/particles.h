// The particle database: nucleon number, charge, rest mass and scoring id of
// every particle type, and the table of 3353 nuclides (the neutron, then
// Z 1-118) with atomic masses, natural abundances and symbols. The named
// particle codes and the nucleon and charge numbers by type are in
// particle_codes.h.
#pragma once

#include <cstdint>

#include "control/particle_codes.h"

namespace kv {

inline constexpr double kAmuMeV = 931.49410242;  // MeV per u
inline constexpr int kNIsotopes = 3353;
inline constexpr int kNIsoZ = 120;                       // Z = 0..119
inline constexpr std::uint32_t kIsotopeNotFound = 65535;
inline constexpr int kParticleBadType = 32768;

// One row of the isotope table.
struct kv_isotope {
  double mass;       // atomic mass, u
  double abundance;  // natural abundance 0..1 (0 when not found in nature)
  std::uint32_t Z;
  std::uint32_t A;
  char symbol[8];  // NUL-padded
};

// The compiled-in rows and the per-element arrays, indexed by Z = 0..119:
// row of the lightest isotope, number of rows, row of the most abundant one.
extern const kv_isotope kv_isotope_table[kNIsotopes];
extern const unsigned short kv_isotope_first[kNIsoZ];
extern const unsigned short kv_isotope_count[kNIsoZ];
extern const unsigned short kv_isotope_main[kNIsoZ];

// The scored particle, filled by the scorers from the database.
struct ScrParticle {
  double amass = 0;  // rest mass, MeV/c^2
  double amu = 0;    // rest mass, u
  std::int32_t id = 0;
  std::int32_t Z = 0;
  std::int32_t A = 0;
  std::int32_t gen = 0;
  std::int32_t nprim = 0;
  std::int32_t jpart = 0;
};

int kv_particle_id(int jpart);
int kv_particle_a(int jpart, std::uint32_t z, std::uint32_t a);
int kv_particle_z(int jpart, std::uint32_t z, std::uint32_t a);
double kv_particle_mass_u(int jpart, std::uint32_t z, std::uint32_t a);
double kv_particle_mass_mev(int jpart, std::uint32_t z, std::uint32_t a);

std::uint32_t kv_isotope_index(std::uint32_t z, std::uint32_t a);
double kv_isotope_mass_u(std::uint32_t z, std::uint32_t a);
double kv_isotope_abundance(std::uint32_t z, std::uint32_t a);
kv_isotope kv_isotope_get(std::uint32_t z, std::uint32_t a);
kv_isotope kv_isotope_by_id(std::uint32_t z);

void kv_print_particle(const ScrParticle& p);

// Twins with every argument by reference, for the card readers and physics.
int kv_particle_a_f(const int& jpart, const int& z, const int& a);
double kv_particle_mass_mev_f(const int& jpart, const int& z, const int& a);
double kv_particle_mass_u_f(const int& jpart, const int& z, const int& a);
double kv_isotope_mass_u_f(const int& z, const int& a);

// True when (z, a) is a row of the isotope table (no message).
bool kv_isotope_known(std::uint32_t z, std::uint32_t a);
// Set-up check of a heavy-ion beam: A and Z (truncated to integers) must name
// a row of the isotope table, else the run stops with status 78.
void kv_check_beam_isotope(const float& a, const float& z);

}  // namespace kv
