/*
 * Checks the element table and the compound table against reference rows, and then against rules
 * that hold over whole columns. The element part also covers isotope and placeholder rows, the
 * choice of excitation energy by phase, and the printed listing, which is read back from the log.
 * The compound part addresses materials by id through the icru functions, which work on one packed
 * list of constituents.
 */
#include <cmath>
#include <sstream>
#include <string>

#include "common/fio.h"
#include "control/log.h"
#include "microdhi/eltab.h"
#include "microdhi/icrutab.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

// The three excitation energies are the default, the gas and the condensed value, in that order.
struct Row {
  int k;
  float z, a, rho, ival, ivg, ivc, x0;
};

TEST(Eltab, ReferenceRowsExactly) {
  const Row rows[] = {
      {1, 1, 1.00797f, 0.0808f, 19.2f, 19.2f, 19.2f, 63.047f},
      {6, 6, 12.01115f, 2.26f, 78, 70, 81, 42.6983f},
      {7, 7, 14.0067f, 1.14f, 82, 82, 82, 37.9879f},
      {8, 8, 15.9994f, 1.568f, 95, 97, 106, 34.2381f},
      {13, 13, 26.9815f, 2.702f, 166, 166, 187.6f, 24.0111f},
      {26, 26, 55.847f, 7.86f, 286, 286, 323.2f, 13.8389f},
      {82, 82, 207.19f, 11.34f, 823, 823, 930, 6.3688f},
      {92, 92, 238.03f, 18.9f, 890, 890, 1005.7f, 5.999f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.k);
    EXPECT_EQ(eltab.znuc(r.k), r.z);
    EXPECT_EQ(eltab.atwei(r.k), r.a);
    EXPECT_EQ(eltab.rhoel(r.k), r.rho);
    EXPECT_EQ(eltab.ival(r.k), r.ival);
    EXPECT_EQ(eltab.ivalgas(r.k), r.ivg);
    EXPECT_EQ(eltab.ivalcon(r.k), r.ivc);
    EXPECT_EQ(eltab.radlen(r.k), r.x0);
  }
}

TEST(Eltab, RulesOfTheColumns) {
  for (int k = 1; k <= 100; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(eltab.znuc(k), static_cast<float>(k));
    // Carbon and oxygen are the exceptions: their default is neither the gas nor the condensed
    // value, for example 78 against 70 and 81 for carbon.
    if (k != 6 && k != 8) { EXPECT_EQ(eltab.ival(k), eltab.ivalgas(k)); }
    if (k != 1 && k != 6 && k != 7 && k != 8 && k != 9 && k != 17) {
      // The condensed value is 1.13 times the gas value, rounded to one decimal. For iron, 286 *
      // 11.3 = 3231.8 rounds to 3232, giving 323.2. The elements left out above have values of
      // their own.
      EXPECT_NEAR(eltab.ivalcon(k), std::round(eltab.ivalgas(k) * 11.3f) / 10.0f, 0.051f);
    }
    if (k >= 93) { EXPECT_EQ(eltab.radlen(k), 6.0f); }
  }
  EXPECT_EQ(eltab.ivalcon(9), 112.0f);
  EXPECT_EQ(eltab.ivalcon(17), 180.0f);
  for (int k : {10, 61, 85, 87, 89, 97, 98, 99, 100}) EXPECT_EQ(eltab.rhoel(k), 1.0f) << k;
  // Z 95-100 carry the mass number of their longest-lived isotope.
  EXPECT_EQ(eltab.atwei(95), 243.0f);
  EXPECT_EQ(eltab.atwei(100), 257.0f);
}

TEST(Eltab, IsotopeRowsAndPlaceholders) {
  // The field elem is the row whose density, gas excitation energy and radiation length the
  // isotope shares; row 103 takes them from 92 but has its own weight.
  struct Iso {
    int k;
    const char* symb;
    int z, elem;
    float a;
  } isos[] = {{101, " D", 1, 1, 2.0141018f},  {102, " T", 1, 1, 3.0160493f},
              {103, " U", 92, 92, 235.04393f}, {104, "He", 2, 2, 3.0160293f},
              {105, "Li", 3, 3, 6.015123f},   {106, " B", 5, 5, 10.012937f},
              {107, "Pu", 94, 94, 240.05381f}};
  for (const Iso& r : isos) {
    SCOPED_TRACE(r.k);
    EXPECT_EQ(eltab.symb(r.k).view(), r.symb);
    EXPECT_EQ(eltab.znuc(r.k), static_cast<float>(r.z));
    EXPECT_FLOAT_EQ(eltab.atwei(r.k), r.a);
    EXPECT_EQ(eltab.rhoel(r.k), eltab.rhoel(r.elem));
    EXPECT_EQ(eltab.ivalgas(r.k), eltab.ivalgas(r.elem));
    EXPECT_EQ(eltab.radlen(r.k), eltab.radlen(r.elem));
  }
  for (int k = 108; k <= 110; ++k) {
    EXPECT_EQ(eltab.symb(k).view(), "ZZ");
    EXPECT_EQ(eltab.znuc(k), 1.0f);
    EXPECT_EQ(eltab.atwei(k), 1.0f);
    EXPECT_EQ(eltab.ival(k), 10.0f);
    EXPECT_EQ(eltab.ivalcon(k), 10.0f);
    EXPECT_EQ(eltab.radlen(k), 5.0f);
  }
}

TEST(Eltab, IvalByPhase) {
  // Phase 0 selects the default column, 1 the gas and 2 the condensed value.
  EXPECT_EQ(eltab_ival(6, 0), 78.0f);
  EXPECT_EQ(eltab_ival(6, 1), 70.0f);
  EXPECT_EQ(eltab_ival(6, 2), 81.0f);
}

TEST(Eltab, PrintoutLines) {
  const std::string dir = kvtest::temp_dir("bdprin");
  ASSERT_EQ(kv_log_open(dir.c_str(), 0, -1), 0);
  bdprin();
  kv_log_close();
  std::istringstream log(kvtest::read_file(kv_log_name()));
  kv_log_reset();
  std::string line, all;
  int rows = 0;
  std::string row6;
  while (std::getline(log, line)) {
    all += line + "\n";
    // The number is right-aligned in seven columns, so this prefix fits row 6 but not row 60.
    if (line.rfind("      6", 0) == 0) row6 = line;
    // A table row is 59 characters long and the column heading 61, so the length alone picks out
    // the rows.
    if (line.size() == 59) ++rows;
  }
  EXPECT_NE(all.find("DEFAULT ATOMIC NUMBERS, SYMBOLS, WEIGHTS, DENSITIES\n"), std::string::npos);
  EXPECT_NE(all.find(" NUCLID    Z   SYMBOL  ATWEIGHT   DENSITY   I(eV)  RL(g/cm^2)\n"), std::string::npos);
  EXPECT_EQ(row6, std::string("      6") + "    6." + "    " + " C" + "  " + "  12.01115" + "    2.2600" +
                       "    78.0" + "   42.6983");
  EXPECT_EQ(rows, 110);
}

TEST(Icrutab, ReferenceCompounds) {
  struct C {
    int id;
    float rho;
    int state;
    std::vector<std::pair<int, float>> el;
  } cs[] = {
      {104, 0.00120479f, 1, {{6, 0.000124f}, {7, 0.755267f}, {8, 0.231781f}, {18, 0.012827f}}},
      {276, 1.0f, 2, {{1, 0.111894f}, {8, 0.888106f}}},
      {277, 0.000756182f, 1, {{1, 0.111894f}, {8, 0.888106f}}},
      {221, 0.94f, 2, {{1, 0.143711f}, {6, 0.856289f}}},
      {99, 1.127f, 2,
       {{1, 0.101327f}, {6, 0.775501f}, {7, 0.035057f}, {8, 0.052316f}, {9, 0.017422f}, {20, 0.018378f}}},
  };
  for (const C& c : cs) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(icru_rho(c.id), c.rho);
    EXPECT_EQ(icru_state(c.id), c.state);
    // An ASSERT, since the loop below indexes the expected list by the count from the table.
    ASSERT_EQ(icru_nelem(c.id), static_cast<int>(c.el.size()));
    for (int i = 1; i <= icru_nelem(c.id); ++i) {
      EXPECT_EQ(icru_elz(i, c.id), c.el[i - 1].first);
      EXPECT_EQ(icru_elfrac(i, c.id), c.el[i - 1].second);
    }
  }
}

TEST(Icrutab, EntriesAndSums) {
  int entries = 0;
  for (int id = 99; id <= 278; ++id) {
    const int n = icru_nelem(id);
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 14);
    // Constituents of all compounds lie in one list, and each offset is the 1-based start of a
    // compound. Id 99 has 6 elements and starts at 1, so id 100 must start at 7.
    EXPECT_EQ(icrutab.icru_offset(id - 98), entries + 1) << id;
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += icru_elfrac(i, id);
    EXPECT_NEAR(sum, 1.0, 0.01) << id;
    entries += n;
  }
  EXPECT_EQ(entries, 633);
  // Hydrogen and helium have gas densities here, unlike eltab, where hydrogen has 0.0808.
  EXPECT_EQ(icru_rho(1), 8.3748e-5f);
  EXPECT_EQ(icru_rho(2), 1.66322e-4f);
}

TEST(Icrutab, ElementsAndGraphite) {
  // Id 906 is carbon again with the graphite density 1.7, where eltab has 2.26 for carbon.
  EXPECT_EQ(icru_nelem(906), 1);
  EXPECT_EQ(icru_elz(1, 906), 6);
  EXPECT_EQ(icru_elfrac(1, 906), 1.0f);
  EXPECT_EQ(icru_rho(906), 1.7f);
  EXPECT_EQ(icru_state(906), 0);
  EXPECT_EQ(icru_state(8), 0);  // a gas, but elements never reach the gas list
  EXPECT_EQ(icru_elz(1, 26), 26);
  EXPECT_EQ(icru_nelem(98), 1);
}

TEST(Icrutab, RefusedIdsAndPositions) {
  EXPECT_EXIT_STATUS(icru_nelem(279), 78);
  EXPECT_EXIT_STATUS(icru_rho(0), 78);
  EXPECT_EXIT_STATUS(icru_state(-5), 78);
  // Position 2 is refused because these materials have a single constituent.
  EXPECT_EXIT_STATUS(icru_elz(2, 906), 78);
  EXPECT_EXIT_STATUS(icru_elfrac(2, 12), 78);
  const auto c = kvtest::capture_stdout([] { EXPECT_EQ(icru_ival(276), -1.0f); });
  // Status -1 means that the call returned instead of ending the run: a valid id gives only a
  // warning and the value -1.
  EXPECT_EQ(c.status, -1);
  EXPECT_EQ(c.out, " *** Warning: ICRU_IVAL not implemented.\n");
  EXPECT_EXIT_STATUS(icru_ival(-1), 70);
}

}  // namespace
