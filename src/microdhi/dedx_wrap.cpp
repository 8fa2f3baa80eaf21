/*
 * Answers stopping-power and range queries from tables built beforehand. Both public functions go
 * through one lookup, which picks the column of the particle and medium and interpolates it on the
 * shared energy grid tr. The tests run in a fixed order of slot, charge and medium, so an ion
 * above the charge limit prints its note even where there is no material.
 */
#include "microdhi/dedx_wrap.h"

#include <cstdio>
#include <string>

#include "common/fio.h"
#include "common/interp.h"
#include "common/printf_writer.h"
#include "control/particle_codes.h"
#include "microdhi/medcom.h"
#include "microdhi/slots.h"
#include "microdhi/stptab.h"

namespace kv {

namespace {

double lookup(double e, int jpart, int med, int z, int a, bool range) {
  const int s = lpartz(jpart);
  if (s == -1) return 0.0;
  if (z > kNRefIon) {
    // Once per run: the scorers ask at every step.
    bool& said = range ? wrap_notes.range_said : wrap_notes.dedx_said;
    if (!said) {
      said = true;
      const char* what = range ? "KV_RANGE_WRAP: z > 20 unavailable. (z,a):" : "KV_MDEDX_WRAP: z > 20 unavailable. (z,a):";
      kv_out("%s\n", fmt_free({what, z, a}).c_str());
      kv_out_flush();
    }
    return 0.0;
  }
  // The ion columns run over energy per nucleon: an ion with a = 12 and e = 1200 MeV is looked up
  // at 100.
  const double eps = is_ion(jpart) ? e / static_cast<double>(a) : e;
  if (med == kNoMaterial) return 0.0;
  const double* col;
  if (jpart == kHeavyIon)
    col = range ? &ion_tables().ranion(1, z, med) : &ion_tables().stpion(1, z, med);
  else
    col = range ? &stp_tables().ranmac(1, s, med) : &stp_tables().dedxrd(1, s, med);
  const double v = fquint(eps, &stp_tables().tr(1), col, kNTr);
  // The reference ion's range belongs to its own mass number.
  if (range && jpart == kHeavyIon) return v * (static_cast<float>(a) / apr20(z));
  return v;
}

}  // namespace

double kv_mdedx_wrap(const double& e, const int& jpart, const int& med, const int& z, const int& a) {
  return lookup(e, jpart, med, z, a, false);
}

double kv_range_wrap(const double& e, const int& jpart, const int& med, const int& z, const int& a) {
  return lookup(e, jpart, med, z, a, true);
}

}  // namespace kv
