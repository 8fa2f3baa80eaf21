#include "transport/prepar.h"

#include <cmath>

#include "common/array.h"
#include "control/beam.h"
#include "control/particle_codes.h"
#include "microdhi/crosec.h"
#include "microdhi/medcom.h"
#include "microdhi/molecule.h"
#include "random/ranshi.h"
#include "transport/partree.h"
#include "transport/send.h"

namespace kv {

namespace {

int row_of(int j, int med) { return static_cast<int>(media().elmix(kElNcl, j, med)); }

// Element j of medium med drawn with the weights w(1..n): the first whose
// cumulative weight reaches r times the last one (the last element when none
// does, which only non-finite weights allow).
int choose(const float* w, int n, int med) {
  float cum[kMaxElem];
  float s = 0;
  for (int j = 0; j < n; ++j) cum[j] = s += w[j];
  const float target = grn(ixseed) * cum[n - 1];
  for (int j = 0; j < n; ++j)
    if (cum[j] >= target) return row_of(j + 1, med);
  return row_of(n, med);
}

// The weight of element j in a capture at rest without molecular
// structure: concentration times Z^(1/3) ln(0.57 Z).
double atomic_weight(int j, int med) {
  const double z = media().elmix(kElZ, j, med);
  return media().elmix(kElConc, j, med) * std::pow(z, static_cast<double>(1.f / 3.f)) *
         std::log(static_cast<double>(0.57f) * z);
}

// Capture weights of the elements of medium med (n > 1) for a stopped pi-,
// K- or antiproton.
void capture_weights(int jpart, int med, int n, float* w) {
  auto z_law = [&] {
    for (int j = 1; j <= n; ++j) w[j - 1] = media().elmix(kElConc, j, med) * media().elmix(kElZ, j, med);
  };
  if (beamopts.APCORR != 1) return z_law();
  const int h = molecules().ihyd(med);
  if (h == 0) {
    for (int j = 1; j <= n; ++j) w[j - 1] = static_cast<float>(atomic_weight(j, med));
    return;
  }
  const double g = jpart == kPiMinus ? static_cast<double>(0.9f) : jpart == kKMinus ? static_cast<double>(0.7f) : 0.0;
  // Without molecule data (tissue media, compositions too large for a
  // molecule) the hydrogen share is undefined: the Z law holds there.
  if (n == 2) {
    const int o = h == 1 ? 2 : 1;
    const double nh = molecules().m1(h, med), no = molecules().m1(o, med);
    const double zo = media().elmix(kElZ, o, med);
    const double den = zo * zo * (no * zo + nh);
    if (!(nh > 0 && den > 0)) return z_law();
    const double ph = 13 * (1 - g) * nh / den;
    w[h - 1] = static_cast<float>(ph);
    w[o - 1] = static_cast<float>(1 - ph);
    return;
  }
  if (!(molecules().nelec(med) > 0)) return z_law();
  const double ph = 13 * (1 - g) * molecules().x(med) / molecules().nelec(med);
  double sum = 0;
  for (int j = 1; j <= n; ++j) {
    if (j == h) continue;
    w[j - 1] = static_cast<float>(atomic_weight(j, med));
    sum += w[j - 1];
  }
  for (int j = 1; j <= n; ++j)
    if (j != h) w[j - 1] = static_cast<float>(w[j - 1] * ((1 - ph) / sum));
  w[h - 1] = static_cast<float>(ph);
}

}  // namespace

void prepar() {
  const int e = treectl.LINE2 + 1;
  AgtInp& g = agtinp;
  g.ct = tree(4, e);
  g.sf = tree(5, e);
  g.cf = tree(6, e);
  g.energy = tree(7, e);
  g.weight = tree(8, e);
  g.jpart = itree(1, e);
  g.kstate = itree(7, e);
  const int med = itran(5, treectl.NSTRAN - 1);
  const int n = media().nelemd(2, med);
  if (n < 1 || n > kMaxElem) array_bound_error("elmix", 2, n, 1, kMaxElem);

  // Nucleons of the projectile (the tree holds energies per nucleon for the
  // ions).
  float f = 1;
  if (is_light_ion(g.jpart)) f = static_cast<float>(particle_az(g.jpart).a);
  else if (g.jpart == kHeavyIon) f = tree(14, e);

  float w[kMaxElem];
  int nuclid = 0;
  int kstate = kCollNuclear;
  const bool at_rest =
      (g.jpart == kPiMinus || g.jpart == kAntiproton || g.jpart == kKMinus) && g.kstate == kStateCapture;
  if (!at_rest) {
    const float t = f * g.energy;
    if (n == 1) {
      nuclid = row_of(1, med);
    } else {
      for (int j = 1; j <= n; ++j) {
        float tot = 0, inel = 0;
        microd(g.jpart, t, row_of(j, med), tot, inel);
        w[j - 1] = media().elmix(kElConc, j, med) * tot;
      }
      nuclid = choose(w, n, med);
    }
    if (nuclid != 1) {
      float tot = 0, inel = 0;
      microd(g.jpart, t, nuclid, tot, inel);
      kstate = inel / tot >= grn(ixseed) ? kCollNuclear : kCollElastic;
    }
  } else {
    g.energy = 1.0f;
    if (n == 1) {
      nuclid = row_of(1, med);
    } else {
      capture_weights(g.jpart, med, n, w);
      nuclid = choose(w, n, med);
    }
    // A pi- or K- captured by hydrogen decays at rest instead.
    if ((g.jpart == kPiMinus || g.jpart == kKMinus) && nuclid == 1) kstate = kCollDecayAtRest;
  }
  g.element = nuclid;
  g.kstate = kstate;
  itree(7, e) = kstate;
}

}  // namespace kv
