// The stand-alone collision driver of the string model: a fixed
// proton-proton collision at 200 GeV/c, event by event, printed on the print
// unit. Its own program (hhqgse), not reachable from the transport program.
#pragma once

namespace kv {

// The print switches of the driver's event printout: the cross section of
// the diagram chosen, and the count of collisions inside the nucleon (no
// such count is kept here, so the line is never printed).
struct PrtSw {
  int sigevt = 0;
  int ncol = 0;
};
inline PrtSw prtsw;

// Runs the driver's 13 events and ends the program with status 70.
[[noreturn]] void hhqgse();
// The driver's collision: the two protons, the switches and the cross
// sections (mb) of the pair: total, charge exchange, annihilation, elastic.
void readhh(int& iprint, int& id1, double& am1, double& px1, double& py1, double& pz1, int& id2,
            double& am2, double& px2, double& py2, double& pz2, double& sigtot, double& sig2,
            double& sigan, double& sigel);
// Prints event iev: its hadrons (decayed first unless decays are off),
// their sums and their production points.
void prtevt(const int& iev);

}  // namespace kv
