// Masses and widths of quark-content codes (GeV).
#pragma once

namespace kv {

// The table mass: diquarks the sum of the constituent masses + 0.5; codes
// below 100 and hadrons of u, d, s, c from the tables; hadrons with a heavier
// flavour the sum of the constituent masses - 0.03 + 0.04 spin.
double amassf(const int& id);
// amassf, except that with ireswd = 1 the Deltas 1111, 1121, 1221, 2221 take
// a mass drawn by mdelta and the rhos 111, 121, -121 one drawn by mrho.
double amass(const int& id);
// The width of a hadron of u, d, s, c; 0 for codes below 100 and diquarks.
double gamhe(const int& id);

}  // namespace kv
