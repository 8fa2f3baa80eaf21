#include "nexum08/cascade/driver.h"

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/history.h"
#include "control/particle_codes.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascan.h"
#include "nexum08/cascade/evsetup.h"
#include "nexum08/cascade/hhbranch.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/prodtype.h"
#include "nexum08/cascmem.h"
#include "nexum08/deexcitation/deex_entry.h"
#include "nexum08/deexcitation/preco.h"
#include "nexum08/hhstate.h"
#include "nexum08/preres.h"
#include "transport/direction.h"
#include "transport/nuclear.h"
#include "transport/send.h"

namespace kv {

namespace {

bool busy_genagt = false;

constexpr int kSptRows = decltype(spt)::hi<2>();
constexpr int kSnuRows = decltype(snu)::hi<2>();
// The row count minus 1: products that would reach this row overflow the
// list (after an overflow of the cascade its first kRows rows are written).
constexpr int kRows = kSptRows - 1;

// Residue k of resnuc (1 projectile, 2 target) through pre-equilibrium
// emission, whose emissions go to the memory from row kst on and then to the
// product rows from kf on, and de-excitation, whose light products go to the
// rows from kf and nuclei to snu from row ns.
void residue(int k, int& kst, int& kf, int& ns, int& ierr) {
  const Resnuc& r = resnuc;
  const float u = static_cast<float>(r.U(k)), a = static_cast<float>(r.A(k)), z = static_cast<float>(r.Z(k));
  float px = static_cast<float>(r.P(1, k)), py = static_cast<float>(r.P(2, k)), pz = static_cast<float>(r.P(3, k));
  const int n = static_cast<int>(r.n(k));
  const float p = static_cast<float>(r.n(k) - r.h(k)), h = static_cast<float>(r.h(k)),
              c = static_cast<float>(r.c(k));
  const int k0 = kst;
  int kfin = 0;
  preco(u, a, z, px, py, pz, 0.1f, 0.1f, 1.3f, kst, n, p, h, c, kfin);
  memagt.mark(kst - 1);
  prespt(k0, kst, kf, ierr, px, py, pz);
  deex(preres.U, preres.A, preres.Z, px * 1000.f, py * 1000.f, pz * 1000.f, kf, ns, ierr);
}

// The residual nuclei from snu row 2 on and the product rows, given relative
// to the projectile's direction, turned into the laboratory frame.
void rotate_residues() {
  for (int j = 2; j <= kSnuRows; ++j) {
    if (snu(1, j) == 0.f) continue;
    float p, ct, sf, cf, ctr, sfr, cfr, str;
    decars(snu(5, j), snu(6, j), snu(7, j), p, ct, sf, cf);
    subrot(agtinp.ct, agtinp.sf, agtinp.cf, ct, sf, cf, ctr, sfr, cfr, str);
    snu(5, j) = p * str * cfr;
    snu(6, j) = p * str * sfr;
    snu(7, j) = p * ctr;
  }
}
void rotate_products() {
  for (int r = 1; r <= kSptRows && spt(6, r) != 0.f; ++r) {
    const float ct = spt(1, r), sf = spt(2, r), cf = spt(3, r);
    float st;
    subrot(agtinp.ct, agtinp.sf, agtinp.cf, ct, sf, cf, spt(1, r), spt(2, r), spt(3, r), st);
  }
}

// The (charge code, mass) pairs of the product rows become types, weight 1.
void type_pass() {
  for (int r = 1; r <= kSptRows && spt(6, r) != 0.f; ++r) {
    int jp = 0;
    typart(static_cast<int>(spt(5, r)), spt(6, r), jp);
    spt(6, r) = 1.0f;
    spt(5, r) = static_cast<float>(jp);
  }
}

// The target before the reaction in snu row 1.
void target_row() {
  snu(1, 1) = static_cast<float>(nucagt.A(2));
  snu(2, 1) = static_cast<float>(nucagt.Z(2));
  snu(4, 1) = 2.f;
}

}  // namespace

void genagt(int& ierr) {
  NoReentry guard(busy_genagt, "GENAGT");
  qgsio(4) = 16;
  icmout = 1;
  ierr = 0;
  Nucagt& n = nucagt;
  for (int k = 1; k <= 2; ++k) n.C(k) = n.TF(k) = n.R(k) = 0;
  spt.fill(0.f);
  snu.fill(0.f);
  memagt.clear_used();
  conagt();

  if (n.A(2) < 1.9 && n.A(1) < 1.9) {
    PmeRec p1, p2;
    ImeRec i1, i2;
    cnagth(p1, i1, p2, i2);
    agth1(p1, i1, p2, i2);
    if (ierrev == 1) return;
    int kf = 1, iret = 0;
    agtcnh(kf, iret);
    // No product, or more than the list holds: the event is abandoned.
    if (iret != 0) ierr = 1;
    rotate_products();
    type_pass();
    target_row();
    snu(4, 2) = 6.f;
    return;
  }

  // The cascade's string-model collisions start from the switches of the
  // start-up, whatever an earlier hadron-hadron event set.
  NOTRE = 0;
  KEEPSW = 0;
  IPLAN = 0;
  DOUFLG = 0;
  for (int k = 1; k <= 2; ++k)
    if (n.A(k) > 1.1) ghelp(n.r0(k), n.A(k), n.C(k), n.a(k), n.d(k), n.TF(k), n.R(k));
  int nf = 0, mv = 0, iret = 0;
  cascan(nf, 0.2, 1.3, mv, iret, ierr);
  if (ierr == 1 || ierrev == 1) return;
  agtfin(mv, ierr);
}

void agtfin(int mv, int& ierr) {
  if (mv >= kRows) {
    ierr = 1;
    agt_overflow_line(mv);
    mv = kRows;
  }
  memagt.mark(mv);
  int kf = 1;
  agtcon(mv, kf);
  int kst = mv + 1, ns = 2;
  residue(2, kst, kf, ns, ierr);
  if (is_ion(agtinp.jpart)) {
    // Row 2 keeps the marker of a target that left no residue.
    if (ns == 2) ns = 3;
    residue(1, kst, kf, ns, ierr);
  }
  target_row();
  rotate_residues();
  rotate_products();
  type_pass();
}

void agtcon(const int& mv, int& kf) {
  const Memagt& g = memagt;
  int r = 1;
  for (int k = 1; k <= mv; ++k) {
    const float t = static_cast<float>(g.pme(8, k) * 1000);
    int jp = 0;
    if (g.idpme(k) != 0) {
      idpjpr(g.idpme(k), jp, t);
    } else {
      const int z = g.ime(1, k), a = g.ime(4, k);
      if (z == 1 && a == 2) jp = kDeuteron;
      else if (z == 1 && a == 3) jp = kTriton;
      else if (z == 2 && a == 3) jp = kHelium3;
      else if (z == 2 && a == 4) jp = kAlpha;
      else {
        logmsg.set(fmt("(' AGTCON-COALES PROBLEMS, NUMTRE=',I8)", {NUMTRE}));
        kv_log(logmsg.view());
      }
    }
    if (jp == 0 || lepton_type(jp)) continue;
    product_row(r, g.pme(4, k), g.pme(5, k), g.pme(6, k), t, jp);
    ++r;
  }
  kf = r;
}

void prespt(const int& k0, const int& k1, int& kf, int& ierr, const float& px, const float& py,
            const float& pz) {
  (void)px, (void)py, (void)pz;
  const Memagt& g = memagt;
  const int nem = k1 - k0;
  // The emissions must end below row kRows, as the cascade's products do (a
  // next free row of kRows with nothing to add is no overflow).
  if (kf + nem > kRows) {
    ierr = 1;
    logmsg.set(fmt("(' PRESPT DIAGNOSTIC: OVERFILLING OF SPT',                       'KFINIS=',I4,"
                   "'  IXINIT=',I12,'  NUMTRE=',I6)",
                   {kf + nem, IXINIT, NUMTRE}));
    kv_log(logmsg.view());
    kf = kRows;
    return;
  }
  for (int i = 1; i <= nem; ++i) {
    const int m = k0 + i - 1, r = kf + i - 1;
    float p;
    decars(static_cast<float>(g.pme(4, m)), static_cast<float>(g.pme(5, m)), static_cast<float>(g.pme(6, m)),
           p, spt(1, r), spt(2, r), spt(3, r));
    spt(4, r) = static_cast<float>(g.pme(8, m) * 1000);
    spt(5, r) = static_cast<float>(g.ime(1, m));
    spt(6, r) = static_cast<float>(g.pme(9, m) * 1000);
  }
  kf = kf + nem;
}

}  // namespace kv
