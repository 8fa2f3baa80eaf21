/*
 * Translates between particle codes, table rows, names and the quantum numbers of cascade entries,
 * and stores new products in memagt. The row table is built from hadtable on first use, with an
 * index by code for panuid. raspan writes an entry that panun can later map back to a row, either
 * from its stored code or from charge, strangeness, baryon number and the unstable flag. Row
 * numbers are therefore fixed by position, and the rule table, resonance_row and taun all depend
 * on them.
 */
#include "nexum08/cascade/partable.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "nexum08/agtset.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/hadtab.h"
#include "nexum08/strings/letables.h"

namespace kv {

namespace {
PanTable make_pantable() {
  PanTable t;
  for (int k = 1; k <= 54; ++k) {
    t.identp(k) = hadtable.hadcod(k);
    t.pname(k) = hadtable.hadnam(k).view();
  }
  constexpr struct {
    const char* name;
    int code;
  } rest[] = {{"KS", 20},  {"KL", -20},  {"GM", 10},  {"E-", 12},   {"E+", -12},  {"MU+", -14},
              {"MU-", 14}, {"NUE", 11},  {"NUM", 13}, {"ANUE", -11}, {"ANUM", -13}};
  // The added names fill rows 55 to 65 in list order, so GM is row 57, the first row for which
  // raspan stores the code itself.
  int k = 54;
  for (const auto& r : rest) {
    ++k;
    t.identp(k) = r.code;
    t.pname(k) = r.name;
  }
  return t;
}
}  // namespace

const PanTable& pantable() {
  // hadtable is read once, at the first call; later changes to it do not reach this table.
  static const PanTable t = make_pantable();
  return t;
}

namespace {
// The first row of each code within +-kCodeReach (0 for none), for panuid.
constexpr int kCodeReach = 3331;
struct PanIndex {
  std::array<std::uint8_t, 2 * kCodeReach + 1> row{};
};
const PanIndex& panindex() {
  static const PanIndex x = [] {
    PanIndex r;
    const PanTable& t = pantable();
    // Running downwards lets the lowest row overwrite later duplicates, which gives the same
    // answer as the upward search in panuid.
    for (int k = kPanRows; k >= 1; --k)
      if (std::abs(t.identp(k)) <= kCodeReach) r.row[t.identp(k) + kCodeReach] = k;
    return r;
  }();
  return x;
}
}  // namespace

// An unknown code gives row 0 and leaves name as the caller had it.
void panuid(const int& code, int& row, FText<8>& name) {
  const PanTable& t = pantable();
  row = 0;
  if (code >= -kCodeReach && code <= kCodeReach) {
    const int k = panindex().row[code + kCodeReach];
    if (k != 0) {
      row = k;
      name = t.pname(k);
    }
    return;
  }
  for (int k = 1; k <= kPanRows; ++k)
    if (t.identp(k) == code) {
      row = k;
      name = t.pname(k);
      return;
    }
}

// The row is not checked, so the caller must pass one between 1 and kPanRows.
void panrow(int& code, const int& row, FText<8>& name) {
  code = pantable().identp(row);
  name = pantable().pname(row);
}

void pannam(int& code, int& row, const FText<8>& name) {
  const PanTable& t = pantable();
  row = 0;
  for (int k = 1; k <= kPanRows; ++k)
    if (t.pname(k).view() == name.view()) {
      row = k;
      code = t.identp(k);
      return;
    }
}

void panun(CRec p, CIrec i, int& row) {
  row = 0;
  // A stored code settles the row without the quantum numbers.
  if (i(2) != 0) {
    FText<8> name;
    panuid(i(2), row, name);
    return;
  }
  const int q = i(1), s = i(3), b = i(4);
  const bool res = i(5) != 0;
  // Rows of a stable particle and of a resonance with these quantum numbers.
  struct Rule {
    int q, s, b, stable, resonance;
  };
  // A 0 in either row column means that no such state is listed: charge 2 with baryon number 1 has
  // just the resonance row 45.
  static constexpr Rule rules[] = {
      {1, 0, 0, 1, 10},    {-1, 0, 0, 2, 11},   {1, 1, 0, 3, 12},    {-1, -1, 0, 4, 13},
      {0, 1, 0, 5, 14},    {0, -1, 0, 6, 15},   {1, 0, 1, 37, 46},   {0, 0, 1, 38, 48},
      {2, 0, 1, 0, 45},    {-1, 0, 1, 0, 47},   {1, -1, 1, 39, 49},  {-1, -1, 1, 40, 50},
      {0, -1, 1, 44, 51},  {-1, -2, 1, 42, 52}, {0, -2, 1, 43, 53},  {-1, -3, 1, 54, 0},
      {-1, 0, -1, 19, 28}, {0, 0, -1, 20, 30},  {-2, 0, -1, 0, 27},  {1, 0, -1, 0, 29},
      {-1, 1, -1, 21, 31}, {1, 1, -1, 22, 32},  {0, 1, -1, 26, 33},  {1, 2, -1, 24, 34},
      {0, 2, -1, 25, 35},  {1, 3, -1, 36, 0},
  };
  if (q == 0 && s == 0 && b == 0) {
    if (!res) {
      row = 7;
      return;
    }
    const double m = p(9);
    // Neutral unstable mesons share all their quantum numbers, so the mass decides, within 0.01
    // GeV. A mass of 0.775 lies 0.008 from 0.783 and gives row 17, while 0.77 matches no window
    // and gives row 16.
    if (std::fabs(m - 0.549f) < 0.01f) row = 8;
    else if (std::fabs(m - 0.958f) < 0.01f) row = 9;
    else if (std::fabs(m - 0.783f) < 0.01f) row = 17;
    else if (std::fabs(m - 1.02f) < 0.01f) row = 18;
    else row = 16;
    return;
  }
  for (const Rule& r : rules)
    if (r.q == q && r.s == s && r.b == b) {
      row = res ? r.resonance : r.stable;
      return;
    }
}

namespace {
// The resonance rows, whose stored entries decay in the cascade.
bool resonance_row(int row) {
  return (row >= 8 && row <= 18) || (row >= 27 && row <= 35) || (row >= 45 && row <= 53);
}
}  // namespace

void raspan(const int& code, const int& row, const double& mass, const double* p, const double* x,
            int& kl, const int& nbase) {
  const int m = nbase + kl + 1;
  // An unusable row or a full memory drops the product silently; kl stays unchanged, which is how
  // the caller can tell.
  if (row < 1 || row > kPanRows || m > kMemagt) return;
  Memagt& g = memagt;
  g.mark(m);
  // The factor 1.001 lifts a charge such as 0.9999 above 1 before truncation, and works likewise
  // for negative charges.
  g.ime(1, m) = static_cast<int>(charge(code) * 1.001f);
  g.ime(2, m) = row >= 57 ? code : 0;
  g.ime(3, m) = is(code);
  g.ime(4, m) = ib(code);
  // The shortest life taun returns, 0.0011, still becomes 1 here, so a resonance is not mistaken
  // for a stable particle, which has 0.
  g.ime(5, m) = resonance_row(row) ? idintg(1000.0 * taun(row)) : 0;
  const bool points = agtmod.kform > 2;
  for (int w = 1; w <= 3; ++w) g.pme(w, m) = points ? x[w - 1] : 0.0;
  g.pme(7, m) = points ? x[3] : 0.0;
  for (int w = 4; w <= 6; ++w) g.pme(w, m) = p[w - 4];
  g.pme(9, m) = mass;
  kl = kl + 1;
  g.clider(m) = plider(kl);
  g.idpme(m) = code;
}

double taun(const int& row) {
  const LeTables& t = letables;
  // Rows 19 to 36 and 37 to 54 share one width table: rows 19 and 37 both read entry 1.
  const double width = row <= 18 ? t.pgamm(row) : row <= 36 ? t.pgamb(row - 18) : t.pgamb(row - 36);
  if (width == 0) return 1e10;
  // Draws an exponential decay time with mean 0.197 / width. A width of 0.15 GeV and a draw of 0.5
  // give 0.91 fm/c.
  const double x = std::log(rndmd(0)) * 0.197f / width;
  if (x >= -0.001f) return 0.0011f;
  if (x < -1000) return 1000;
  return -x;
}

double ymem(const int& m) {
  const Memagt& g = memagt;
  const double px = g.pme(4, m), py = g.pme(5, m), pz = g.pme(6, m), mass = g.pme(9, m);
  const double e = std::sqrt(px * px + py * py + pz * pz + mass * mass);
  // Rapidity along z; it is finite while e exceeds |pz|, so the entry needs a mass or some
  // transverse momentum.
  return 0.5 * std::log((e + pz) / (e - pz));
}

}  // namespace kv
