#include "nexum08/cascade/stringcoll.h"

#include <cstdlib>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/history.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/hhbranch.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/crosec.h"
#include "transport/nuclear.h"

namespace kv {

namespace {

// Collisions of one call that may come back without products.
constexpr int kEmptyTries = 11;

// pi0, K0, anti-K0 and the Sigma0s stay as they are.
bool held(int code) {
  const int c = std::abs(code);
  return code == 110 || c == 230 || c == 1230;
}

// Up to five passes of decays over the list.
void decay_products() {
  for (int pass = 1; pass <= 5; ++pass)
    if (!hh_decay_pass(held)) break;
}

void no_products_line(int id1, int id2) {
  logmsg.set(fmt("(' ACTNAM DIAGNOSTIC: NO PRODUCTS IN',I3,' COLLISIONS OF',2I6,"
                 "'  IXINIT=',I12,'  NUMTRE=',I6)",
                 {kEmptyTries, id1, id2, IXINIT, NUMTRE}));
  kv_log(logmsg.view());
}

}  // namespace

void actnam(CRec p1, CRec p2, const int& nb, int& kl, int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "ACTNAM");
  const int id1 = ipair(1), id2 = ipair(2);
  HhList& l = hhlist;
  for (int call = 1;; ++call) {
    l.NPTCL = 0;
    double sig[4];
    for (int mode = 0; mode <= 3; ++mode)
      crosec(mode, id1, id2, p1(4), p1(5), p1(6), p1(9), p2(4), p2(5), p2(6), p2(9), sig[mode], 0);
    // sig[2] is not used.
    double& sigel = sig[0];
    double& sigtot = sig[1];
    if (sigtot <= 0.0) sigtot = 1.0;
    if (sigel <= 0.0) sigel = sigtot;
    collhh(id1, p1(9), p1(4), p1(5), p1(6), id2, p2(9), p2(4), p2(5), p2(6), sigtot, sig[3], sigel);
    if (ierrev == 1) return;
    kl = 0;
    iret = 0;
    if (agtmod.kdecan != 0) decay_products();
    if (l.NPTCL > 0) break;
    // A pair the string model never realises abandons the event.
    if (call == kEmptyTries) {
      ierrev = 1;
      no_products_line(id1, id2);
      return;
    }
  }
  // A final state that does not fit is not stored, rather than stored in part.
  if (nb + l.NPTCL > kMemagt) return;
  for (int i = 1; i <= l.NPTCL; ++i) {
    int row = 0;
    FText<8> name;
    panuid(l.ident(i), row, name);
    raspan(l.ident(i), row, l.pptcl(5, i), &l.pptcl(1, i), &l.pptcl(6, i), kl, nb);
  }
}

void lead_order(const int& b1, const int& b2, const int& nb, const int& kl) {
  if (lleadp != 1 || kl < 2 || std::abs(b1) + std::abs(b2) == 0) return;
  Memagt& g = memagt;
  const int s1 = nb + 1, s3 = nb + 3;
  // The baryons to the first and then the third position.
  int k = s1, nr = 0;
  for (int s = nb + 1; s <= nb + kl; ++s) {
    if (g.ime(4, s) == 0) continue;
    ++nr;
    g.swap(s, k);
    k = s3;
  }
  if (nr == 2) {
    if (ymem(s3) <= ymem(s1)) g.swap(s1, s3);
  } else if (kl == 2) {
    g.copy(s3, nb + 2);
  } else {
    // The fastest product forward.
    int best = s1;
    double ybest = ymem(s1);
    for (int s = nb + 2; s <= nb + kl; ++s) {
      const double y = ymem(s);
      if (y >= ybest) {
        best = s;
        ybest = y;
      }
    }
    g.swap(best, s3);
  }
}

void heinen(CRec p1, CIrec i1, CRec p2, CIrec i2, const int& nb, int& kl, int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "HEINEN");
  kl = 0;
  iret = 0;
  // The ordering needs the third slot.
  if (nb + 3 > kMemagt) return;
  actnam(p1, p2, nb, kl, iret);
  if (ierrev == 1 || iret == 1) return;
  lead_order(i1(4), i2(4), nb, kl);
}

}  // namespace kv
