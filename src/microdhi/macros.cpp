/*
 * Builds the macroscopic cross sections of all media on the energy grid and interpolates in them.
 * calmac fills the slots of the types from neutron to alpha at set-up and calmhi the slot of the
 * current heavy ion, both by summing microscopic cross sections over the elements of a medium.
 * macros then reads the finished tables, so the builder for its particle type must have run
 * before. calmhi reuses the slot or a kept copy when it can, and calmac discards both.
 */
#include "microdhi/macros.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/bisect.h"
#include "common/fio.h"
#include "common/messages.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "microdhi/crosec.h"
#include "microdhi/eltab.h"
#include "microdhi/medcom.h"
#include "microdhi/slots.h"

namespace kv {

namespace {

// Total (and inelastic) macroscopic cross section of medium m at t.
void medium_sums(int jpart, float t, int m, float& tot, float& inel) {
  // Each element adds its concentration times its microscopic cross section; a medium without
  // elements keeps 0 for both sums.
  tot = inel = 0.0f;
  for (int i = 1; i <= medcom.nelemd(2, m); ++i) {
    float st, si;
    microd(jpart, t, static_cast<int>(medcom.elmix(kElNcl, i, m)), st, si);
    tot += medcom.elmix(kElConc, i, m) * st;
    inel += medcom.elmix(kElConc, i, m) * si;
  }
}

void print_ion_table(std::string_view title, const std::vector<float>& v, int j0, int j1, bool free_rows) {
  // v is laid out by energy, then medium: with 3 media, energy 2 of medium 1 is word (2 - 1) * 3 +
  // 0 = 3.
  const int nmed = medcom.NUMMED;
  kv_log(fmt(title, {eltab.symb(static_cast<int>(ZPROJ)), static_cast<int>(ZPROJ), APROJ}));
  std::vector<FVal> head;
  for (int m = 1; m <= nmed; ++m) head.emplace_back(m);
  kv_log(fmt("('  E(MeV/A)',1000I9)", head));
  for (int j = j0; j <= j1; ++j) {
    std::vector<FVal> row{sigtab.enet(j)};
    for (int m = 1; m <= nmed; ++m) row.emplace_back(v[(j - 1) * nmed + (m - 1)]);
    kv_log(free_rows ? fmt_free(row) : fmt("(E10.3,1000(XE9.3))", row));
  }
}

// The ion whose cross sections slot 15 holds; not valid after calmhi_forget.
struct HiXsKey {
  bool valid = false;
  float a = 0.f, z = 0.f;
};
HiXsKey hixs_key;

// Slot 15's cross sections as calmhi formed them for earlier ions (kNEnet
// words per medium), copied back for an ion met before: the fragments of a
// beam alternate between a few dozen ions. Up to kKeptIons of them; emptied
// by calmhi_forget.
struct HiXsCopy {
  float a = 0.f, z = 0.f;
  std::vector<float> sig;
};
std::vector<HiXsCopy> hixs_copies;
constexpr std::size_t kKeptIons = 256;

}  // namespace

// Needed whenever the media change, since neither the key nor the kept copies record what the
// media were made of.
void calmhi_forget() {
  hixs_key.valid = false;
  hixs_copies.clear();
}

void calmac(const int& iprint) {
  calmhi_forget();
  for (int jpart = kNeutron; jpart <= kAlpha; ++jpart) {
    const int k = lpart(jpart);
    if (k < 0) continue;
    for (int m = 1; m <= medcom.NUMMED; ++m)
      for (int j = 1; j <= kNEnet; ++j) {
        float tot, inel;
        // The grid is in energy per nucleon while microd takes that of the whole particle: at a
        // grid value of 100 an alpha is evaluated at 400 MeV.
        medium_sums(jpart, sigtab.enet(j) * static_cast<float>(nucleons(jpart)), m, tot, inel);
        sigtab.sigmac(j, k, m) = tot;
      }
  }
  if (iprint <= 0) return;
  kv_log("");
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    kv_log(fmt("(5X,'MACROSCOPICAL CROSS SECTIONS (1/CM)',' FOR MEDIUM NO.',I2)", {m}));
    kv_log(fmt("('  E(MEV/A)  NEUTRON   PROTON      PI-      PI+','  DEUTRON   TRITON      He3      He4')"));
    for (int j = 1; j <= kNEnet; ++j) {
      const auto& s = sigtab.sigmac;
      kv_log(fmt("(E10.3,8(XE9.3))", {sigtab.enet(j), s(j, 1, m), s(j, 2, m), s(j, 3, m), s(j, 4, m), s(j, 11, m),
                                      s(j, 12, m), s(j, 13, m), s(j, 14, m)}));
    }
  }
}

void calmhi(const int& iprint) {
  const int k = lpart(kHeavyIon);
  const int nmed = medcom.NUMMED;
  // Every flight of a heavy ion asks for its slot: the same ion finds it
  // built.
  if (iprint <= 0 && hixs_key.valid && hixs_key.a == APROJ && hixs_key.z == ZPROJ) return;
  const std::size_t n = static_cast<std::size_t>(kNEnet) * static_cast<std::size_t>(nmed);
  if (iprint <= 0) {
    for (const HiXsCopy& c : hixs_copies) {
      // The size test rejects copies formed with a different number of media.
      if (c.a != APROJ || c.z != ZPROJ || c.sig.size() != n) continue;
      for (int m = 1; m <= nmed; ++m)
        std::copy(c.sig.begin() + (m - 1) * kNEnet, c.sig.begin() + m * kNEnet, &sigtab.sigmac(1, k, m));
      hixs_key = {true, APROJ, ZPROJ};
      return;
    }
  }
  // Inelastic sums are only printed, never tabulated, so without printing the vector stays empty
  // and the guarded write below is skipped.
  std::vector<float> inel(iprint > 0 ? n : 0);
  for (int m = 1; m <= nmed; ++m)
    for (int j = 1; j <= kNEnet; ++j) {
      float tot, si;
      medium_sums(kHeavyIon, sigtab.enet(j) * APROJ, m, tot, si);
      sigtab.sigmac(j, k, m) = tot;
      if (iprint > 0) inel[(j - 1) * nmed + (m - 1)] = si;
    }
  // Set only once the whole slot is filled, so the key never names an ion whose columns are
  // incomplete.
  hixs_key = {true, APROJ, ZPROJ};
  bool kept = false;
  // A printing call skips the search above and may recompute an ion that is already kept, so
  // duplicates are ruled out here.
  for (const HiXsCopy& c : hixs_copies) kept = kept || (c.a == APROJ && c.z == ZPROJ);
  if (!kept && hixs_copies.size() < kKeptIons) {
    HiXsCopy c{APROJ, ZPROJ, {}};
    for (int m = 1; m <= nmed; ++m)
      c.sig.insert(c.sig.end(), &sigtab.sigmac(1, k, m), &sigtab.sigmac(1, k, m) + kNEnet);
    hixs_copies.push_back(std::move(c));
  }
  if (iprint <= 0) return;
  std::vector<float> tot(static_cast<std::size_t>(kNEnet * nmed));
  for (int j = 1; j <= kNEnet; ++j)
    for (int m = 1; m <= nmed; ++m) tot[(j - 1) * nmed + (m - 1)] = sigtab.sigmac(j, k, m);
  kv_log("");
  print_ion_table("(10X,'Total Macroscopic cross section (1/cm) for Nucleus ',A2,'(',I3,',',F5.1,') in Media Nos:')",
                  tot, 1, kNEnet, true);
  // The inelastic sums, the lower half of the grid in the first table and
  // the upper half in the second.
  print_ion_table(
      "(10X,'Macroscopic inelasctic cross section (1/cm) for Nucleus ',A2,'(',I3,',',F5.1,') in Media Nos:')",
      inel, 1, kNEnet / 2, false);
  print_ion_table(
      "(10X,'Inelasctic Macroscopic cross section (1/cm) for Nucleus ',A2,'(',I3,',',F5.1,') in Media Nos:')",
      inel, kNEnet / 2 + 1, kNEnet, false);
}

float macros(const int& jpart, const float& t, const int& m) {
  // The range test comes first, so that lpart is asked only about codes from neutron to heavy ion;
  // all others end in the diagnostic.
  const int k = jpart >= kNeutron && jpart <= kHeavyIon ? lpart(jpart) : -1;
  if (k < 0) {
    fmt_into(logmsg, "(' MACROS DIAGNOSTIC: INVALID JPART=',I2)", {jpart});
    kv_err(logmsg.view(), 70);
  }
  const float eps = is_ion(jpart) ? t / static_cast<float>(nucleons(jpart)) : t;
  const SigTab& tab = sig_tables();
  const auto& e = tab.enet;
  // Below the grid the cross section falls linearly to 0 at zero energy: half of e(1) gives half
  // the first value.
  if (eps <= e(1)) return eps / e(1) * tab.sigmac(1, k, m);
  int lo, hi;
  bracket(eps, e.data(), kNEnet, lo, hi);
  const float s1 = tab.sigmac(lo, k, m), s2 = tab.sigmac(hi, k, m);
  // Linear in energy between the two grid points: with 0.02 at 10 MeV and 0.03 at 20 MeV, 15 MeV
  // gives 0.025.
  return s1 + (s2 - s1) * (eps - e(lo)) / (e(hi) - e(lo));
}

}  // namespace kv
