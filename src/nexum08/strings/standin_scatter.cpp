/*
 * Appends the incoming pair to the collision's list as an elastic final state. One isotropic
 * direction is drawn and used with both signs, so the total momentum is zero, while identities,
 * masses and the order labels from iordab carry over. Earlier entries of the list stay in place.
 */
#include "nexum08/strings/standin_scatter.h"

#include <cmath>

#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/qgcons.h"

namespace kv {

namespace {

// An isotropic direction times p.
void isotropic(double p, double* v) {
  // A uniform cosine, not a uniform polar angle, gives equal weight to equal solid angles.
  const double c = 2 * rndmd() - 1;
  const double phi = 2 * qgcons.PI * rndmd();
  const double st = std::sqrt(1 - c * c);
  v[0] = p * st * std::cos(phi);
  v[1] = p * st * std::sin(phi);
  v[2] = p * c;
}

}  // namespace

void standin_he_pair(const int& word, int& iret) {
  iret = 0;
  double v[3];
  const double p = hhpair.PCM;
  isotropic(p, v);
  const int ids[2] = {hhpair.IDA, hhpair.IDB};
  const double ms[2] = {hhpair.AMA, hhpair.AMB};
  for (int j = 0; j < 2; ++j) {
    const int n = ++hhlist.NPTCL;
    const double sg = j == 0 ? 1.0 : -1.0;
    for (int c = 0; c < 3; ++c) hhlist.pptcl(c + 1, n) = sg * v[c];
    hhlist.pptcl(4, n) = std::sqrt(ms[j] * ms[j] + p * p);
    hhlist.pptcl(5, n) = ms[j];
    for (int c = 6; c <= 9; ++c) hhlist.pptcl(c, n) = 0;
    hhlist.ident(n) = ids[j];
    hhlist.iorig(n) = word;
    hhlist.idcay(n) = 0;
    plider(n) = 1;
    iordp(n) = iordab(j + 1);
  }
}

}  // namespace kv
