// The isotope lists of the natural elements, by row of the element table
// (rows 1-107), and the draw of one isotope by natural abundance.
#pragma once

#include "common/array.h"

namespace kv {

inline constexpr int kIsoPlaces = 500;

struct IsoLists {
  Arr<"nucadr", int, 2, 110> nucadr;      // first and last place in aist of element row k
  Arr<"aist", float, kIsoPlaces> aist;    // mass numbers
  Arr<"perc", float, kIsoPlaces> perc;    // natural abundances, percent
  Arr<"abunor", float, kIsoPlaces> abunor;  // cumulative abundances, 1 at each element's last
  int IZMAX = 0;   // element rows that have a list
  int izmaxd = 0;  // declared maximum: rows of the element table
};
inline IsoLists isolst;

// Builds the lists (once per run).
void initis();
// Mass number of an isotope of element row nuclid drawn by abundance; -1 when
// the row has no list. A row beyond the lists ends the run (status 70).
float amixis(const int& nuclid);

}  // namespace kv
