#include "nexum08/deexcitation/deex_fermi.h"

#include <algorithm>
#include <cmath>

#include "common/reentry.h"
#include "control/log.h"
#include "main/parlev.h"
#include "nexum08/deexcitation/deex_kin.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "random/ranshi.h"

namespace kv {

namespace {

bool busy_razval = false;

// A state of a light nucleus: A, Z, 2J+1, level energy (MeV).
struct State {
  int a, z, g;
  float ex;
};

// The default table: ground states and excited levels up to A = 16. He-5
// and Li-5 appear only as their levels at 16.76 and 16.66 MeV.
constexpr State kDefaultStates[100] = {
    {1, 0, 2, 0.f}, {1, 1, 2, 0.f}, {2, 1, 3, 0.f}, {3, 1, 2, 0.f}, {3, 2, 2, 0.f},
    {4, 2, 1, 0.f}, {5, 2, 4, 16.76f}, {5, 3, 4, 16.66f}, {6, 2, 1, 0.f}, {6, 3, 3, 0.f},
    {6, 3, 1, 3.56f}, {7, 3, 4, 0.f}, {7, 3, 2, 0.48f}, {7, 4, 4, 0.f}, {7, 4, 2, 0.43f},
    {8, 3, 5, 0.f}, {8, 3, 3, 0.98f}, {8, 4, 1, 0.f}, {9, 4, 4, 0.f}, {9, 5, 4, 0.f},
    {10, 4, 1, 0.f}, {10, 4, 5, 3.37f}, {10, 4, 8, 5.96f}, {10, 4, 1, 6.18f}, {10, 4, 5, 6.26f},
    {10, 5, 7, 0.f}, {10, 5, 3, 0.72f}, {10, 5, 1, 1.74f}, {10, 5, 3, 2.15f}, {10, 5, 5, 3.59f},
    {10, 6, 3, 0.f}, {10, 6, 5, 3.35f}, {11, 5, 4, 0.f}, {11, 5, 2, 2.13f}, {11, 5, 6, 4.44f},
    {11, 5, 4, 5.02f}, {11, 5, 10, 6.76f}, {11, 5, 6, 7.29f}, {11, 5, 4, 7.98f}, {11, 5, 6, 8.56f},
    {11, 6, 4, 0.f}, {11, 6, 2, 2.f}, {11, 6, 6, 4.32f}, {11, 6, 4, 4.8f}, {11, 6, 2, 6.34f},
    {11, 6, 8, 6.48f}, {11, 6, 6, 6.9f}, {11, 6, 4, 7.5f}, {11, 6, 4, 8.1f}, {11, 6, 6, 8.42f},
    {11, 6, 8, 8.66f}, {12, 5, 3, 0.f}, {12, 5, 5, 0.95f}, {12, 5, 5, 1.67f}, {12, 5, 4, 2.65f},
    {12, 6, 1, 0.f}, {12, 6, 5, 4.44f}, {13, 6, 2, 0.f}, {13, 6, 2, 3.09f}, {13, 6, 4, 3.68f},
    {13, 6, 6, 3.85f}, {13, 7, 2, 0.f}, {14, 6, 1, 0.f}, {14, 6, 3, 6.09f}, {14, 6, 8, 6.69f},
    {14, 6, 6, 6.96f}, {14, 6, 5, 7.34f}, {14, 7, 3, 0.f}, {14, 7, 1, 2.31f}, {14, 7, 3, 3.95f},
    {14, 7, 1, 4.92f}, {14, 7, 5, 5.11f}, {14, 7, 3, 5.69f}, {14, 7, 7, 5.83f}, {14, 7, 3, 6.2f},
    {14, 7, 7, 6.44f}, {14, 7, 5, 7.03f}, {15, 7, 2, 0.f}, {15, 7, 8, 5.28f}, {15, 7, 4, 6.32f},
    {15, 7, 10, 7.22f}, {15, 7, 8, 7.57f}, {15, 7, 2, 8.31f}, {15, 7, 4, 8.57f}, {15, 7, 14, 9.15f},
    {15, 7, 14, 9.79f}, {15, 7, 8, 10.f}, {15, 8, 2, 0.f}, {15, 8, 8, 5.22f}, {15, 8, 4, 6.18f},
    {15, 8, 10, 6.83f}, {15, 8, 8, 7.28f}, {16, 7, 5, 0.f}, {16, 7, 1, 0.12f}, {16, 7, 7, 0.3f},
    {16, 7, 3, 0.4f}, {16, 8, 1, 0.f}, {16, 8, 8, 6.1f}, {16, 8, 5, 6.92f}, {16, 8, 3, 7.12f},
};

// Ground states only (with the two A = 5 levels), up to A = 18.
constexpr State kGroundStates[33] = {
    {1, 0, 2, 0.f}, {1, 1, 2, 0.f}, {2, 1, 3, 0.f}, {3, 1, 2, 0.f}, {3, 2, 2, 0.f},
    {4, 2, 1, 0.f}, {5, 2, 4, 16.76f}, {5, 3, 4, 16.66f}, {6, 2, 1, 0.f}, {6, 3, 3, 0.f},
    {7, 3, 4, 0.f}, {7, 4, 4, 0.f}, {8, 3, 5, 0.f}, {8, 4, 1, 0.f}, {9, 4, 4, 0.f},
    {9, 5, 4, 0.f}, {10, 4, 1, 0.f}, {10, 5, 7, 0.f}, {10, 6, 3, 0.f}, {11, 5, 4, 0.f},
    {11, 6, 4, 0.f}, {12, 5, 3, 0.f}, {12, 6, 1, 0.f}, {13, 6, 2, 0.f}, {13, 7, 2, 0.f},
    {14, 6, 1, 0.f}, {14, 7, 3, 0.f}, {15, 7, 2, 0.f}, {15, 8, 2, 0.f}, {16, 7, 5, 0.f},
    {16, 8, 1, 0.f}, {17, 8, 6, 0.f}, {18, 8, 1, 0.f},
};

// Mass excesses (keV) by Z = 0..10 and N = 0..11; 99000 and 99999 mark
// nuclei without data.
constexpr int kMassExcessKeV[11][12] = {
    {99000, 8071, 99999, 99999, 99999, 99999, 99999, 99999, 99999, 99999, 99999, 99999},
    {7289, 13136, 14950, 25920, 33790, 99999, 99999, 99999, 99999, 99999, 99999, 99999},
    {99000, 14931, 2425, 11390, 17597, 26110, 31603, 42030, 50130, 65000, 75240, 89260},
    {99000, 25130, 11680, 14087, 14907, 20947, 24955, 33250, 40940, 52940, 61570, 72280},
    {99000, 31700, 18375, 15769, 4942, 11348, 12607, 20179, 25072, 35720, 40720, 51210},
    {99000, 99999, 27940, 22920, 12416, 12052, 8668, 13370, 16560, 24230, 29410, 37960},
    {99000, 99999, 35093, 28912, 15702, 10650, 0, 3125, 3020, 9873, 13693, 17560},
    {99000, 99999, 99999, 99999, 25450, 17338, 5346, 2864, 102, 5683, 7871, 13274},
    {99000, 99999, 99999, 42700, 32070, 23110, 8010, 2860, -4737, -810, -783, 3332},
    {99000, 99999, 99999, 99999, 39700, 33380, 17610, 10693, 1952, 873, -1486, -16},
    {99000, 99999, 99999, 99999, 49400, 36400, 24110, 16470, 5320, 1750, -7040, -5730},
};

// The same in MeV.
const Array<"dmexc", float, Dim<0, 10>, Dim<0, 11>>& mass_excess() {
  static const auto t = [] {
    Array<"dmexc", float, Dim<0, 10>, Dim<0, 11>> m;
    for (int z = 0; z <= 10; ++z)
      for (int n = 0; n <= 11; ++n) m(z, n) = static_cast<float>(kMassExcessKeV[z][n]) * 0.001f;
    return m;
  }();
  return t;
}

FermiStates make_states(const State* s, int rows) {
  FermiStates t;
  t.rows = rows;
  for (int r = 1; r <= rows; ++r) {
    const State& q = s[r - 1];
    t.ian(r) = q.a;
    t.izn(r) = q.z;
    t.ign(r) = q.g;
    t.exn(r) = q.ex;
    t.mass(r) = gmass(q.a, q.z) + 0.001f * q.ex;
  }
  return t;
}

const FermiStates& default_states() {
  static const FermiStates t = make_states(kDefaultStates, 100);
  return t;
}
const FermiStates& ground_states() {
  static const FermiStates t = make_states(kGroundStates, 33);
  return t;
}

// The phase-space factor g(n) = (z/e)^z / Gamma(z + 1), z = 1.5 n - 2.5,
// with Gamma from the Stirling series.
Array<"gfac", float, Dim<3, 20>> phase_factors() {
  Array<"gfac", float, Dim<3, 20>> g;
  g(3) = 0.2706725f;
  for (int n = 4; n <= 19; ++n) {
    const float b = 1.f / (1.5f * static_cast<float>(n) - 2.5f);
    g(n) = std::sqrt(b * 0.1591549f) / (1.f + b * (0.083333336f + b * (0.0034722222f - b * 0.002681327f)));
  }
  g(20) = 0.07584513f;
  return g;
}

// The candidate partition: state rows j(1) <= j(2) <= ... <= j(n).
struct Candidate {
  Arr<"j", int, 20> j;
};
Candidate cand;

// Cube roots of the mass numbers 1..20 as the Coulomb term takes them.
const Arr<"a^(1/3)", float, 20>& cube_roots() {
  static const auto t = [] {
    Arr<"a^(1/3)", float, 20> c;
    for (int a = 1; a <= 20; ++a) c(a) = std::pow(static_cast<float>(a), 0.333333f);
    return c;
  }();
  return t;
}

// The Coulomb term's constant factor for kappa_C kc (GeV).
float coulomb_factor(float kc) { return 0.6646154f * 0.001f * std::pow(1.f + kc, -0.333333f); }

// Coulomb energy (GeV) of the candidate's n fragments, not negative; f is
// coulomb_factor(fermic.kc).
float bcul(const FermiStates& t, int n, float f) {
  const Arr<"a^(1/3)", float, 20>& cr = cube_roots();
  int a = 0, z = 0;
  float s = 0.f;
  for (int i = 1; i <= n; ++i) {
    const float zi = static_cast<float>(t.izn(cand.j(i)));
    a += t.ian(cand.j(i));
    z += t.izn(cand.j(i));
    s = s + zi * zi / cr(t.ian(cand.j(i)));
  }
  const float fz = static_cast<float>(z);
  const float ec = f * (fz * fz / cr(a) - s);
  return ec < 0.f ? 0.f : ec;
}

// The candidate with its constant factors appended to e.
void add_candidate(FermiPartitions& e, const FermiStates& t, int n, float fa, float fc) {
  FermiPartition q;
  q.n = n;
  q.first = static_cast<int>(e.rows.size());
  float s = 0.f, d = 1.f, g = 1.f, u = 1.f;
  for (int i = 1; i <= n; ++i) {
    const int r = cand.j(i);
    e.rows.push_back(r);
    s = s + t.mass(r);
    d = d * static_cast<float>(t.ian(r));
    g = g * static_cast<float>(t.ign(r));
    if (i < n) {
      int same = 0;
      for (int k = i + 1; k <= n; ++k) same += cand.j(k) == r;
      u = u * static_cast<float>(1 + same);
    }
  }
  q.msum = s;
  const float x = d / fa;
  q.o = x * std::sqrt(x) * g;
  q.ec = bcul(t, n, fc);
  q.ident = u;
  e.part.push_back(q);
  e.nk(n) = e.nk(n) + 1;
}

// One enumeration: the nucleus, the table and, by row r, the largest charge
// among rows 1..r.
struct Search {
  FermiPartitions& e;
  const FermiStates& t;
  int IA, IZ, n;
  float fa, fc;  // A as a float, the Coulomb factor
  Arr<"zmax", int, 100> zmax;
};

// Positions k+1..n of the candidate are set, with mass numbers a and
// charges z in all; every choice of rows j(1) <= ... <= j(k) <= j(k+1) that
// completes a partition of (IA, IZ) is appended, j(k) turning slowest, so
// that the partitions come in the order of an odometer whose first position
// turns fastest. The rows ascend in A, so positions 1..k-1 below row r add
// between k-1 times the lightest A and k-1 times that of r; a row whose
// completions all miss A or Z is passed over, and once the lightest
// completion is too heavy so is that of every later row.
void complete(Search& c, int k, int a, int z) {
  const FermiStates& t = c.t;
  const int top = k == c.n ? t.rows : cand.j(k + 1);
  const int lightest = (k - 1) * t.ian(1);
  for (int r = 1; r <= top; ++r) {
    const int ar = a + t.ian(r), zr = z + t.izn(r);
    if (ar + lightest > c.IA) break;
    if (ar + (k - 1) * t.ian(r) < c.IA || zr > c.IZ || zr + (k - 1) * c.zmax(r) < c.IZ) continue;
    cand.j(k) = r;
    if (k > 1) complete(c, k - 1, ar, zr);
    else add_candidate(c.e, t, c.n, c.fa, c.fc);
  }
}

// Every partition of (IA, IZ) with its constant factors, in the order of
// the odometer, multiplicity by multiplicity.
void enumerate(FermiPartitions& e, int IA, int IZ) {
  if (IA > 20)
    kv_printf_err(70, "Fermi break-up: nucleus A = %d beyond the 20 fragments of its tables.", IA);
  const FermiStates& t = *fermic.tab;
  e.valid = true;
  e.ia = IA;
  e.iz = IZ;
  e.variant = fermic.variant;
  e.kc = fermic.kc;
  e.kv = fermic.kv;
  e.part.clear();
  e.rows.clear();
  e.nk.fill(0);
  Search c{e, t, IA, IZ, 0, static_cast<float>(IA), coulomb_factor(fermic.kc), {}};
  for (int r = 1; r <= t.rows; ++r) c.zmax(r) = std::max(r > 1 ? c.zmax(r - 1) : 0, t.izn(r));
  for (int n = 2; n <= IA; ++n) {
    c.n = n;
    complete(c, n, 0, 0);
  }
  e.w.assign(e.part.size(), 0.f);
}

FermiPartitions& partitions_of(int IA, int IZ) {
  const int in = IA - IZ;
  const bool cached = fermicache.use && IZ >= 0 && IZ <= 10 && in >= 0 && in <= 11;
  FermiPartitions& e = cached ? fermicache.entry(IZ, in) : fermicache.scratch;
  if (!cached || !e.valid || e.ia != IA || e.iz != IZ || e.variant != fermic.variant || e.kc != fermic.kc ||
      e.kv != fermic.kv)
    enumerate(e, IA, IZ);
  return e;
}

// The weight of a partition at the total mass Mstar of the excited nucleus;
// cia is C times the mass number.
float weight(const FermiPartition& q, float Mstar, float cia) {
  const float T = Mstar - q.msum;
  if (q.ec >= T) return 0.f;
  if (q.n == 2) return cia * 1.1283792f * q.o * std::sqrt(T - q.ec) / q.ident;
  const float h = (T - q.ec) * 2.7182817f / (1.5f * static_cast<float>(q.n) - 2.5f);
  const float m = std::sqrt(h) * (cia * h);
  float mp = m;
  for (int i = 2; i < q.n; ++i) mp = mp * m;
  return mp * fermic.g(q.n) * q.o / (h * q.ident);
}

// A product record, written whole: it carries no chain flags, channel or
// excitation.
void record(int kst, float ct, float sf, float cf, float t, float z, float m) {
  for (int w : {1, 2, 3, 10}) sptu(w, kst) = 0.f;
  sptu(4, kst) = ct;
  sptu(5, kst) = sf;
  sptu(6, kst) = cf;
  sptu(7, kst) = t;
  sptu(8, kst) = z;
  sptu(9, kst) = m;
}

// The nucleus itself, with its own momentum.
void write_whole(float A, float Z, const float* p, int& KST) {
  if (KST > kSptuRecords) {
    deexcall.overflow = true;
    return;
  }
  float t, sf, cf, st, ct;
  pint(0.94f * A, t, sf, cf, st, ct, p);
  record(KST, ct, sf, cf, t, Z, 0.94f * A);
  KST = KST + 1;
}

// Mass in the product list: 0.94 GeV per nucleon.
float nominal_mass(float m) { return 0.94f * static_cast<float>(static_cast<int>(m / 0.94f + 0.5f)); }

FragMass frag_m, decay_m;
FragMom frag_p, decay_p;

// The unstable products and their decays: products (charges) and the
// kinetic energy released (GeV).
struct Decay {
  int z, a, n;
  int zc[3];
  float q;
};
constexpr Decay kDecays[] = {
    {2, 5, 2, {2, 0, 0}, 0.017654004f},
    {3, 5, 2, {2, 1, 0}, 0.018626003f},
    {4, 8, 2, {2, 2, 0}, 0.000092f},
    {5, 9, 3, {2, 2, 1}, 0.000277f},
};
// Masses (GeV) of the decay products by charge: n, p, alpha.
constexpr float kDecayMass[3] = {0.939508f, 0.938726f, 3.728173f};

}  // namespace

float gmass(int A, int Z) {
  const int n = A - Z;
  if (n >= 0 && n <= 11 && Z >= 0 && Z <= 10) {
    const float dm = mass_excess()(Z, n);
    if (dm <= 90.f) return 0.931437f * static_cast<float>(A) + 0.001f * dm;
  }
  return 0.939f * static_cast<float>(A);
}

void helpra() {
  static const Array<"gfac", float, Dim<3, 20>> g = phase_factors();
  const bool ground = static_cast<int>(parlev(32)) == 1;
  fermic.tab = ground ? &ground_states() : &default_states();
  fermic.variant = ground ? 1 : 2;
  fermic.kc = parlev(33);
  fermic.kv = parlev(34);
  const float r = 6.384989f;
  fermic.C = fermic.kv * (r * r * r) * 0.7978845f * 0.333333f;
  fermic.g = g;
}

const FermiPartitions& fermi_partitions(int IA, int IZ) {
  if (fermic.tab == nullptr) helpra();
  return partitions_of(IA, IZ);
}

void razval(const float& U, const float& A, const float& Z, const float* p, int& KST) {
  NoReentry guard(busy_razval, "RAZVAL");
  const int IA = static_cast<int>(A + 0.5f), IZ = static_cast<int>(Z + 0.5f);
  const int i1 = KST;
  if (A < 0.99f) return;
  if (A < 1.99f) {
    write_whole(A, Z, p, KST);
  } else {
    float beta[3];
    velocity(p, 0.94f * A, beta);
    helpra();
    const float Mstar = gmass(IA, IZ) + U;
    FermiPartitions& e = partitions_of(IA, IZ);
    const float cia = fermic.C * static_cast<float>(IA);
    const int np = static_cast<int>(e.part.size());
    float W = 0.f;
    for (int k = 0; k < np; ++k) {
      const float w = weight(e.part[static_cast<std::size_t>(k)], Mstar, cia);
      e.w[static_cast<std::size_t>(k)] = w;
      W = W + w;
    }
    if (W <= 0.f) {
      write_whole(A, Z, p, KST);
    } else {
      // The first partition whose cumulative normalised weight exceeds the
      // draw; the last open one when rounding leaves none.
      const float r = grn(ixseed);
      int chosen = -1, last = -1;
      float cum = 0.f;
      for (int k = 0; k < np; ++k) {
        const float w = e.w[static_cast<std::size_t>(k)];
        if (w <= 0.f) continue;
        last = k;
        cum = cum + w / W;
        if (cum > r) {
          chosen = k;
          break;
        }
      }
      if (chosen < 0) chosen = last;
      const FermiPartition& q = e.part[static_cast<std::size_t>(chosen)];
      const FermiStates& t = *fermic.tab;
      for (int i = 1; i <= q.n; ++i) frag_m(i) = t.mass(e.rows[static_cast<std::size_t>(q.first + i - 1)]);
      disimp(q.n, frag_m, frag_p, Mstar - q.msum);
      if (KST + q.n - 1 > kSptuRecords) {
        deexcall.overflow = true;
        return;
      }
      for (int i = 1; i <= q.n; ++i) {
        const int row = e.rows[static_cast<std::size_t>(q.first + i - 1)];
        const float m = frag_m(i);
        const float* pi = &frag_p(1, i);
        const float en = std::sqrt(pi[0] * pi[0] + pi[1] * pi[1] + pi[2] * pi[2] + m * m);
        float pl[3], tl, sf, cf, st, ct;
        clpv(pi, beta, pl, en);
        pint(m, tl, sf, cf, st, ct, pl);
        record(KST, ct, sf, cf, tl, static_cast<float>(t.izn(row)), nominal_mass(m));
        KST = KST + 1;
      }
    }
  }
  int nout = 0;
  povraz(i1, KST - 1, nout);
  if (i1 + nout - 1 > kSptuRecords) {
    // The decay products do not fit: the products stay as they are.
    deexcall.overflow = true;
    return;
  }
  for (int r = 1; r <= nout; ++r)
    record(i1 + r - 1, sfr(1, r), sfr(2, r), sfr(3, r), sfr(4, r), sfr(5, r), sfr(6, r));
  KST = i1 + nout;
}

void disimp(int n, const FragMass& m, FragMom& P, float T) {
  if (n <= 1) {
    for (int c = 1; c <= 3; ++c) P(c, 1) = 0.f;
    return;
  }
  float M = 0.f;
  for (int i = 1; i <= n; ++i) M = M + m(i);
  float V[3] = {0.f, 0.f, 0.f};
  float tk = T;
  for (int k = n; k >= 2; --k) {
    M = M - m(k);
    float trel;
    if (k > 2) {
      const float xi = rnksi(k - 1);
      trel = (1.f - xi) * tk;
      tk = xi * tk;
    } else {
      trel = tk;
    }
    const float mu = m(k) * M / (m(k) + M);
    const float q = std::sqrt(2.f * mu * trel);
    float u[3];
    isotr(u);
    for (int c = 0; c < 3; ++c) {
      P(c + 1, k) = m(k) * V[c] + q * u[c];
      V[c] = V[c] - q * u[c] / M;
    }
  }
  for (int c = 0; c < 3; ++c) P(c + 1, 1) = M * V[c];
}

float rnksi(int k) {
  const float e = 1.5f * static_cast<float>(k) - 2.5f;
  const float x0 = static_cast<float>(3 * k - 5) / static_cast<float>(3 * k - 4);
  const float fmax = std::sqrt(1.f - x0) * std::pow(x0, e);
  for (;;) {
    const float x = grn(ixseed);
    const float g = std::sqrt(1.f - x) * std::pow(x, e);
    const float r = grn(ixseed);
    if (g >= r * fmax) return x;
  }
}

void isotr(float* u) {
  const float ct = 1.f - 2.f * grn(ixseed);
  const float phi = 6.2831845f * grn(ixseed);
  const float st = std::sqrt(std::fabs(1.f - ct * ct));
  u[0] = st * std::cos(phi);
  u[1] = st * std::sin(phi);
  u[2] = ct;
}

void povraz(int i1, int i2, int& nout) {
  sfr.fill(0.f);
  nout = 0;
  for (int i = i1; i <= i2; ++i) {
    const int z = static_cast<int>(sptu(8, i));
    const int a = static_cast<int>(sptu(9, i) / 0.94f + 0.5f);
    const Decay* d = nullptr;
    for (const Decay& c : kDecays)
      if (c.z == z && c.a == a) d = &c;
    if (d == nullptr) {
      nout = nout + 1;
      for (int w = 1; w <= 6; ++w) sfr(w, nout) = sptu(3 + w, i);
      continue;
    }
    const float g = sptu(7, i) / sptu(9, i) + 1.f;
    const float b = std::sqrt((g * g - 1.f) / (g * g));
    const float ct = sptu(4, i);
    const float st = std::fabs(ct) < 1.f ? std::sqrt(1.f - ct * ct) : 0.f;
    const float beta[3] = {b * (st * sptu(6, i)), b * (st * sptu(5, i)), b * ct};
    for (int k = 1; k <= d->n; ++k) decay_m(k) = kDecayMass[d->zc[k - 1]];
    disimp(d->n, decay_m, decay_p, d->q);
    for (int k = 1; k <= d->n; ++k) {
      const float m = decay_m(k);
      const float* pk = &decay_p(1, k);
      const float en = std::sqrt(pk[0] * pk[0] + pk[1] * pk[1] + pk[2] * pk[2] + m * m);
      float pl[3], tl, sf, cf, st2, ct2;
      clpv(pk, beta, pl, en);
      pint(m, tl, sf, cf, st2, ct2, pl);
      nout = nout + 1;
      sfr(1, nout) = ct2;
      sfr(2, nout) = sf;
      sfr(3, nout) = cf;
      sfr(4, nout) = tl;
      sfr(5, nout) = static_cast<float>(d->zc[k - 1]);
      sfr(6, nout) = m > 0.5f ? nominal_mass(m) : m;
    }
  }
}

}  // namespace kv
