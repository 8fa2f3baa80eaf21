// STAND-IN, to be deleted when the Vavilov and Landau sampling and the
// Moliere angle land.
#include "stragldp/vavmol_standin.h"

#include "control/log.h"

namespace kv {

double vavinv(const double&, const double&, const double&) {
  kv_printf_err(70, "Vavilov straggling (STRAGG 2) is not available in this build.");
}
double laninv(const double&) {
  kv_printf_err(70, "Landau straggling (STRAGG 2) is not available in this build.");
}
void initmol(const int&) {}
void moliere(const double&, const double&, double&) {
  kv_printf_err(70, "Moliere scattering (MSCAT 2) is not available in this build.");
}

}  // namespace kv
