#include "transport/partree.h"

#include <algorithm>
#include <array>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/particle_codes.h"
#include "transport/send.h"

namespace kv {

namespace {

// One side store with its twin and its next-free counter.
struct Store {
  // Only points into the shared tables, so copying a Store still reaches the same data.
  float* r;
  int* i;
  int size;
  int* counter;
  float& real(int w, int e) { return r[(e - 1) * 13 + (w - 1)]; }
  int& integer(int w, int e) { return i[(e - 1) * 7 + (w - 1)]; }
};

template <class R, class I>
Store store(R& r, I& i, int* counter) {
  // The line count comes from the integer twin, so both twins must have the same number of lines.
  return Store{r.data(), i.data(), static_cast<int>(I::count / 7), counter};
}

// The stores in their fixed order.
std::array<Store, 8> stores() {
  return {store(sourn, isourn, &treectl.NNEUTR), store(sourg, isourg, &treectl.NGAMMA),
          store(semin, isemin, &treectl.NEMIN),  store(sepls, isepls, &treectl.NEPLS),
          store(snuel, isnuel, &treectl.NNUEL),  store(sanue, isanue, &treectl.NANUE),
          store(snumu, isnumu, &treectl.NNUMU),  store(sanum, isanum, &treectl.NANUM)};
}

bool busy_takpar = false, busy_sens = false, busy_close = false;

}  // namespace

// Every word of the tables is 0 after clear. The tables are written only at
// lines below their counters (plus the end line of a flight and the end
// markers), and counters only grow between a clear and the next one, so
// zeroing up to the counters of the history just ended is enough: the rest
// is still 0. The first call of the run zeroes everything.
void clear() {
  static bool first = true;
  const TreeCtl& t = treectl;
  auto upto = [&](int counter, int size) { return first ? size : std::clamp(counter + 2, 1, size); };
  const int lt = upto(t.LINE2, kTreeLines);
  std::fill(&tree(1, 1), &tree(1, 1) + 15 * lt, 0.f);
  std::fill(&itree(1, 1), &itree(1, 1) + 7 * lt, 0);
  for (Store s : stores()) {
    const int n = upto(*s.counter, s.size);
    std::fill(s.r, s.r + 13 * n, 0.f);
    std::fill(s.i, s.i + 7 * n, 0);
  }
  const int ls = upto(t.NSTRAN, kStepLines);
  std::fill(&tran(1, 1), &tran(1, 1) + 5 * ls, 0.0);
  std::fill(&itran(1, 1), &itran(1, 1) + 6 * ls, 0);
  wp.fill(0.f);
  iwp.fill(0);
  first = false;
}

void establ() {
  treectl.NSCAN = 2;
  treectl.LINE2 = 3;
  treectl.NBRMAX = 0;
  treectl.reserved = 0;
  treectl.NNEUTR = 2;
  treectl.NGAMMA = 2;
  treectl.NELAS = treectl.NREAC = treectl.NCUT = treectl.NLEFT = treectl.NSTOP = treectl.NDECAY = 0;
  treectl.NSTRAN = 2;
  treectl.NEMIN = treectl.NEPLS = treectl.NNUEL = treectl.NANUE = treectl.NNUMU = treectl.NANUM = 2;
}

void takpar(int& status) {
  NoReentry guard(busy_takpar, "TAKPAR");
  TreeCtl& t = treectl;
  // Stays 1 on both early returns, which means no particle is waiting.
  status = 1;
  if (t.LINE2 <= t.NSCAN) return;
  int j = t.NSCAN;
  // A waiting line has a particle type and -1 in word 6.
  for (; j <= t.LINE2 - 1; ++j)
    if (itree(1, j) != kNoParticle && itree(6, j) == -1) break;
  if (j > t.LINE2 - 1) return;
  const int L = t.LINE2;
  for (int w = 1; w <= 15; ++w) tree(w, L) = tree(w, j);
  for (int w = 1; w <= 7; ++w) itree(w, L) = itree(w, j);
  APROJ = tree(14, L);
  ZPROJ = tree(15, L);
  // No longer waiting, so later scans pass over it.
  itree(6, L) = 0;
  t.NBRMAX += 1;
  // Word 3 is the branch number: the old value becomes the parent in word 4 and a fresh one
  // replaces it. It must be read before the shift below overwrites line j.
  const int parent = itree(3, j);
  itree(3, L) = t.NBRMAX;
  itree(4, L) = parent;
  for (int k = j + 1; k <= L + 1; ++k) {
    for (int w = 1; w <= 15; ++w) tree(w, k - 1) = tree(w, k);
    for (int w = 1; w <= 7; ++w) itree(w, k - 1) = itree(w, k);
  }
  // Lines before j were already passed over, and line j now holds the next unscanned one.
  t.NSCAN = j;
  t.LINE2 = L - 1;
  status = 0;
}

void sens(int& status) {
  NoReentry guard(busy_sens, "SENS");
  TreeCtl& t = treectl;
  const int istep = static_cast<int>(t.stepr(2, 1));
  // A flight of istep steps needs istep + 1 lines. The test leaves one more for the end marker and
  // rejects the flight before anything is written.
  if (t.NSTRAN + istep >= kStepLines) {
    kv_log(fmt("(' SENS DIAGNOSTIC: ARRAY TRAN EXCEEDED, IXINIT=',I12,', NUMTRE=',I6)", {IXINIT, NUMTRE}));
    status = 1;
    return;
  }
  status = 0;
  for (int i = 1; i <= istep + 1; ++i) {
    const int l = t.NSTRAN + i - 1;
    tran(1, l) = t.stepr(4, i);
    tran(2, l) = t.stepr(6, i);
    tran(3, l) = t.stepr(7, i);
    tran(4, l) = t.stepr(8, i);
    tran(5, l) = t.stepr(9, i);
    // Every point repeats the type and branch words of the flown particle, so a step can be read
    // without the tree.
    itran(1, l) = itree(1, t.LINE2);
    itran(2, l) = itree(2, t.LINE2);
    itran(3, l) = itree(3, t.LINE2);
    itran(4, l) = static_cast<int>(t.stepr(1, i));
    itran(5, l) = static_cast<int>(t.stepr(2, i));
    itran(6, l) = static_cast<int>(t.stepr(3, i));
  }
  t.NSTRAN += istep + 1;
}

void close(const int& flag) {
  NoReentry guard(busy_close, "CLOSE");
  TreeCtl& t = treectl;
  float vp[15] = {};
  int ivp[7] = {};
  int iup[6] = {};
  vp[0] = static_cast<float>(t.NELAS);
  vp[1] = static_cast<float>(t.NREAC);
  vp[2] = static_cast<float>(t.NCUT);
  vp[3] = static_cast<float>(t.NLEFT);
  vp[4] = static_cast<float>(t.NSTOP);
  vp[5] = static_cast<float>(t.NDECAY);
  ivp[1] = t.NTREE;
  ivp[2] = t.LINE2 - 2;
  ivp[3] = t.NBRMAX;
  ivp[4] = t.reserved;
  ivp[5] = t.NNEUTR - 2;
  ivp[6] = t.NGAMMA - 2;
  iup[1] = t.NTREE;
  iup[2] = t.NSTRAN - 2;
  iup[3] = t.NBRMAX;
  for (int w = 1; w <= 15; ++w) tree(w, 1) = vp[w - 1];
  for (int w = 1; w <= 7; ++w) itree(w, 1) = ivp[w - 1];
  auto all = stores();
  for (Store& s : all) {
    for (int w = 1; w <= 13; ++w) s.real(w, 1) = vp[w - 1];
    for (int w = 1; w <= 7; ++w) s.integer(w, 1) = ivp[w - 1];
    // Each store's header is a copy of the tree's, except that word 7 holds its own entry count.
    s.integer(7, 1) = *s.counter - 2;
  }
  for (int w = 1; w <= 5; ++w) tran(w, 1) = 0.0;
  for (int w = 1; w <= 6; ++w) itran(w, 1) = iup[w - 1];

  // If a table is overfull the marker takes its last line rather than falling outside.
  const int lt = std::min(t.LINE2, kTreeLines);
  // The negative history number marks the end line; the flag is 0 for a normal end and 1 when
  // closac closes.
  itree(2, lt) = -t.NTREE;
  itree(3, lt) = flag;
  for (Store& s : all) {
    const int e = std::min(*s.counter, s.size);
    s.integer(2, e) = -t.NTREE;
    s.integer(3, e) = flag;
  }
  const int ls = std::min(t.NSTRAN, kStepLines);
  itran(2, ls) = -t.NTREE;
  itran(3, ls) = flag;
}

// Logs the counters beside those of sendcnt to show which table was filling up, then closes the
// tables with flag 1 so that the history still has its headers and end markers.
void closac() {
  const TreeCtl& t = treectl;
  const SendCnt& k = sendcnt;
  kv_log(fmt("(' OVERFILLING OF THE TREE OR SOURCES OR TRAN',' NTREE=',I6,5X,'NBRMAX=',I6,5X,'NSTRAN=',I6)",
             {t.NTREE, t.NBRMAX, t.NSTRAN}));
  kv_log(fmt("(10X,'LINE2=',I5,5X,'KPRINU=',I1,5X,'KSECNU=',I2,5X,'KCASC=',I4)",
             {t.LINE2, k.KPRINU, k.KSECNU, k.KCASC}));
  kv_log(fmt("(10X,'NNEUTR=',I4,5X,'KNEUTR=',I4)", {t.NNEUTR, k.KNEUTR}));
  kv_log(fmt("(10X,'NGAMMA=',I4,5X,'KGAMMA=',I4)", {t.NGAMMA, k.KGAMMA}));
  kv_log(fmt("(10X,'NEMIN=',I4,5X,'KEMIN=',I4)", {t.NEMIN, k.KEMIN}));
  kv_log(fmt("(10X,'NEPLS=',I4,5X,'KEPLS=',I4)", {t.NEPLS, k.KEPLS}));
  kv_log(fmt("(10X,'NNUEL=',I4,5X,'KNUEL=',I4)", {t.NNUEL, k.KNUEL}));
  kv_log(fmt("(10X,'NANUE=',I4,5X,'KANUE=',I4)", {t.NANUE, k.KANUE}));
  kv_log(fmt("(10X,'NNUMU=',I4,5X,'KNUMU=',I4)", {t.NNUMU, k.KNUMU}));
  kv_log(fmt("(10X,'NANUM=',I4,5X,'KANUM=',I4)", {t.NANUM, k.KANUM}));
  kv_log(fmt("(10X,'ISTEP=',I4)", {static_cast<int>(t.stepr(2, 1))}));
  close(1);
}

}  // namespace kv
