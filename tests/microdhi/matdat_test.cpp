/*
 * Feeds small mat.dat texts through inmacr2 and checks what the cards leave behind in the global
 * tables medcom, medset and medpar. The text goes to a temporary file, is parsed while standard
 * output is captured, and comes back as an exit status plus the printed messages. Accepted input
 * yields status -1, and the tables are then compared with hand-computed values; refused input
 * yields 78 and a message. Since the tables are global, each reading replaces the results of the
 * one before, so checks must come before the next read_mat call.
 */
#include "microdhi/matdat.h"

#include <string>

#include "control/log.h"
#include "main/beamdat.h"
#include "microdhi/eltab.h"
#include "microdhi/medcom.h"
#include "support/kvtest.h"
#include "voxel/ct_tissue.h"

namespace {

using namespace kv;

// Reads the text as mat.dat; returns the exit status (-1 when it returned)
// and what went to standard output.
kvtest::Captured read_mat(const std::string& text) {
  // The option is global, so it is set for every reading instead of being inherited from whatever
  // ran earlier.
  beamopts.APCORR = 0;
  const std::string dir = kvtest::temp_dir("matdat");
  const std::string path = dir + "/mat.dat";
  kvtest::write_file(path, text);
  return kvtest::capture_stdout([&] {
    TextFile f;
    ASSERT_TRUE(f.open(path, TextFile::Mode::read));
    inmacr2(f);
  });
}

// The same substance as atom counts, as nearly equivalent atom fractions and as an ICRU material.
// The blocks are numbered 7, 2 and 3 but are stored as media 1, 2 and 3, in order of appearance.
const char* kWater =
    "* water three ways\n"
    "MEDIUM 7\n"
    "TITLE 'liquid water'\n"
    "STATE 2\n"
    "RHO 1.0\n"
    "NUCLID 1 2\n"
    "NUCLID 8 1\n"
    "END\n"
    "MEDIUM 2\n"
    "STATE 2\n"
    "RHO 1.0\n"
    "NUCLID 1 0.6667\n"
    "NUCLID 8 0.3333\n"
    "END\n"
    "MEDIUM 3\n"
    "ICRU 276\n"
    "END\n";

TEST(Matdat, WaterConcentrationsDensitiesAndDerivedData) {
  const auto c = read_mat(kWater);
  ASSERT_EQ(c.status, -1) << c.out;
  ASSERT_EQ(medcom.NUMMED, 3);
  EXPECT_EQ(medset.title(1).trimmed(), "liquid water");
  const auto& e = medcom.elmix;
  // Mass of one formula unit, 18.01534. Hydrogen's concentration is then 2 * 6.022169e-4 /
  // 18.01534 = 6.6856e-5, the 0.66856E-04 that the printout test looks for.
  const double s = 2 * 1.00797 + 15.9994;
  EXPECT_NEAR(e(kElConc, 1, 1), 2 * 6.022169e-4 / s, 1e-9);
  EXPECT_NEAR(e(kElConc, 2, 1), 6.022169e-4 / s, 1e-9);
  EXPECT_NEAR(e(kElRho, 1, 1), 2 * 1.00797 / s, 1e-6);
  // Only the ratio of the fractions matters, not their sum. Rounding to four digits shifts the
  // concentration by about 1.3e-4 of its value, hence the relative tolerance of 2e-4.
  EXPECT_NEAR(e(kElConc, 1, 2), e(kElConc, 1, 1), 2e-4 * e(kElConc, 1, 1));  // 2:1 as 0.6667:0.3333
  EXPECT_EQ(e(kElI, 2, 1), 106.0f);  // condensed oxygen
  // The fraction is kept as written on the card, not normalised; molecule() later needs the atom
  // counts.
  EXPECT_EQ(medset.m2(1, 1), 2.0);
  // ICRU fractions are mass fractions.
  EXPECT_EQ(medset.istate(3), 2);
  EXPECT_EQ(medset.icru_no(3), 276);
  EXPECT_NEAR(e(kElRho, 1, 3), 0.111894f, 1e-6);
  EXPECT_NEAR(e(kElConc, 2, 3), 0.888106 / 15.9994 * 6.022169e-4, 1e-9);
  EXPECT_EQ(medcom.rhomed(3), 1.0f);
  EXPECT_NEAR(medpar(3, 3), 75.3, 0.2);  // Bragg rule
  // Reciprocals are averaged with the mass fractions as weights: 0.001775 + 0.025939 = 0.027714,
  // so about 36.08.
  EXPECT_NEAR(medpar(4, 3), 1 / (0.111894 / 63.047 + 0.888106 / 34.2381), 0.01);
  // Means per atom, not per formula unit: a charge of 10 / 3 = 3.33 here and a mass of 18.015 / 3
  // = 6.005 below.
  EXPECT_NEAR(medpar(1, 1), (2 * 1 + 8) / 3.0, 1e-5);
  EXPECT_NEAR(medpar(2, 1), s / 3, 1e-4);
  EXPECT_EQ(medcom.nelemd(1, 1), 0);
  EXPECT_EQ(medcom.nelemd(2, 3), 2);
}

TEST(Matdat, CompositionPrintout) {
  const std::string dir = kvtest::temp_dir("matlog");
  ASSERT_EQ(kv_log_open(dir.c_str(), 0, -1), 0);
  read_mat(kWater + std::string("MEDIUM 4\nICRU 104\nEND\n"));
  // The log is closed before it is read back, and its name is fetched before the reset. The reset
  // sends messages to standard output again, where the later tests look for them.
  kv_log_close();
  const std::string log = kvtest::read_file(kv_log_name());
  kv_log_reset();
  for (const char* want : {
           "  Parsing mat.dat...\n",
           "--- MEDIA COMPOSITION ---\nTotal number of media found          :           4\n",
           "    Medium number  1: ",
           "      Medium state                   :           2\n",
           "      ICRU ID (0 = none specified)   :         276\n",
           "      Density                        :     1.00000 g/cm**3\n",
           "      Density                        : 0.12048E-02 g/cm**3\n",
           "      Mean excitation potential I    :      75.",
           "      Elemental composition:\n",
           "         NCL  Z         A      Rho      I   Concentration   Partial density\n",
           "                           g/cm**3     eV     10**27/cm**3          g/cm**3\n",
           "           1  1.   1.0080   0.0808   19.2     0.66856E-04       0.11190E+00\n",
           "    Medium number  1:       liquid water\n",
       })
    EXPECT_NE(log.find(want), std::string::npos) << want;
}

TEST(Matdat, CardsAndTheirEffects) {
  // One NUCLID element: RHO is its density and the fraction does not count.
  auto c = read_mat("MEDIUM 1\nSTATE 0\nRHO 3.5\nNUCLID 6 0.2\nEND\n");
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(medcom.rhomed(1), 3.5f);
  EXPECT_EQ(medcom.elmix(kElRhoEl, 1, 1), 3.5f);
  // With the fraction normalised away this is about 1.755e-4; were 0.2 still applied, it would be
  // five times smaller.
  EXPECT_NEAR(medcom.elmix(kElConc, 1, 1), 3.5 / 12.01115 * 6.022169e-4, 1e-8);
  EXPECT_EQ(medcom.elmix(kElI, 1, 1), 78.0f);
  // STATE before ICRU stays; an ICRU element uses ival; RHO replaces the density.
  c = read_mat("MEDIUM 1\nSTATE 1\nICRU 276\nEND\nMEDIUM 2\nICRU 6\nRHO 2.1\nEND\nMEDIUM 3\nICRU 906\nEND\n");
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(medset.istate(1), 1);
  EXPECT_EQ(medcom.elmix(kElI, 2, 1), 97.0f);
  // Without a STATE card the ICRU material supplies the state: 0 for this element, 2 for water.
  EXPECT_EQ(medset.istate(2), 0);
  EXPECT_EQ(medcom.elmix(kElI, 1, 2), 78.0f);
  EXPECT_EQ(medcom.rhomed(2), 2.1f);
  EXPECT_EQ(medcom.rhomed(3), 1.7f);
  // AMASS, IVALUE, LOADDEDX; the number on MEDIUM is ignored.
  c = read_mat("MEDIUM 9\nSTATE 2\nRHO 1\nNUCLID 103 1\nAMASS 300\nIVALUE 1000\nLOADDEDX 276\nEND\n"
               "MEDIUM 8\nICRU 100\nLOADDEDX 276\nEND\nMEDIUM 3\nICRU 99\nLOADDEDX\nEND\n");
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(medcom.NUMMED, 3);
  // 1000 is still accepted for IVALUE, while 1001 is among the refused cards.
  EXPECT_EQ(medcom.elmix(kElA, 1, 1), 300.0f);
  EXPECT_EQ(medcom.elmix(kElI, 1, 1), 1000.0f);
  // A medium without an ICRU number takes the id from the card. An ICRU medium uses its own id,
  // whether the card gives another number (100 wins over 276) or none.
  EXPECT_EQ(medset.icru_dedx(1), 276);
  EXPECT_EQ(medset.icru_dedx(2), 100);
  EXPECT_EQ(medset.icru_dedx(3), 99);
  // NUCLID 103 is uranium-235; unknown keywords are skipped, huge RHO only noted.
  c = read_mat("MEDIUM 1\nFOO 1 2 3\nSTATE 2\nRHO 2e9\nNUCLID 103 1\nEND\n");
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_NEAR(medcom.elmix(kElA, 1, 1), 235.04f, 0.01f);
  EXPECT_NE(c.out.find("*** Wow, what a large RHO:"), std::string::npos);
  // IVALUE after ICRU in the next medium is accepted.
  c = read_mat("MEDIUM 1\nICRU 276\nEND\nMEDIUM 2\nSTATE 2\nRHO 1\nNUCLID 1 1\nIVALUE 20\nEND\n");
  // The ban on IVALUE in an ICRU medium must end with that medium, so nothing of it may carry over
  // from medium 1.
  EXPECT_EQ(c.status, -1) << c.out;
}

// Each text should fail for one reason, at the card that detects it. RHO -1 is refused at once,
// but RHO 0 only when NUCLID needs a density. A missing END is noticed both at the end of the text
// and at the next MEDIUM.
TEST(Matdat, RefusedCards) {
  std::string many, elems = "MEDIUM 1\nSTATE 2\nRHO 1\n";
  for (int i = 0; i < 101; ++i) many += "MEDIUM 1\nICRU 276\nEND\n";
  // Repeated cards for the same nuclide count as separate elements, so they can overrun the
  // element limit.
  for (int i = 0; i < 101; ++i) elems += "NUCLID 1 1\n";
  struct Case {
    std::string text, message;
  } cases[] = {
      {"MEDIUM\nEND\n", "mat.dat"},
      {"MEDIUM 1\nSTATE 3\nEND\n", "Invalid STATE."},
      {"MEDIUM 1\nRHO -1\nEND\n", "Invalid RHO specified:"},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 0 1\nEND\n", "Invalid NUCLID specified:"},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 111 1\nEND\n", "Invalid NUCLID specified:"},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 1 0\nEND\n", "In MEDIUM Fraction must be larger than 0.0"},
      {"MEDIUM 1\nRHO 1\nNUCLID 1 1\nEND\n", "Specify STATE before first NUCLID"},
      {"MEDIUM 1\nSTATE 2\nRHO 0\nNUCLID 1 1\nEND\n", "Specify RHO before first NUCLID"},
      {elems + "END\n", "Too many elements specified"},
      {many, "media supported."},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 1 1\nAMASS 0.5\nEND\n", "AMASS out of bounds."},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 1 1\nIVALUE 1001\nEND\n", "IVALUE out of bounds."},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 1 1\nIVALUE 0\nEND\n", "IVALUE of medium"},
      {"MEDIUM 1\nICRU 276\nIVALUE 70\nEND\n", "IVALUE not allowed for ICRU medium."},
      {"MEDIUM 1\nICRU 279\nEND\n", "Invalid ICRU_ID."},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 1 1\nLOADDEDX\nEND\n", "Invalid ICRU_DEDX in LOADDEDX."},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 1 1\nLOADDEDX 300\nEND\n", "Invalid ICRU_DEDX. in LOADDEDX"},
      {"MEDIUM 1\nEND\n", "No elements specified."},
      {"MEDIUM 1\nICRU 276\n", "has no END card."},
      {"MEDIUM 1\nICRU 276\nMEDIUM 2\nICRU 276\nEND\n", "has no END card."},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 1 1\nICRU 276\nEND\n", "mixes ICRU and NUCLID"},
      {"MEDIUM 1\nICRU 276\nNUCLID 1 1\nEND\n", "mixes ICRU and NUCLID"},
      {"STATE 2\nMEDIUM 1\nICRU 276\nEND\n", "STATE outside a MEDIUM"},
      {"MEDIUM 1\nICRU 276\nEND\nNUCLID 1 1\n", "NUCLID outside a MEDIUM"},
      {"MEDIUM 1\nAMASS 2\nEND\n", "AMASS before the first element"},
      {"MEDIUM 1\nSTATE 2\nRHO 1\nNUCLID 99 1\nEND\n", "has no mean excitation energy"},
      {"MEDIUM 1\nSTATE x\nEND\n", "mat.dat"},
      {"MEDIUM 1\nVOXMED\nEND\nMEDIUM 2\nICRU 276\nEND\n", "VOXMED must be given in the last medium"},
  };
  for (const Case& k : cases) {
    const auto c = read_mat(k.text);
    // Status 78 tells a deliberate refusal from a normal return (-1); the message then shows that
    // the intended check fired.
    EXPECT_EQ(c.status, 78) << k.message;
    EXPECT_NE(c.out.find(k.message), std::string::npos) << k.message << "\n" << c.out;
  }
}

TEST(Matdat, TissueMediaOfTheVoxelBody) {
  const auto c = read_mat("MEDIUM 1\nICRU 276\nEND\nMEDIUM 2\nVOXMED\nEND\n");
  ASSERT_EQ(c.status, -1) << c.out;
  // The VOXMED medium itself becomes the first of the 24 tissues, so it adds only 23 to the two
  // media in the text.
  EXPECT_EQ(medcom.NUMMED, 2 + 23);
  EXPECT_EQ(medcom.nvoxoff, 1);
  EXPECT_EQ(medcom.ivoxmed, 1);
  for (int r = 1; r <= 24; ++r) {
    // Tissue rows count from 1 after the ordinary media: with an offset of 1, row 1 is medium 2
    // and row 24 is medium 25.
    const int m = medcom.nvoxoff + r;
    EXPECT_EQ(medset.title(m).trimmed(), "VOX");
    EXPECT_EQ(medcom.rhomed(m), ct_sch01r(r));
    // The state follows from density alone: below 0.5 a tissue counts as gas, otherwise as
    // condensed.
    EXPECT_EQ(medset.istate(m), ct_sch01r(r) < 0.5f ? 1 : 2);
    EXPECT_GT(medpar(3, m), 50.0f);
  }
  // Row 1 (air): N, O and Ar by mass.
  const int m = 2;
  ASSERT_EQ(medcom.nelemd(2, m), 3);
  EXPECT_EQ(medcom.elmix(kElZ, 3, m), 18.0f);
  EXPECT_NEAR(medcom.elmix(kElRho, 1, m), 0.755 * 0.00121, 1e-9);
  EXPECT_NEAR(medcom.elmix(kElConc, 1, m), 0.755 * 0.00121 * 6.022169e-4 / eltab.atwei(7), 1e-11);
  // Soft tissue (row 7) holds 10.6 % hydrogen by mass.
  EXPECT_NEAR(medcom.elmix(kElRho, 1, medcom.nvoxoff + 7) / medcom.rhomed(medcom.nvoxoff + 7), 0.106, 1e-6);
  EXPECT_EQ(medcom.elmix(kElI, 1, m), eltab.ivalgas(7));
  // A phase-2 tissue uses the condensed I values.
  EXPECT_EQ(medcom.elmix(kElI, 1, m + 5), eltab.ivalcon(1));
  // 80 media and 24 tissue media do not fit into 100.
  std::string text;
  // 80 + 24 = 104 exceeds the limit, so the whole input is refused rather than the tissue list
  // being cut short.
  for (int i = 0; i < 80; ++i) text += "MEDIUM 1\nICRU 276\nEND\n";
  const auto full = read_mat(text + "MEDIUM 2\nVOXMED\nEND\n");
  EXPECT_EQ(full.status, 78);
}

}  // namespace
