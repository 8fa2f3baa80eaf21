/*
 * Handles a hadron on a single nucleon as one string-model collision, without the cascade. cnagth
 * sets the switches and builds the pair, agth1 clears the output tables and collides the pair, and
 * agtcnh lets the products in hhlist decay and writes them as rows. They have to run in that
 * order, since the switches and the product list pass between them as globals.
 */
#include "nexum08/cascade/hhbranch.h"

#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "control/history.h"
#include "nexum08/cascade/evsetup.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/cascade/prodtype.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/decay.h"
#include "transport/send.h"

namespace kv {

namespace {

// The rows the branch fills at most: the row count minus 1.
constexpr int kRows = decltype(spt)::hi<2>() - 1;

// Entry `to` of hhlist becomes entry `from`.
void move_entry(int to, int from) {
  HhList& l = hhlist;
  for (int w = 1; w <= 9; ++w) l.pptcl(w, to) = l.pptcl(w, from);
  l.ident(to) = l.ident(from);
  l.iorig(to) = l.iorig(from);
  l.idcay(to) = l.idcay(from);
  // These two arrays run parallel to hhlist, so they must move with the entry.
  plider(to) = plider(from);
  iordp(to) = iordp(from);
}

}  // namespace

bool hh_decay_pass(bool (*held)(int code)) {
  HhList& l = hhlist;
  // The count is frozen here so that products appended during the pass wait for the next one. If
  // entry 1 of 3 decays into two, the list grows to 5, entry 5 fills slot 1 and 4 entries remain;
  // slot 1 is not tried again in this pass.
  const int n0 = l.NPTCL;
  bool decayed = false;
  for (int i = 1; i <= n0 && i <= l.NPTCL; ++i) {
    if (held && held(l.ident(i))) continue;
    // An entry for which decay leaves ir negative stays as it is.
    int ir = -1;
    decay(i, ir);
    if (ir < 0) continue;
    decayed = true;
    move_entry(i, l.NPTCL);
    l.NPTCL -= 1;
  }
  return decayed;
}

void agt_overflow_line(int mv) {
  logmsg.set(fmt("(' GENAGT DIAGNOSTIC: OVERFILLING OF SPT',                  'MV=',I4,'  IXINIT=',I12,"
                 "'  NUMTRE=',I6)",
                 {mv, IXINIT, NUMTRE}));
  kv_log(logmsg.view());
}

void cnagth(Rec p1, Irec i1, Rec p2, Irec i2) {
  NOTRE = 1;
  NODCAY = 0;
  ecmsw = 4.4;
  icmout = 0;
  KEEPSW = 1;
  MULTCH = 1;
  IPLAN = 0;
  DOUFLG = 0;
  const int jp = agtinp.jpart;
  const HadronProjectile* h = hadron_projectile(jp);
  if (!h) {
    logmsg.set(fmt("('CNAGTH DIAGNOSTIC: INVALID JPART= ',I2,'  IXINIT=',I12,    '  NUMTRE=',I4)",
                   {jp, IXINIT, NUMTRE}));
    // This ends the run, so h is not null below.
    kv_err(logmsg.view(), 70);
  }
  i1(1) = static_cast<int>(h->charge);
  i1(2) = 0;
  i1(3) = static_cast<int>(h->strange);
  i1(4) = static_cast<int>(h->baryon);
  i1(5) = 0;
  const double t = 0.001f * agtinp.energy;
  const double m = h->mass;
  for (int w = 1; w <= 9; ++w) p1(w) = 0;
  // Momentum from kinetic energy: a proton with t = 1 GeV gets sqrt(2.88), about 1.70 GeV/c.
  p1(6) = std::sqrt((2 * m + t) * t);
  p1(8) = t;
  p1(9) = m;

  i2(1) = 1;
  i2(2) = 0;
  i2(3) = 0;
  i2(4) = 1;
  i2(5) = 0;
  for (int w = 1; w <= 9; ++w) p2(w) = 0;
  // Tiny instead of zero, so the momentum still has a direction, along +z.
  p2(6) = 1e-12;
  p2(9) = 0.94f;
}

void agth1(CRec p1, CIrec i1, CRec p2, CIrec i2) {
  spt.fill(0.f);
  snu.fill(0.f);
  int row1 = 0, row2 = 0, id1 = 0, id2 = 0;
  FText<8> name;
  // The particle code is found in two steps: the record gives a table row, and the row gives the
  // code.
  panun(p1, i1, row1);
  panun(p2, i2, row2);
  panrow(id1, row1, name);
  panrow(id2, row2, name);
  double sig[4];
  for (int mode = 0; mode <= 3; ++mode)
    crosec(mode, id1, id2, p1(4), p1(5), p1(6), p1(9), p2(4), p2(5), p2(6), p2(9), sig[mode], 0);
  // sig[2], the charge exchange, is not used.
  collhh(id1, p1(9), p1(4), p1(5), p1(6), id2, p2(9), p2(4), p2(5), p2(6), sig[1], sig[3], sig[0]);
}

void agtcnh(int& kf, int& iret) {
  iret = 0;
  kf = 1;
  HhList& l = hhlist;
  if (l.NPTCL <= 0) {
    iret = 1;
    return;
  }
  if (NODCAY == 0) {
    // Decay products may decay in turn, hence the repeated passes. What is still unstable after
    // the tenth is written as it stands.
    for (int pass = 1; pass <= 10; ++pass) {
      const bool decayed = hh_decay_pass(nullptr);
      if (l.NPTCL <= 0) {
        iret = 1;
        return;
      }
      if (!decayed) break;
    }
  }
  int r = 1, needed = 0;
  for (int j = 1; j <= l.NPTCL; ++j) {
    // Total energy minus mass, from GeV to MeV: 1.44 and 0.94 give 500.
    const float t = static_cast<float>((l.pptcl(4, j) - l.pptcl(5, j)) * 1000);
    int jp = 0;
    idpjpr(l.ident(j), jp, t);
    if (jp == 0 || lepton_type(jp)) continue;
    // Counting goes on after the rows run out, so the log shows the full need. With 405 products
    // to store, rows 1 to 399 are written, kf is 400 and iret is 2.
    ++needed;
    if (r > kRows) continue;
    product_row(r, l.pptcl(1, j), l.pptcl(2, j), l.pptcl(3, j), t, jp);
    ++r;
  }
  kf = r;
  if (needed > kRows) {
    agt_overflow_line(needed);
    iret = 2;
  }
}

}  // namespace kv
