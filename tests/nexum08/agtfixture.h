// Test support for the event generator: the projectile of a nuclear
// interaction, and the log lines (and the exit status) of a call, with the
// log attached at message level 0.
#pragma once

#include <string>
#include <vector>

#include "control/log.h"
#include "transport/send.h"
#include "support/kvtest.h"

namespace nexum_test {

struct Logged {
  std::vector<std::string> lines;
  int status = -1;  // -1: the call returned
};

// agtinp for a projectile of type jpart with t MeV (per nucleon for ions) on
// element row `element`, moving along (ct, sf, cf), weight 1, a nuclear
// interaction.
inline void projectile(int jpart, float t, int element, float ct = 1, float sf = 0.70710677f,
                       float cf = 0.70710677f) {
  kv::agtinp = kv::AgtInp{};
  kv::agtinp.ct = ct;
  kv::agtinp.sf = sf;
  kv::agtinp.cf = cf;
  kv::agtinp.energy = t;
  kv::agtinp.weight = 1;
  kv::agtinp.jpart = jpart;
  kv::agtinp.element = element;
  kv::agtinp.kstate = 2;
}

template <class F>
Logged logged(F&& f) {
  const std::string dir = kvtest::temp_dir("nexum-log");
  kv::kv_log_open(dir.c_str(), 0, -1);
  Logged l;
  l.status = kvtest::exit_status(f);
  kv::kv_log_close();
  l.lines = kvtest::lines(kvtest::read_file(dir + "kalvento.log"));
  return l;
}

}  // namespace nexum_test
