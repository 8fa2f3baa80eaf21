/*
 * Runs a calculation from input files to final save. ventra loads defaults, lets beam.dat change
 * them, then builds geometry, media, stopping powers, cross sections and detectors in an order
 * where later steps use earlier results. The loop then takes one primary at a time through gentre,
 * scorefrag and neutlo, and looks at stop, time and save conditions only between histories.
 * Options from the command line and the signal flags are shared globals; the clock is reached
 * through kv_now so that it can be replaced.
 */
#include "main/ventra.h"

#include <cmath>
#include <ctime>
#include <string>

#include "common/cards.h"
#include "common/duration.h"
#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/cmdline.h"
#include "control/isotopes.h"
#include "control/particle_codes.h"
#include "control/particles.h"
#include "detect/legacy.h"
#include "detect/scorefrag.h"
#include "gemca/geoini.h"
#include "gemca/gtables.h"
#include "gemca/gtrack.h"
#include "loent28/lnmacr.h"
#include "loent28/loent.h"
#include "main/beamdat.h"
#include "main/cutoff.h"
#include "main/parlev.h"
#include "microdhi/crosec.h"
#include "microdhi/eltab.h"
#include "microdhi/matdat.h"
#include "microdhi/medcom.h"
#include "microdhi/replacement.h"
#include "microdhi/stpcheck.h"
#include "microdhi/stptab.h"
#include "nexum08/react.h"
#include "random/ranshi.h"
#include "rifi/rifi.h"
#include "scoring/score_api.h"
#include "transport/gentre.h"
#include "transport/partree.h"
#include "voxel/ct_setup.h"

namespace kv {

namespace {

long system_clock_seconds() { return static_cast<long>(std::time(nullptr)); }
ClockFn g_clock = &system_clock_seconds;

bool g_busy = false;

// The save with n primaries. Keyword-format estimators are always saved by
// their own writer (-l has no effect for them, as start-up warns); legacy
// detectors go to the legacy files with -l, else to the binary format.
void save(int n) {
  // legacydet is set by kv_main when the detector file is not in keyword format.
  if (runopts.legacydet == 0) kv_score_save(n);
  else if (runopts.legacyout == 1) savedet(n);
  else savebdo();
}

// Time text of the progress line.
std::string time_text(long t0, long loop_start, int i, int limit) {
  const long now = kv_now();
  const long elapsed = now - loop_start;
  // The limit counts from t0, so set-up time uses it up, while the rate below is measured from the
  // start of the loop.
  const long left = std::max(0L, static_cast<long>(limit) - (now - t0));
  // A limit of 0 gives no text; a negative one means that no limit was set.
  if (limit == 0) return "";
  if (NSTAT > 0) {
    const float fraction = static_cast<float>(i) / static_cast<float>(NSTAT);
    // The time so far is scaled to the full run and the elapsed part taken off: 200 of 1000
    // primaries in 50 s give 250 s in total and 200 s left. i starts at 1, so the fraction is not
    // zero.
    const long estimate = std::lround(static_cast<double>(static_cast<float>(elapsed) / fraction)) - elapsed;
    return sectime(limit > 0 ? std::min(estimate, left) : estimate);
  }
  if (limit > 0) return sectime(left);
  return " (infinite)";
}

// The copy of geo.dat into the log, every line as it stands.
void copy_geo_into_log() {
  kv_log("--- CG-GEOMETRY INPUT FILE ---");
  TextFile g;
  if (!g.open(fname(filenames.geofile), TextFile::Mode::read))
    kv_printf_err(74, "cannot open %s for reading.", fname(filenames.geofile).c_str());
  std::string line;
  while (g.read_line(line)) kv_log(line);
  g.close();
}

// A negative TMAX0 is the momentum of the whole projectile (MeV/c).
void momentum_to_energy() {
  BeamSrc& b = beamsrc;
  // After a conversion TMAX0 is no longer negative, so a second call changes nothing.
  if (b.TMAX0 >= 0) return;
  const double m = kv_particle_mass_mev_f(b.JPART0, static_cast<int>(b.Z), static_cast<int>(b.A));
  const double a = kv_particle_a_f(b.JPART0, static_cast<int>(b.Z), static_cast<int>(b.A));
  const float pp = b.TMAX0 * b.TMAX0;
  const double t = std::sqrt(static_cast<double>(pp) + m * m) - m;
  // Nuclei are stored per nucleon. For a mass of 3727.379, a = 4 and a momentum of 1000, the total
  // energy of about 131.8 MeV becomes 32.95.
  b.TMAX0 = static_cast<float>(a > 1 ? t / a : t);
}

void log_line(std::string_view format, std::initializer_list<FVal> items = {}) {
  kv_log(fmt(format, items));
}

// Called after momentum_to_energy, so the energy line shows an energy even if beam.dat gave a
// momentum. The -n override comes later, so the statistics line still shows the number from before
// it.
void input_summary() {
  const BeamSrc& b = beamsrc;
  const BeamOpts& o = beamopts;
  kv_log("");
  log_line("('--- INPUT DATA FOR VENTRA TRANSPORT CALCULATION ---')");
  log_line("(5X,'TYPE of incident particle/nucleus     :',I12)", {b.JPART0});
  log_line("(5X,'Incident ENERGY, SigmaT0 [MeV]/[MeV/n]:',2F12.3)", {b.TMAX0, b.sigmaT});
  log_line("(5X,'Beam SPOT SHAPE, SigmaX, SigmaY [cm]  :',2F12.3)", {b.sigmax, b.sigmay});
  log_line("(5X,'Beam DIRECTION, theta, phi [rad]      :',2E12.3)", {b.theta, b.phi});
  // prepdiv uses these values as radians; the log shows twice that in mrad, so 0.001 is printed as
  // 2.
  log_line("(5X,'Beam DIVERGENCE, divX, divY [mrad]    :',2E12.3)", {b.divx * 2000.f, b.divy * 2000.f});
  log_line("(5X,'Beam FOCUS distance [cm]              :',E12.3)", {b.focus});
  log_line("(5X,'Monte Carlo STATistics                :',I12)", {NSTAT});
  log_line("(5X,'Neutron transport CUTOFF energy [MeV] :',E12.4)", {o.NEUTRLCUT});
  if (b.JPART0 == kHeavyIon)
    log_line("(5X,'Nucleus-projectile TYPE (A,Z)         :',I3,'(',I3,',',I2,')')",
             {b.JPART0, static_cast<int>(b.A), static_cast<int>(b.Z)});
  kv_log("");
  kv_log("  Straggling and scattering parameters:");
  log_line("(5X,'DeltaE/E for straggling, DELE         :',F12.3)", {o.DELTAE});
  log_line("(5X,'Min. step for straggling DEMIN (MeV/u):',F12.3)", {o.DEMIN});
  switch (o.STRAGG) {
    case 0: log_line("(5X,'Energy straggling is DEACTIVATED')"); break;
    case 1: log_line("(5X,'GAUSSIAN energy straggling selected')"); break;
    case 2: log_line("(5X,'VAVILOV/LANDAU energy straggling selected')"); break;
    default: break;
  }
  switch (o.MSCAT) {
    case 0: log_line("(5X,'Multiple scattering is DEACTIVATED')"); break;
    case 1: log_line("(5X,'GAUSSIAN multiple scattering selected')"); break;
    case 2: log_line("(5X,'MOLIERE multiple scattering selected')"); break;
    default: break;
  }
  if (o.NUCRE == 0) log_line("(5X,'NUCLEAR reactions are switched OFF')");
  else if (o.NUCRE == 1) log_line("(5X,'NUCLEAR reactions are switched ON')");
  kv_log("");
}

// Kept at file scope because writln writes to the stream that ventra opens and closes.
TextFile for028;
int g_makeln = 0;

}  // namespace

// A null function restores the system clock.
void set_clock(ClockFn fn) { g_clock = fn ? fn : &system_clock_seconds; }
long kv_now() { return g_clock(); }

void dimar() {}

void writln(const int& h) {
  // Row 1 holds the count and the neutrons start at row 2, so a count of 3 writes rows 2 to 4.
  const int n = isourn(7, 1);
  for (int e = 2; e <= n + 1; ++e)
    for028.write("(I9,I5,8E11.4)", {h, static_cast<int>(sourn(9, e)), sourn(1, e), sourn(2, e), sourn(3, e),
                                    sourn(4, e), sourn(5, e), sourn(6, e), sourn(7, e), sourn(8, e)});
}

void ventra() {
  NoReentry guard(g_busy, "VENTRA");

  // The start time (the -t limit counts from here) and the input files.
  const long t0 = kv_now();
  kv_info(fmt_free({"\n", " Working directory: ", fname(filenames.workdir), "\n"}));
  kv_check_file(filenames.geofile.view());
  kv_check_file(filenames.matfile.view());
  kv_check_file(filenames.inpfile.view());
  TextFile beamfile, matfile;
  if (!beamfile.open(fname(filenames.inpfile), TextFile::Mode::read))
    kv_printf_err(74, "cannot open %s for reading.", fname(filenames.inpfile).c_str());
  if (!matfile.open(fname(filenames.matfile), TextFile::Mode::read))
    kv_printf_err(74, "cannot open %s for reading.", fname(filenames.matfile).c_str());

  // Defaults, the event-generator parameters, beam.dat and its checks.
  agtswitch = AgtSwitch{};
  // Defaults come before the cards, which overwrite them one by one.
  set_run_defaults();
  g_makeln = 0;
  // Must precede read_beamdat, which reads files named by cards at once; running it afterwards
  // would reset parameters overridden there.
  inlevr();
  kv_info(" Parsing beam.dat...");
  read_beamdat(beamfile);
  beamfile.close();
  kv_info("  parsing completed.\n");
  // Sets the mass and charge numbers that momentum_to_energy and the heavy-ion tables use later.
  check_projectile();
  add_seed_offset();
  g_makeln = beamopts.MAKELN;

  // The beam modulator, the table sizes, the parameters into the log.
  if (!beamopts.bmodfile.name().empty()) {
    kv_info("");
    kv_info("USEBMOD: Initializing beam modulator...");
    kv_info(fmt_free({"  ", beamopts.bmodfile.name()}));
    kv_check_file(beamopts.bmodfile.view());
    initrifi(beamopts.bmodfile);
  }
  dimar();
  prtlevr();

  // The geometry, its copy in the log, for028 and the input summary.
  kv_info(" Initializing geometry...");
  geoini();
  // NUMZON is known only once geoini has run.
  if (rificom.active == 1) check_modulator_zone(NUMZON);
  copy_geo_into_log();
  if (!for028.open(fname(filenames.secnetfile), TextFile::Mode::write))
    kv_printf_err(74, "cannot open %s for writing.", fname(filenames.secnetfile).c_str());
  // Done before the summary and the first call of inspar, which both take TMAX0 from the beam
  // record.
  momentum_to_energy();
  input_summary();
  if (g_makeln == 1)
    for028.write(
        "(/'SOURCE OF NEUTRONS WITH ENERGY BELOW 14.5 MeV.'/"
        "'Event No. ZONE       X_cm       Y_cm       Z_cm',"
        "'   Cos(tet)   Sin(phi)   Cos(phi)     En_MeV     Weight')");
  else
    for028.write("(/'Scoring of secondary neutrons below 14.5 into','for028 is disabled. (Enable with MAKELN card.)')");
  for028.flush();

  // mat.dat, and a defined medium for every zone.
  {
    // The first record is only looked at, to refuse an empty or legacy file; the rewind lets
    // inmacr2 read from the top.
    FText<4096> first;
    skipcomm(matfile, first);
    if (first.trimmed().empty()) kv_err("mat.dat seems to be empty.", 78);
    if (first.trimmed().rfind("NUMMED", 0) == 0) kv_err("mat.dat is in legacy format, please update it.", 78);
    matfile.rewind();
  }
  inmacr2(matfile);
  matfile.close();
  ct_check_media();
  // Needs both the zones of geo.dat and the media of mat.dat. With 3 media, a zone of medium 4
  // ends the run with status 78, unless that number is kNoMaterial.
  for (int iz = 1; iz <= NUMZON; ++iz) {
    const int med = gzmed(iz);
    if (med > medcom.NUMMED && med != kNoMaterial)
      kv_err(fmt_free({"medium ", med, " in geo.dat was not specified in mat.dat."}), 78);
  }

  // The element table, stopping powers, cross sections, external tables,
  // the beam ion's tables.
  bdprin();
  kv_info(" Setting up stopping power tables...");
  log_line("('   Calculation of dE/dX(E), R(E) and Opt(E)',' for all NUMMED=',I2,' media',"
           "' according to Modified Bethe-Bloch and',' Lindhard-Scharff formulas.')",
           {medcom.NUMMED});
  const int print = 1;
  calmac(print);
  roptpr(print);
  allions(print);
  kv_info("   Calculation of dE/dX(E) completed.");
  replacement(filenames.workdir);
  if (beamsrc.JPART0 == kHeavyIon) {
    APROJ = beamsrc.A;
    ZPROJ = beamsrc.Z;
    calmhi(print);
    // The charge picks the range routine: carbon with Z = 6 goes to ropthi20, iron with Z = 26 to
    // ropthi.
    if (static_cast<int>(beamsrc.Z) <= 20) {
      ropthi20(print);
    } else {
      ropthi(print);
    }
  }
  check_media_tables(beamsrc.JPART0 == kHeavyIon);

  // Low-energy neutrons, the generator, cut-offs, the event generator,
  // isotopes, detectors.
  lnmacr();
  clerln();
  init_ran(IXFIRS);
  cutoff();
  initam();
  initis();
  if (runopts.legacydet == 1) {
    initdet();
  } else {
    kv_score_finalize();
  }
  kv_log("END OF SETUP");
  // Set again after the set-up, so the first history starts from the chosen seed whatever the
  // steps above did to ixseed.
  ixseed = IXFIRS;

  // The start of the transport: the -n and -t overrides, then the loop.
  kv_info("");
  kv_info("Starting transport engine...");
  // A value below -1 leaves the number from beam.dat in force. With -1 the count never ends the
  // loop, because that test needs NSTAT above 0.
  if (runopts.nstat >= -1) {
    NSTAT = runopts.nstat;
    if (NSTAT == -1) kv_info(fmt_free({"  Particle number overridden to     :", "  -1 (infinite)"}));
    else kv_info(fmt_free({"  Particle number overridden to     :", NSTAT}));
  }
  const int limit = runopts.timelimit;
  if (limit >= 0) kv_info(fmt_free({"  Total max. runtime limited to     :", sectime(limit)}));

  const long loop_start = kv_now();
  // Zero primaries still produce a save, with no transport.
  if (NSTAT == 0) {
    save(0);
    kv_signals_init();
  } else {
    kv_signals_init();
    int i = 0;
    for (;;) {
      ++i;
      current_primary = i;
      if (i == 1) kv_info(fmt_free({"  Primary particle no.", i}));
      // Runs of up to 1000 primaries report each one; longer or infinite runs report number 100
      // and multiples of 1000.
      if ((NSTAT >= 1 && NSTAT <= 1000) || i % 1000 == 0 || i == 100)
        kv_info(fmt_free({"  Primary particle no.", i, "     ETR:", time_text(t0, loop_start, i, limit)}));
      gentre(i);
      scorefrag();
      // Placed after gentre and before neutlo, so for028 receives the stored neutrons as they
      // stand before neutlo works on them.
      if (g_makeln == 1) writln(i);
      neutlo();

      // Tested after a whole history, so the count passed to save covers completed primaries only.
      bool done = NSTAT > 0 && i >= NSTAT;
      if (kv_stop_request) {
        kv_info(fmt_free({" Caught SIGINT. Save data and exit."}));
        done = true;
      }
      // A limit of 0 is already reached at the first test, which ends the run after one primary.
      if (limit >= 0 && kv_now() - t0 >= limit) {
        kv_info(fmt_free({"  Reached time limit specified ", "by -t option."}));
        done = true;
      }
      // The last history is saved once even if it also falls on a multiple of ndsave or meets a
      // save request.
      if (done || i % ndsave == 0 || kv_save_request) {
        if (kv_save_request) kv_info(fmt_free({" Caught SIGUSR1. Saving data."}));
        save(i);
        // Cleared after the save, so one signal does not cause a save at each later history.
        kv_save_request = 0;
      }
      if (done) break;
    }
  }
  for028.close();

  // Measured from t0, so it includes the set-up.
  const std::string run_time = sectime(kv_now() - t0);
  kv_info("");
  kv_info("Transport completed.");
  kv_info(fmt_free({"Run time:", run_time}));
}

}  // namespace kv
