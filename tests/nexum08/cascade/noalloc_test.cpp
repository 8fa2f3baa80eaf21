// The cascade's routines run for every collision: none of them may allocate.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "fixture.h"
#include "nexum08/cascade/accept.h"
#include "nexum08/cascade/angles.h"
#include "nexum08/cascade/channel.h"
#include "nexum08/cascade/cenum.h"
#include "nexum08/cascade/formtime.h"
#include "nexum08/cascade/innucleus.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/cascade/pairlist.h"
#include "nexum08/cascade/resdecay.h"
#include "nexum08/cascade/twobody.h"
#include "nexum08/cascade/xsect.h"
#include "support/kvtest.h"
#include "control/isotopes.h"
#include "main/parlev.h"
#include "nexum08/agtfixture.h"
#include "nexum08/cascade/driver.h"
#include "nexum08/deexcitation/deex_fermi.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/react.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/qgcons.h"
#include "transport/send.h"

namespace {
// Gates the count, so that set-up and the test framework may allocate freely outside the measured
// stretches.
bool counting = false;
long allocations = 0;
}  // namespace

// Replacing the global operator new sends library containers and the default new[] through this
// counter as well. A direct call of malloc is not counted. It has to stand outside the unnamed
// namespace, since a replacement must be a global function.
void* operator new(std::size_t n) {
  if (counting) ++allocations;
  // A request for zero bytes becomes one byte, because malloc(0) may return null and that would be
  // taken here for exhausted memory.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both the plain and the sized form must
// hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace kv;

// The nucleons of two carbon nuclei, the projectile moving at 0.5 c.
void moving_nuclei() {
  // Both nuclei get the same positions, for example 0.3 - 0.7 = -0.4 for nucleon 1, component 1.
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 3; ++j) xc(2, i, j) = xc(1, i, j) = 0.3 * i - 0.7 * j;
  nucmot.vnuc.fill(0);
  nucmot.xnuc.fill(0);
  nucmot.vnuc(3, 1) = 0.5;
  nucmot.xnuc(3, 1) = -6;
}

TEST(Cascade, RoutinesAllocateNothing) {
  cascade_test::carbon_on_carbon(0.4);
  moving_nuclei();
  tstep = 0.5;
  const double v[3] = {0.05, -0.02, 0.45};
  allocations = 0;
  counting = true;
  double c, tf, r, x, y, z, ct, st, cf, sf, t, p[3], q[3], w[3], sqrts;
  ghelp(1.097, 12, c, 0.545, 0.05, tf, r);
  rotnuc(2, 12);
  rxyz(6, x, y, z);
  vinit(p, q, 12, 12, 0.4);
  PmeRec a, b;
  ImeRec ia, ib;
  // The two records filled here are the input of the potential, kinematics and collision calls
  // below, so partn has to come first.
  partn(1, 3, a, ia);
  partn(2, 5, b, ib);
  tfermi(1, 0, 0, 2);
  poten(a, ia, 1);
  potbar(2, 0, 1, 0);
  int n, k1, flag;
  // The two calls differ only in the next-to-last argument, which takes both of its values, 0 and
  // 1.
  cenum1(12, a, ia, 1.3, n, k1, flag, 0, 2);
  cenum1(12, a, ia, 1.3, n, k1, flag, 1, 2);
  dissip(1, 0.4);
  cotran();
  potnu(4.0);
  recul(1, 0.1, 0.2, 0.3, 1, 2, 3);
  kinema(&a(4), v, p, ct, st, cf, sf, t, 0.94);
  cinema(&a(4), v, p, ct, st, cf, sf, t, 0.94);
  rpts(1, 2, 3, x, y, z, 2);
  rotor(v, p, q, w);
  // Sets sqrts, w and t for abel, direct, tmatur and kinemr further down.
  tinvu(a, b, sqrts, w, t);
  int l, s, bb, ich, qq;
  slqek(l, s, bb, ich, qq, ia, ib);
  abel(a, w, sqrts, p, q, 0.3, 1.0, 0.94, 0.94);
  bhn(1.0, 0.94);
  fwdexp(7.5);
  costa(15, 0.7);
  costan(6, 0.7);
  cosex(0, 3.0, 0.14);
  cosel(0, 2, 1, 1.5, 0.94);
  cosal(0.3);
  // Slots 31 to 33 hold a nucleon, a pion and a nucleon with equal momenta of 0.3. Three equal
  // lengths can close to a triangle, which direct needs when it gives them directions.
  for (int i = 1; i <= 3; ++i) {
    memagt.pme(8, 30 + i) = 0.3;
    memagt.pme(9, 30 + i) = i == 2 ? 0.14 : 0.94;
  }
  int fail;
  direct(w, 0.7, 2, 30, 3, a, fail, 1);
  // A global, put back to 0 after the measured stretch so that later tests do not inherit it.
  ichtyp = 3;
  tmatur(3, 32, 30, t);
  kinemr(32, w, t);
  qintg(0.3, 1);
  sigmag(0, 0, 1, 1, 0, 0.3);
  croseg(0, 0, 2, 2, 7, 0.8, 0.94, 0);
  memagt.copy(1, 2);
  memagt.swap(1, 2);
  gather_leading(30, 3);
  // Counting ends before the expectation, whose own machinery may allocate.
  counting = false;
  ichtyp = 0;
  EXPECT_EQ(allocations, 0);
}

// The commit step of collisions and decays.
TEST(Cascade, AcceptanceAllocatesNothing) {
  cascade_test::carbon_on_carbon(0.4);
  setcon();
  setdky(0);
  pantable();
  moving_nuclei();
  // Four entries, a two-body state of fast nucleons above them.
  auto state = [] {
    // The numbers nearly fit together: momentum components 0.8 and 0.5 with mass 0.94 give a
    // kinetic energy of sqrt(0.89 + 0.8836) - 0.94 = 0.39, stored as 0.4.
    for (int k = 1; k <= 7; ++k) {
      memagt.pme(4, k) = k % 2 ? 0.8 : -0.8;
      memagt.pme(6, k) = 0.5;
      memagt.pme(8, k) = 0.4;
      memagt.pme(9, k) = 0.94;
      memagt.ime(4, k) = 1;
      memagt.idpme(k) = 1220;
    }
    // A pair is packed as 10000 times the first entry plus the second: 20001 is the pair (2, 1)
    // and 40003 the pair (4, 3).
    nint4 = 2;
    int4(1) = 20001;
    int4(2) = 40003;
  };
  PmeRec a, b;
  ImeRec ia, ib;
  a.fill(0.5);
  b.fill(0.5);
  ia.fill(0);
  ib.fill(0);
  ia(4) = ib(4) = 1;
  const double v[3] = {0.05, -0.02, 0.3};
  allocations = 0;
  counting = true;
  int m = 4, iacc;
  state();
  pauli1(a, b, ia, ib, 3, 4, v, 2, m, 1.0, iacc);
  // Resetting m and calling state() gives the next commit the same four entries and two pairs,
  // whatever the one before did to them.
  m = 4;
  state();
  pauli4(a, b, ia, ib, 1, 3, v, 2, m, 1.0, iacc);
  m = 4;
  state();
  pauli3(a, b, b, ia, ib, ib, 2, 5, 0, v, 2, m, 1.0, iacc, vcoul(2));
  m = 4;
  state();
  pauli2(a, b, b, ia, ib, ib, 2, 5, 0, v, 2, m, 1.0, iacc, vcoul(1));
  m = 4;
  // Turns entry 2 into a resonance with a nonzero life code, as the decay needs. The row and np
  // from decren then go into paulid, so the two calls keep this order.
  memagt.idpme(2) = 1121;
  memagt.pme(9, 2) = 1.232;
  memagt.ime(5, 2) = 1;
  int row, np;
  decren(2, row, m, np);
  paulid(m, 2, row, 1, np, iacc);
  eraij(1);
  repij(1, 3);
  counting = false;
  memagt.clear_used();
  EXPECT_EQ(allocations, 0);
}

// The channel choice of every route: the own model, eta and strangeness
// production, the string model and pion absorption.
TEST(Cascade, TheChannelChoiceAllocatesNothing) {
  inlevr();
  initam();
  pantable();
  cascade_test::proton_on_carbon();
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 3; ++j) xc(2, i, j) = 0.4 * i - 0.3 * j;
  struct Pair {
    int id1, id2, q1, b1;
    double m1, t, sigabs;
  } pairs[] = {{-120, 1120, -1, 0, 0.14f, 0.3, 0},   {120, 1120, 1, 0, 0.14f, 0.9, 0},
               {1220, 1120, 0, 1, 0.94f, 0.8, 0},    {1120, 1120, 1, 1, 0.94f, 1.2, 0},
               {-120, 1120, -1, 0, 0.14f, 1.15, 0},  {110, 1120, 0, 0, 0.14f, 0.2, 1e9}};
  auto run = [&] {
    for (const Pair& c : pairs) {
      PmeRec r1, r2, r3;
      ImeRec i1, i2, i3;
      partn(2, 1, r2, i2);
      // Momentum from kinetic energy: T = 0.3 and m = 0.14 give sqrt(0.3 * 0.58) = 0.417.
      r1(6) = std::sqrt(c.t * (c.t + 2 * c.m1));
      r1(8) = c.t;
      r1(9) = c.m1;
      i1(1) = c.q1;
      i1(4) = c.b1;
      ipair(1) = c.id1;
      // The partner's code follows the charge partn has put into i2, so the pair code and the
      // record agree.
      ipair(2) = i2(1) ? 1120 : 1220;
      double v[3], sqrts, t;
      tinvu(r1, r2, sqrts, v, t);
      int np, iabs, k3;
      typnew(r1, i1, r2, i2, v, sqrts, t, c.sigabs, 40, np, iabs, r3, i3, k3, 2, 1, 0, 12);
    }
  };
  run();
  allocations = 0;
  counting = true;
  // Six pairs, fifty times: 300 channel choices are counted, after one uncounted pass for anything
  // set up at first use.
  for (int k = 0; k < 50; ++k) run();
  counting = false;
  EXPECT_EQ(allocations, 0);
}

// One nuclear interaction through the hand-over: the hadron-hadron branch,
// the driver with a cascade's memory, inverse kinematics.
TEST(Cascade, TheEventGeneratorAllocatesNothingPerEvent) {
  inlevr();
  initis();
  initam();
  pantable();  // built once, at its first use
  int ierr = 0;
  auto event = [&](int jpart, int element) {
    nexum_test::projectile(jpart, 300, element);
    react(ierr);
  };
  // The break-up partitions of a light nucleus are listed at their first
  // use: here for every residue of oxygen.
  for (int a = 1; a <= 17; ++a)
    for (int z = 0; z <= std::min(a, 9); ++z)
      if (a - z <= 11) fermi_partitions(a, z);
  event(2, 8);  // once before counting
  allocations = 0;
  counting = true;
  for (int k = 0; k < 20; ++k) {
    event(2, 1);
    event(3, 1);
    event(21, 1);
    event(2, 8);
    // The driver's completion on lists cleared as the driver clears them.
    spt.fill(0.f);
    snu.fill(0.f);
    // Written anew in each round, because the events before it work on the same particle memory.
    for (int i = 1; i <= 3; ++i) {
      memagt.idpme(i) = 1120;
      memagt.pme(6, i) = 0.3 * i;
      memagt.pme(8, i) = 0.05 * i;
    }
    agtfin(3, ierr);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
}

}  // namespace
