// The read-only tables of the 36 hadrons of the low-energy diagrams. A hadron
// is named by its row of the collision model's table (hadtab.h): 1-18
// mesons, 37-54 baryons (the antibaryon rows 19-36 never occur here).
// Flavours: 1 u, 2 d, 3 s, negative for the antiquark; diquarks 4 uu, 5 dd,
// 6 ud, 7 us, 8 ds, 9 ss.
#pragma once

#include "common/array.h"

namespace kv {

struct LeTables {
  // Mesons by row k at entry k: mass, width (GeV), charge, quark and
  // antiquark.
  Arr<"pmasm", double, 18> pmasm;
  Arr<"pgamm", double, 18> pgamm;
  Arr<"icham", int, 18> icham;
  Arr<"iflm", int, 18, 2> iflm;
  // Baryons by row k at entry k - 36: mass, width, charge, three quarks.
  Arr<"pmasb", double, 18> pmasb;
  Arr<"pgamb", double, 18> pgamb;
  Arr<"ichab", int, 18> ichab;
  Arr<"iflb", int, 18, 3> iflb;
  // Strangeness: meson row k at entry k, baryon row k at entry k - 18.
  Arr<"istr", int, 36> istr;
  // The diquark of the quarks a and b (held as reals).
  Arr<"dqq", double, 3, 3> dqq;
  // The slot of a quark-antiquark pair f1, f2 at k = |f2| + 3 (|f1| - 1):
  // column 1 for a quark first, 2 for an antiquark first; the pseudoscalar
  // row 1-6, or 7, 8, 9 for the flavour-diagonal pairs.
  Arr<"meso", int, 9, 2> meso;
  // Mixing of the diagonal pairs: rows 1-3 pseudoscalar, 4-6 vector.
  Arr<"cmix", double, 6, 2> cmix;
  // The baryon of quark q and diquark dq at k = q + 3 (dq - 4): column 1
  // spin 1/2, column 2 spin 3/2; 0 for no state.
  Arr<"kbar", int, 18, 2> kbar;
  // Probability of spin 3/2 for quark q and a spin-1 diquark dq (column
  // dq - 3).
  Arr<"pod810", double, 3, 6> pod810;
  // Probability of a spin-1 diquark when the quark j is taken out of the
  // spin-1/2 baryon of row 36 + i.
  Arr<"podsa", double, 8, 3> podsa;
};
LeTables make_letables();
inline const LeTables letables = make_letables();

}  // namespace kv
