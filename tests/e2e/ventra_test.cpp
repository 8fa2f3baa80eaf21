// Whole runs of the program on the water fixture: set-up, the loop over
// histories, progress lines and saves.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/run.h"
#include "support/kvtest.h"

namespace {

// Counts occurrences of a text. The search resumes one character after each hit, so overlapping
// ones count too: "aa" occurs twice in "aaa".
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// The progress lines of a run, with their time texts blanked.
std::string progress(const std::string& out) {
  std::string r;
  std::size_t p = 0;
  // Each pass cuts out one line and resumes at its newline. If the last line has none, e is npos:
  // the line runs to the end of the text and the next search finds nothing, which ends the loop.
  while ((p = out.find("  Primary particle no.", p)) != std::string::npos) {
    const std::size_t e = out.find('\n', p);
    std::string line = out.substr(p, e - p);
    // The 4 keeps the label "ETR:" itself and drops the time after it, which differs from run to
    // run.
    if (const auto t = line.find("ETR:"); t != std::string::npos) line = line.substr(0, t + 4);
    r += line + "\n";
    p = e;
  }
  return r;
}

// With -n 0 the loop over histories is skipped, but the closing save still takes place, so the
// estimator file exists and no progress line appears.
TEST(Ventra, SetupOnlyRunSavesOnceWithNoPrimaries) {
  const std::string dir = e2e::workdir("water");
  const auto r = e2e::run({"-n", "0", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("  Starting transport engine...\n     Particle number overridden to     :           0\n"),
            std::string::npos);
  EXPECT_EQ(count(r.out, "Saving estimator to"), 1);
  EXPECT_EQ(r.out.find("Primary particle no."), std::string::npos);
  EXPECT_NE(r.out.find("\n  \n  Transport completed.\n   Run time:"), std::string::npos);
  EXPECT_FALSE(kvtest::read_file(dir + "dose.bdo").empty());
}

TEST(Ventra, ProgressLinesAndSavesFollowTheCounts) {
  const std::string dir = e2e::workdir("water");
  auto r = e2e::run({dir});  // NSTAT 3 in the fixture
  ASSERT_EQ(r.status, 0) << r.out;
  // The first history is announced twice, first without a time estimate and then with one; in so
  // short a run every later history gets a line.
  EXPECT_EQ(progress(r.out),
            "  Primary particle no.           1\n"
            "  Primary particle no.           1      ETR:\n"
            "  Primary particle no.           2      ETR:\n"
            "  Primary particle no.           3      ETR:\n");
  // Three histories don't reach the first periodic save, so only the one at the end remains.
  EXPECT_EQ(count(r.out, "Saving estimator to"), 1);

  // Long runs without straggling and scattering: the counts do not depend on them.
  kvtest::write_file(dir + "beam.dat", "JPART0 2\nTMAX0 150.0 0.0\nBEAMPOS 0.0 0.0 -5.0\nSTRAGG 0\nMSCAT 0\nNUCRE 0\n");
  // The new beam.dat has no NSTAT, so the count comes from -n. With -s the progress lines have to
  // be read from the log.
  r = e2e::run({"-n", "12000", "-s", dir});
  ASSERT_EQ(r.status, 0);
  const std::string log = kvtest::read_file(dir + "kalvento.log");
  std::string want = "  Primary particle no.           1\n  Primary particle no.         100      ETR:\n";
  // After the line for 100 there is one for every thousand, twelve in all. The number is
  // right-aligned in 12 columns, so 1000 gets 8 blanks in front and 12000 gets 7.
  for (int i = 1000; i <= 12000; i += 1000)
    want += "  Primary particle no." + std::string(12 - std::to_string(i).size(), ' ') + std::to_string(i) +
            "      ETR:\n";
  EXPECT_EQ(progress(log), want);
  // The estimator writer reports on standard output only, even with -s.
  EXPECT_EQ(count(r.out, "Saving estimator to"), 3);  // after 5000, 10000 and 12000

  // Here the periodic save at 10000 falls on the end of the run and is not doubled: one save after
  // 5000 and one after 10000.
  r = e2e::run({"-n", "10000", "-s", dir});
  EXPECT_EQ(count(r.out, "Saving estimator to"), 2);
}

// The limit has already passed when the set-up ends, but it takes effect only after a history, so
// one of the fixture's three is run and saved. Reaching the limit is a normal end with status 0.
TEST(Ventra, TimeLimitBelowTheSetupRunsOneHistory) {
  const std::string dir = e2e::workdir("water");
  const auto r = e2e::run({"-t", "0:0:0", dir});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("  Total max. runtime limited to     :   0 hours  0 minutes  0 seconds\n"), std::string::npos);
  EXPECT_EQ(count(r.out, "Primary particle no."), 2);  // history 1, without and with the (blank) time text
  EXPECT_NE(r.out.find("   Reached time limit specified by -t option.\n"), std::string::npos);
  EXPECT_EQ(count(r.out, "Saving estimator to"), 1);
}

TEST(Ventra, SummaryCutoffsAndNeutronSourceFile) {
  const std::string dir = e2e::workdir("water");
  // A negative TMAX0 is read as a momentum, and the kinetic energy follows as sqrt(p^2 + m^2) - m:
  // sqrt(500^2 + 938.783^2) is 1063.632, less 938.783 leaves 124.849. The third BEAMDIV value
  // appears in the summary as the focus distance.
  kvtest::write_file(dir + "beam.dat",
                     "JPART0 2\nTMAX0 -500.0 1.5\nBEAMSIGMA 0.2 0.3\nBEAMDIV 1 2 30\nNSTAT 1\nSTRAGG 1\nMSCAT 0\n"
                     "NUCRE 0\nMAKELN 1\n");
  auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string log = kvtest::read_file(dir + "kalvento.log");
  // p = 500 MeV/c of a hydrogen atom (938.783 MeV): T = 124.849 MeV.
  EXPECT_NE(log.find("\n--- INPUT DATA FOR VENTRA TRANSPORT CALCULATION ---\n"
                     "     TYPE of incident particle/nucleus     :           2\n"
                     "     Incident ENERGY, SigmaT0 [MeV]/[MeV/n]:     124.849       1.500\n"
                     "     Beam SPOT SHAPE, SigmaX, SigmaY [cm]  :       0.200       0.300\n"
                     "     Beam DIRECTION, theta, phi [rad]      :   0.000E+00   0.000E+00\n"
                     "     Beam DIVERGENCE, divX, divY [mrad]    :   0.100E+01   0.200E+01\n"
                     "     Beam FOCUS distance [cm]              :   0.300E+02\n"
                     "     Monte Carlo STATistics                :           1\n"
                     "     Neutron transport CUTOFF energy [MeV] :  0.0000E+00\n"
                     "\n"
                     "  Straggling and scattering parameters:\n"
                     "     DeltaE/E for straggling, DELE         :       0.030\n"
                     "     Min. step for straggling DEMIN (MeV/u):       0.025\n"
                     "     GAUSSIAN energy straggling selected\n"
                     "     Multiple scattering is DEACTIVATED\n"
                     "     NUCLEAR reactions are switched OFF\n"
                     "\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("          CUTOFF ENERGIES for charged particles transport.\n"), std::string::npos);
  // MAKELN opens the neutron file, but with nuclear reactions off this beam makes no neutrons, so
  // the file holds its heading only.
  EXPECT_EQ(kvtest::read_file(dir + "for028"),
            "\nSOURCE OF NEUTRONS WITH ENERGY BELOW 14.5 MeV.\n"
            "Event No. ZONE       X_cm       Y_cm       Z_cm   Cos(tet)   Sin(phi)   Cos(phi)     En_MeV     Weight\n");
  EXPECT_NE(log.find("END OF SETUP\n"), std::string::npos);

  // Slow primary neutrons are stored, one for028 line each per history.
  kvtest::write_file(dir + "beam.dat", "JPART0 1\nTMAX0 10.0 0.0\nBEAMPOS 1.0 -2.0 5.0\nNSTAT 2\nMAKELN 1\n");
  r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out;
  // Skips the heading; 7 is the length of "Weight\n".
  const std::string f028 = kvtest::read_file(dir + "for028");
  // The 10 MeV beam lies below the 14.5 MeV limit, so each primary is written with its start
  // position and energy. The real numbers are 11 columns wide, which is why a minus sign touches
  // the number before it.
  EXPECT_EQ(f028.substr(f028.find("Weight\n") + 7),
            "        1    1 0.1000E+01-0.2000E+01 0.5000E+01 0.1000E+01 0.0000E+00 0.1000E+01 0.1000E+02 0.1000E+01\n"
            "        2    1 0.1000E+01-0.2000E+01 0.5000E+01 0.1000E+01 0.0000E+00 0.1000E+01 0.1000E+02 0.1000E+01\n");

  // Without MAKELN the file is still created, but holds only a notice. Its name takes the seed
  // offset in four digits, as the log's does.
  kvtest::write_file(dir + "beam.dat", "NSTAT 1\n");
  r = e2e::run({"-N", "3", dir});
  EXPECT_EQ(kvtest::read_file(dir + "for0280003"),
            "\nScoring of secondary neutrons below 14.5 intofor028 is disabled. (Enable with MAKELN card.)\n");
}

TEST(Ventra, MediaOfTheZonesAndOfMatDatAreChecked) {
  const std::string dir = e2e::workdir("water");
  const std::string geo = kvtest::read_file(dir + "geo.dat");
  // Gives the zone a medium number that mat.dat doesn't define. The replacement has the same width
  // as the original text, so the columns of the geometry file stay in place.
  kvtest::write_file(dir + "geo.dat", std::regex_replace(geo, std::regex("    1 1000\n"), "    1    2\n"));
  auto r = e2e::run({dir});
  EXPECT_EQ(r.status, 78);
  EXPECT_NE(r.out.find("*** Error:  medium            2  in geo.dat was not specified in mat.dat.\n"),
            std::string::npos);
  // The geometry is put back so that the failures below can come only from mat.dat.
  kvtest::write_file(dir + "geo.dat", geo);

  // Comments and blank lines don't count as content, so this file is reported as empty.
  kvtest::write_file(dir + "mat.dat", "* only comments\n\n");
  r = e2e::run({dir});
  EXPECT_EQ(r.status, 78);
  EXPECT_NE(r.out.find("*** Error: mat.dat seems to be empty.\n"), std::string::npos);
  // The NUMMED card is enough for the file to be recognised as the legacy format and refused.
  kvtest::write_file(dir + "mat.dat", "NUMMED 1\n");
  r = e2e::run({dir});
  EXPECT_EQ(r.status, 78);
  EXPECT_NE(r.out.find("*** Error: mat.dat is in legacy format, please update it.\n"), std::string::npos);
}

TEST(Ventra, SameInputsAndSeedGiveTheSameBytes) {
  // Each run gets its own copy of the fixture, so the second can't pick up or overwrite files of
  // the first. Neither passes -N, so both start from the same seed.
  const std::string a = e2e::workdir("water"), b = e2e::workdir("water");
  ASSERT_EQ(e2e::run({"-n", "20", a}).status, 0);
  ASSERT_EQ(e2e::run({"-n", "20", b}).status, 0);
  EXPECT_EQ(kvtest::read_file(a + "dose.bdo"), kvtest::read_file(b + "dose.bdo"));
}

}  // namespace
