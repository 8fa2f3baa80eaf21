// Neutron kerma factors of the seven kerma media. No source of these tables
// is available to this build, so the table is empty and the quantities that
// need it are refused at set-up. tools/gen_kerma.py writes this file from a
// data file when one is supplied.

#include "scoring/models/response.h"

namespace kv {

extern const int kv_nkerma_n = 0;
extern const float kv_nkerma_energy[1] = {0.f};
extern const float kv_nkerma_table[7][200] = {};

}  // namespace kv
