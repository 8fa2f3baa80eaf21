/*
 * Completes S-TOT in sgln for the elements of the media, sums the macroscopic table simaln over
 * those elements, and logs both. The pass over the elements comes first, so one without a data set
 * is reported before anything is summed. prepln in collision.cpp weighs the nuclei by the S-TOT
 * filled in here, so lnmacr has to run after the media are set up and before the first collision.
 */
#include "loent28/lnmacr.h"

#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/beam.h"
#include "loent28/groups.h"
#include "microdhi/eltab.h"
#include "microdhi/medcom.h"

namespace kv {

namespace {

bool g_busy = false;

// A neutron cut at or above this energy drops every stored neutron at once,
// so that elements without data are never struck.
constexpr float kNoTransportCut = 14.5f;

void log_line(std::string_view format, std::initializer_list<FVal> items = {}) {
  kv_log(fmt(format, items));
}
// For rows whose length is known only at run time; the span views the vector without copying it.
void log_line(std::string_view format, const std::vector<FVal>& items) {
  kv_log(fmt(format, std::span<const FVal>(items.data(), items.size())));
}

// An element of a medium without a data set: its line in the log, then the
// stop, unless the neutron cut keeps every neutron from colliding.
void no_data(int row) {
  const int z = static_cast<int>(eltab.znuc(row));
  const std::string sorry = fmt(
      "(' SORRY, THERE IS NO NEUTRON DATA FOR',' NUCLEUS ',A2,'(',I2,',',I3,') IN ARRAY SGLN')",
      {eltab.symb(row), z, static_cast<int>(std::lround(eltab.atwei(row)))});
  kv_log(sorry);
  // The comparison is strict: a cutoff of exactly 14.5 skips the error, and the caller then passes
  // over the element.
  if (beamopts.NEUTRLCUT < kNoTransportCut)
    kv_err(fmt_free({"TRANSPORT WILL NOT START", "\n", "No neutron data for nucleus ", eltab.symb(row), " (Z=", z,
                     ")", "\n", "Transport can be enabled ", "by setting lower energy cutoff ",
                     "for neutrons to value higher than 14.5 MeV ", "(see NEUTRLCUT in beam.dat)"}),
           1);
  kv_log(sorry);
}

// The header and the 28 lines of one macroscopic table (word 1 total, 2
// transport).
void print_macroscopic(int word, std::string_view title) {
  const int n = media().NUMMED;
  kv_log("");
  log_line(title);
  std::vector<FVal> items;
  for (int m = 1; m <= n; ++m) items.emplace_back(m);
  // The number of columns follows NUMMED, hence a repeated descriptor instead of a fixed layout.
  log_line("(' GR',1000('  MED ',I2))", items);
  for (int g = kLnGroupLo; g <= kLnGroupHi; ++g) {
    items.clear();
    items.emplace_back(g);
    for (int m = 1; m <= n; ++m) items.emplace_back(simaln(g, word, m));
    log_line("(I3,1000F8.5)", items);
  }
}

}  // namespace

// The row must have a data set, since iren's -1 would index outside sgln and suv; lnmacr checks
// this first. S-TOT must also be complete, or its column shows 0.
void prbnab(int row) {
  const int s = iren(row);
  kv_log("");
  log_line("(40X,'BNAB 28-GROUP NEUTRON CONSTANTS FOR ',A2,'(',I3,',',F9.5,')')",
           {eltab.symb(row), static_cast<int>(eltab.znuc(row)), eltab.atwei(row)});
  log_line("(50X,'MAIN GROUP CONSTANTS')");
  log_line(
      "(' GR.',5X,'ENERGY (MEV)',8X,'S-TOT',6X,'S-FIS',5X,"
      "'AVER NU',5X,'S-CAP',6X,'S-IN',7X,'S-EL',6X,'COS EL')");
  // Bounds print lower first: group -1 shows egr(1) = 14.0, then egr(0) = 14.5. The thermal group
  // is left to its own line, which has a word in place of bounds.
  for (int g = kLnGroupLo; g < kLnThermal; ++g)
    log_line("(1X,I2,2X,E10.3,'-',E10.3,7(2X,F9.4))",
             {g, egr(g + 2), egr(g + 1), sgln(g, kSTot, s), sgln(g, kSFis, s), sgln(g, kNu, s), sgln(g, kSCap, s),
              sgln(g, kSIn, s), sgln(g, kSEl, s), sgln(g, kCosEl, s)});
  const int t = kLnThermal;
  log_line("(' 26',8X,'THERMAL',6X,7(2X,F9.4))",
           {sgln(t, kSTot, s), sgln(t, kSFis, s), sgln(t, kNu, s), sgln(t, kSCap, s), sgln(t, kSIn, s),
            sgln(t, kSEl, s), sgln(t, kCosEl, s)});

  kv_log("");
  log_line("(50X,'SIGMA IN (I,I+K)  AT K EQUAL:')");
  log_line(
      "('  I',3X,'K= 0',5X,'K= 1',5X,'K= 2',5X,'K= 3',5X,'K= 4',"
      "5X,'K= 5',5X,'K= 6',5X,'K= 7',5X,'K= 8',5X,'K= 9',"
      "5X,'K=10',5X,'K=11',5X,'SUMMA')");
  std::vector<FVal> items;
  // suv has no rows above kLnInelHi, so the loop must end there. Word k appears under the heading
  // K = k - 1, and word 13 under SUMMA.
  for (int g = kLnGroupLo; g <= kLnInelHi; ++g) {
    items.clear();
    items.emplace_back(g);
    for (int k = 1; k <= kSumma; ++k) items.emplace_back(suv(k, g, s));
    log_line("(1X,I2,13(2X,F7.4))", items);
  }
  log_line("(1X,10('------------'))");
}

void lnmacr() {
  NoReentry guard(g_busy, "LNMACR");
  const MedCom& md = media();
  const auto& e = md.elmix;

  // Every occurrence of an element is checked, completed and printed.
  for (int m = 1; m <= md.NUMMED; ++m)
    for (int j = 1; j <= md.nelemd(2, m); ++j) {
      const int row = static_cast<int>(e(kElNcl, j, m));
      if (iren(row) < 0) {
        no_data(row);
        continue;
      }
      const int s = iren(row);
      // Assigned from the partial cross sections, not accumulated, so an element present in two
      // media gets the same total both times.
      for (int g = kLnGroupLo; g <= kLnGroupHi; ++g)
        sgln(g, kSTot, s) = sgln(g, kSFis, s) + sgln(g, kSCap, s) + sgln(g, kSIn, s) + sgln(g, kSEl, s);
      prbnab(row);
    }

  // Total and transport cross sections, summed over the elements with data
  // in their order in the medium.
  simaln.fill(0.0f);
  for (int m = 1; m <= md.NUMMED; ++m)
    for (int g = kLnGroupLo; g <= kLnGroupHi; ++g) {
      float tot = 0.0f, tr = 0.0f;
      for (int j = 1; j <= md.nelemd(2, m); ++j) {
        const int s = iren(static_cast<int>(e(kElNcl, j, m)));
        // Adds nothing to the sums, just as strike_weight gives such an element zero weight in a
        // collision.
        if (s < 0) continue;
        const float conc = e(kElConc, j, m);
        const float nonel = sgln(g, kSFis, s) + sgln(g, kSCap, s) + sgln(g, kSIn, s);
        tot += conc * (nonel + sgln(g, kSEl, s));
        // Elastic scattering counts less the more it is forward: 4 barn with a mean cosine of 0.25
        // adds 3, while the other reactions count in full.
        tr += conc * (nonel + (1.0f - sgln(g, kCosEl, s)) * sgln(g, kSEl, s));
      }
      // strike_weight can do without this factor because it would cancel when a nucleus is chosen.
      simaln(g, 1, m) = 1000.0f * tot;
      simaln(g, 2, m) = 1000.0f * tr;
    }

  print_macroscopic(1, "(38X,' 28-GROUP MACROSCOPIC TOTAL NEUTRON CROSS',' SECTIONS (1/CM)')");
  print_macroscopic(2, "(36X,' 28-GROUP MACROSCOPIC TRANSPORT NEUTRON CROSS',' SECTIONS (1/CM)')");
  kv_log("");
}

}  // namespace kv
