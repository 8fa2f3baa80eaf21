#include "main/cutoff.h"

#include <algorithm>

#include "common/fio.h"
#include "common/messages.h"

namespace kv {

void cutoff() {
  tminus.fill(0.f);
  tminus_default.fill(0.f);
  for (int j : {2, 3, 4, 7, 8, 9, 10, 11, 15, 16, 21, 22, 23, 24, 25}) tminus_default(j) = 0.025f;
  for (int j = 1; j <= 25; ++j) tminus(j) = std::max(tminus(j), tminus_default(j));

  auto row = [](const char* label, auto& t, std::initializer_list<int> types) {
    std::vector<FVal> v;
    for (int j : types) v.emplace_back(t(j));
    return fmt(std::string("('     ") + label + ":'," + std::to_string(types.size()) + "F8.3)", v);
  };
  kv_log(fmt("(10X,'CUTOFF ENERGIES for charged particles transport.')"));
  kv_log(fmt("(10X,'       P     PI-     PI+  Anti P      K-      K+','     MU-     MU+')"));
  kv_log(row("DFLT", tminus_default, {2, 3, 4, 7, 8, 9, 15, 16}));
  kv_log(row("USER", tminus, {2, 3, 4, 7, 8, 9, 15, 16}));
  kv_log(fmt("(10X,'   DEUTR  TRITON     He3   Alpha HEV*ION')"));
  kv_log(row("DFLT", tminus_default, {21, 22, 23, 24, 25}));
  kv_log(row("USER", tminus, {21, 22, 23, 24, 25}));
}

}  // namespace kv
