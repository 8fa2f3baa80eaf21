// STAND-IN, to be deleted when the Vavilov and Landau sampling and the
// Moliere angle land (their headers then replace this one where it is
// included): the declarations with their final signatures. initmol does
// nothing; the three samplers end the run with status 70 naming the switch,
// so that STRAGG 2 and MSCAT 2 never give a silent substitute.
#pragma once

namespace kv {

// Vavilov lambda for kappa, beta (v/c) and the uniform deviate u.
double vavinv(const double& kappa, const double& beta, const double& u);
// Landau lambda for the uniform deviate u.
double laninv(const double& u);
// Medium constants of the Moliere angle (called for every charged step).
void initmol(const int& med);
// Moliere polar angle of one sub-step from energy e over the path ds.
void moliere(const double& e, const double& ds, double& ct);

}  // namespace kv
