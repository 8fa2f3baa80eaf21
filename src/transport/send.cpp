/*
 * Sorts the products of one collision or decay, held in spt and snu, into tree lines behind the
 * parent's end line LINE2+1 and into eight side stores. send takes the end state into KSTPAR,
 * writes the target and residual nuclei with sendnu and the products with route and sendpr, then
 * lets nucpar turn fast nuclei into heavy ions. The helpers find the parent through the shared
 * LINE2, so LINE2 and the store counters may move only after the last line is written.
 */
#include "transport/send.h"

#include <cmath>

#include "common/fio.h"
#include "common/messages.h"
#include "common/reentry.h"
#include "control/beam.h"
#include "control/cutoffs.h"
#include "control/particle_codes.h"
#include "gemca/gtrack.h"
#include "transport/direction.h"
#include "transport/partree.h"

namespace kv {

namespace {

bool busy_send = false;

// Lowest kinetic energy (MeV) of a neutron that the tree follows; slower ones
// go to the low-energy neutron store.
inline constexpr float kFastNeutron = 14.5f;

// Writes row i of spt as entry e of a store or line e of the tree, from the
// parent's end line.
template <class R, class I>
void put_product(R& r, I& iv, int i, int e) {
  const int p = treectl.LINE2 + 1;
  for (int w = 1; w <= 3; ++w) r(w, e) = tree(w, p);
  for (int w = 1; w <= 4; ++w) r(w + 3, e) = spt(w, i);
  // The product's own factor multiplies the parent's weight, so weights accumulate along a chain
  // of collisions.
  r(8, e) = tree(8, p) * spt(6, i);
  r(9, e) = tree(9, p);
  iv(1, e) = static_cast<int>(spt(5, i));
  iv(2, e) = itree(2, p);
  iv(3, e) = itree(3, p);
  // Products of a generation 2 parent get generation 3, except after an elastic collision, where
  // they stay at 2.
  iv(5, e) = itree(5, p) + (KSTPAR != kCollElastic ? 1 : 0);
  // The value -1 in words 6 and 7 marks a particle that still waits to be followed; nucpar sets
  // the same pair for its ions.
  iv(6, e) = -1;
  iv(7, e) = -1;
}

// The side store of a sendpr mode (2-9): its next-free counter, the entries
// the current send added and its size.
struct StoreRef {
  int* next;
  int* added;
  int size;
};

template <class I>
constexpr int entries(const I&) {
  // The integer half of a store has seven words per entry, so its word count divided by 7 is the
  // number of entries.
  return static_cast<int>(I::count / 7);
}

// Returns pointers into the globals, so callers update the real counters through them. Mode 9 is
// served by the default branch.
StoreRef store_of(int mode) {
  TreeCtl& t = treectl;
  SendCnt& c = sendcnt;
  switch (mode) {
    case 2: return {&t.NNEUTR, &c.KNEUTR, entries(isourn)};
    case 3: return {&t.NGAMMA, &c.KGAMMA, entries(isourg)};
    case 4: return {&t.NEMIN, &c.KEMIN, entries(isemin)};
    case 5: return {&t.NEPLS, &c.KEPLS, entries(isepls)};
    case 6: return {&t.NNUEL, &c.KNUEL, entries(isnuel)};
    case 7: return {&t.NANUE, &c.KANUE, entries(isanue)};
    case 8: return {&t.NNUMU, &c.KNUMU, entries(isnumu)};
    default: return {&t.NANUM, &c.KANUM, entries(isanum)};
  }
}

// The destination of a product: 1 the tree, 2-9 a store, 0 nowhere.
int route(int i) {
  switch (static_cast<int>(spt(5, i))) {
    case kNeutron:
      if (spt(4, i) < kFastNeutron) return 2;
      // A neutron of exactly 14.5 MeV already counts as fast. Unless NEUTRFAST is 1 it gets 0, and
      // send drops it without counting it.
      return beamopts.NEUTRFAST == 1 ? 1 : 0;
    case kGamma: return 3;
    case kElectron: return 4;
    case kPositron: return 5;
    case kNuE: return 6;
    case kAntiNuE: return 7;
    case kNuMu: return 8;
    case kAntiNuMu: return 9;
    default: return 1;
  }
}

void overflow_line() {
  const TreeCtl& t = treectl;
  kv_log(fmt("(' SEND DIAGNOSTIC: ARRAYS OVERFILLING, IXINIT=',I12,', NUMTRE=',I6,' LINE2=',I5,"
             "', NNEUTR=',I4,', NGAMMA=',I4,', NEMIN=',I4,' NEPLS=',I4,', NNUEL=',I4,', NANUE=',I4,"
             "', NNUMU=',I4,' NANUM=',I4)",
             {IXINIT, NUMTRE, t.LINE2, t.NNEUTR, t.NGAMMA, t.NEMIN, t.NEPLS, t.NNUEL, t.NANUE, t.NNUMU,
              t.NANUM}));
}

void copy_line(int from, int to) {
  for (int w = 1; w <= 15; ++w) tree(w, to) = tree(w, from);
  for (int w = 1; w <= 7; ++w) itree(w, to) = itree(w, from);
}

void swap_lines(int a, int b) {
  for (int w = 1; w <= 15; ++w) std::swap(tree(w, a), tree(w, b));
  for (int w = 1; w <= 7; ++w) std::swap(itree(w, a), itree(w, b));
}

}  // namespace

void sendpr(const int& i, const int& e, const int& mode) {
  switch (mode) {
    case 2: return put_product(sourn, isourn, i, e);
    case 3: return put_product(sourg, isourg, i, e);
    case 4: return put_product(semin, isemin, i, e);
    case 5: return put_product(sepls, isepls, i, e);
    case 6: return put_product(snuel, isnuel, i, e);
    case 7: return put_product(sanue, isanue, i, e);
    case 8: return put_product(snumu, isnumu, i, e);
    case 9: return put_product(sanum, isanum, i, e);
    default: break;
  }
  put_product(tree, itree, i, e);
  // The tree carries energy per nucleon for the light and heavy ions.
  switch (itree(1, e)) {
    // spt holds the energy of the whole particle: a deuteron of 100 MeV is stored as 50, an alpha
    // of 100 MeV as 25.
    case kDeuteron: tree(7, e) *= 0.5f; break;
    case kTriton:
    case kHelium3: tree(7, e) /= 3.f; break;
    case kAlpha: tree(7, e) *= 0.25f; break;
    case kHeavyIon:
      // Heavy ions come through the residual-nucleus list; one in the
      // products list has no mass number to divide by.
      if (!(tree(14, e) >= 1.f))
        kv_printf_err(70, " SENDPR DIAGNOSTIC: HEAVY ION WITHOUT MASS NUMBER IN PRODUCT ROW %d, IXINIT=%d, NUMTRE=%d",
                      i, IXINIT, NUMTRE);
      tree(7, e) /= tree(14, e);
      break;
    default: break;
  }
}

void sendnu(const int& j, const int& l) {
  const int p = treectl.LINE2 + 1;
  for (int w = 1; w <= 3; ++w) tree(w, l) = tree(w, p);
  // A, Z and excitation take the words that hold the direction in a particle line. Word 4 of snu,
  // the origin code, is left out here and goes to itree(7, l).
  for (int w = 1; w <= 3; ++w) tree(w + 3, l) = snu(w, j);
  // For a nucleus the weight sits in word 7, not 8. The struck nucleus, row 1, gets 1 instead of
  // the parent's weight.
  tree(7, l) = j == 1 ? 1.0f : tree(8, p);
  for (int w = 5; w <= 10; ++w) tree(w + 3, l) = snu(w, j);
  itree(1, l) = kNoParticle;
  itree(2, l) = itree(2, p);
  itree(3, l) = itree(3, p);
  itree(5, l) = itree(5, p) + (KSTPAR != kCollElastic ? 1 : 0);
  itree(6, l) = j == 1 ? 0 : 1;
  itree(7, l) = static_cast<int>(snu(4, j));
}

void nucpar(const int& f, const int& g, const int& c, const int& d, int& inserted) {
  inserted = 0;
  if (g < f) return;
  // This pass only reports lines that are not residual nuclei; it does not keep them from the
  // conversion below.
  for (int k = f; k <= g; ++k) {
    if (itree(1, k) == kNoParticle && itree(6, k) == 1) continue;
    kv_log(" NUCPAR DIAGNOSTIC: This is not a nucleus.");
    kv_log(fmt("(6X,7I4)",
               {itree(1, k), itree(2, k), itree(3, k), itree(4, k), itree(5, k), itree(6, k), itree(7, k)}));
    kv_log(fmt("(7F10.2)", {tree(1, k), tree(2, k), tree(3, k), tree(4, k), tree(5, k), tree(6, k), tree(7, k)}));
  }

  int converted = 0;
  for (int k = f; k <= g; ++k) {
    const float a = tree(4, k);
    // The negated test also skips a NaN and keeps the later division by a away from zero.
    if (!(a >= 1.f)) continue;
    const float z = tree(5, k);
    const float px = tree(8, k), py = tree(9, k), pz = tree(10, k);
    const float m = 940.f * a;
    // Relativistic kinetic energy per nucleon, with 940 MeV of mass for each. For A = 4 and a
    // momentum of 400 MeV/c, m is 3760, the total energy about 3781.2, and ta about 5.3.
    const float ta = (std::sqrt(px * px + py * py + pz * pz + m * m) - m) / a;
    // Above charge 20 an ion must pass 1 MeV per nucleon as well as the general heavy-ion limit.
    if (!(ta > tminus(kHeavyIon)) || (z > 20.f && !(ta > 1.0f))) continue;
    ++converted;
    itree(1, k) = kHeavyIon;
    itree(6, k) = -1;
    itree(7, k) = -1;
    float p, ct, sf, cf;
    decars(px, py, pz, p, ct, sf, cf);
    // The line changes from the nucleus layout to the particle layout. Words 4 and 5 held A and Z,
    // which is why both were read beforehand.
    tree(4, k) = ct;
    tree(5, k) = sf;
    tree(6, k) = cf;
    // The weight has to leave word 7 before the energy goes in.
    tree(8, k) = tree(7, k);
    tree(7, k) = ta;
    for (int w = 10; w <= 13; ++w) tree(w, k) = 0.f;
    tree(14, k) = a;
    tree(15, k) = z;
    // Rounding can push ct slightly beyond 1 in size; fmax then keeps the root from becoming NaN.
    const double st = std::sqrt(std::fmax(0.0, 1.0 - static_cast<double>(ct) * ct));
    gtrack.X = tree(1, k);
    gtrack.Y = tree(2, k);
    gtrack.Z = tree(3, k);
    gtrack.CX = cf * st;
    gtrack.CY = sf * st;
    gtrack.CZ = ct;
    int zone = 0;
    gnextz(zone);
    // Word 9 held a momentum component until now, so the zone is looked up afresh from the
    // position and direction in gtrack.
    tree(9, k) = static_cast<float>(zone);
  }
  if (converted == 0) return;

  if (converted < g - f + 1) {
    // The nuclei that stay come first, in their order.
    for (int k = f; k <= g; ++k) {
      if (itree(1, k) == kNoParticle) continue;
      int j = k + 1;
      while (j <= g && itree(1, j) != kNoParticle) ++j;
      if (j > g) break;
      // Two ions followed by a nucleus, I1 I2 N, become N I2 I1: the nuclei keep their order, the
      // ions need not.
      swap_lines(k, j);
    }
    return;
  }

  // Every nucleus left as an ion: a placeholder line keeps the place of the
  // residual nuclei after the target line.
  const int last = c > d ? g : d;
  for (int k = last; k >= f; --k) copy_line(k, k + 1);
  // Line f - 1 is the target and f - 2 the parent's end line. The placeholder copies the target,
  // loses A, Z and excitation, and takes its weight from the parent.
  copy_line(f - 1, f);
  tree(4, f) = tree(5, f) = tree(6, f) = 0.f;
  tree(7, f) = tree(8, f - 2);
  itree(6, f) = 1;
  itree(7, f) = 6;
  inserted = 1;
}

void send(int& status) {
  NoReentry guard(busy_send, "SEND");
  TreeCtl& t = treectl;
  SendCnt& n = sendcnt;
  n.KSECNU = n.KCASC = 0;
  n.KNEUTR = n.KGAMMA = n.KEMIN = n.KEPLS = n.KNUEL = n.KANUE = n.KNUMU = n.KANUM = 0;
  KSTPAR = itree(7, t.LINE2 + 1);
  // Failure is assumed from here on, so every early return reports it; only the last statement
  // clears it.
  status = 1;

  if (KSTPAR == kStateDecay || KSTPAR == kCollDecayAtRest) {
    n.KPRINU = 0;
  } else if (KSTPAR == kCollElastic || KSTPAR == kCollNuclear) {
    n.KPRINU = 1;
  } else {
    kv_log(fmt("(' UNRECOGNIZED PARTICLE STATUS IN SUBR. SEND,  KSTATE=',I3)", {KSTPAR}));
    overflow_line();
    return;
  }

  // Advances LINE2 and the store counters past what has been written.
  int nuclines = 0;
  auto advance = [&] {
    // LINE2 moves to the first free line. From LINE2 = 10 with a target, two residual nuclei and
    // three products, the lines end at 17 and LINE2 becomes 18.
    t.LINE2 += 2 + n.KPRINU + n.KSECNU + n.KCASC + nuclines;
    for (int mode = 2; mode <= 9; ++mode) {
      const StoreRef s = store_of(mode);
      *s.next += *s.added;
    }
  };
  // The counts already include the entry that did not fit, so the logged counters reach past it.
  auto overflow = [&] {
    advance();
    overflow_line();
  };

  if (n.KPRINU == 1) {
    sendnu(1, t.LINE2 + 2);
    for (int j = 2; j <= 51 && static_cast<int>(snu(4, j)) >= 1; ++j) {
      n.KSECNU += 1;
      const int l = t.LINE2 + 1 + n.KPRINU + n.KSECNU;
      // Stopping at kTreeLines - 1 leaves one line for the placeholder that nucpar may insert.
      if (l >= kTreeLines) return overflow();
      sendnu(j, l);
    }
  }

  for (int i = 1; i <= 400 && static_cast<int>(spt(5, i)) >= 1; ++i) {
    const int mode = route(i);
    if (mode == 0) continue;
    if (mode == 1) {
      n.KCASC += 1;
      const int l = t.LINE2 + 1 + n.KPRINU + n.KSECNU + n.KCASC;
      if (l >= kTreeLines) return overflow();
      sendpr(i, l, mode);
    } else {
      const StoreRef s = store_of(mode);
      *s.added += 1;
      // The next-free counter stays put until advance, so the position comes from both counters:
      // with next at 5, the third entry added goes to 7.
      const int e = *s.next + *s.added - 1;
      if (e >= s.size) return overflow();
      sendpr(i, e, mode);
    }
  }

  if (n.KPRINU == 1) {
    const int f = t.LINE2 + 3;
    nucpar(f, f - 1 + n.KSECNU, f + n.KSECNU, f - 1 + n.KSECNU + n.KCASC, nuclines);
  }
  advance();
  // Keeps LINE2+1 and LINE2+2, the places of an end line and its target, inside the tree.
  bool fits = t.LINE2 < kTreeLines - 2;
  for (int mode = 2; mode <= 9; ++mode) {
    const StoreRef s = store_of(mode);
    fits = fits && *s.next < s.size;
  }
  if (!fits) return overflow_line();
  status = 0;
}

}  // namespace kv
