/*
 * Converts between flavours and hadron codes. idpars and idparc join two string ends into a hadron
 * through hadron_of, differing only in the parameter set they pass; flavob goes the other way and
 * splits a hadron into two ends. Spin, flavour mixing and the split of a baryon are drawn at
 * random.
 */
#include "nexum08/strings/quarkpairs.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "nexum08/genserv.h"
#include "nexum08/strings/codes.h"

namespace kv {

namespace {
template <class Par>
int hadron_of(const Par& par, int a, int b, int spin_switch, int spin_request) {
  const bool dqa = a % 100 == 0, dqb = b % 100 == 0;
  if (dqa || dqb) {
    // Baryon: the diquark's two flavours (signed) and the quark.
    const int dq = dqa ? a : b, q = dqa ? b : a;
    // The digits are taken from the absolute value and the sign put back: -1300 gives -1 and -3.
    const int s = dq < 0 ? -1 : 1;
    int f[3] = {s * (std::abs(dq) / 1000), s * ((std::abs(dq) / 100) % 10), q};
    std::sort(f, f + 3, [](int x, int y) { return std::abs(x) < std::abs(y); });
    int spin;
    if (f[0] == f[1] && f[1] == f[2]) {
      spin = 1;
    } else {
      // Gives 1 with probability pspin3. The number is drawn even if a request then fixes the spin
      // (1 for spin 1, 2 for spin 0), so skipping it would shift the random sequence.
      spin = static_cast<int>(rndmd() + par.pspin3);
      if (spin_switch != 0 && spin_request == 1) spin = 1;
      if (spin_switch != 0 && spin_request == 2) spin = 0;
    }
    int m1 = std::abs(f[0]), m2 = std::abs(f[1]);
    const int m3 = std::abs(f[2]);
    // With three different flavours this chooses between the two spin 0 states, such as 1230 and
    // 2130.
    if (spin == 0 && f[0] != f[1] && f[1] != f[2] && rndmd() <= par.pspin3) std::swap(m1, m2);
    const int code = 1000 * m1 + 100 * m2 + 10 * m3 + spin;
    return a < 0 ? -code : code;
  }
  // Meson.
  int spin = static_cast<int>(rndmd() + par.pspin1);
  if (spin_switch != 0 && spin_request == 1) spin = 1;
  if (spin_switch != 0 && spin_request == 2) spin = 0;
  if (a + b == 0) {
    const int fa = std::abs(a);
    // An exact 1 would push the pick past s.
    const double r = rndmd_below1();
    // Each term adds 1 when r reaches 1 less its coefficient: with 0.5 and 0.25, r = 0.6 gives
    // flavour 2 and r = 0.8 gives 3.
    const int f = 1 + static_cast<int>(par.pmix1(fa, spin + 1) + r) +
                  static_cast<int>(par.pmix2(fa, spin + 1) + r);
    a = f;
    b = -f;
  }
  const int aa = std::abs(a), ab = std::abs(b);
  const int code = 100 * std::min(aa, ab) + 10 * std::max(aa, ab) + spin;
  // The parton with the smaller flavour number sets the sign: 1 with -2 gives 120, 2 with -1 gives
  // -120.
  const int sign_from = ab < aa ? b : a;
  return sign_from < 0 ? -code : code;
}
}  // namespace

int idpars(const int& a, const int& b, const int& spin_switch, const int& spin_request) {
  return hadron_of(pairstr, a, b, spin_switch, spin_request);
}

int idparc(const int& a, const int& b, const int& spin_switch, const int& spin_request) {
  return hadron_of(pairclu, a, b, spin_switch, spin_request);
}

void flavob(const int& id, int& quark, int& diquark) {
  int f[3], js, idx;
  flavor(id, f[0], f[1], f[2], js, idx);
  if (f[0] == 0) {  // meson: quark and antiquark
    quark = f[1];
    diquark = f[2];
    return;
  }
  // k has to stay within 0 to 2, hence the draw below 1. Flavours 2, 1, 3 with k = 2 give quark 3
  // and diquark 1200, the smaller flavour first.
  const int k = static_cast<int>(3 * rndmd_below1());
  quark = f[k];
  const int x = std::abs(f[(k + 1) % 3]), y = std::abs(f[(k + 2) % 3]);
  const int dq = 1000 * std::min(x, y) + 100 * std::max(x, y);
  diquark = quark < 0 ? -dq : dq;
}

}  // namespace kv
