/*
 * Looks up composition, density and phase of the built-in materials by their id. Each working
 * query first passes the id through check_id, which ends the program on an unknown one, so the
 * array accesses after it can rely on a valid id. One-element materials are answered directly,
 * while compounds go through an offset into shared fraction and Z arrays.
 */
#include "microdhi/icrutab.h"

#include <cstdio>

#include "common/messages.h"
#include "common/printf_writer.h"

namespace kv {

namespace {

[[noreturn]] void icru_fail(const char* text) {
  kv_errout("%s\n", text);
  kv_exit(78);
}

bool is_element(int id) { return (id >= 1 && id <= 98) || id == kIcruGraphite; }

void check_id(int id) {
  if (!is_element(id) && !(id >= 99 && id <= 278)) icru_fail(" *** Error: invalid ICRU_ID.");
}

// Entry of element i of compound id in the fraction and Z arrays.
int entry(int i, int id) { return icrutab.icru_offset(id - 98) + i - 1; }

}  // namespace

int icru_nelem(const int& id) {
  check_id(id);
  // Compounds are numbered from 99, so id - 98 runs from 1 to 180.
  return is_element(id) ? 1 : icrutab.icru_nel(id - 98);
}

int icru_elz(const int& i, const int& id) {
  check_id(id);
  // Handled before the other elements, whose id is their Z; 906 is not.
  if (id == kIcruGraphite) {
    if (i != 1) icru_fail(" *** Error: ICRU_ID 906 has only one element.");
    return 6;
  }
  if (is_element(id)) {
    if (i != 1) icru_fail(" *** Error: ICRU<99 906 only one element.");
    return id;
  }
  return icrutab.icru_nucl(entry(i, id));
}

float icru_elfrac(const int& i, const int& id) {
  check_id(id);
  if (is_element(id)) {
    if (i != 1) icru_fail(" *** Error: ICRU<99 906 only one element.");
    return 1.0f;
  }
  return icrutab.icru_frac(entry(i, id));
}

float icru_rho(const int& id) {
  check_id(id);
  return id == kIcruGraphite ? icrutab.graphite_rho : icrutab.icru_rrrho(id);
}

int icru_state(const int& id) {
  check_id(id);
  if (is_element(id)) return 0;
  for (int g : icrutab.gas)
    if (g == id) return 1;
  return 2;
}

float icru_ival(const int& id) {
  kv_out(" *** Warning: ICRU_IVAL not implemented.\n");
  if (id < 0) kv_exit(70);
  return -1.0f;
}

}  // namespace kv
