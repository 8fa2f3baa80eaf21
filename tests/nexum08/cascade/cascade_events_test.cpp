// Whole cascade events through the reaction hand-over: conservation of
// baryon number and charge over the products and residues, the product
// rows, and the energy balance of the cascade itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "control/history.h"
#include "control/isotopes.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "main/parlev.h"
#include "nexum08/agtfixture.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascan.h"
#include "nexum08/cascade/evsetup.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/prodtype.h"
#include "nexum08/cascmem.h"
#include "nexum08/hhstate.h"
#include "nexum08/react.h"
#include "random/ranshi.h"
#include "transport/nuclear.h"
#include "transport/send.h"

namespace {

using namespace kv;

// Events per case (10^4 when the cascade was validated).
constexpr int kEvents = 500;

class CascadeEvents : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    initis();
    initam();
    init_ran(17);
    IXINIT = 1;
    NUMTRE = 1;
  }
};

struct Case {
  const char* name;
  int jpart;
  float t;  // MeV, per nucleon for an ion
  int element;
  float aproj, zproj;  // a heavy-ion projectile
  int a, z;            // the target nucleus wanted (0: any isotope)
  int kstate;
};

// Baryon number and charge of the event: the projectile and the target
// before, the product rows and the residue rows after.
struct Balance {
  int baryons_in = 0, charge_in = 0, baryons_out = 0, charge_out = 0;
  bool rows_ok = true;
};

Balance balance(const Case& c) {
  Balance b;
  const ParticleAZ p = particle_az(c.jpart);
  if (c.jpart == kHeavyIon) {
    b.baryons_in = static_cast<int>(c.aproj);
    b.charge_in = static_cast<int>(c.zproj);
  } else {
    b.baryons_in = c.jpart == kAntiproton || c.jpart == kAntineutron ? -1 : p.a;
    b.charge_in = p.z;
  }
  b.baryons_in += static_cast<int>(snu(1, 1));
  b.charge_in += static_cast<int>(snu(2, 1));
  int r = 1;
  for (; r <= 400 && spt(5, r) >= 1; ++r) {
    const int jp = static_cast<int>(spt(5, r));
    if (jp < 1 || jp > kNTypes || lepton_type(jp) || jp == kHeavyIon || spt(6, r) != 1.f)
      b.rows_ok = false;
    if (jp < 1 || jp > kNTypes) continue;
    b.charge_out += particle_az(jp).z;
    b.baryons_out += jp == kAntiproton || jp == kAntineutron ? -1 : particle_az(jp).a;
  }
  // Nothing after the first empty row.
  for (int k = r; k <= 400; ++k)
    if (spt(5, k) != 0.f) b.rows_ok = false;
  for (int k = 2; k <= 51 && snu(4, k) >= 1; ++k) {
    b.baryons_out += static_cast<int>(snu(1, k));
    b.charge_out += static_cast<int>(snu(2, k));
  }
  return b;
}

// A product the generator does not hand on (a cascade or pre-equilibrium
// entry of a code without a transport type, or a lepton).
bool dropped_product() {
  const Memagt& g = memagt;
  for (int k = 1; k <= g.used; ++k) {
    if (g.idpme(k) == 0) continue;
    int jp = 0;
    idpjpr(g.idpme(k), jp, 0.f);
    if (jp == 0 || lepton_type(jp)) return true;
  }
  return false;
}

void start_event(const Case& c) {
  APROJ = c.aproj;
  ZPROJ = c.zproj;
  nexum_test::projectile(c.jpart, c.t, c.element);
  agtinp.kstate = c.kstate;
}

TEST_F(CascadeEvents, KeepBaryonNumberAndChargeOverProductsAndResidues) {
  const Case cases[] = {
      {"p + O-16, 150 MeV", kProton, 150, 8, 0, 0, 16, 8, 2},
      {"p + C-12, 200 MeV", kProton, 200, 6, 0, 0, 12, 6, 2},
      {"p + Pb-208, 1 GeV", kProton, 1000, 82, 0, 0, 208, 82, 2},
      {"C-12 + C-12, 290 MeV/u", kHeavyIon, 290, 6, 12, 6, 12, 6, 2},
      {"d + H, 200 MeV/u", kDeuteron, 200, 1, 0, 0, 1, 1, 2},
      {"pi- + O-16 at rest", kPiMinus, 1, 8, 0, 0, 16, 8, 2},
  };
  for (const Case& c : cases) {
    int events = 0, restarts = 0, excused = 0, products = 0;
    for (int n = 0; n < kEvents; ++n) {
      start_event(c);
      int ierr = -1;
      react(ierr);
      if (snu(1, 1) != c.a) continue;
      ++events;
      if (ierr != 0 || ierrev != 0) {
        ++restarts;
        continue;
      }
      const Balance b = balance(c);
      EXPECT_TRUE(b.rows_ok) << c.name;
      for (int r = 1; r <= 400 && spt(5, r) >= 1; ++r) ++products;
      if (b.baryons_in == b.baryons_out && b.charge_in == b.charge_out) continue;
      if (dropped_product()) {
        ++excused;
        continue;
      }
      ADD_FAILURE() << c.name << ": baryons " << b.baryons_in << " -> " << b.baryons_out
                    << ", charge " << b.charge_in << " -> " << b.charge_out;
    }
    std::printf("%-24s %5d events, %d restarts, %d with dropped products, %.2f products\n", c.name,
                events, restarts, excused, double(products) / std::max(events, 1));
    EXPECT_GT(events, 0) << c.name;
    EXPECT_EQ(restarts, 0) << c.name;
  }
}

}  // namespace

namespace {

// The event of agtinp up to the end of the cascade, as the generator's
// driver runs it; nmem entries leave.
int cascade_only(int& ierr) {
  ierrev = 0;
  memagt.clear_used();
  conagt();
  Nucagt& n = nucagt;
  for (int k = 1; k <= 2; ++k) {
    n.C(k) = n.TF(k) = n.R(k) = 0;
    if (n.A(k) > 1.1) ghelp(n.r0(k), n.A(k), n.C(k), n.a(k), n.d(k), n.TF(k), n.R(k));
  }
  int nf = 0, nmem = 0, iret = 0;
  cascan(nf, 0.2, 1.3, nmem, iret, ierr);
  return nmem;
}

bool is_pion_code(int id) { return id == 120 || id == -120 || id == 110; }

// delta = T_in - sum T - m_pi (pions made) - T_recoil - U - EPS (nucleons
// removed), over the residues of both nuclei (MeV).
double energy_balance(int nmem, double t_in, int pions_in) {
  const Memagt& g = memagt;
  double d = t_in;
  int pions = -pions_in;
  for (int k = 1; k <= nmem; ++k) {
    d -= g.pme(8, k);
    if (is_pion_code(g.idpme(k))) ++pions;
  }
  d -= 0.14 * pions;
  for (int k = 1; k <= 2; ++k) {
    if (nucagt.A(k) < 2.1) continue;
    const double* p = &resnuc.P(1, k);
    const double m = 0.94 * resnuc.A(k);
    if (m > 0) d -= std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + m * m) - m;
    d -= resnuc.U(k) + nucagt.EPS(k) * (nucagt.A(k) - resnuc.A(k));
  }
  return 1000 * d;
}

struct Spread {
  double mean = 0, within25 = 0;
  int events = 0;
};

Spread balance_of(const Case& c, int events) {
  std::vector<double> d;
  for (int n = 0; n < events; ++n) {
    start_event(c);
    int ierr = -1;
    const int nmem = cascade_only(ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    const double a1 = nucagt.A(1) < 1.1 ? 1 : nucagt.A(1);
    d.push_back(energy_balance(nmem, a1 * nucagt.T0, c.jpart == kPiMinus ? 1 : 0));
  }
  Spread s;
  s.events = static_cast<int>(d.size());
  for (double x : d) {
    s.mean += x / s.events;
    if (std::fabs(x) < 25) s.within25 += 1.0 / s.events;
  }
  return s;
}

// Every product that leaves a nucleus, or is captured, is charged the
// potential of its kind, resonances and pions made or absorbed included: the
// hadron-nucleus events keep their energy.
TEST_F(CascadeEvents, TheCascadeKeepsTheEnergyOfHadronNucleusEvents) {
  const Case cases[] = {
      {"p + O-16, 150 MeV", kProton, 150, 8, 0, 0, 16, 8, 2},
      {"p + C-12, 200 MeV", kProton, 200, 6, 0, 0, 12, 6, 2},
      {"p + Pb, 1 GeV", kProton, 1000, 82, 0, 0, 0, 0, 2},
      {"pi- + O-16 at rest", kPiMinus, 1, 8, 0, 0, 16, 8, 2},
  };
  for (const Case& c : cases) {
    const Spread s = balance_of(c, kEvents);
    std::printf("%-24s mean %.2f MeV, %.2f %% within 25 MeV\n", c.name, s.mean, 100 * s.within25);
    EXPECT_NEAR(s.mean, 0.0, 5.0) << c.name;
    EXPECT_GE(s.within25, 0.99) << c.name;
  }
}

// Nucleon-nucleon collisions between two nuclei keep their own accounting:
// this balance is printed, not bounded.
TEST_F(CascadeEvents, EnergyBalanceOfNucleusOnNucleus) {
  const Case c = {"C-12 + C-12, 290 MeV/u", kHeavyIon, 290, 6, 12, 6, 12, 6, 2};
  const Spread s = balance_of(c, kEvents / 4);
  std::printf("%-24s mean %.2f MeV, %.2f %% within 25 MeV\n", c.name, s.mean, 100 * s.within25);
}

}  // namespace
