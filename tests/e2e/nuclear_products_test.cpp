// Nuclear interactions with all their products: the cascade, pre-equilibrium
// emission, evaporation, Fermi break-up and multifragmentation. Whole runs on
// small working directories show what a user sees (the neutrons below
// 14.5 MeV in for028, their transport and dose); the same reactions, one
// by one through the reaction hand-over, show what each event leaves in the
// product and residue lists, where baryon number and charge must add up.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "control/history.h"
#include "control/isotopes.h"
#include "control/log.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "e2e/estimators.h"
#include "e2e/run.h"
#include "main/parlev.h"
#include "nexum08/agtset.h"
#include "nexum08/cascmem.h"
#include "nexum08/deexcitation/deex_entry.h"
#include "nexum08/deexcitation/deex_mfstate.h"
#include "nexum08/hhstate.h"
#include "nexum08/preres.h"
#include "nexum08/react.h"
#include "random/ranshi.h"
#include "support/bdo.h"
#include "support/kvtest.h"
#include "transport/send.h"

namespace {

using namespace kv;

constexpr int kSptRows = decltype(spt)::hi<2>();
constexpr int kSnuRows = decltype(snu)::hi<2>();

// ---------------------------------------------------------------------------
// Reactions one by one.

// What one event left: the types of the product rows and the residues.
struct Residue {
  float A, Z;
  int origin;  // word 4: 2 de-excitation, 3 after a fission
};
struct Event {
  std::vector<int> types;
  std::vector<Residue> residues;
  int A = 0, Z = 0;        // baryon number and charge over both lists
  int A_in = 0, Z_in = 0;  // those of the projectile and the target isotope drawn
  bool heavy_product = false;
};

Event read_lists() {
  Event e;
  e.A_in = static_cast<int>(nucagt.A(1) + nucagt.A(2));
  e.Z_in = static_cast<int>(nucagt.Z(1) + nucagt.Z(2));
  for (int r = 1; r <= kSptRows && spt(5, r) >= 1.f; ++r) {
    const int jp = static_cast<int>(spt(5, r));
    e.types.push_back(jp);
    if (jp == kHeavyIon) e.heavy_product = true;
    const ParticleAZ az = particle_az(jp);
    const bool anti = jp == kAntineutron || jp == kAntiproton;
    e.A += anti ? -az.a : az.a;
    e.Z += az.z;
  }
  for (int j = 2; j <= kSnuRows && snu(4, j) >= 1.f; ++j) {
    if (snu(1, j) == 0.f) continue;  // a marker: no nucleus left
    e.residues.push_back({snu(1, j), snu(2, j), static_cast<int>(snu(4, j))});
    e.A += static_cast<int>(std::lround(snu(1, j)));
    e.Z += static_cast<int>(std::lround(snu(2, j)));
  }
  return e;
}

// Runs n reactions of a projectile of type jpart (mass number a and charge
// z for a heavy ion) with t MeV (per nucleon for ions) on element row
// `element` along +z, and hands each completed event to `seen` right after
// its reaction. Returns the number of abandoned events; the log of the
// calls is in `log`.
int reactions(int jpart, float a, float z, float t, int element, int n, unsigned seed,
              const std::function<void(const Event&)>& seen, std::string& log) {
  const std::string dir = kvtest::temp_dir("reactions");
  kv_log_open(dir.c_str(), 0, -1);
  inlevr();
  initis();
  initam();
  init_ran(seed);
  IXINIT = 1;
  int abandoned = 0;
  for (int i = 1; i <= n; ++i) {
    NUMTRE = i;
    if (jpart == kHeavyIon) {
      APROJ = a;
      ZPROJ = z;
    }
    agtinp = AgtInp{};
    agtinp.ct = 1;
    agtinp.sf = 0;
    agtinp.cf = 1;
    agtinp.energy = t;
    agtinp.weight = 1;
    agtinp.jpart = jpart;
    agtinp.element = element;
    agtinp.kstate = 2;
    int status = 0;
    react(status);
    if (status != 0 || ierrev != 0) {
      ++abandoned;
      continue;
    }
    seen(read_lists());
  }
  kv_log_close();
  log = kvtest::read_file(dir + "kalvento.log");
  return abandoned;
}

int count_of(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Every event keeps baryon number exactly, and charge too unless the
// de-excitation logged that it converted a fragment it cannot hand over.
void expect_conserved(const std::vector<Event>& events, const std::string& log) {
  int charge_changed = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    EXPECT_EQ(e.A, e.A_in) << "event " << i + 1;
    EXPECT_FALSE(e.heavy_product) << "event " << i + 1;
    if (e.Z != e.Z_in) ++charge_changed;
  }
  EXPECT_LE(charge_changed, count_of(log, "is converted"));
}

// 150 MeV protons on lead-208: the cascade and pre-equilibrium emission
// leave a heavy, moderately excited residue that evaporates mostly neutrons
// and stays in the residue list (rarely it fissions).
TEST(NuclearProducts, ProtonsOnLeadLeaveEvaporationNeutronsAndAResidue) {
  std::vector<Event> events;
  std::string log;
  const int lost = reactions(kProton, 1, 1, 150, 82, 1000, 17, [&](const Event& e) { events.push_back(e); }, log);
  EXPECT_EQ(lost, 0);
  ASSERT_EQ(events.size(), 1000u);
  expect_conserved(events, log);

  int neutrons = 0, with_residue = 0, fissions = 0;
  for (const Event& e : events) {
    for (int jp : e.types) neutrons += jp == kNeutron;
    bool heavy = false;
    for (const Residue& r : e.residues) {
      heavy = heavy || (r.A > 170 && r.Z > 70 && r.Z <= 83);
      fissions += r.origin == 3;
    }
    with_residue += heavy;
  }
  const double per_event = neutrons / 1000.0;
  EXPECT_GT(per_event, 4.0);
  EXPECT_LT(per_event, 10.0);
  EXPECT_GT(with_residue, 950);
  EXPECT_LT(fissions, 50);
}

// 150 MeV protons on oxygen-16: pre-equilibrium emission feeds the product
// list (an event whose emissions did not reach it would miss their baryons),
// and the light residues break up into every light particle.
TEST(NuclearProducts, ProtonsOnOxygenBreakTheResidueUp) {
  std::vector<Event> events;
  std::array<int, kNTypes + 1> by_type{};
  int preequilibrium = 0, broken = 0, light_residues = 0;
  std::string log;
  const int lost = reactions(
      kProton, 1, 1, 150, 8, 2000, 23,
      [&](const Event& e) {
        events.push_back(e);
        for (int jp : e.types) ++by_type[jp];
        // The cascade's residue, and what pre-equilibrium emission left of
        // it for the de-excitation.
        if (preres.A + 0.5f < static_cast<float>(resnuc.A(2))) ++preequilibrium;
        if (preres.A >= 5.f && preres.A <= 16.f && preres.U > 10.f) {
          ++light_residues;
          bool whole = false;
          for (const Residue& r : e.residues) whole = whole || r.A == preres.A;
          broken += !whole;
        }
      },
      log);
  EXPECT_EQ(lost, 0);
  ASSERT_EQ(events.size(), 2000u);
  expect_conserved(events, log);
  EXPECT_GT(preequilibrium, 100);
  EXPECT_GT(light_residues, 500);
  EXPECT_GT(broken, 0.9 * light_residues);
  for (int jp : {kNeutron, kProton, kDeuteron, kTriton, kHelium3, kAlpha}) EXPECT_GT(by_type[jp], 10) << jp;
}

// 400 MeV/u argon-40 on lead-208: hot projectile residues above the
// light-nucleus limit take the multifragmentation branch.
TEST(NuclearProducts, ArgonOnLeadMultifragments) {
  std::vector<Event> events;
  int hot = 0, multifragmented = 0;
  std::string log;
  const int lost = reactions(
      kHeavyIon, 40, 18, 400, 82, 60, 29,
      [&](const Event& e) {
        events.push_back(e);
        // The projectile's residue is de-excited last. It is hot when it is
        // heavier than the break-up limit (parameter 30) and has more than
        // parameter 31 GeV per nucleon; the flag and the ensembles' cache
        // tell whether it went through the branch.
        if (preres.A > parlev(30) && preres.U / 1000.f > preres.A * parlev(31)) ++hot;
        if (preres.A >= 0.1f && deexpar.mfflag == 1 && mfstate.cache.valid && mfstate.cache.A == preres.A &&
            mfstate.cache.Z == preres.Z)
          ++multifragmented;
      },
      log);
  EXPECT_EQ(lost, 0);
  ASSERT_EQ(events.size(), 60u);
  expect_conserved(events, log);
  EXPECT_GT(hot, 10);
  EXPECT_EQ(multifragmented, hot);
  EXPECT_EQ(log.find("NaN"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Whole runs.

// The neutron rows of for028 (after the heading).
std::vector<std::vector<double>> for028_rows(const std::string& path) {
  std::vector<std::vector<double>> rows;
  bool heading = false;
  for (const auto& l : kvtest::lines(kvtest::read_file(path))) {
    if (heading) {
      std::vector<double> row;
      row.push_back(std::stod(l.substr(0, 9)));
      row.push_back(std::stod(l.substr(9, 5)));
      for (int k = 0; k < 8; ++k) row.push_back(std::stod(l.substr(14 + 11 * k, 11)));
      rows.push_back(row);
    }
    heading = heading || l.rfind("Event No.", 0) == 0;
  }
  return rows;
}

TEST(NuclearProducts, ProtonsOnALeadSlabListTheirEvaporationNeutrons) {
  const std::string dir = e2e::workdir("lead-proton");
  const auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto rows = for028_rows(dir + "for028");
  ASSERT_GT(rows.size(), 100u);
  double sum = 0;
  int slow = 0;
  for (const auto& row : rows) {
    EXPECT_EQ(row[1], 1) << "zone";
    EXPECT_LT(row[8], 14.5);
    sum += row[8];
    slow += row[8] < 5;
  }
  // Evaporation from a lead residue at a few MeV of temperature dominates.
  EXPECT_LT(sum / rows.size(), 4.0);
  EXPECT_GT(slow, 0.6 * rows.size());
}

// The values of the data page of a binary estimator file, summed, per
// page in file order.
std::vector<double> page_sums(const std::string& path) {
  const bdotest::Bdo b = bdotest::parse_bdo(kvtest::read_file(path));
  std::vector<double> sums;
  for (const bdotest::Record& r : b.recs)
    if (r.id == 0xDDBB) {
      double s = 0;
      for (double v : r.f8) s += v;
      sums.push_back(s);
    }
  return sums;
}

// 150 MeV protons in water: the reactions leave light ions, which fly, and
// neutrons below 14.5 MeV (mostly from break-up and evaporation), which are
// listed in for028, transported in 28 groups after each history and scored;
// with NEUTRLCUT 14.5 they are all dropped. Only a fast neutron's nuclear reactions, whose
// residues score as points of the neutron, leave neutron dose then.
TEST(NuclearProducts, ProtonsInWaterTransportTheirSlowNeutrons) {
  const std::string dir = e2e::workdir("water");
  kvtest::write_file(dir + "beam.dat", kvtest::read_file(dir + "beam.dat") + "MAKELN 1\n");
  kvtest::write_file(dir + "detect.dat", kvtest::read_file(dir + "detect.dat") +
                                             "Filter\n name slow\n id = 1\n z = 0\n e < 14.5\n"
                                             "Filter\n name neutrons\n id = 1\n z = 0\n"
                                             "Filter\n name light\n a >= 2\n a <= 4\n"
                                             "Output\n filename neutrons.bdo\n geo dd\n"
                                             " quantity fluence slow\n quantity dose neutrons\n"
                                             "Output\n filename light.bdo\n geo dd\n quantity fluence light\n");
  auto r = e2e::run({"-n", "300", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto rows = for028_rows(dir + "for028");
  ASSERT_GT(rows.size(), 10u);
  double listed = 0;
  for (const auto& row : rows) {
    EXPECT_LT(row[8], 14.5);
    listed += row[8];
  }
  EXPECT_LT(listed / rows.size(), 8.0);
  const std::string log = kvtest::read_file(dir + "kalvento.log");
  EXPECT_EQ(log.find("NEUTLO DIAGNOSTIC"), std::string::npos);
  const std::vector<double> followed = page_sums(dir + "neutrons.bdo");
  ASSERT_EQ(followed.size(), 2u);
  EXPECT_GT(followed[0], 0);
  // The mesh covers the phantom in bins of 40 g: the neutrons leave in it
  // a good part of the energy they started with, and never more.
  EXPECT_GT(followed[1] * 40, 0.2 * listed);
  EXPECT_LT(followed[1] * 40, listed);
  // The break-up's deuterons, tritons, helium-3 and alphas fly too.
  const std::vector<double> light = page_sums(dir + "light.bdo");
  ASSERT_EQ(light.size(), 1u);
  EXPECT_GT(light[0], 0);

  kvtest::write_file(dir + "beam.dat", kvtest::read_file(dir + "beam.dat") + "NEUTRLCUT 14.5\n");
  r = e2e::run({"-n", "300", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_GT(for028_rows(dir + "for028").size(), 10u);
  const std::vector<double> dropped = page_sums(dir + "neutrons.bdo");
  ASSERT_EQ(dropped.size(), 2u);
  EXPECT_EQ(dropped[0], 0);
  EXPECT_LT(dropped[1], 0.05 * followed[1]);
}

// 400 MeV/u argon-40 into a lead slab, whose projectile fragments are
// transported as ions, and the carbon example: heavy-ion reactions with
// every de-excitation model complete.
TEST(NuclearProducts, HeavyIonRunsComplete) {
  const std::string dir = e2e::workdir("argon-lead");
  auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Transport completed."), std::string::npos);
  const std::vector<double> fragments = page_sums(dir + "fragments.bdo");
  ASSERT_EQ(fragments.size(), 1u);
  EXPECT_GT(fragments[0], 0);

  const std::string carbon = e2e::workdir();
  e2e::copy_into(carbon, std::string(KV_EXAMPLES) + "/carbon-water");
  r = e2e::run({"-n", "20", carbon});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Transport completed."), std::string::npos);
}

}  // namespace
