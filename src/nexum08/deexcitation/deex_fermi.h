// Fermi break-up of light nuclei: every partition of the nucleus into
// states of a table of light nuclei is weighed by its phase space, one is
// drawn, the kinetic energy is shared among its fragments, and He-5, Li-5,
// Be-8 and B-9 among the products decay. Single precision; GeV and GeV/c,
// level energies of the tables in MeV.
#pragma once

#include <vector>

#include "common/array.h"

namespace kv {

// A table of light-nucleus states: mass number, charge, 2J+1 and level
// energy (MeV), ordered by A, then Z, then level energy (the enumeration
// relies on the ascending A), and the mass of each state (GeV, the level
// energy included). Rows 1 to rows are in use.
struct FermiStates {
  Arr<"ian", int, 100> ian;
  Arr<"izn", int, 100> izn;
  Arr<"ign", int, 100> ign;
  Arr<"exn", float, 100> exn;
  Arr<"msta", float, 100> mass;
  int rows = 0;
};

// What the break-up takes from the settings at every call: the table of
// states (ground states only when ILEVRA is 1), the Coulomb and volume
// constants, and the phase-space factor g(n) of n fragments.
struct FermiConst {
  const FermiStates* tab = nullptr;
  int variant = 0;  // 1: ground-state table
  float kc = 0;     // kappa_C of the Coulomb term
  float kv = 0;     // kappa_V of the volume constant
  float C = 0;      // volume constant
  Array<"gfac", float, Dim<3, 20>> g;
};
inline FermiConst fermic;

// One partition: its fragments are states rows[first .. first+n-1] of the
// table. The factors of its weight that do not depend on the excitation.
struct FermiPartition {
  int n = 0;
  int first = 0;
  float msum = 0;   // sum of the fragment masses, level energies included (GeV)
  float o = 0;      // (prod A_i / A)^(3/2) * prod (2J_i+1)
  float ec = 0;     // Coulomb energy (GeV), not negative
  float ident = 1;  // identical-state factor: product of the factorials of repeated states
};

// The partitions of one nucleus in enumeration order, for one table and one
// pair of constants; w holds the weights of the last call.
struct FermiPartitions {
  bool valid = false;
  int ia = 0, iz = 0, variant = 0;
  float kc = 0, kv = 0;
  std::vector<FermiPartition> part;
  std::vector<int> rows;
  std::vector<float> w;
  Arr<"nk", int, 20> nk;  // partitions per multiplicity
};

// The partitions of every light nucleus met in the run, by charge and
// neutron number; a nucleus is enumerated once and its entry kept. With use
// false every call enumerates afresh into scratch (the cache then only
// serves to check that it gives the same results).
struct FermiCache {
  bool use = true;
  Array<"fermicache", FermiPartitions, Dim<0, 10>, Dim<0, 11>> entry;
  FermiPartitions scratch;
};
inline FermiCache fermicache;

// Breaks up the nucleus (U in GeV, momentum p in GeV/c) into sptu from
// record KST on and advances KST. A nucleon, or a nucleus with no open
// partition, is written whole; A < 0.99 writes nothing. When the products
// do not fit into sptu nothing more is written and the call raises the
// overflow of deexcall.
void razval(const float& U, const float& A, const float& Z, const float* p, int& KST);

// Selects the table of states by ILEVRA and sets the constants from the
// settings.
void helpra();
// The partitions of the nucleus (IA, IZ) for the table and constants of the
// last helpra, from the cache (or enumerated afresh when it is not used).
const FermiPartitions& fermi_partitions(int IA, int IZ);
// Ground-state mass (GeV) from the mass-excess table, 0.939 A without data.
float gmass(int A, int Z);

// Masses and momenta of the fragments that disimp splits.
using FragMass = Arr<"disimpm", float, 500>;
using FragMom = Arr<"disimpp", float, 3, 500>;
// Shares the kinetic energy T among the n fragments of masses m by
// sequential splitting into one fragment and the rest: momenta P in the
// rest frame, adding up to zero.
void disimp(int n, const FragMass& m, FragMom& P, float T);
// The share of the kinetic energy that k fragments keep when one more
// splits off: density xi^(1.5k-2.5) sqrt(1-xi).
float rnksi(int k);
// An isotropic unit vector.
void isotr(float* u);
// Decays the unstable products among the sptu records i1..i2 into the
// decay buffer, which then holds nout rows in the layout of words 4-9.
void povraz(int i1, int i2, int& nout);
inline Arr<"sfr", float, 6, 99> sfr;

}  // namespace kv
