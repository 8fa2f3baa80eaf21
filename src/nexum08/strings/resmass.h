// Resonance masses drawn from their line shapes: the Delta(1232) and the rho.
#pragma once

namespace kv {

// Width of the Delta (GeV) at mass m, from the pion momentum in its rest
// frame with a form factor; 0.110 at 1.232 GeV. Below the pion-nucleon
// threshold it writes "GDM: QX,AMD=" with q^2 and m to the print unit and
// takes |q^2|.
double gdm(const double& m);
// A Delta mass in [1.081, 1.7] GeV drawn from the Breit-Wigner of width gdm,
// and that width.
void mdelta(double& m, double& width);
// A rho mass in [0.281, 1.2] GeV drawn from the Breit-Wigner of its
// momentum-dependent width, and that width.
void mrho(double& m, double& width);

}  // namespace kv
