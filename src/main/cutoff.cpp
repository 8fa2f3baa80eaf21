/*
 * Builds the table of default cut-offs and the working table from zero, raises the working values
 * to the defaults, then logs both as DFLT and USER rows under two headings, one for hadrons and
 * muons and one for ions.
 */
#include "main/cutoff.h"

#include <algorithm>

#include "common/fio.h"
#include "common/messages.h"
#include "control/particle_codes.h"

namespace kv {

void cutoff() {
  tminus.fill(0.f);
  tminus_default.fill(0.f);
  // The charged types and the neutral kaons.
  for (int j : {kProton, kPiMinus, kPiPlus, kAntiproton, kKMinus, kKPlus, kK0, kAntiK0, kMuMinus, kMuPlus, kDeuteron,
                kTriton, kHelium3, kAlpha, kHeavyIon})
    tminus_default(j) = 0.025f;
  for (int j = kNeutron; j <= kNTypes; ++j) tminus(j) = std::max(tminus(j), tminus_default(j));

  // The length of the type list becomes the repeat count, so eight types give 8F8.3. The list
  // order must follow the fixed column titles logged above the rows.
  auto row = [](const char* label, auto& t, std::initializer_list<int> types) {
    std::vector<FVal> v;
    for (int j : types) v.emplace_back(t(j));
    return fmt(std::string("('     ") + label + ":'," + std::to_string(types.size()) + "F8.3)", v);
  };
  kv_log(fmt("(10X,'CUTOFF ENERGIES for charged particles transport.')"));
  kv_log(fmt("(10X,'       P     PI-     PI+  Anti P      K-      K+','     MU-     MU+')"));
  const std::initializer_list<int> hadrons = {kProton, kPiMinus, kPiPlus, kAntiproton, kKMinus, kKPlus, kMuMinus,
                                              kMuPlus};
  kv_log(row("DFLT", tminus_default, hadrons));
  kv_log(row("USER", tminus, hadrons));
  kv_log(fmt("(10X,'   DEUTR  TRITON     He3   Alpha HEV*ION')"));
  const std::initializer_list<int> ions = {kDeuteron, kTriton, kHelium3, kAlpha, kHeavyIon};
  kv_log(row("DFLT", tminus_default, ions));
  kv_log(row("USER", tminus, ions));
}

}  // namespace kv
