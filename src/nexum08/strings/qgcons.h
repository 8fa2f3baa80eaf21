// Constants of the string model.
#pragma once

namespace kv {

struct Qgcons {
  double PI = 0;     // pi
  double SQRT2 = 0;  // sqrt(2)
  double ALFA = 0;   // fine-structure constant
  double GF = 0;     // Fermi constant (GeV^-2)
  double UNITS = 0;  // GeV^-2 to mb
};
inline Qgcons qgcons;

// Fills qgcons; once at start-up.
void setcon();

}  // namespace kv
