/*
 * Gives collision products their formation time and memory entries their proper-time factor, both
 * worked out from the records in memagt. The histogram calls made on the way have empty bodies, so
 * the results are the output arguments, the clider marks and one step of the random sequence.
 */
#include "nexum08/cascade/formtime.h"

#include <cmath>

#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascmem.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"

namespace kv {

void tmatur(const int& np, const int& k, const int& m, double& tau) {
  tau = 0.0;
  if (np <= 2 || ichtyp <= 2 || (ichtyp == 4 && gh1h2(4) == 1)) {
    memagt.clider(k) = 1.0;
    htforl(k, tau);
    return;
  }
  // Kinetic energy over mass plus 1 is gamma, and 5.06 is 1/(hbar c) per GeV fm. With gamma 2 and
  // mu 0.5 GeV, tau is 2 / 2.53, about 0.79 fm/c.
  const double mu = memagt.ime(4, k) > 0 || k == m + 2 ? agtmod.MBAR : agtmod.MMES;
  tau = (memagt.pme(8, k) / memagt.pme(9, k) + 1.0) / (5.06f * mu);
  // The value is dropped, but removing the call would shift every later random number.
  rndmd(0);
  if (ichtyp == 3) memagt.clider(k) = 1.0;
  htforl(k, tau);
}

double fxtmat() { return 1.0; }

void kinemr(const int& k, double* w, double& f) {
  w[0] = w[1] = w[2] = 0.0;
  const double t = memagt.pme(7, k);
  const double r2 = memagt.pme(1, k) * memagt.pme(1, k) + memagt.pme(2, k) * memagt.pme(2, k) +
                    memagt.pme(3, k) * memagt.pme(3, k);
  const double m = memagt.pme(9, k);
  // The absolute value keeps the root real when the entry's distance exceeds its time.
  f = std::sqrt(std::fabs(t * t - r2)) * (memagt.pme(8, k) + m) / m;
  htforp(k, 0.0, f);
}

// The histograms are never read or written out and their bounds are never
// set, so their fills are left out.
void htforl(const int&, const double&) {}
void htforp(const int&, const double&, const double&) {}
void dhist3(const double&, const double&, const double&, const double&, double*, const int&,
            const int&, const double&, const int&) {}
void tevolv(const double&, const double&, const int&) {}
void dhist4(const double&, const double&, const double&, const double&, double*, const int&,
            const int&, const int&, const double&, const int&, const int&) {}

}  // namespace kv
