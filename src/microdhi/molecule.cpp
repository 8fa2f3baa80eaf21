/*
 * Prepares, for media that contain hydrogen, the atom counts of a molecule and the valences its
 * heavier atoms have left for hydrogen. molecule gets the counts from atoms_per_molecule, gives
 * each heavy element its free valences, and then removes or adds bonds until their sum T equals
 * the number H of hydrogen atoms. From the balanced valences it stores the sum x of v / Z^2 and
 * the electron count. When no formula or balance is found, atomic clears these values again.
 */
#include "microdhi/molecule.h"

#include <array>
#include <cmath>

#include "common/messages.h"

namespace kv {

namespace {

inline constexpr int kNuclides = 107;

// Highest valence by nuclide index (rows 101-107: D, T, U-235, He-3, Li-6,
// B-10, Pu-240).
constexpr std::array<int, kNuclides> kMaxValency = {
    1, 0, 1, 2, 3, 4, 5, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 6, 5,
    4, 4, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 8, 6, 6, 4, 2, 3, 4, 5, 6, 7, 8,
    1, 2, 3, 4, 4, 4, 3, 3, 3, 3, 4, 4, 3, 3, 4, 3, 3, 4, 5, 6, 7, 8, 8, 6, 5, 4, 3,
    4, 5, 6, 7, 6, 1, 2, 3, 4, 5, 6, 7, 8, 7, 8, 4, 4, 4, 3, 1, 1, 6, 0, 1, 3, 8};

// Electronegativity class by nuclide index; the lowest class gives up its
// bonds to hydrogen first.
constexpr std::array<int, kNuclides> kElectronegative = {
    1, 0, 0, 0, 0, 4, 3, 2, 1, 0, 1, 0, 0, 4, 3, 2, 1, 0, 1, 0, 0, 1, 1, 2, 3, 2, 1,
    1, 0, 0, 0, 4, 3, 2, 1, 0, 1, 0, 0, 0, 1, 2, 3, 2, 1, 0, 0, 0, 0, 4, 3, 2, 1, 0,
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 2, 3, 2, 1, 0, 1,
    4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};

// Must stay above the highest class in the table, 4, so that least passes over retired elements.
inline constexpr int kRetired = 6;  // electronegativity class of a retired element
inline constexpr int kOxygen = 8;

int nuclide(int l, int m) { return static_cast<int>(medcom.elmix(kElNcl, l, m)); }

// Atoms per molecule of each element of medium m (n elements) into a; false
// when the molecule would exceed kMolMaxAtoms or the composition gives none.
bool atoms_per_molecule(int m, int n, std::array<long long, kMaxElem + 1>& a, const char*& why) {
  // Without an ICRU id, whole NUCLID fractions are taken directly as atoms per molecule: 2 and 1
  // stand for H2O.
  bool whole = medset.icru_no(m) == 0;
  for (int l = 1; l <= n && whole; ++l) whole = medset.m2(l, m) == std::floor(medset.m2(l, m));
  if (whole) {
    long long sum = 0;
    for (int l = 1; l <= kMaxElem; ++l) {
      const double f = medset.m2(l, m);
      // The negated test also catches NaN, and it precedes the cast, which is undefined for values
      // out of range.
      if (!(std::fabs(f) <= static_cast<double>(kMolMaxAtoms))) {
        why = "molecule too large";
        return false;
      }
      a[l] = static_cast<long long>(f);
      sum += a[l] > 0 ? a[l] : 0;
    }
    if (sum > kMolMaxAtoms) {
      why = "molecule too large";
      return false;
    }
    return true;
  }

  // Moles per gram, rescaled to the smallest whole-number formula.
  std::array<double, kMaxElem + 1> mol{};
  for (int l = 1; l <= n; ++l) {
    // Mass fraction over atomic mass; ICRU water gives about 0.1110 and 0.0555, hence 2 to 1.
    const float q = medcom.elmix(kElRho, l, m) / (medcom.elmix(kElA, l, m) * medcom.rhomed(m));
    mol[l] = q;
  }
  double smallest = 0;
  for (int l = 1; l <= kMaxElem; ++l)
    if (mol[l] > 0 && (smallest == 0 || mol[l] < smallest)) smallest = mol[l];
  if (!(smallest > 0) || !std::isfinite(smallest)) {
    why = "no atom counts";
    return false;
  }
  for (int l = 1; l <= kMaxElem; ++l) mol[l] /= smallest;
  const double tol = 0.01f;
  for (int l = 1; l <= n; ++l) {
    // A whole k <= 100 always exists; more means the values lost their
    // fractions to rounding.
    int k = 1;
    // Smallest multiplier that makes this element whole, applied to all of them: 1 to 2.5 becomes
    // 2 to 5.
    for (; k <= 1000; ++k) {
      const double km = k * mol[l];
      if (std::fabs(km - std::round(km)) <= tol) break;
    }
    if (k > 1000) {
      why = "molecule too large";
      return false;
    }
    double sum = 0;
    for (int j = 1; j <= kMaxElem; ++j) {
      mol[j] *= k;
      sum += mol[j];
    }
    // Rounding can move each of the n counts by up to 0.5, hence the slack; the exact test follows
    // on the rounded sum.
    if (!(sum <= static_cast<double>(kMolMaxAtoms) + 0.5 * n)) {
      why = "molecule too large";
      return false;
    }
  }
  long long sum = 0;
  for (int l = 1; l <= kMaxElem; ++l) {
    a[l] = std::llround(mol[l]);
    sum += a[l];
  }
  if (sum > kMolMaxAtoms) {
    why = "molecule too large";
    return false;
  }
  return true;
}

// Leaves ihyd alone, so a medium that falls back to atomic still shows where its hydrogen is.
void clear_medium(int m) {
  for (int l = 1; l <= kMaxElem; ++l) molval.m1(l, m) = molval.v1(l, m) = 0;
  molval.x(m) = 0;
  molval.nelec(m) = 0;
}

// No molecule data for medium m: its captures at rest fall back to the Z law.
void atomic(int m, const char* why) {
  clear_medium(m);
  kv_printf_log(" Medium %d: %s, captures at rest use the atomic Z law.", m, why);
}

}  // namespace

void molclear() {
  molval.m1.fill(0);
  molval.ihyd.fill(0);
  molval.v1.fill(0);
  molval.x.fill(0);
  molval.nelec.fill(0);
}

// Called after a bond was taken: if the remaining valence of element k is one the element cannot
// have, it drops to the next listed value and total drops by the same amount. For row 50, 3
// becomes 2; for row 86, 5 becomes 2, which can push total below the hydrogen count.
void forbidden_valency(int* v, long long& total, const int& k, const int& n, const int& m) {
  if (k < 1 || k > n) array_bound_error("v1", 1, k, 1, n);
  // Old and new valence pairs of the element, in the order they are tried.
  struct Changes {
    int n;
    int from[4], to[4];
  };
  static constexpr Changes none{0, {}, {}};
  static constexpr Changes c33{1, {4}, {3}}, c34{2, {5, 3}, {4, 2}}, c50{2, {3, 1}, {2, 0}},
      c51{3, {4, 2, 1}, {3, 0, 0}}, c53{2, {6, 2}, {5, 1}}, c54{3, {7, 5, 3}, {6, 4, 2}},
      c56{1, {1}, {0}}, c71{2, {2, 1}, {0, 0}}, c80{1, {3}, {2}}, c81{1, {2}, {1}},
      c83{2, {4, 2}, {3, 1}}, c85{3, {6, 4, 2}, {5, 3, 1}}, c86{4, {5, 4, 3, 1}, {2, 2, 2, 0}};
  const int nuc = nuclide(k, m);
  const Changes* c = &none;
  switch (nuc) {
    case 33: case 79: c = &c33; break;
    case 34: case 46: c = &c34; break;
    case 50: case 52: case 82: case 84: c = &c50; break;
    case 51: c = &c51; break;
    case 53: c = &c53; break;
    case 54: c = &c54; break;
    case 71: case 93: case 94: c = &c71; break;
    case 80: c = &c80; break;
    case 81: c = &c81; break;
    case 83: c = &c83; break;
    case 85: c = &c85; break;
    case 86: c = &c86; break;
    default:
      if ((nuc >= 56 && nuc <= 63) || (nuc >= 66 && nuc <= 70) || nuc == 72 ||
          (nuc >= 88 && nuc <= 92) || (nuc >= 95 && nuc <= 100))
        c = &c56;
  }
  int& vk = v[k - 1];
  // Only the first match is applied; the new value is not looked up again.
  for (int i = 0; i < c->n; ++i) {
    if (vk == c->from[i]) {
      total -= c->from[i] - c->to[i];
      vk = c->to[i];
      return;
    }
  }
}

void molecule(const int& m) {
  const int n = medcom.nelemd(2, m);
  clear_medium(m);
  int ih = 0;
  // Row 1 only, so deuterium does not count as hydrogen; with several such elements the last one
  // wins.
  for (int l = 1; l <= n; ++l)
    if (nuclide(l, m) == 1) ih = l;
  molval.ihyd(m) = ih;
  if (ih == 0) return;

  std::array<long long, kMaxElem + 1> a{};
  const char* why = "";
  if (!atoms_per_molecule(m, n, a, why)) return atomic(m, why);
  for (int l = 1; l <= kMaxElem; ++l) molval.m1(l, m) = static_cast<int>(a[l]);
  // With at most two elements only the atom counts are kept; x and nelec stay 0.
  if (n <= 2) return;
  for (int l = 1; l <= n; ++l)
    if (nuclide(l, m) < 1 || nuclide(l, m) > kNuclides) return atomic(m, "no valence for an element");

  // Free valences of the heavy atoms, to be balanced against the hydrogen.
  const long long H = molval.m1(ih, m);
  // v is 0-based over v1(1..kMaxElem, m), so element l is v[l - 1].
  int* v = &molval.v1(1, m);
  long long T = 0;
  std::array<int, kMaxElem + 1> elec{};
  for (int l = 1; l <= kMaxElem; ++l) {
    elec[l] = kRetired;
    if (l > n || l == ih) continue;
    const long long V = kMaxValency[nuclide(l, m) - 1];
    const long long am = molval.m1(l, m);
    // Atoms are taken as a chain: two ends spend one bond each, inner atoms two. Six carbons of
    // valence 4 keep 2 * 3 + 4 * 2 = 14, as in hexane. The clamp below handles valence 0.
    long long b = am > 2 && V > 2 ? 2 * (V - 1) + (am - 2) * (V - 2) : am * (V - 1);
    if (b < 0) b = 0;
    v[l - 1] = static_cast<int>(b);
    T += b;
    elec[l] = kElectronegative[nuclide(l, m) - 1];
  }
  // Below the floor of -1 in the loop that hands out missing bonds, so hydrogen gets none.
  v[ih - 1] = -2;

  // Ties go to the lowest slot.
  auto least = [&] {
    int q = 1;
    for (int l = 2; l <= kMaxElem; ++l)
      if (elec[l] < elec[q]) q = l;
    return q;
  };
  auto retire = [&](int l) {
    v[l - 1] = 0;
    elec[l] = kRetired;
  };
  // T has to follow each change of v, since the loop below compares only T with H.
  auto take_or_retire = [&](int l) {
    if (v[l - 1] > 0) {
      v[l - 1] -= 1;
      T -= 1;
      forbidden_valency(v, T, l, kMaxElem, m);
    } else {
      retire(l);
    }
  };

  int q = least();
  // If the other elements alone can hold the hydrogen, the lowest class drops out at once. In
  // CHCl3 chlorine's 17 valences go and carbon's 3 remain for one hydrogen; the loop then reduces
  // them to 1.
  if (T - v[q - 1] >= H && nuclide(q, m) != kOxygen) {
    T -= v[q - 1];
    v[q - 1] = 0;
    elec[q] = kRetired;
  }
  // Every pass takes a bond or retires an element, so the passes are bounded
  // by the bonds and the elements; the cap only guards that reasoning.
  long long passes = 0;
  const long long max_passes = 2 * (T + H) + 4 * kMaxElem;
  // Ethanol, C2H6O, starts with carbon 6 and oxygen 1, so T = 7 and H = 6. One pass takes oxygen's
  // valence and T = H ends the loop.
  while (T != H) {
    if (++passes > max_passes) return atomic(m, "valence balance did not settle");
    q = least();
    take_or_retire(q);
    if (T > H) {
      if (nuclide(q, m) == kOxygen) {
        // Oxygen gives one bond here, then is set aside for a moment so that the second comes from
        // the next element in line.
        const int saved = elec[q];
        elec[q] = kRetired;
        take_or_retire(least());
        elec[q] = saved;
      } else {
        take_or_retire(q);
      }
    }
    if (T > H) {
      // If there are still too many, a third bond comes from the element with the most valences
      // left.
      int p = 1;
      for (int l = 2; l <= kMaxElem; ++l)
        if (v[l - 1] > v[p - 1]) p = l;
      take_or_retire(p);
    }
    if (T < H) {
      // Reached when a forbidden valence took more than one bond; the missing ones are given back
      // singly until T equals H.
      while (T < H) {
        int r = 0;
        for (int l = 1; l <= kMaxElem; ++l)
          if (v[l - 1] >= -1 && (r == 0 || v[l - 1] < v[r - 1])) r = l;
        v[r - 1] += 1;
        T += 1;
      }
      break;
    }
  }

  // For ethanol: 6 + 2 * 6 + 8 = 26 electrons, and x = 6 / 36 + 0 = 0.167.
  long long ne = H;
  double x = 0;
  for (int l = 1; l <= n; ++l) {
    if (l == ih) continue;
    const float z = medcom.elmix(kElZ, l, m);
    ne += static_cast<long long>(static_cast<int>(z)) * molval.m1(l, m);
    x += static_cast<float>(v[l - 1]) / (z * z);
  }
  molval.nelec(m) = static_cast<int>(ne);
  molval.x(m) = x;
}

}  // namespace kv
