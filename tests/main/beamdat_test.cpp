/*
 * Writes small beam.dat decks into temporary directories, reads them, and checks the values
 * stored, the text printed and the exit status. The tests share run_beam, which resets the
 * defaults, reads the cards and then applies the projectile check and the seed offset. Results
 * stay in globals such as beamsrc, beamopts and IXFIRS, so a test must look at them before its
 * next run_beam call. Status -1 means that reading returned normally; refused values end with 78
 * and missing files with 74.
 */
#include "main/beamdat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "common/messages.h"
#include "control/cmdline.h"
#include "main/parlev.h"
#include "random/ranshi.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// A working directory with beam.dat (and further files), read as the main
// routine reads it: defaults, the cards, the projectile check, the seed.
struct BeamRun {
  // File names are appended to it directly, with no separator added.
  std::string dir;
  // Exit status and printed text; run_beam appends the error stream to c.out.
  kvtest::Captured c;
};

// Leaves its results in the global records, which the next call resets. A seedoffset of -1 means
// that no offset is applied.
BeamRun run_beam(const std::string& tag, const std::string& beamdat,
                 const std::vector<std::pair<std::string, std::string>>& files = {}, int seedoffset = -1) {
  BeamRun r;
  r.dir = kvtest::temp_dir(tag);
  // The further files must exist before the cards are read, because USECBEAM, USEPHSP and
  // USEPARLEV look for their file as soon as the card is met.
  for (const auto& [name, text] : files) kvtest::write_file(r.dir + name, text);
  kvtest::write_file(r.dir + "beam.dat", beamdat);
  // Relative names on the file cards are resolved against this directory, so it has to be set
  // before reading.
  filenames.workdir.set_nul(r.dir);
  // Can be set ahead of set_run_defaults because the defaults leave it alone; add_seed_offset uses
  // it at the end.
  beamopts.seedoffset = seedoffset;
  set_run_defaults();
  inlevr();
  // Opened outside the stdout capture so that messages written to either stream can be checked in
  // one string.
  testing::internal::CaptureStderr();
  r.c = kvtest::capture_stdout([&] {
    TextFile f;
    // A failed open leaves just the lambda: the test is marked as failed, but run_beam still
    // returns to its caller.
    ASSERT_TRUE(f.open(r.dir + "beam.dat", TextFile::Mode::read));
    read_beamdat(f);
    // Runs after the last card because HIPROJ and JPART0 may come in either order; A and Z can be
    // settled once both are known.
    check_projectile();
    // Has to follow the cards, since RNDSEED replaces the seed: 1000 with an offset of 5 gives
    // 1005. Added earlier, the offset would be lost.
    add_seed_offset();
  });
  // Error text lands behind all standard output, whatever the order in which the two were written.
  r.c.out += testing::internal::GetCapturedStderr();
  return r;
}

// The deck covers both comment signs, an empty line, a line of blanks and a lone "*". None of them
// may count as an unknown card, change a default or print anything.
TEST(BeamDat, OnlyCommentsAndBlankLinesGiveTheDefaults) {
  const BeamRun r = run_beam("defaults", "* a comment\n<another\n\n   \n*\n");
  ASSERT_EQ(r.c.status, -1) << r.c.out;
  const BeamSrc& b = beamsrc;
  EXPECT_EQ(b.JPART0, 2);
  EXPECT_EQ(b.A, 1);  // a proton whatever HIPROJ says
  EXPECT_EQ(b.Z, 1);
  EXPECT_EQ(b.TMAX0, 250);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.theta, 0);
  EXPECT_EQ(b.bformat, 0);
  EXPECT_EQ(NSTAT, 10000);
  EXPECT_EQ(ndsave, 5000);
  EXPECT_EQ(IXFIRS, 88824798);
  const BeamOpts& o = beamopts;
  EXPECT_EQ(o.DELTAE, 0.03f);
  EXPECT_EQ(o.DEMIN, 0.025f);
  EXPECT_EQ(o.STRAGG, 2);
  EXPECT_EQ(o.MSCAT, 2);
  EXPECT_EQ(o.NUCRE, 1);
  EXPECT_EQ(o.NEUTRFAST, 1);
  EXPECT_EQ(o.targetdose, -1);
  EXPECT_EQ(o.bmodzone, -1);
  EXPECT_EQ(o.bmodfile.name(), "");
  EXPECT_EQ(r.c.out, "");
}

// One accepted deck. The check runs after reading and looks at the globals; the printed text must
// match the whole output, not just part of it.
struct StoreCase {
  const char* cards;
  std::function<void()> check;
  const char* printed;  // expected in the output, "" for silence
};

TEST(BeamDat, EveryCardStoresItsValues) {
  const BeamSrc& b = beamsrc;
  const BeamOpts& o = beamopts;
  // Flags are not all stored alike: BMODMC 5 and BMODTRANS -3 become 1, APCORR 2 becomes 0, while
  // NUCRE 7 stays 7. For the projectile, JPART0 24 forces A = 4 and Z = 2 over HIPROJ 16 8,
  // whereas types 3 and 25 take A and Z from HIPROJ.
  const StoreCase cases[] = {
      {"APCORR 1\n", [&] { EXPECT_EQ(o.APCORR, 1); }, "  \n  Apply antiproton physics correction.\n"},
      {"APCORR 2\n", [&] { EXPECT_EQ(o.APCORR, 0); }, ""},
      {"BEAMDIR 90 45\n",
       [&] {
         // Degrees become radians. The expected value is formed in double precision and then
         // rounded, so that it equals the stored float exactly.
         EXPECT_EQ(b.theta, static_cast<float>(3.141592653589793 / 2));
         EXPECT_EQ(b.phi, static_cast<float>(3.141592653589793 / 4));
       },
       ""},
      {"BEAMDIV 1 2 30\n",
       [&] {
         // The divergences are halved and divided by 1000: 1 gives 0.0005, 2 gives 0.001, and 7000
         // in the next case gives 3.5.
         EXPECT_EQ(b.divx, 0.0005f);
         EXPECT_EQ(b.divy, 0.001f);
         // The focus distance is stored as given, without that scaling.
         EXPECT_EQ(b.focus, 30);
       },
       ""},
      {"BEAMDIV 7000 0 0\n", [&] { EXPECT_FLOAT_EQ(b.divx, 3.5f); }, "    Isotropic distribution requested.\n"},
      {"BEAMPOS 1 -2 3.5\n", [&] { EXPECT_EQ(b.x, 1); EXPECT_EQ(b.y, -2); EXPECT_EQ(b.z, 3.5f); }, ""},
      {"BEAMSIGMA -1 2\n", [&] { EXPECT_EQ(b.sigmax, -1); EXPECT_EQ(b.sigmay, 2); }, ""},
      {"BMODMC 5\n", [&] { EXPECT_EQ(o.BMODMC, 1); }, "  BMODMC: Beam modulator in MC mode.\n"},
      {"BMODMC 0\n", [&] { EXPECT_EQ(o.BMODMC, 0); }, "  BMODMC: Beam modulator in NORMAL mode.\n"},
      {"BMODTRANS -3\n", [&] { EXPECT_EQ(o.BMODTRANS, 1); },
       "   BMODTRANS: Beam modulator data read as transmission.\n"},
      {"BMODTRANS 0\n", [&] { EXPECT_EQ(o.BMODTRANS, 0); }, "   BMODTRANS: Beam modulator data read as thickness.\n"},
      {"DELTAE 0.1\n", [&] { EXPECT_EQ(o.DELTAE, 0.1f); }, ""},
      {"DEMIN 0\n", [&] { EXPECT_EQ(o.DEMIN, 0); }, ""},
      {"EMTRANS 1\n", [&] { EXPECT_EQ(o.EMTRANS, 1); }, ""},
      {"JPART0 12\nEMTRANS 1\n", [&] { EXPECT_EQ(b.JPART0, 12); }, ""},  // photons with EMTRANS
      {"EXTSPEC 3\n", [&] { EXPECT_EQ(o.EXTSPEC, 1); },
       "   EXTSPEC: enabled. External source file will be treated as a spectrum.\n"},
      {"EXTSPEC 0\n", [&] { EXPECT_EQ(o.EXTSPEC, 0); }, ""},
      {"HIPROJ 12 6\nJPART0 25\n", [&] { EXPECT_EQ(b.JPART0, 25); EXPECT_EQ(b.A, 12); EXPECT_EQ(b.Z, 6); }, ""},
      {"JPART0 24\nHIPROJ 16 8\n", [&] { EXPECT_EQ(b.A, 4); EXPECT_EQ(b.Z, 2); }, ""},
      {"JPART0 1\n", [&] { EXPECT_EQ(b.A, 1); EXPECT_EQ(b.Z, 0); }, ""},
      {"JPART0 23\n", [&] { EXPECT_EQ(b.A, 3); EXPECT_EQ(b.Z, 2); }, ""},
      {"JPART0 3\nHIPROJ 7 3\n", [&] { EXPECT_EQ(b.A, 7); EXPECT_EQ(b.Z, 3); }, ""},
      {"MAKELN 1\n", [&] { EXPECT_EQ(o.MAKELN, 1); }, ""},
      {"MSCAT 0\n", [&] { EXPECT_EQ(o.MSCAT, 0); }, ""},
      {"NEUTRFAST 0\n", [&] { EXPECT_EQ(o.NEUTRFAST, 0); }, ""},
      {"NEUTRLCUT 0.5\n", [&] { EXPECT_EQ(o.NEUTRLCUT, 0.5f); }, ""},
      {"NEUTRSLOW 0\n", [&] { EXPECT_EQ(o.NEUTRSLOW, 0); }, "*** Warning: NEUTRSLOW not implemented yet.\n"},
      {"NSTAT 0\n", [&] { EXPECT_EQ(NSTAT, 0); }, ""},
      {"NSTAT -1\n", [&] { EXPECT_EQ(NSTAT, -1); }, ""},
      {"NUCRE 7\n", [&] { EXPECT_EQ(o.NUCRE, 7); }, ""},
      {"RNDSEED 1000\n", [&] { EXPECT_EQ(IXFIRS, 1000); }, ""},
      {"STRAGG 1\n", [&] { EXPECT_EQ(o.STRAGG, 1); }, ""},
      {"TMAX0 150 1.5\n", [&] { EXPECT_EQ(b.TMAX0, 150); EXPECT_EQ(b.sigmaT, 1.5f); }, ""},
      {"WRITEFILE\n", [] {}, "*** Warning: WRITEFILE command no longer active.\n"},
      // Commas separate values too; a name ends at a comma.
      {"BEAMPOS,4,5,6\n", [&] { EXPECT_EQ(b.x, 4); EXPECT_EQ(b.z, 6); }, ""},
      // "/" ends the values; the values after it keep the earlier ones.
      {"BEAMPOS 1 2 3\nBEAMPOS 7 / 8 9\n", [&] { EXPECT_EQ(b.x, 7); EXPECT_EQ(b.y, 2); EXPECT_EQ(b.z, 3); }, ""},
      {"TMAX0 100 2\nTMAX0 80 /\n", [&] { EXPECT_EQ(b.TMAX0, 80); EXPECT_EQ(b.sigmaT, 2); }, ""},
      {"BEAMDIR 90 90\nBEAMDIR 0/\n",
       [&] { EXPECT_EQ(b.theta, 0); EXPECT_EQ(b.phi, static_cast<float>(3.141592653589793 / 2)); }, ""},
      // Absurd but finite values that the records hold run.
      {"TMAX0 1e30 0\nBEAMSIGMA 1e30 1e30\n", [&] { EXPECT_EQ(b.TMAX0, 1e30f); EXPECT_EQ(b.sigmax, 1e30f); }, ""},
      {"TMAX0 -1e19 -1e19\n", [&] { EXPECT_EQ(b.TMAX0, -1e19f); }, ""},
      {"BEAMDIV 2 4 1\nBEAMDIV ,,6 /\n", [&] { EXPECT_EQ(b.divx, 0.001f); EXPECT_EQ(b.divy, 0.003f); }, ""},
      // An empty value keeps what its field holds.
      {"NSTAT 5\nNSTAT ,,\n", [&] { EXPECT_EQ(NSTAT, 5); }, ""},
      // A card given twice keeps its last values.
      {"NSTAT 5 99\nNSTAT 7\n", [&] { EXPECT_EQ(NSTAT, 7); }, ""},
  };
  // Numbers the directories, so that each deck has a tag of its own.
  int i = 0;
  for (const StoreCase& c : cases) {
    // Every deck starts from the defaults again, so a value set by one case cannot satisfy the
    // check of a later one.
    const BeamRun r = run_beam("store" + std::to_string(i++), c.cards);
    // Stops the whole test here, since after a refused card the checks would compare values that
    // were not fully read.
    ASSERT_EQ(r.c.status, -1) << c.cards << r.c.out;
    c.check();
    // Comparing the full text also catches a warning that a silent card should not print.
    EXPECT_EQ(r.c.out, c.printed) << c.cards;
  }
}

// One refused input with its exit status and a piece of the expected message. RefusedBeamletLists
// uses the same type, with the text of the beamlet file in cards.
struct RefuseCase {
  const char* cards;
  int status;
  const char* message;
};

TEST(BeamDat, RefusedCards) {
  const RefuseCase cases[] = {
      {"nstat 5\n", 78, "*** Error:  Unknown card nstat\n"},
      {"NSTATS 5\n", 78, "*** Error:  Unknown card NSTATS\n"},
      {"  NSTAT 5\nBAD\n", 78, "Unknown card BAD"},
      {"MSCAT 3\n", 78, "*** Error:  Invalid MSCAT option            3\n"},
      {"MSCAT -1\n", 78, "Invalid MSCAT option           -1"},
      {"STRAGG 3\n", 78, "Invalid STRAGG option            3"},
      {"NEUTRFAST 2\n", 78, "Invalid NEUTRFAST option            2"},
      {"NEUTRSLOW -1\n", 78, "Invalid NEUTRSLOW option           -1"},
      {"JPART0 26\n", 78, "*** Error:  Invalid JPART0=          26\n"},
      {"JPART0 0\n", 78, "Invalid JPART0=           0"},
      {"JPART0 25\nHIPROJ 4 2\n", 78, "*** Error:  For JPART0=25, ZPRO0 should be greater than 2.\n"},
      {"HIPROJ 1e30 6\n", 78, "line 1: HIPROJ: the mass and charge numbers must lie between 0 and 999"},
      {"JPART0 3\nHIPROJ 12 -1\n", 78, "line 2: HIPROJ: the mass and charge numbers"},
      {"JPART0 25\nHIPROJ 300 100\n", 78, "no isotope with Z = 100 and A = 300 in the isotope table."},
      // Types the transport does not carry.
      {"JPART0 13\n", 78, "beam.dat, line 1: JPART0 13 is a particle the transport does not carry (photons only "
                          "with EMTRANS 1) (JPART0 13)"},
      {"* c\nJPART0 12\n", 78, "beam.dat, line 2: JPART0 12 is a particle the transport does not carry"},
      {"JPART0 14\n", 78, "JPART0 14 is a particle"},
      {"JPART0 17\n", 78, "JPART0 17 is a particle"},
      {"JPART0 20\n", 78, "JPART0 20 is a particle"},
      {"USEBMOD 0 mod.dat\n", 78, "*** Error:  Invalid zone for beam modulator.           0\n"},
      {"DELTAE 0\n", 78, "DELTAE must lie between 0 and 1"},
      {"DELTAE 1\n", 78, "DELTAE must lie between 0 and 1"},
      {"DEMIN -0.1\n", 78, "DEMIN must not be negative"},
      {"NSTAT 1.5\n", 78, "line 1: bad value: '1.5'"},
      {"* c\nTMAX0 abc\n", 78, "beam.dat, line 2"},
      // Numbers that overflow the field they are stored in.
      {"NSTAT 11111111111111111111\n", 78, "beam.dat, line 1: number out of range: '11111111111111111111' (NSTAT"},
      {"RNDSEED 2147483648\n", 78, "line 1: number out of range: '2147483648'"},
      {"TMAX0 1e39 0\n", 78, "line 1: number out of range: '1e39' (TMAX0 1e39 0)"},
      {"TMAX0 -1e39 0\n", 78, "number out of range: '-1e39'"},
      {"TMAX0 1e308 0\n", 78, "number out of range: '1e308'"},
      {"BEAMPOS 0 0 -1e300\n", 78, "line 1: number out of range: '-1e300' (BEAMPOS 0 0 -1e300)"},
      {"BEAMDIV 1e-50 0 0\n", 78, "number out of range: '1e-50'"},  // would be 0 in single precision
      {"NEUTRLCUT 1e9999\n", 78, "number out of range: '1e9999'"},
      // Values the transport cannot start from.
      {"TMAX0 0 0\n", 78, "beam.dat, line 1: TMAX0 0: a beam without energy transports nothing (TMAX0 0 0)"},
      {"TMAX0 -1e20 0\n", 78, "line 1: TMAX0: the momentum squared exceeds single precision"},
      {"TMAX0 150 -1e20\n", 78, "line 1: TMAX0: the momentum spread squared exceeds single precision"},
      // Cards with values missing.
      {"JPART0\n", 78, "beam.dat, line 1: JPART0 needs 1 value, 0 given (JPART0)"},
      {"TMAX0 150\n", 78, "line 1: TMAX0 needs 2 values, 1 given (TMAX0 150)"},
      {"* c\nBEAMPOS 1\n", 78, "line 2: BEAMPOS needs 3 values, 1 given (BEAMPOS 1)"},
      {"BEAMDIV 1 2\n", 78, "BEAMDIV needs 3 values, 2 given"},
      {"USEBMOD\n", 78, "USEBMOD needs 1 value, 0 given"},
      {"NSTAT ,\n", 78, "NSTAT needs 1 value, 0 given"},  // the comma only separates the name
      {"USECBEAM missing.txt\n", 74, "*** Error: file not found "},
      {"USEPARLEV /no/such/file\n", 74, "*** Error: file not found /no/such/file\n"},
      {"USEPHSP gone.phsp\n", 74, "gone.phsp\n"},
  };
  int i = 0;
  for (const RefuseCase& c : cases) {
    const BeamRun r = run_beam("refuse" + std::to_string(i++), c.cards);
    // Unlike the accepted decks, a mismatch here does not end the loop, so one run shows every
    // case that differs.
    EXPECT_EQ(r.c.status, c.status) << c.cards << r.c.out;
    // Searches for a part of the text because some messages contain the temporary directory's
    // path.
    EXPECT_NE(r.c.out.find(c.message), std::string::npos) << c.cards << r.c.out;
  }
}

TEST(BeamDat, FileCardsNameFilesInTheWorkingDirectory) {
  // Lies in another directory than beam.dat, so the file is found only if an absolute name is used
  // without the working directory in front.
  const std::string abs = kvtest::temp_dir("abs") + "beams.txt";
  kvtest::write_file(abs, "0.1 0 0 0.5 10\n");
  BeamRun r = run_beam("filecards",
                       "USECBEAM    rel.txt  trailing words\n"
                       "USEPHSP my\\ phsp.dat\n"
                       "SHIFTPHSP not-there.dat\n"
                       "USECBEAM\n"
                       "USECBEAM " + abs + "\n",
                       {{"rel.txt", "0.2 0 0 0.5 10\n"}, {"my\\ phsp.dat", ""}});
  ASSERT_EQ(r.c.status, -1) << r.c.out;
  // The output shows how names are cut: a name ends at the first blank not preceded by a
  // backslash, and the backslash stays in the name. The missing SHIFTPHSP file is no error at this
  // stage, and USECBEAM without a name prints nothing and reads nothing.
  EXPECT_EQ(r.c.out,
            "  \n  USECBEAM: Reading external source file...\n"
            "     " + r.dir + "rel.txt\n"
            "     Found           1 beamlets in 1D FWHM format.\n"
            "  \n  USEPHSP: Reading external phase-space file...\n"
            "     " + r.dir + "my\\ phsp.dat\n"
            "  \n  SHIFTPHSP: Activate phase-space shifting...\n"
            "     " + r.dir + "not-there.dat\n"
            "  \n  USECBEAM: Reading external source file...\n"
            "     " + abs + "\n"
            "     Found           1 beamlets in 1D FWHM format.\n");
  // 0.1 in the absolute file becomes 100; rel.txt would have left 200.
  EXPECT_EQ(beamsrc.beam(1, 1), 100.0f);  // the absolute file was read last

  // None of the modulator files exists; reading the card just stores the zone and the name.
  r = run_beam("bmod", "USEBMOD 3   mod\\ map.dat  rest\nUSEBMOD 4 /abs/mod.dat\nUSEBMOD 2\n");
  ASSERT_EQ(r.c.status, -1) << r.c.out;
  EXPECT_EQ(beamopts.bmodzone, 2);
  // The last card has a zone but no name, and this clears the name left by the card before it.
  EXPECT_EQ(beamopts.bmodfile.name(), "");
  r = run_beam("bmod2", "USEBMOD 3   mod\\ map.dat  rest\n");
  EXPECT_EQ(beamopts.bmodfile.name(), r.dir + "mod\\ map.dat");
  // The name has 12 characters, backslash and blank included, so this index is the place right
  // behind it, where the terminating nul must stand.
  EXPECT_EQ(beamopts.bmodfile[r.dir.size() + 12], '\0');
  r = run_beam("bmod3", "USEBMOD 4 /abs/mod.dat\n");
  EXPECT_EQ(beamopts.bmodzone, 4);
  EXPECT_EQ(beamopts.bmodfile.name(), "/abs/mod.dat");
}

// The number of values on a line selects its layout: five have one width, six have two, and seven
// add an energy spread. Whatever the layout, the table columns are energy, x, y, two widths, count
// and spread.
TEST(BeamDat, BeamletFormats) {
  const BeamSrc& b = beamsrc;
  BeamRun r = run_beam("five", "USECBEAM b.txt\n",
                       {{"b.txt", "* energy x y fwhm n\n0.15 0 0 0.5 100\n\n0.2, 1, -1, 0.3, 50\n"}});
  ASSERT_EQ(r.c.status, -1) << r.c.out;
  EXPECT_EQ(b.nbeam, 2);
  EXPECT_EQ(b.bformat, 1);
  // The file's energy is multiplied by 1000. The product is written in single precision here to
  // reproduce the stored value exactly.
  EXPECT_EQ(b.beam(1, 1), 0.15f * 1000.0f);
  EXPECT_EQ(b.beam(1, 4), 0.5f);
  // A single width fills both width columns, which is why five and six values share bformat 1.
  EXPECT_EQ(b.beam(1, 5), 0.5f);
  EXPECT_EQ(b.beam(1, 6), 100);
  EXPECT_EQ(b.beam(2, 2), 1);
  EXPECT_EQ(b.beam(2, 3), -1);
  EXPECT_EQ(b.beam(2, 5), 0.3f);
  // bweight holds running sums with a leading 0, one entry more than there are beamlets: counts
  // 100 and 50 give 0, 100, 150. The difference of neighbouring entries is the count of one
  // beamlet.
  EXPECT_EQ(b.bweight(1), 0);
  EXPECT_EQ(b.bweight(2), 100);
  EXPECT_EQ(b.bweight(3), 150);
  EXPECT_EQ(beamopts.nplan, 150);
  EXPECT_NE(r.c.out.find("     Found           2 beamlets in 1D FWHM format.\n"), std::string::npos);

  r = run_beam("six", "USECBEAM b.txt\n", {{"b.txt", "0.1 0 0 0.5 0.7 10\n"}});
  EXPECT_EQ(b.bformat, 1);
  EXPECT_EQ(b.beam(1, 4), 0.5f);
  EXPECT_EQ(b.beam(1, 5), 0.7f);
  EXPECT_EQ(b.beam(1, 6), 10);
  EXPECT_NE(r.c.out.find("beamlets in 2D FWHM format."), std::string::npos);

  // One line with a spread among 5-value lines: the spread format.
  r = run_beam("seven", "USECBEAM b.txt\n",
               {{"b.txt", "0.1 0 0 0.5 10\n0.12 0.002 1 2 0.4 0.6 20\n0.1 0 0 0.5 30\n"}});
  EXPECT_EQ(b.bformat, 2);
  EXPECT_EQ(b.nbeam, 3);
  // The spread is the second value on the line but goes to column 7, so that x, y, widths and
  // count keep the same columns as in the other layouts.
  EXPECT_EQ(b.beam(2, 7), 0.002f);
  EXPECT_EQ(b.beam(2, 2), 1);
  EXPECT_EQ(b.beam(2, 5), 0.6f);
  EXPECT_EQ(b.beam(2, 6), 20);
  // A five-value line in a list of the spread format gets spread 0.
  EXPECT_EQ(b.beam(3, 7), 0);
  EXPECT_EQ(b.bweight(4), 60);
  EXPECT_NE(r.c.out.find("beamlets in deltaE 2D FWHM format."), std::string::npos);

  // A second list replaces the first from row 1, with its own plan count.
  r = run_beam("twice", "USECBEAM a.txt\nUSECBEAM b.txt\n",
               {{"a.txt", "0.1 0 0 0.5 10\n0.1 0 0 0.5 10\n0.1 0 0 0.5 10\n"}, {"b.txt", "0.3 0 0 0.5 4\n"}});
  EXPECT_EQ(b.nbeam, 1);
  EXPECT_EQ(b.beam(1, 1), 300);
  // Counts of the first list must not be carried over, or this would be 34.
  EXPECT_EQ(beamopts.nplan, 4);

  // Small beamlets are not lost in a plan of 1e9 particles.
  std::string big = "0.1 0 0 0.5 1e9\n";
  // Near 1e9 neighbouring single-precision numbers are 64 apart, so adding 1 to such a sum a
  // hundred times would leave it at 1e9. The running total therefore needs more precision than the
  // table.
  for (int i = 0; i < 100; ++i) big += "0.1 0 0 0.5 1\n";
  r = run_beam("big", "USECBEAM b.txt\n", {{"b.txt", big}});
  EXPECT_EQ(beamopts.nplan, 1000000100LL);
  // Entry 102 closes beamlet 101. The exact sum 1000000100 is rounded once, to the nearest float,
  // 1000000128, which is also the value of this literal.
  EXPECT_EQ(b.bweight(102), 1.0000001e9f);
}

// A negative count is refused on its own line, a zero count only when the total of the list is
// zero. The energy 1e36 fits a float as written, but not after the multiplication by 1000, which
// gives 1e39.
TEST(BeamDat, RefusedBeamletLists) {
  const RefuseCase cases[] = {
      {"* only comments\n\n", 78, "holds no beamlet lines"},
      {"0.1 0 0 0.5 10\n0.1 0 0 0.5 -1\n", 78, "line 2: negative particle count (0.1 0 0 0.5 -1)"},
      {"0.1 0 0 0.5 0\n0.2 0 0 0.5 0\n", 78, "holds no particles (total count 0)"},
      {"<0.1 0 0 0.5 10\n", 78, "line 1"},  // "<" is no comment here
      {"0.1 0 0 0.5\n", 78, "at least five values"},
      {"0.1 0 0 x 5\n", 78, "bad value: 'x'"},
      {"0.1 0 0 0.5 10\n1e36 0 0 0.5 10\n", 78, "line 2: the energy in MeV exceeds single precision"},
  };
  int i = 0;
  for (const RefuseCase& c : cases) {
    const BeamRun r = run_beam("badlist" + std::to_string(i++), "USECBEAM list.txt\n", {{"list.txt", c.cards}});
    EXPECT_EQ(r.c.status, c.status) << c.cards;
    EXPECT_NE(r.c.out.find(c.message), std::string::npos) << c.cards << r.c.out;
    // The message has to name the beamlet file, as its line numbers refer to that file and not to
    // beam.dat.
    EXPECT_NE(r.c.out.find("list.txt"), std::string::npos) << r.c.out;
  }
}

TEST(BeamDat, BeamletListLongerThanItsTable) {
  std::string text;
  // A line takes 14 bytes, so 16 per line is enough to build the text without reallocating.
  text.reserve(16 * (kMaxBeamlets + 1));
  // The loop includes kMaxBeamlets itself and so writes one line more than the table holds; the
  // error must come at exactly that line.
  for (int k = 0; k <= kMaxBeamlets; ++k) text += "0.1 0 0 0.5 1\n";
  const BeamRun r = run_beam("long", "USECBEAM list.txt\n", {{"list.txt", text}});
  EXPECT_EQ(r.c.status, 78);
  EXPECT_NE(r.c.out.find("list.txt, line 1000001: more than 1000000 beamlet lines, the table's limit"),
            std::string::npos)
      << r.c.out;
}

// Offsets 0 and -1 both leave the seed of the card unchanged. Without RNDSEED the offset is added
// to the default seed.
TEST(BeamDat, SeedOffsetIsAddedOnce) {
  run_beam("seed", "RNDSEED 1000\n", {}, 5);
  EXPECT_EQ(IXFIRS, 1005);
  run_beam("seed0", "RNDSEED 1000\n", {}, 0);
  EXPECT_EQ(IXFIRS, 1000);
  run_beam("noseed", "RNDSEED 1000\n", {}, -1);
  EXPECT_EQ(IXFIRS, 1000);
  run_beam("default", "\n", {}, 9999);
  EXPECT_EQ(IXFIRS, 88824798 + 9999);
  EXPECT_EQ(beamopts.seedoffset, 9999);  // the defaults keep the -N offset
}

TEST(BeamDat, ParameterFileOfUseParlev) {
  const BeamRun r = run_beam("parlev", "USEPARLEV p.txt\n", {{"p.txt", "* tuning\n  5 0.3\n25 12.0\n"}});
  ASSERT_EQ(r.c.status, -1) << r.c.out;
  // The comment line is skipped and the row for 25 takes effect, while entry 5 must still equal
  // its default after the file is read.
  EXPECT_EQ(parlev(25), 12.0f);
  EXPECT_EQ(parlev(5), dflt(5));
}

}  // namespace
}  // namespace kv
