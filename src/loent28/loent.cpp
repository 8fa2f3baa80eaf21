/*
 * Follows stored neutrons of a primary history, and those they produce, until none is left, and
 * sums their weights and energies over the run. For each stored neutron, neutlo fills the shared
 * record lnhist.neut and calls history(), which alternates flights (rangln) and collisions
 * (lncoll) and then empties the bank, last in first out. The pieces pass data through lnhist and
 * lnflight, so histln has to be called while these still describe the event being tallied. The
 * tallies only grow until clerln zeroes them.
 */
#include "loent28/loent.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/beam.h"
#include "control/history.h"
#include "gemca/gtables.h"
#include "gemca/gtrack.h"
#include "loent28/collision.h"
#include "loent28/rangln.h"
#include "random/ranshi.h"
#include "transport/partree.h"

namespace kv {

namespace {

bool g_busy_neutlo = false, g_busy_loent = false;

// Adds weight w of a neutron of energy e to a spectrum.
template <class Spectrum>
void add(Spectrum& sp, float w, float e) {
  // A neutron of weight 0.5 at 2 MeV adds 0.5 to its group and to word 27, and 1.0 to word 28.
  sp(ngroup(e)) += w;
  sp(kSpecWeight) += w;
  sp(kSpecEnergy) += w * e;
}

// The history from the current neutron, whose running time is set.
void history(int& labnor) {
  // labnor is written only when the history breaks off, so the caller has to set it to 0 first.
  LnHist& h = lnhist;
  auto& n = h.neut;
  // The source tally is taken in the zone the neutron starts in.
  lnflight.LNZON = static_cast<int>(n(kLnZone));
  histln(8);
  // A history that broke off may have left neutrons in the bank; without this they would be flown
  // as part of the new one.
  h.remln.fill(0.f);
  h.nrem = 0;
  for (;;) {
    // Tested again after each scattering and for each neutron from the bank; an energy equal to
    // the cut is dropped too.
    if (beamopts.NEUTRLCUT >= n(kLnE)) {
      histln(1);
    } else {
      h.group = ngroup(n(kLnE));
      int rc = 0;
      rangln(rc);
      if (rc != 0) {
        labnor = 1;
        return;
      }
      // Taken between flight and collision, so the energy before the collision is still known when
      // histln(7) works out the loss.
      std::copy(n.begin(), n.end(), h.after.begin());
      histln(2);
      if (lnflight.LNSTAT == kLnLeft) {
        histln(3);
      } else {
        const LnFate fate = lncoll();
        if (fate == kLnOverflow) {
          labnor = 2;
          return;
        }
        // The scattered neutron is still in h.neut and flies on; after any other fate the bank
        // supplies the next one.
        if (fate == kLnScattered) continue;
      }
    }
    // The next neutron: the last one put into the bank.
    if (h.nrem == 0) return;
    const int k = h.nrem;
    for (int w = 1; w <= kLnWords; ++w) {
      n(w) = h.remln(w, k);
      h.remln(w, k) = 0.f;
    }
    h.nrem = k - 1;
  }
}

}  // namespace

void clerln() {
  lntally.spsour.fill(0.0f);
  lntally.spleak.fill(0.0f);
  lntally.spcut.fill(0.0f);
  lntally.estim.fill(0.0f);
  lntally.capt_b10.fill(0.0);
  lntally.dose_b10.fill(0.0);
}

void histln(int code) {
  // Checked before the switch because zone indexes the tallies of codes 4 to 7. The 0 of a neutron
  // that left passes, as code 3 does not use it.
  const int zone = lnflight.LNZON;
  if (zone > kLnZones) {
    fmt_into(logmsg, "(' HISTLN DIAGNOSTIC: LNZON TOO MACH, LNZON=',I4,', IXINIT=',I12,', NUMTRE=',I6)",
             {zone, IXINIT, NUMTRE});
    kv_err(logmsg.view(), 70);
  }
  LnTally& t = lntally;
  const LnHist& h = lnhist;
  const float w = h.neut(kLnW), e = h.neut(kLnE);
  switch (code) {
    case 1: add(t.spcut, w, e); break;
    case 3: add(t.spleak, w, e); break;
    case 4: t.estim(5, zone) += w; break;
    case 5:
      t.estim(6, zone) += w;
      t.estim(7, zone) += w * e;
      break;
    case 6: {
      // The products must already be the last bank entries while h.neut still holds the incoming
      // neutron: 5 MeV in, 1.5 and 1 MeV out, gives a loss of 2.5 MeV times w.
      const int k = h.nrem;
      if (lnflight.nsecn == 1) {
        t.estim(8, zone) += w;
        t.estim(9, zone) += w * (e - h.remln(kLnE, k));
      } else {
        t.estim(10, zone) += w;
        t.estim(11, zone) += w * (e - h.remln(kLnE, k - 1) - h.remln(kLnE, k));
      }
      break;
    }
    case 7:
      t.estim(12, zone) += w;
      // Here h.neut already holds the scattered neutron, so the loss is the earlier energy minus
      // e: 5 to 4.2 MeV at weight 0.5 adds 0.4.
      t.estim(13, zone) += w * (h.after(kLnE) - e);
      break;
    case 8: {
      add(t.spsour, w, e);
      // A neutron stored outside the geometry has no zone to tally in.
      const int z = static_cast<int>(h.neut(kLnZone));
      if (z >= 1) {
        t.estim(3, z) += w;
        t.estim(4, z) += w * e;
      }
      break;
    }
    default: break;
  }
}

void loent(int& labnor) {
  NoReentry guard(g_busy_loent, "LOENT");
  labnor = 0;
  lnhist.neut(kLnT) = lnhist.neut(kLnT0);
  history(labnor);
}

void neutlo() {
  NoReentry guard(g_busy_neutlo, "NEUTLO");
  // Column 1 holds the count and the neutrons start at column 2: three of them fill columns 2 to
  // 4, and with none the loop does not run.
  const int n = isourn(6, 1);
  for (int e = 2; e <= n + 1; ++e) {
    auto& cur = lnhist.neut;
    for (int w = 1; w <= kLnWords; ++w) cur(w) = sourn(w, e);
    cur(kLnT) = cur(kLnT0);
    // The scorers read the generation of the particle record: that of the
    // stored neutron, for every step and point of its history.
    iwp(5) = isourn(5, e);
    int labnor = 0;
    history(labnor);
    // A broken history is only logged: what it has tallied stays, and the next stored neutron is
    // flown.
    if (labnor != 0) {
      fmt_into(logmsg, "(' NEUTLO DIAGNOSTIC: LABNOR=',I2,', IXINIT=',I12,', NUMTRE=',I6)",
               {labnor, IXINIT, NUMTRE});
      kv_log(logmsg.view());
    }
  }
}

void prinln() {
  const LnTally& t = lntally;
  auto line = [](std::string_view format, std::initializer_list<FVal> items = {}) {
    // One format can give several records, as the "/" in the last line of the printout does; each
    // is logged on its own.
    for (const std::string& l : fmt_records(format, std::span<const FVal>(items.begin(), items.size())))
      kv_log(l);
  };
  kv_log("");
  kv_log("          TOTAL OUTPUT OF LOENT TRANSPORT CODE.");
  line("(10X,'STATISTICS IS ',I10,' SOURCE NEUTRONS.')", {static_cast<int>(t.spsour(kSpecWeight))});
  kv_log("");
  line("(13X,'NEUTRONS SPECTRA')");
  kv_log("  NO.    NEUTRONS    OUTGOING    NEUTRONS");
  kv_log("GROUP      SOURCE    SPECTRUM WITH T<TMIN");
  for (int g = kLnGroupLo; g <= kLnGroupHi; ++g) line("(I5,3F12.3)", {g, t.spsour(g), t.spleak(g), t.spcut(g)});
  line("('    N',3F12.2)", {t.spsour(kSpecWeight), t.spleak(kSpecWeight), t.spcut(kSpecWeight)});
  line("(' TSUM',3E12.4)", {t.spsour(kSpecEnergy), t.spleak(kSpecEnergy), t.spcut(kSpecEnergy)});

  // Per zone of the geometry, the weights and energies of the source
  // neutrons, fissions (no energy), captures, one-neutron and (n,2n)
  // inelastic reactions, elastic collisions and boron-10 captures.
  kv_log("");
  line("(45X,'DISTRIBUTIONS INSIDE TARGET')");
  kv_log(" ZONE MED      SOURCE                FISSION               CAPTURE               INELASTIC"
         "             N,2N                  ELASTIC               B-10 CAPTURE");
  constexpr const char* kRow = "(I5,I4,7(F12.1,E12.5))";
  double sum[14] = {};
  const int nzones = std::min(NUMZON, kLnZones);
  for (int z = 1; z <= nzones; ++z) {
    // Seven pairs of weight and energy in column order; the 0.0 holds the energy place of fission
    // so that the later pairs stay under their headings.
    const double v[14] = {t.estim(3, z),  t.estim(4, z),  t.estim(5, z),  0.0,           t.estim(6, z),
                          t.estim(7, z),  t.estim(8, z),  t.estim(9, z),  t.estim(10, z), t.estim(11, z),
                          t.estim(12, z), t.estim(13, z), t.capt_b10(z), t.dose_b10(z)};
    std::vector<FVal> items = {z, gzmed(z)};
    for (int i = 0; i < 14; ++i) {
      sum[i] += v[i];
      items.emplace_back(v[i]);
    }
    kv_log(fmt(kRow, std::span<const FVal>(items.data(), items.size())));
  }
  std::vector<FVal> items;
  for (double s : sum) items.emplace_back(s);
  // The label's 8 characters and 1X fill the 9 columns that I5 and I4 take in the rows, so the
  // sums line up.
  kv_log(fmt("(' SUMMA: ',1X,7(F12.1,E12.5))", std::span<const FVal>(items.data(), items.size())));
  kv_log("");
  line("(' RANDOM GENERATOR STATUS: IXFIRS=',I12/26X,'LASTIX=',I12)", {IXFIRS, ixseed});
}

}  // namespace kv
