// Filters: named lists of rules on the scored particle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/particles.h"

namespace kv {

struct kv_file;

enum FilVar : std::uint32_t {
  FIL_ID = 1,
  FIL_Z = 10,
  FIL_A = 20,
  FIL_AMASS = 21,
  FIL_AMU = 22,
  FIL_E = 30,
  FIL_ENUC = 31,
  FIL_EAMU = 32,
  FIL_GEN = 40,
  FIL_NPRIM = 41,
};

enum FilOp : std::int32_t {
  FOP_UNKNOWN = -1,
  FOP_LT = 1,
  FOP_LE = 2,
  FOP_GT = 3,
  FOP_GE = 4,
  FOP_EQ = 5,
  FOP_NE = 6,
};

struct Fil {
  std::vector<std::uint32_t> types;
  std::vector<std::int32_t> operators;
  std::vector<double> values;
  std::uint64_t nrules = 0;
  double _emin = 0;
  double _emax = 1e99;
  std::string name;
  bool named = false;
  std::uint32_t number = 0;
  std::int32_t active = 0;
};

// Variable id of a rule key (case ignored), 0 when it is no variable.
std::uint32_t filter_var_id(const std::string& key);
// Operator id of an operator text, -1 when unknown.
std::int32_t filter_op_id(const std::string& op);

std::unique_ptr<Fil> filter_init();
// Appends the rule read from a value text such as ">= 6"; `lineno` names the
// line in the warning for an unknown operator.
void filter_add_rule(Fil& f, std::uint32_t var, const std::string& text, int lineno);
void filter_parse(kv_file& file, Fil& f, std::uint32_t number);
Fil* filter_find(const std::string& name, const std::vector<std::unique_ptr<Fil>>& fils);
// 1 when the particle with energy e passes every rule of every filter.
int _filter_page(Fil* const* filters, std::uint64_t count, const ScrParticle& p, double e);
void filter_print(const Fil& f);

}  // namespace kv
