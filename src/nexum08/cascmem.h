// The cascade memory and the residual nuclei: what the intranuclear cascade
// leaves for the event-generator driver and what pre-equilibrium emission
// reads and appends to.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/array.h"

namespace kv {

// Capacity of the cascade memory.
inline constexpr int kMemagt = 5999;

// The N words of one particle record, 1-based and bound-checked, in place: a
// memory entry's column or a record held outside the memory.
template <Name Nm, class T, int N>
class Words {
 public:
  explicit Words(T* p) : p_(p) {}
  template <Name An, class U>
    requires std::is_convertible_v<U*, T*>
  Words(Array<An, U, Dim<1, N>>& a) : p_(a.data()) {}  // NOLINT: a record is its words
  template <Name An, class U>
    requires std::is_convertible_v<const U*, T*>
  Words(const Array<An, U, Dim<1, N>>& a) : p_(a.data()) {}  // NOLINT
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Words(const Words<Nm, U, N>& w) : p_(w.data()) {}  // NOLINT: read-only view of a record

  T& operator()(long i) const {
    if (i < 1 || i > N) [[unlikely]]
      array_bound_error(Nm.s, 1, i, 1, N);
    return p_[i - 1];
  }
  T* data() const { return p_; }

 private:
  T* p_;
};

// A particle record: position (fm), momentum (GeV/c), remaining formation
// time (fm/c), kinetic energy and mass (GeV).
using Rec = Words<"rec", double, 9>;
using CRec = Words<"rec", const double, 9>;
// Its quantum numbers: charge, photon or lepton code, strangeness, baryon
// number, remaining lifetime (0.001 fm/c; 0 stable).
using Irec = Words<"irec", std::int32_t, 5>;
using CIrec = Words<"irec", const std::int32_t, 5>;
// Records held outside the memory.
using PmeRec = Arr<"rec", double, 9>;
using ImeRec = Arr<"irec", std::int32_t, 5>;

// memagt: one particle per entry, entries 1..NMEM occupied, the slots above
// scratch space for a tentative final state. Every word of an entry moves
// with it: copy and swap take all of them.
struct Memagt {
  Arr<"pme", double, 9, kMemagt> pme;
  Arr<"ime", std::int32_t, 5, kMemagt> ime;
  Arr<"idpme", std::int32_t, kMemagt> idpme;  // quark-content code; 0 a coalesced nucleus
  Arr<"clider", double, kMemagt> clider;      // leading-particle (formation) weight
  // Pairing flags: may still meet nucleons of the projectile nucleus, of the
  // target nucleus, other entries.
  Arr<"myp", std::int32_t, kMemagt> myp;
  Arr<"myt", std::int32_t, kMemagt> myt;
  Arr<"myc", std::int32_t, kMemagt> myc;
  Arr<"mvcoll", std::int32_t, kMemagt> mvcoll;     // accepted-event count at its birth
  Arr<"iparnt", std::int32_t, 3, kMemagt> iparnt;  // parents' codes, unchanged passages
  Arr<"tbirth", double, kMemagt> tbirth;           // cascade time at its birth
  Arr<"ecmbir", double, kMemagt> ecmbir;           // c.m. energy of the collision that made it

  // The highest entry the current event has written, occupied or scratch:
  // a routine that writes entries without rec, copy or swap marks the
  // highest of them, and the event-generator driver clears entries 1..used
  // (pme, ime, idpme) before the next event, which leaves the memory as
  // clearing all of it would.
  int used = 0;
  void mark(int k) {
    if (k > used) used = k;
  }
  // Clears pme, ime and idpme of entries 1..used; used becomes 0.
  void clear_used();

  Rec rec(int k) {
    mark(k);
    return Rec(&pme(1, k));
  }
  Irec irec(int k) {
    mark(k);
    return Irec(&ime(1, k));
  }

  // Entry `to` becomes a copy of entry `from`.
  void copy(int to, int from);
  // Entries a and b change places.
  void swap(int a, int b);
};
inline Memagt memagt;

// resnuc: the residual nuclei, 1 projectile and 2 target, set from the
// initial nuclei at every cascade attempt and followed through every
// accepted event.
struct Resnuc {
  Arr<"resnuc A", double, 2> A;
  Arr<"resnuc Z", double, 2> Z;
  Arr<"resnuc U", double, 2> U;     // excitation energy, GeV
  Arr<"resnuc P", double, 3, 2> P;  // momentum, GeV/c
  Arr<"resnuc L", double, 3, 2> L;  // angular momentum: GeV fm in the cascade, hbar after it
  Arr<"resnuc n", double, 2> n;     // excitons (particles and holes)
  Arr<"resnuc h", double, 2> h;     // holes
  Arr<"resnuc c", double, 2> c;     // charged particle excitons
};
inline Resnuc resnuc;

}  // namespace kv
