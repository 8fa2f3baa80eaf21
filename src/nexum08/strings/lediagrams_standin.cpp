// Stand-in until the low-energy diffraction, cylinder and planar diagrams are
// built: each gives the incoming hadrons scattered isotropically.
#include "nexum08/strings/lediagrams.h"

#include <cmath>

#include "nexum08/hhstate.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/hadtab.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/standin_scatter.h"

namespace kv {

namespace {
void scatter(const int& ik1, const double& am1, const int& ik2, const double& am2, const double* p) {
  IERRHH = 0;
  standin_le_pair(ik1, am1, ik2, am2, std::sqrt(sp(p, p)));
}
}  // namespace

void difsca(const int&, const int&, const int&, const int& ik1, const double& am1, const int&,
            const int&, const int&, const int& ik2, const double& am2, const double* p, int&) {
  scatter(ik1, am1, ik2, am2, p);
}

void diftle(const int&, const int&, const int&, const int& ik1, const double& am1, const int&,
            const int&, const int&, const int& ik2, const double& am2, const double* p, int&) {
  scatter(ik1, am1, ik2, am2, p);
}

void cylle(const int& ik1, const int&, const double& am1, const int& ik2, const int&,
           const double& am2, const double* p, int&) {
  scatter(ik1, am1, ik2, am2, p);
}

void uncyle(const int& ik1, const int&, const double& am1, const int& ik2, const int&,
            const double& am2, const double* p, int&) {
  scatter(ik1, am1, ik2, am2, p);
}

// Without the pair's masses the table masses of the two rows share sqrt(s);
// below their sum the planar diagram sends the pair to elastic scattering.
void planle(const int& ik1, const int&, const int& ik2, const int&, const double& s, int& iback) {
  IERRHH = 0;
  int id1, id2;
  forid(ik1, id1);
  forid(ik2, id2);
  const double m1 = amassf(id1), m2 = amassf(id2);
  const double lam = (s - m1 * m1 - m2 * m2) * (s - m1 * m1 - m2 * m2) - 4 * m1 * m1 * m2 * m2;
  if (s <= (m1 + m2) * (m1 + m2) || lam <= 0) {
    iback = 1;
    IERRHH = 1;
    return;
  }
  standin_le_pair(ik1, m1, ik2, m2, std::sqrt(lam / (4 * s)));
}

}  // namespace kv
