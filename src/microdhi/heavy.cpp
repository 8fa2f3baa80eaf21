/*
 * Fills the heavy-ion slot of the range, optical-depth and stopping-power tables for the ion in
 * APROJ and ZPROJ. One route derives the columns from the reference ion of the same charge and
 * integrates new optical depths for another isotope; the other computes all of them with
 * stp_build. Both share a key that tells which ion and route the slot holds, and the reference
 * route also keeps copies of earlier ions. The optical-depth integrals read the heavy-ion cross
 * sections through macros, so calmhi must have run for the same ion before.
 */
#include "microdhi/heavy.h"

#include <algorithm>
#include <vector>

#include "common/fio.h"
#include "common/interp.h"
#include "common/messages.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "microdhi/crosec.h"
#include "microdhi/dedx.h"
#include "microdhi/eltab.h"
#include "microdhi/slots.h"
#include "microdhi/stpbuild.h"
#include "microdhi/stptab.h"

namespace kv {

namespace {

// Tags stored in the slot key, so that a slot filled by one route is not taken as current by the
// other.
constexpr int kByReference = 20, kByFormula = 21;

// True when slot 13 already holds the current ion's tables from the same
// routine; a set-up call (print flag above 0) always rebuilds.
bool slot_current(int iprint, int kind) {
  // Mass, charge and route must all match. The floats are compared exactly because the key holds
  // unchanged copies of APROJ and ZPROJ.
  const HiSlotKey& k = hislot_key;
  return iprint <= 0 && k.valid && k.kind == kind && k.a == APROJ && k.z == ZPROJ;
}

void slot_built(int kind) { hislot_key = {true, APROJ, ZPROJ, kind}; }

// The fragments of a beam alternate between a few dozen ions, and an
// isotope's optical depths are integrals over the whole grid: ropthi20 keeps
// the columns of up to kKeptIons ions and copies them back.
constexpr std::size_t kKeptIons = 256;

// Copies the kept columns of the current ion into slot s and returns true, or returns false with
// the slot untouched. The caller still has to set the slot key.
bool restore_slot(int s) {
  const int nmed = medcom.NUMMED;
  // Words per quantity over all media. A copy taken with another number of media differs in size
  // and is passed over, which keeps the offsets below within its vectors.
  const std::size_t n = static_cast<std::size_t>(kNTr) * static_cast<std::size_t>(nmed);
  for (const HiSlotCopy& c : hislot_copies) {
    if (c.a != APROJ || c.z != ZPROJ || c.ran.size() != n) continue;
    for (int m = 1; m <= nmed; ++m) {
      const std::size_t o = static_cast<std::size_t>(m - 1) * kNTr;
      std::copy(c.ran.begin() + o, c.ran.begin() + o + kNTr, &stptab.ranmac(1, s, m));
      std::copy(c.opt.begin() + o, c.opt.begin() + o + kNTr, &stptab.optmac(1, s, m));
      std::copy(c.dedx.begin() + o, c.dedx.begin() + o + kNTr, &stptab.dedxrd(1, s, m));
    }
    return true;
  }
  return false;
}

// Appends medium after medium, the layout that restore_slot reads back: medium m starts at word (m
// - 1) * kNTr. An ion already kept is not stored twice, and once the store is full further ions
// are simply recomputed when they return.
void keep_slot(int s) {
  for (const HiSlotCopy& c : hislot_copies)
    if (c.a == APROJ && c.z == ZPROJ) return;
  if (hislot_copies.size() >= kKeptIons) return;
  HiSlotCopy c;
  c.a = APROJ;
  c.z = ZPROJ;
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    c.ran.insert(c.ran.end(), &stptab.ranmac(1, s, m), &stptab.ranmac(1, s, m) + kNTr);
    c.opt.insert(c.opt.end(), &stptab.optmac(1, s, m), &stptab.optmac(1, s, m) + kNTr);
    c.dedx.insert(c.dedx.end(), &stptab.dedxrd(1, s, m), &stptab.dedxrd(1, s, m) + kNTr);
  }
  hislot_copies.push_back(std::move(c));
}

// Sum of w_k f(T_k) / S(x_k) over the nodes of one interval of the current
// ion, S the linear stopping power from the column w; times A (E2 - E1)/2.
template <class F>
double gauss_qi(int m, double e1, double e2, const double* w, F f) {
  // The nodes lie in energy per nucleon. The column w holds mass stopping powers, so the density
  // of the medium turns them into MeV/cm.
  double s = 0.0;
  for (int k = 0; k < 5; ++k) {
    const double x = ((e2 + e1) + kGaussX[k] * (e2 - e1)) / 2.0;
    const double sk = medcom.rhomed(m) * fquint(x, &stptab.tr(1), w, kNTr);
    s += kGaussW[k] * f(x) / sk;
  }
  // The integral runs over the energy of the whole ion, dT = A dx, hence the factor APROJ. For A =
  // 12 between 100 and 110 MeV per nucleon the factor before the sum is 12 * 10 / 2 = 60.
  return APROJ * (e2 - e1) / 2.0 * s;
}

}  // namespace

double rt1t2_qi(const int& m, const double& e1, const double& e2, const double* w) {
  return gauss_qi(m, e1, e2, w, [](double) { return 1.0; });
}

double opt1t2_qi(const int& m, const double& e1, const double& e2, const double* w) {
  return gauss_qi(m, e1, e2, w, [m](double x) {
    // macros expects the energy of the whole ion and divides by the nucleon number itself.
    const float t = static_cast<float>(x * APROJ);
    return static_cast<double>(macros(kHeavyIon, t, m));
  });
}

void ropthi20(const int& iprint) {
  const int z = static_cast<int>(ZPROJ), s = lpartz(kHeavyIon);
  if (z > kNRefIon) {
    fmt_into(logmsg, "(' ROPTHI20 Diagnostic: Ion (',I3,',',I3,') is too heavy')",
             {z, static_cast<int>(APROJ)});
    kv_err(logmsg.view(), 70);
  }
  auto& t = stptab;
  const auto& ion = iontab;
  // The columns are computed only if the slot is not current and no kept copy could be restored.
  // With a print flag above 0 both shortcuts are off.
  if (!slot_current(iprint, kByReference) && !(iprint <= 0 && restore_slot(s))) {
    const bool same = APROJ == apr20(z);
    // At equal charge and energy per nucleon the stopping power is the same, so the range grows
    // with the mass number. Against a reference mass of 12, an ion of mass 11 gets 11/12 = 0.917
    // of the range.
    const float f = APROJ / apr20(z);
    for (int m = 1; m <= medcom.NUMMED; ++m) {
      for (int i = 1; i <= kNTr; ++i) {
        t.ranmac(i, s, m) = same ? ion.ranion(i, z, m) : f * ion.ranion(i, z, m);
        t.optmac(i, s, m) = ion.opion(i, z, m);
        t.dedxrd(i, s, m) = ion.stpion(i, z, m);
      }
      if (same) continue;
      // Another isotope of the charge: its own cross sections along the
      // reference ion's stopping powers.
      const double* w = &t.dedxrd(1, s, m);
      // Running sum from 0 at the first grid energy, each point adding the interval below it. The
      // loop above has to finish first, since the integral interpolates in the whole stopping
      // column of this medium.
      t.optmac(1, s, m) = 0.0;
      for (int j = 2; j <= kNTr; ++j)
        t.optmac(j, s, m) = t.optmac(j - 1, s, m) + opt1t2_qi(m, t.tr(j - 1), t.tr(j), w);
    }
    keep_slot(s);
  }
  // Set on every path, because a restored slot also changes which ion the slot holds.
  slot_built(kByReference);
  if (iprint <= 0) return;

  stp_log_lines({"", " Stopping powers, Ranges and Optical depths for", " Ion-Projectile (APROJ,ZPROJ), ZPROJ=1-20,",
                 " as have been resent from /RANION/ to /RANMAC/", " with rescaling of the Range and recalculation",
                 " of the Optical depth if necessary."});
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    kv_log("");
    kv_log(fmt("(5X,'dE/dX, Range-Energy dependence and optical depth',' for Nucleus ',A2,'(',I2,',',I2,"
               "') in Medium No.:',I2,', RHO=',E12.5,' g/cm^3')",
               {eltab.symb(z), z, static_cast<int>(APROJ), m, medcom.rhomed(m)}));
    if (irepl(m) == 1)
      kv_log(fmt("(5X,' WARNING! Data for medium No.',I2,', ICRU_DEDX=',I3,5X,' have been replaced with ',A5,"
                 "'-data.')",
                 {m, medset.icru_dedx(m), srclabel}));
    else
      kv_log(fmt("(5X,' WARNING! For medium No.',I2,' the VENTRA data are',' used. No replacement has been made.')",
                 {m}));
    stp_print_table(&t.dedxrd(1, s, m), &t.ranmac(1, s, m), &t.optmac(1, s, m));
  }
}

void ropthi(const int& iprint) {
  const int z = static_cast<int>(ZPROJ), s = lpartz(kHeavyIon);
  auto& t = stptab;
  // This route has no kept copies: a change of ion means a full calculation for every medium.
  if (!slot_current(iprint, kByFormula)) {
    kv_info(fmt("(' Calculating for Ion-Projectile  ',A2,I3,' ...')", {eltab.symb(z), static_cast<int>(APROJ)}));
    for (int m = 1; m <= medcom.NUMMED; ++m)
      stp_build(kHeavyIon, APROJ, m, &t.ranmac(1, s, m), &t.optmac(1, s, m), &t.dedxrd(1, s, m));
    slot_built(kByFormula);
  }
  if (iprint <= 0) return;

  stp_log_lines({"", " Stopping powers, Ranges and Optical depths for", " Ion-Projectile (APROJ,ZPROJ), ZPROJ>20,",
                 " as have been calculated according to Modified", " Bethe-Bloch and Lindhard-Scharff formulas."});
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    kv_log("");
    kv_log(fmt("(5X,'dE/dX, Range-Energy dependence and optical depth',' for Nucleus ',A2,'(',I3,',',F5.1,"
               "') in Medium No.:',I2,', RHO=',E12.5,' g/cm^3')",
               {eltab.symb(z), z, APROJ, m, medcom.rhomed(m)}));
    kv_log(fmt("(5X,' WARNING! For medium No.',I2,' the VENTRA data are',' used. No replacement have been made.')",
               {m}));
    stp_print_table(&t.dedxrd(1, s, m), &t.ranmac(1, s, m), &t.optmac(1, s, m));
  }
}

}  // namespace kv
