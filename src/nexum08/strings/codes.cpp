/*
 * Reads flavours, spin, table index and charges out of the decimal digits of a particle code.
 * decode does the digit work for flavor, which may draw the quark content of a mixed neutral
 * meson, and for flavor_nominal, which does not. is and charge build on flavor_nominal, so their
 * answers depend on the code alone and can be kept in the table facts after the first request.
 */
#include "nexum08/strings/codes.h"

#include <algorithm>
#include <cstdlib>

#include "nexum08/genserv.h"

namespace kv {

namespace {
// Charges in thirds of e; entry k + 1 belongs to flavour or table index k.
const auto ichrg = array_of<Arr<"ichrg", int, 53>>(
    {0, 2, -1, -1, 2, -1, 2, -1, 2, 0, 0, 0, -3, 0, -3, 0, -3, 0, -3, 0, 0, 0, 2, -1, -1, 2, -1,
     2, -1, 2, 0, 0, 0, -3, 0, -3, 0, -3, 0, -3, 3, 0, 3, 0, 0, 0, 3, 3, 3, 6, 6, 6, 0});

int sgn(int v, int s) { return s < 0 ? -v : v; }

void decode(int id, int& ifl1, int& ifl2, int& ifl3, int& jspin, int& index, bool mix) {
  const int a = std::abs(id);
  const int i1 = a / 1000, i2 = (a / 100) % 10, i3 = (a / 10) % 10, js = a % 10;
  ifl1 = ifl2 = ifl3 = jspin = index = 0;
  if (id == 0) return;
  if (id % 100 == 0) {  // diquark
    ifl1 = sgn(i1, id);
    ifl2 = sgn(i2, id);
    return;
  }
  if (i2 == 0) {  // quark, lepton, gauge boson, K-short/long
    // The sign matters at 20: code 20 keeps index 20, while -20 falls through to 21, and the codes
    // from 21 on move up by one to make room.
    if (a <= 19)
      index = a;
    else if (id == 20)
      index = 20;
    else if (a < 80)
      index = a + 1;
    else
      index = kIdxLep + a - 79;
    return;
  }
  jspin = js;
  if (i1 == 0) {  // meson
    ifl2 = sgn(i2, id);
    // The reversed sign makes this the antiquark: 120 gives flavours 1 and -2, and -120 gives -1
    // and 2.
    ifl3 = sgn(i3, -id);
    // Numbers the pairs with i2 up to i3 in a triangle: 120 has n = 1 + 1 = 2 and index 54, and
    // 121 lies 36 higher at 90.
    index = kIdxMes + i2 + i3 * (i3 - 1) / 2 + 36 * js;
    if (!mix) return;
    if (id == 110 || id == 111 || id == 221) {
      ifl2 = 1 + static_cast<int>(rndmd() + 0.5);
      ifl3 = -ifl2;
    } else if (id == 220 || id == 330) {
      // A draw of 0.8 gives 3; one of 0.3 gives 2, which the next line replaces by an even choice
      // of 1 or 2.
      ifl2 = 2 + static_cast<int>(rndmd() + 0.25);
      if (ifl2 == 2) ifl2 = 1 + static_cast<int>(rndmd() + 0.5);
      ifl3 = -ifl2;
    } else {
      return;
    }
    if (flvrec(1) == -1) {
      flvrec(1) = id;
      flvrec(2) = ifl1;
      flvrec(3) = ifl2;
      flvrec(4) = ifl3;
      flvrec(5) = jspin;
      flvrec(6) = index;
    }
    return;
  }
  // baryon
  ifl1 = sgn(i1, id);
  ifl2 = sgn(i2, id);
  ifl3 = sgn(i3, id);
  // m numbers the ordered first two flavours, and the sum of squares below i3 is added to it. 1230
  // gets m = 2 and index 131, 2130 gets m = 4 and index 133, so the swapped order keeps an entry
  // of its own.
  const int m = (std::max(i1, i2) - 1) * (std::max(i1, i2) - 1) + i1 + std::max(i1 - i2, 0);
  if (i3 < 7)
    index = kIdxBar + m + (i3 - 1) * i3 * (2 * i3 - 1) / 6 + 109 * js;
  else
    index = kIdxLep + 72 + m + 9 * i3 + 39 + 109 * js;
}

}  // namespace

void flavor(const int& id, int& ifl1, int& ifl2, int& ifl3, int& jspin, int& index) {
  decode(id, ifl1, ifl2, ifl3, jspin, index, true);
}

void flavor_nominal(const int& id, int& ifl1, int& ifl2, int& ifl3, int& jspin, int& index) {
  decode(id, ifl1, ifl2, ifl3, jspin, index, false);
}

int ib(const int& id) {
  if (id >= 1000) return 1;
  if (id <= -1000) return -1;
  return 0;
}

namespace {

int strangeness_of(int id) {
  int f[3], js, idx;
  flavor_nominal(id, f[0], f[1], f[2], js, idx);
  int s = 0;
  for (int k : f) {
    if (k == 3) --s;
    if (k == -3) ++s;
  }
  return s;
}

// The charge in thirds of e.
int charge_thirds(int id) {
  int f1, f2, f3, js, idx;
  flavor_nominal(id, f1, f2, f3, js, idx);
  // Codes below 100 take their charge from the table index; larger ones add up their flavours. For
  // 120 this is 2 + 1 = 3 thirds, and an empty slot adds 0.
  if (std::abs(id) < 100) {
    const int q = ichrg(idx + 1);
    return id < 0 ? -q : q;
  }
  int q = 0;
  for (int f : {f1, f2, f3}) q += (f < 0 ? -1 : 1) * ichrg(std::abs(f) + 1);
  return q;
}

// Strangeness and charge depend on the code alone: those of the codes up to
// kKept in magnitude are kept once asked for.
constexpr int kKept = 9999;
// Lies far outside real strangeness and charge values, so that a stored 0 counts as known.
constexpr int kUnknown = -1000;
struct CodeFacts {
  int s = kUnknown, q = kUnknown;
};
Array<"code facts", CodeFacts, Dim<-kKept, kKept>> facts;

}  // namespace

int is(const int& id) {
  if (id < -kKept || id > kKept) return strangeness_of(id);
  int& s = facts(id).s;
  if (s == kUnknown) s = strangeness_of(id);
  return s;
}

double charge(const int& id) {
  if (id < -kKept || id > kKept) return charge_thirds(id) / 3.0;
  int& q = facts(id).q;
  if (q == kUnknown) q = charge_thirds(id);
  return q / 3.0;
}

}  // namespace kv
