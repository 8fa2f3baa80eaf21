/*
 * Checks particle types, their masses and the isotope table behind them. Types 0 to 25 are looked
 * up directly, except that type 25, the heavy ion, takes its charge and mass number from the
 * caller and its mass from the table. Failed lookups are reported by marker values and, for
 * isotopes, by a line on standard error, so those tests capture that stream.
 */
#include <string>

#include "control/particles.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

TEST(Particles, TypesMassesAndIds) {
  // The masses are those of neutral atoms: 1.00782503223 u times 931.49410242 gives 938.78307 MeV
  // for type 2.
  EXPECT_NEAR(kv_particle_mass_mev(2, 0, 0), 938.7830738, 5e-7);
  EXPECT_NEAR(kv_particle_mass_mev(1, 0, 0), 939.5654206, 5e-7);
  EXPECT_NEAR(kv_particle_mass_mev(24, 0, 0), 3728.401326, 5e-6);
  EXPECT_NEAR(kv_particle_mass_mev(3, 0, 0), 139.57018, 5e-6);
  // A mass of 0 is a valid answer for a known type; -1 marks a type outside the table.
  EXPECT_EQ(kv_particle_mass_mev(12, 0, 0), 0.0);
  EXPECT_EQ(kv_particle_mass_mev(26, 0, 0), -1.0);
  EXPECT_EQ(kv_particle_mass_u(-1, 0, 0), -1.0);
  EXPECT_EQ(kv_particle_mass_u(2, 0, 0), 1.00782503223);
  // Type 25 returns the Z and A passed in. Other types ignore them, so type 3 keeps its charge of
  // -1 and type 21 its mass number 2.
  EXPECT_EQ(kv_particle_a(25, 6, 12), 12);
  EXPECT_EQ(kv_particle_z(25, 6, 12), 6);
  EXPECT_EQ(kv_particle_z(3, 6, 12), -1);
  EXPECT_EQ(kv_particle_a(21, 6, 12), 2);
  // These are the first values on either side of the range 0 to 25.
  for (int bad : {26, -1}) {
    EXPECT_EQ(kv_particle_a(bad, 1, 1), 32768);
    EXPECT_EQ(kv_particle_z(bad, 1, 1), 32768);
    EXPECT_EQ(kv_particle_id(bad), 32768);
  }
  // Types 1, 2, 6, 7 and 21 to 25 share id 1; the remaining types return their own number.
  const int ids[26] = {0, 1, 1, 3, 4, 5, 1, 1, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1, 1, 1, 1, 1};
  for (int j = 0; j <= 25; ++j) EXPECT_EQ(kv_particle_id(j), ids[j]) << j;
}

TEST(Particles, HeavyIonFromTheIsotopeTable) {
  EXPECT_EQ(kv_particle_mass_u(25, 6, 12), 12.0);
  EXPECT_NEAR(kv_particle_mass_mev(25, 6, 12), 12 * 931.49410242, 1e-9);
  int z = 6, a = 12, j = 25;
  EXPECT_EQ(kv_particle_a_f(j, z, a), 12);
  EXPECT_EQ(kv_particle_mass_u_f(j, z, a), 12.0);
  EXPECT_EQ(kv_isotope_mass_u_f(z, a), 12.0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(kv_particle_mass_u(25, 6, 40), -1.0);
  // The marker -1 must pass through unchanged and not be multiplied by the unit conversion. Each
  // failed call writes the message once.
  EXPECT_EQ(kv_particle_mass_mev(25, 6, 40), -1.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("Isotope with Z = 6 and A = 40 not found in particle database.\n") +
                "Isotope with Z = 6 and A = 40 not found in particle database.\n");
}

TEST(Isotopes, TableRowsInOrderWithoutGaps) {
  struct Row {
    int row;
    double mass, abundance;
    unsigned z, a;
    const char* sym;
  } rows[] = {
      {0, 1.008664916, 1.0, 0, 1, "n"},
      {1, 1.00782503223, 0.999885, 1, 1, "H"},
      {2, 2.01410177812, 0.000115, 1, 2, "D"},
      {3, 3.0160492779, 0, 1, 3, "T"},
      {4, 4.02643, 0, 1, 4, "H"},
      {5, 5.035311, 0, 1, 5, "H"},
      {6, 6.04496, 0, 1, 6, "H"},
      {7, 7.0527, 0, 1, 7, "H"},
      {8, 3.0160293201, 1.34e-6, 2, 3, "He"},
      {9, 4.00260325413, 0.99999866, 2, 4, "He"},
  };
  for (const Row& r : rows) {
    const kv_isotope& t = kv_isotope_table[r.row];
    EXPECT_EQ(t.mass, r.mass) << r.row;
    EXPECT_EQ(t.abundance, r.abundance) << r.row;
    EXPECT_EQ(t.Z, r.z);
    EXPECT_EQ(t.A, r.a);
    EXPECT_STREQ(t.symbol, r.sym);
  }
  // The last three rows hold mass numbers 293, 294 and 295.
  for (int row = 3350; row <= 3352; ++row) {
    EXPECT_EQ(kv_isotope_table[row].Z, 118u);
    EXPECT_EQ(kv_isotope_table[row].A, static_cast<unsigned>(293 + row - 3350));
  }
  int total = 0;
  for (int z = 1; z <= 118; ++z) {
    const int f = kv_isotope_first[z], n = kv_isotope_count[z];
    ASSERT_GT(n, 0) << z;
    // The elements follow each other without gaps and A rises by one per row, so a row can be
    // computed instead of searched. Helium starts at row 8 with A = 3, after the neutron and seven
    // hydrogen rows, so A = 4 is row 8 + 1 = 9.
    EXPECT_EQ(f, total + 1) << z;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(kv_isotope_table[f + i].Z, static_cast<unsigned>(z));
      EXPECT_EQ(kv_isotope_table[f + i].A, kv_isotope_table[f].A + i);
    }
    total += n;
  }
  EXPECT_EQ(total, 3352);
  // Row 0, the neutron, is not part of the total above. Entry 119 exists in the index arrays but
  // has no isotopes.
  EXPECT_EQ(kv_isotope_count[0], 1);
  EXPECT_EQ(kv_isotope_count[119], 0);
  EXPECT_EQ(kv_isotope_main[0], 0);
  EXPECT_EQ(kv_isotope_main[119], 0);
  EXPECT_EQ(kv_isotope_table[kv_isotope_main[6]].A, 12u);
  EXPECT_EQ(kv_isotope_table[kv_isotope_main[92]].A, 238u);
  EXPECT_EQ(kv_isotope_main[43], kv_isotope_first[43]);  // technetium: none in nature
}

TEST(Isotopes, IndexAndItsMessages) {
  struct Case {
    unsigned z, a, row;
    // Row 65535 means not found, and the message depends on the reason. Z = 119 is still inside
    // the index arrays and fails as a missing isotope, while 120 is refused before any lookup.
    const char* message;
  } cases[] = {
      {0, 1, 0, ""},
      {2, 3, 8, ""},
      {118, 295, 3352, ""},
      {0, 2, 65535, "Requesting isotope data for Z = 0 and A = 2, not existing.\n"},
      {119, 300, 65535, "Isotope with Z = 119 and A = 300 not found in particle database.\n"},
      {120, 1, 65535, "Requesting isotope data for Z = 120, data for Z only up to 119 available.\n"},
      {6, 0, 65535, "Isotope with Z = 6 and A = 0 not found in particle database.\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(kv_isotope_index(c.z, c.a), c.row) << c.z << " " << c.a;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  }
  EXPECT_EQ(kv_isotope_table[kv_isotope_index(6, 12)].A, 12u);
  EXPECT_EQ(kv_isotope_table[kv_isotope_index(6, 12)].Z, 6u);
}

TEST(Isotopes, RecordsAndNotFound) {
  EXPECT_EQ(kv_isotope_abundance(6, 13), 0.0107);
  EXPECT_EQ(kv_isotope_get(8, 16).A, 16u);
  // Both failing lookups write a message; it is captured and dropped because only the returned
  // values matter here.
  testing::internal::CaptureStderr();
  const kv_isotope nf = kv_isotope_get(0, 5);
  EXPECT_EQ(kv_isotope_abundance(0, 5), -1.0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(nf.Z, 65535u);
  EXPECT_EQ(nf.A, 65535u);
  EXPECT_EQ(nf.mass, 0.0);
  EXPECT_STREQ(nf.symbol, "NIL");
  // An id selects the main isotope of that charge, so 26 gives A = 56, and id 0 gives the neutron.
  EXPECT_EQ(kv_isotope_by_id(26).A, 56u);
  EXPECT_EQ(kv_isotope_by_id(0).A, 1u);
  // A charge out of range gives mass -1 here, unlike the record above for a missing isotope, whose
  // mass is 0.
  const kv_isotope bad = kv_isotope_by_id(120);
  EXPECT_EQ(bad.mass, -1.0);
  EXPECT_EQ(bad.abundance, -1.0);
  EXPECT_STREQ(bad.symbol, "NIL");
}

TEST(Isotopes, BeamIsotopeCheck) {
  // The mass number comes first, then the charge. Status -1 means that the call returned instead
  // of ending the run.
  EXPECT_EXIT_STATUS(kv_check_beam_isotope(12.0f, 6.0f), -1);
  EXPECT_EXIT_STATUS(kv_check_beam_isotope(12.7f, 6.2f), -1);  // truncated
  const auto c = kvtest::capture_stdout([] { kv_check_beam_isotope(3.0f, 50.0f); });
  EXPECT_EQ(c.status, 78);
  EXPECT_NE(c.out.find("Z = 50 and A = 3"), std::string::npos);
}

TEST(Particles, PrintParticle) {
  ScrParticle p;
  p.jpart = 25;
  p.id = 1;
  p.Z = 6;
  p.A = 12;
  p.amass = 11177.929;
  p.amu = 12.0;
  p.gen = 2;
  p.nprim = 17;
  const auto c = kvtest::capture_stdout([&] { kv_print_particle(p); });
  // Both masses are printed twelve columns wide with five decimals.
  EXPECT_EQ(c.out,
            "Print particle:\n  jpart = 25\n  id    = 1\n  Z     = 6\n  A     = 12\n"
            "  amass =  11177.92900 MeV/c**2\n  amu   =     12.00000 u\n  gen   = 2\n  nprim = 17\n");
}

}  // namespace
