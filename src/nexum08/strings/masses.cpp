/*
 * Turns a particle code into its mass or width in GeV by table lookup. amassf and gamhe both let
 * flavor_nominal split the code into flavours, spin js and a running index, then subtract a block
 * offset to get a table entry. The mass and width tables of one spin therefore have to keep the
 * same order. amass sits on top of amassf and, when ireswd is 1, replaces the table value of some
 * resonances by a random one.
 */
#include "nexum08/strings/masses.h"

#include <cstdlib>

#include "common/array.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/resmass.h"

namespace kv {

namespace {
// Mesons of u, d, s, c by n = i2 + i3 (i3 - 1) / 2: 110 120 220 130 230 330
// 140 240 340 440, spin 0 and spin 1.
const auto ammes0 = array_of<Arr<"ammes0", double, 10>>(
    {0.13496, 0.13957, 0.5488, 0.49367, 0.49767, 0.9576, 1.8633, 1.8683, 2.03, 2.976});
// Spin 1 partner of ammes0 in the same order: flavours 1 and 3 give n = 1 + 3 = 4, so 0.49367 at
// spin 0 and 0.8881 here.
const auto ammes1 = array_of<Arr<"ammes1", double, 10>>(
    {0.776, 0.776, 0.7826, 0.8881, 0.8922, 1.0196, 2.006, 2.0086, 2.14, 3.097});
const auto games0 = array_of<Arr<"games0", double, 10>>(
    {0.0, 0.0, 8.3e-7, 0.0, 0.0, 0.00029, 0.0, 0.0, 0.0, 0.0});
const auto games1 = array_of<Arr<"games1", double, 10>>(
    {0.152, 0.152, 0.01, 0.049, 0.049, 0.004, 0.0, 0.0, 0.0, 0.0});
// Baryons of u, d, s, c by their baryon table index (111x 112x 122x 222x 212x
// 113x 123x 223x 213x 133x 233x 333x 323x 313x 114x ... 414x); -1 where the
// flavours form no state of that spin.
const auto ambar0 = array_of<Arr<"ambar0", double, 30>>(
    {-1.0, 0.93828, 0.93957, -1.0, -1.0, 1.1894, 1.1925, 1.1974, 1.1156, 1.3149,
     1.3213, -1.0,  -1.0,    -1.0, 2.43, 2.43,   2.43,   2.26,   2.5,    2.5,
     2.6,  2.4,     2.4,     3.55, 3.55, 3.7,    -1.0,   -1.0,   -1.0,   -1.0});
const auto gambr0 = array_of<Arr<"gambr0", double, 30>>(
    {-1.0, 0.0, 0.0, -1.0, -1.0, 0.0, 0.0, 0.0, 0.0,  0.0,  0.0,  -1.0, -1.0, -1.0, 0.0,
     0.0,  0.0, 0.0, 0.0,  0.0,  0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0, -1.0, -1.0, -1.0});
const auto ambar1 = array_of<Arr<"ambar1", double, 30>>(
    {1.232, 1.232, 1.232, 1.232, -1.0, 1.3823, 1.382, 1.3875, -1.0, 1.5318,
     1.535, 1.6722, -1.0, -1.0,  2.63, 2.63,   2.63,  -1.0,   2.7,  2.7,
     2.8,   -1.0,  -1.0,  3.75,  3.75, 3.9,    4.8,   -1.0,   -1.0, -1.0});
const auto gambr1 = array_of<Arr<"gambr1", double, 30>>(
    {0.122, 0.122, 0.122, 0.122, -1.0, 0.035, 0.034, 0.042, -1.0, 0.0106,
     0.0091, 0.0, -1.0, -1.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0,
     0.0, -1.0, -1.0, 0.0, 0.0, 0.0, 0.0, -1.0, -1.0, -1.0});
// Quarks, leptons and the other codes below 100 by table index.
const auto amlep = array_of<Arr<"amlep", double, 52>>(
    {0.14,  0.14,  0.45,  1.6,   4.9,   30.0,  -1.0,  -1.0,    0.0,   0.0,   0.0,
     0.000511003, 0.0, 0.105661, 0.0, 1.807, -1.0, -1.0, -1.0, 0.49767, 0.49767, 100.3,
     100.3, 100.5, 101.6, 104.9, 130.0, -1.0, -1.0, 100.0, 0.0, 100.0, 100.005, 100.0,
     100.1, 100.0, 101.8, -1.0, -1.0, 100.0, 100.0, 0.0,  0.0,   0.0,   0.0,   0.0,
     0.0,   0.0,   0.0,   0.0,   0.0,   0.0});
}  // namespace

// An entry of -1 is returned as it stands, so a result below zero means that the flavours form no
// such state.
double amassf(const int& id) {
  int f1, f2, f3, js, idx;
  flavor_nominal(id, f1, f2, f3, js, idx);
  const int a1 = std::abs(f1), a2 = std::abs(f2), a3 = std::abs(f3);
  // Tested first, since a diquark has two flavours set and would otherwise reach the hadron
  // tables. Flavours 1 and 3 give 0.14 + 0.45 + 0.5 = 1.09.
  if (id != 0 && id % 100 == 0) return amlep(a1) + amlep(a2) + 0.5;
  if (a1 <= 4 && a2 <= 4 && a3 <= 4) {
    if (f2 == 0) return amlep(idx);
    if (f1 == 0) {
      const int n = idx - kIdxMes - 36 * js;
      return js == 0 ? ammes0(n) : ammes1(n);
    }
    // The spin 1 baryons lie 109 places after those of spin 0 in the running index, the mesons
    // above 36 places.
    const int n = idx - kIdxBar - 109 * js;
    return js == 0 ? ambar0(n) : ambar1(n);
  }
  // A meson of flavours 1 and 5 gets 0.14 + 4.9 - 0.03 = 5.01 at spin 0 and 5.05 at spin 1.
  double m = amlep(a2) + amlep(a3) - 0.03 + 0.04 * js;
  if (f1 != 0) m += amlep(a1);
  return m;
}

// With ireswd 1 two calls for the same Delta or rho can give different masses, so a caller that
// needs one consistent mass has to keep the result. Negative Delta codes are not in the list and
// take the table mass.
double amass(const int& id) {
  if (ireswd == 1) {
    double m, w;
    if (id == qc::delta_pp || id == qc::delta_p || id == qc::delta_0 || id == qc::delta_m) {
      mdelta(m, w);
      return m;
    }
    if (id == qc::rho0 || id == qc::rho_plus || id == -qc::rho_plus) {
      mrho(m, w);
      return m;
    }
  }
  return amassf(id);
}

double gamhe(const int& id) {
  int f1, f2, f3, js, idx;
  flavor_nominal(id, f1, f2, f3, js, idx);
  // Diquarks leave here because the index arithmetic below holds for hadrons only.
  if (f2 == 0 || (id != 0 && id % 100 == 0)) return 0.0;  // codes below 100, diquarks
  if (f1 == 0) {
    const int n = idx - kIdxMes - 36 * js;
    return js == 0 ? games0(n) : games1(n);
  }
  const int n = idx - kIdxBar - 109 * js;
  return js == 0 ? gambr0(n) : gambr1(n);
}

}  // namespace kv
