// The inelastic cross section of a pair with a baryon at low energy split
// into the five partial cross sections of the low-energy diagrams.
#pragma once

#include "common/array.h"

namespace kv {

// Lab kinematics of the pair (first particle on the second at rest).
struct Crokin {
  double P0 = 0;      // lab momentum of the first particle (GeV/c)
  double EXCESS = 0;  // sqrt(s) - m' - 0.939, m' the first particle's representative mass
  double T = 0;       // lab kinetic energy (GeV)
};
inline Crokin crokin;

// The five partial cross sections (mb) and the fraction by which the second
// is divided between two diagrams.
struct Crosd {
  Arr<"CROSD", double, 5> CROSD;
  double FSPLIT = 0.5;
};
inline Crosd crosd;

// Which partial cross sections are computed.
using CroSwitch = Arr<"crosw", int, 5>;

// Fills crokin and the partial cross sections of the pair. itot 0: all five,
// normalised to the inelastic cross section SIGTOT - SIGEL; otherwise only
// the one of ik (2-5, any other value 1), unnormalised. A pair without
// baryon gets a line on the print unit and nothing else.
void parcro(const int& itot, CroSwitch& sw, const int& ik, const int& id1, const int& id2,
            const double& px1, const double& py1, const double& pz1, const double& am1,
            const double& px2, const double& py2, const double& pz2, const double& am2);
// The partial cross sections at lab momentum p0 of the pair classified last,
// with first particle ida.
void crodia(const double& p0, const int& itot, const CroSwitch& sw, const int& ida);

}  // namespace kv
