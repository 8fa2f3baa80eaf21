/*
 * Answers questions about particle types and isotopes from two sources: the fixed table here for
 * types 0 to 24, and the isotope table for the heavy ion, whose Z and A come with the call.
 * Isotope lookups go through find_row, which is silent; kv_isotope_index adds the messages and the
 * mass, abundance and record functions build on it. Failures come back as marker values, except in
 * kv_check_beam_isotope, which ends the run.
 */
#include "control/particles.h"

#include <cstdio>
#include <cstring>

#include "common/messages.h"
#include "common/printf_writer.h"

namespace kv {

namespace {

// The mass is in atomic mass units; kv_particle_mass_mev converts it.
struct PartRow {
  double mass_u;
  int id;
};

// Rest mass and scoring id by type 0..25 (A and Z: kParticleAZ); the heavy
// ion takes A, Z and mass from the isotope table.
constexpr PartRow kPart[kNTypes + 1] = {
    {0.0, 0},                    // none
    {1.008664916, 1},            // neutron
    {1.00782503223, 1},          // proton (hydrogen atom)
    {0.1498347435989, 3},        // pi-
    {0.1498347435989, 4},        // pi+
    {0.1449033328814, 5},        // pi0
    {1.008664916, 1},            // antineutron
    {1.00782503223, 1},          // antiproton
    {0.5299732963606, 8},        // K-
    {0.5299732963606, 9},        // K+
    {0.5342073543002, 10},       // K0
    {0.5342073543002, 11},       // anti-K0
    {0.0, 12},                   // gamma
    {0.0005485799090648, 13},    // electron
    {0.0005485799090648, 14},    // positron
    {0.1134289248053, 15},       // mu-
    {0.1134289248053, 16},       // mu+
    {1.288252922785e-10, 17},    // nu e
    {1.288252922785e-10, 18},    // anti-nu e
    {1.288252922785e-10, 19},    // nu mu
    {1.288252922785e-10, 20},    // anti-nu mu
    {2.01410177812, 1},          // deuteron
    {3.0160492779, 1},           // triton
    {3.0160293201, 1},           // He-3
    {4.00260325413, 1},          // alpha
    {0.0, 1},                    // heavy ion
};

// The unsigned cast folds both bounds into one test: -1 becomes a huge number and is refused along
// with 26.
bool bad_type(int jpart) { return static_cast<unsigned>(jpart) > static_cast<unsigned>(kNTypes); }

// Row of (z, a) or kIsotopeNotFound, without a message.
std::uint32_t find_row(std::uint32_t z, std::uint32_t a) {
  if (z >= static_cast<std::uint32_t>(kNIsoZ)) return kIsotopeNotFound;
  // Z = 0 has one entry, the free neutron with A = 1, in row 0.
  if (z == 0) return a == 1 ? 0 : kIsotopeNotFound;
  const std::uint32_t f = kv_isotope_first[z];
  const std::uint32_t n = kv_isotope_count[z];
  if (n == 0) return kIsotopeNotFound;
  // The rows of one element are consecutive in A, so the row follows from the distance to the
  // lightest isotope without a search. With first row 10, three rows and lightest A = 12, A = 14
  // gives row 12 and A = 15 is refused.
  const std::uint32_t amin = kv_isotope_table[f].A;
  // The first test must come first: with unsigned numbers a - amin would wrap round for a smaller
  // a.
  if (a < amin || a - amin >= n) return kIsotopeNotFound;
  return f + a - amin;
}

kv_isotope nil_record(double value) {
  kv_isotope r{value, value, kIsotopeNotFound, kIsotopeNotFound, {}};
  std::strcpy(r.symbol, "NIL");
  return r;
}

}  // namespace

int kv_particle_id(int jpart) { return bad_type(jpart) ? kParticleBadType : kPart[jpart].id; }

// For types other than the heavy ion the z and a arguments are ignored and the table decides.
int kv_particle_a(int jpart, std::uint32_t z, std::uint32_t a) {
  if (bad_type(jpart)) return kParticleBadType;
  return jpart == kHeavyIon ? static_cast<int>(a) : particle_az(jpart).a;
}

int kv_particle_z(int jpart, std::uint32_t z, std::uint32_t a) {
  if (bad_type(jpart)) return kParticleBadType;
  return jpart == kHeavyIon ? static_cast<int>(z) : particle_az(jpart).z;
}

// A result of -1 means a bad type or, for the heavy ion, an isotope that is not in the table; 0 is
// a valid mass, as for the gamma.
double kv_particle_mass_u(int jpart, std::uint32_t z, std::uint32_t a) {
  if (bad_type(jpart)) return -1;
  if (jpart == kHeavyIon) return kv_isotope_mass_u(z, a);
  return kPart[jpart].mass_u;
}

double kv_particle_mass_mev(int jpart, std::uint32_t z, std::uint32_t a) {
  const double m = kv_particle_mass_u(jpart, z, a);
  // The marker is passed on as exactly -1, not scaled by the mass unit, so callers can test for
  // it.
  return m < 0 ? -1 : m * kAmuMeV;
}

// Same answer as find_row but with a message for each refusal; use kv_isotope_known to ask without
// one.
std::uint32_t kv_isotope_index(std::uint32_t z, std::uint32_t a) {
  if (z > 119) {
    kv_errout("Requesting isotope data for Z = %u, data for Z only up to %u available.\n", z,
                 119u);
    return kIsotopeNotFound;
  }
  if (z == 0 && a != 1) {
    kv_errout("Requesting isotope data for Z = 0 and A = %u, not existing.\n", a);
    return kIsotopeNotFound;
  }
  const std::uint32_t row = find_row(z, a);
  if (row == kIsotopeNotFound)
    kv_errout("Isotope with Z = %u and A = %u not found in particle database.\n", z, a);
  return row;
}

double kv_isotope_mass_u(std::uint32_t z, std::uint32_t a) {
  const std::uint32_t row = kv_isotope_index(z, a);
  return row == kIsotopeNotFound ? -1 : kv_isotope_table[row].mass;
}

double kv_isotope_abundance(std::uint32_t z, std::uint32_t a) {
  const std::uint32_t row = kv_isotope_index(z, a);
  return row == kIsotopeNotFound ? -1 : kv_isotope_table[row].abundance;
}

// Returns a copy. A missing isotope gives a NIL record with zeros, whereas kv_isotope_by_id fills
// its NIL record with -1.
kv_isotope kv_isotope_get(std::uint32_t z, std::uint32_t a) {
  const std::uint32_t row = kv_isotope_index(z, a);
  return row == kIsotopeNotFound ? nil_record(0) : kv_isotope_table[row];
}

// Picks the row that kv_isotope_main names for this Z, and writes no message when Z is out of
// range.
kv_isotope kv_isotope_by_id(std::uint32_t z) {
  if (z >= static_cast<std::uint32_t>(kNIsoZ)) return nil_record(-1);
  return kv_isotope_table[kv_isotope_main[z]];
}

void kv_print_particle(const ScrParticle& p) {
  kv_out("Print particle:\n");
  kv_out("  jpart = %i\n", p.jpart);
  kv_out("  id    = %i\n", p.id);
  kv_out("  Z     = %i\n", p.Z);
  kv_out("  A     = %i\n", p.A);
  kv_out("  amass = %12.5f MeV/c**2\n", p.amass);
  kv_out("  amu   = %12.5f u\n", p.amu);
  kv_out("  gen   = %i\n", p.gen);
  kv_out("  nprim = %i\n", p.nprim);
}

// The _f forms take int references and cast to unsigned. A negative Z thus becomes a huge number,
// which the isotope lookup refuses like any other value out of range.
int kv_particle_a_f(const int& jpart, const int& z, const int& a) {
  return kv_particle_a(jpart, static_cast<std::uint32_t>(z), static_cast<std::uint32_t>(a));
}
double kv_particle_mass_mev_f(const int& jpart, const int& z, const int& a) {
  return kv_particle_mass_mev(jpart, static_cast<std::uint32_t>(z), static_cast<std::uint32_t>(a));
}
double kv_particle_mass_u_f(const int& jpart, const int& z, const int& a) {
  return kv_particle_mass_u(jpart, static_cast<std::uint32_t>(z), static_cast<std::uint32_t>(a));
}
double kv_isotope_mass_u_f(const int& z, const int& a) {
  return kv_isotope_mass_u(static_cast<std::uint32_t>(z), static_cast<std::uint32_t>(a));
}

bool kv_isotope_known(std::uint32_t z, std::uint32_t a) { return find_row(z, a) != kIsotopeNotFound; }

// Takes the beam numbers as floats; either refusal ends the run with status 78.
void kv_check_beam_isotope(const float& a, const float& z) {
  // Mass and charge numbers beyond any nucleus are refused before they are
  // made whole numbers.
  if (!(a >= 0.f && a < 1000.f && z >= 0.f && z < 1000.f))
    kv_printf_err(78, "JPART0=25: no isotope with Z = %g and A = %g in the isotope table.", static_cast<double>(z),
                  static_cast<double>(a));
  // The range test above keeps these conversions defined. They drop the fraction, so A = 12.7 is
  // looked up as 12.
  const int ia = static_cast<int>(a), iz = static_cast<int>(z);
  if (!kv_isotope_known(static_cast<std::uint32_t>(iz), static_cast<std::uint32_t>(ia)))
    kv_printf_err(78, "JPART0=25: no isotope with Z = %d and A = %d in the isotope table.", iz, ia);
}

}  // namespace kv
