/*
 * Looks up hadron properties by table row, splits a hadron into flavours and joins flavours back
 * into a row. Rows above 36 read the baryon tables at k - 36, the others the meson tables at k.
 * Splitting, joining and drawn masses share one random sequence, so an added, dropped or reordered
 * call shifts the later draws.
 */
#include "nexum08/strings/leindex.h"

#include <cstdlib>

#include "common/fio.h"
#include "common/messages.h"
#include "control/history.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/letables.h"
#include "nexum08/strings/resmass.h"
#include "transport/nuclear.h"

namespace kv {

namespace {

// A row the tables do not hold: the event is abandoned.
void border(const char* format, int k) {
  ierrev = 1;
  fmt_into(logmsg, format, {k, NUMTRE});
}

bool is_delta(int k) { return k >= 45 && k <= 48; }
bool is_rho(int k) { return k == 10 || k == 11 || k == 16; }

// Meson k's flavours, the quark first (c = 1) or second (c = 2).
void meson_flavours(int k, int& fa, int& fb) {
  const LeTables& t = letables;
  const int c = static_cast<int>(2 * rndmd_below1() + 1);
  fa = t.iflm(k, c);
  fb = t.iflm(k, 3 - c);
  int f;
  if (k == 7 || k == 16 || k == 17) {
    f = 1 + static_cast<int>(rndmd() + 0.5);  // u or d
  } else if (k == 8 || k == 9) {
    f = 2 + static_cast<int>(rndmd() + 0.25);  // s with 1/4, else u or d
    if (f == 2) f = 1 + static_cast<int>(rndmd() + 0.5);
  } else {
    return;
  }
  // The drawn flavour replaces the table's, but c still sets the order: f = 2 gives (2, -2) for c
  // = 1, else (-2, 2).
  fa = c == 1 ? f : -f;
  fb = -fa;
}

// Baryon k's free quark (one of the three, each 1/3) and the diquark of the
// other two.
void baryon_flavours(int k, int& fa, int& fb) {
  const LeTables& t = letables;
  const int c = static_cast<int>(3 * rndmd_below1() + 1);
  // The two positions other than c: c = 2 gives a = 1, b = 3.
  const int a = c == 1 ? 2 : 1, b = c == 3 ? 2 : 3;
  fa = t.iflb(k - 36, c);
  fb = static_cast<int>(t.dqq(t.iflb(k - 36, a), t.iflb(k - 36, b)));
}

}  // namespace

bool ible(const int& k) { return k > 36; }

int iqle(const int& k) { return k > 36 ? letables.ichab(k - 36) : letables.icham(k); }

int isle(const int& k) {
  if (k < 1) {
    border("(' ISLE check border, K=',I4,',   Event',I8)", k);
    kv_log(logmsg.view());
    return -1;
  }
  // One array holds both kinds, so baryon row 37 sits at index 19, right after meson row 18.
  return k <= 36 ? letables.istr(k) : letables.istr(k - 18);
}

double amas(const int& k) {
  if (k < 1) {
    border("(' AMAS check border, IK=',I4,',   Event',I8)", k);
    kv_info(logmsg.view());
    return -1;
  }
  double m, w;
  if (ireswd == 1 && is_delta(k)) {
    mdelta(m, w);
    return m;
  }
  if (ireswd == 1 && is_rho(k)) {
    mrho(m, w);
    return m;
  }
  return amasf(k);
}

double amasf(const int& k) { return k > 36 ? letables.pmasb(k - 36) : letables.pmasm(k); }

double gam(const int& k) { return k > 36 ? letables.pgamb(k - 36) : letables.pgamm(k); }

void flavo(const int& ib1, const int& k1, const int& ib2, const int& k2, int& f1a, int& f1b,
           int& f2a, int& f2b) {
  if (ib1 <= 0)
    meson_flavours(k1, f1a, f1b);
  else
    baryon_flavours(k1, f1a, f1b);
  if (ib2 <= 0)
    meson_flavours(k2, f2a, f2b);
  else
    baryon_flavours(k2, f2a, f2b);
}

// podsa is the chance of code 2: at 0.25, draws from 0.75 up give it. Rows above 44 take code 2
// without a draw.
void kspin(const int& iq, int& is, const int& k, const int& ib) {
  if (ib == 0) {
    is = 0;
  } else if (ib == 1) {
    is = k > 44 ? 2 : 1 + static_cast<int>(letables.podsa(k - 36, iq) + rndmd());
  }
}

int ki2(const int& f1, const int& f2, const int& ir, const int& is) {
  const LeTables& t = letables;
  if (ir == 0) {
    const int m = t.meso(std::abs(f2) + 3 * (std::abs(f1) - 1), f1 > 0 ? 1 : 2);
    const double r = rndmd();  // drawn whatever is asks for
    const int s = is == 1 ? 1 : is == 2 ? 0 : static_cast<int>(r + PVECT);
    if (m <= 6) return m + 9 * s;
    const int j = m - 6 + 3 * s;
    const double r2 = rndmd();
    // The same r2 meets both weights, so the row lies 0, 1 or 2 above 7 or 16; weights 0.5 and
    // 0.25 with r2 = 0.6 would add 1.
    return 9 * s + 7 + static_cast<int>(t.cmix(j, 1) + r2) + static_cast<int>(t.cmix(j, 2) + r2);
  }
  const int q = f1 > 3 ? f2 : f1, dq = f1 > 3 ? f1 : f2;
  const int k = q + 3 * (dq - 4);
  int c = 1;
  if (ir == 2) c = 1 + static_cast<int>(t.pod810(q, dq - 3) + rndmd());
  if (is == 1) c = 2;
  if (is == 2) c = 1;
  int row = t.kbar(k, c);
  // Without a row in the first column the spin-3/2 one is taken, even when is asked for 2.
  if (row == 0) row = t.kbar(k, 2);
  // The diquark decides between the two rows, whichever the table gave. For ir 1, ud gives 44 and
  // the others 41, or 44 from a draw of 0.75 up; otherwise ud gives 41 and the others 44 from 0.25
  // up.
  if (row == 41 || row == 44) {
    // A uds baryon of spin 1/2: Lambda or Sigma0.
    if (ir == 1)
      row = dq == 6 ? 44 : 41 + 3 * static_cast<int>(rndmd() + 0.25);
    else
      row = dq == 6 ? 41 : 41 + 3 * static_cast<int>(rndmd() + 0.75);
  }
  return row;
}

}  // namespace kv
