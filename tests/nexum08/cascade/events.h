// Test support for the commit step of cascade events: scripted memory
// entries, a snapshot of everything an event may change, and the sums that an
// accepted event must keep.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/pairlist.h"
#include "nexum08/cascmem.h"

namespace cascade_test {

// Entry (or scratch slot) k: a particle at x with momentum p, mass mass and
// quantum numbers (charge, lepton code, strangeness, baryon number, lifetime)
// and code id; kinetic energy from p and mass. Its side words are distinct
// marks, so that a test sees whether they moved.
inline void put(int k, const double (&x)[3], const double (&p)[3], double mass, int q, int b,
                int id, int life = 0, int s = 0, int lepton = 0) {
  using namespace kv;
  Memagt& g = memagt;
  g.mark(k);
  for (int w = 0; w < 3; ++w) {
    g.pme(1 + w, k) = x[w];
    g.pme(4 + w, k) = p[w];
  }
  g.pme(7, k) = 0;
  g.pme(9, k) = mass;
  g.pme(8, k) = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + mass * mass) - mass;
  g.ime(1, k) = q;
  g.ime(2, k) = lepton;
  g.ime(3, k) = s;
  g.ime(4, k) = b;
  g.ime(5, k) = life;
  g.idpme(k) = id;
  g.clider(k) = 1;
  g.myp(k) = 100 + k;
  g.myt(k) = 200 + k;
  g.myc(k) = 300 + k;
  g.mvcoll(k) = -k;
  g.iparnt(1, k) = 1000 + k;
  g.iparnt(2, k) = 2000 + k;
  g.iparnt(3, k) = k;
  g.tbirth(k) = 0.5 * k;
  g.ecmbir(k) = 2.0 + k;
}
inline void proton(int k, const double (&x)[3], const double (&p)[3]) {
  put(k, x, p, 0.94f, 1, 1, 1120);
}
inline void neutron(int k, const double (&x)[3], const double (&p)[3]) {
  put(k, x, p, 0.94f, 0, 1, 1220);
}

// Entries 1..m: nucleons moving along z, protons at odd entries.
inline void nucleons_in_memory(int m) {
  for (int k = 1; k <= m; ++k)
    put(k, {0.1 * k, 0, 0}, {0, 0, 0.3}, 0.94f, k % 2, 1, k % 2 ? 1120 : 1220);
}

// The words the search and the channel choice leave for a p n collision of
// c.m. energy ecm with a two-body final state, three events in.
inline void pn_collision(double ecm) {
  using namespace kv;
  ncoll = 3;
  ipair(1) = 1120;
  ipair(2) = 1220;
  ecmcol = ecm;
  ichtyp = 2;
}

// Entry k's words, all of them, equal those of entry e of memory copy c.
inline bool same_entry(const kv::Memagt& c, int e, int k) {
  using namespace kv;
  const Memagt& g = memagt;
  return std::memcmp(&c.pme(1, e), &g.pme(1, k), 9 * sizeof(double)) == 0 &&
         std::memcmp(&c.ime(1, e), &g.ime(1, k), 5 * sizeof(int)) == 0 &&
         std::memcmp(&c.iparnt(1, e), &g.iparnt(1, k), 3 * sizeof(int)) == 0 &&
         c.idpme(e) == g.idpme(k) && c.clider(e) == g.clider(k) && c.myp(e) == g.myp(k) &&
         c.myt(e) == g.myt(k) && c.myc(e) == g.myc(k) && c.mvcoll(e) == g.mvcoll(k) &&
         c.tbirth(e) == g.tbirth(k) && c.ecmbir(e) == g.ecmbir(k);
}

// Everything an event may change outside the scratch slots.
struct Snapshot {
  std::unique_ptr<kv::Memagt> mem = std::make_unique<kv::Memagt>(kv::memagt);
  int m;
  decltype(kv::xc) xc = kv::xc;
  decltype(kv::iz) iz = kv::iz;
  decltype(kv::mpa) mpa = kv::mpa;
  kv::Resnuc res = kv::resnuc;
  std::unique_ptr<decltype(kv::int4)> int4 = std::make_unique<decltype(kv::int4)>(kv::int4);
  std::unique_ptr<decltype(kv::tij4)> tij4 = std::make_unique<decltype(kv::tij4)>(kv::tij4);
  int nint4 = kv::nint4;
  int ncoll = kv::ncoll;
  explicit Snapshot(int m_) : m(m_) {}

  // Memory 1..m, nucleon lists, residues, pair list and event count are
  // bit-identical to the snapshot.
  void expect_unchanged(int m_now) const {
    using namespace kv;
    EXPECT_EQ(m_now, m);
    for (int k = 1; k <= m; ++k) EXPECT_TRUE(same_entry(*mem, k, k)) << "entry " << k;
    EXPECT_EQ(std::memcmp(xc.data(), kv::xc.data(), sizeof xc), 0);
    EXPECT_EQ(std::memcmp(iz.data(), kv::iz.data(), sizeof iz), 0);
    EXPECT_EQ(std::memcmp(mpa.data(), kv::mpa.data(), sizeof mpa), 0);
    EXPECT_EQ(std::memcmp(&res, &kv::resnuc, sizeof res), 0);
    EXPECT_EQ(nint4, kv::nint4);
    EXPECT_EQ(std::memcmp(int4->data(), kv::int4.data(), sizeof(int) * nint4), 0);
    EXPECT_EQ(std::memcmp(tij4->data(), kv::tij4.data(), sizeof(double) * nint4), 0);
    EXPECT_EQ(ncoll, kv::ncoll);
  }
};

// Baryon number and charge over memory entries 1..m and both residues.
struct Totals {
  double b = 0, q = 0;
};
inline Totals totals(int m) {
  using namespace kv;
  Totals t;
  for (int k = 1; k <= m; ++k) {
    t.b += memagt.ime(4, k);
    t.q += memagt.ime(1, k);
  }
  t.b += resnuc.A(1) + resnuc.A(2);
  t.q += resnuc.Z(1) + resnuc.Z(2);
  return t;
}
// An accepted event kept them; db and dq are what a scripted final state
// that does not keep them adds itself (its products less the colliding
// particles).
inline void expect_kept(const Totals& before, int m_after, double db = 0, double dq = 0) {
  const Totals after = totals(m_after);
  EXPECT_EQ(before.b + db, after.b) << "baryon number";
  EXPECT_EQ(before.q + dq, after.q) << "charge";
}

// The pair list holds the given pairs, in order.
inline void set_pairs(std::initializer_list<int> codes) {
  using namespace kv;
  nint4 = 0;
  for (int c : codes) {
    ++nint4;
    int4(nint4) = c;
    tij4(nint4) = 0.1 * nint4;
  }
}

}  // namespace cascade_test
