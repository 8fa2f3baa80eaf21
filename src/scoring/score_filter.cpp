/*
 * Turns the rule lines of a filter section into parallel lists of variable, operator and limit,
 * and tests particles against them. For a rule line, filter_parse picks the variable from the key,
 * and filter_add_rule reads operator and limit from the value and appends one entry to each list.
 * _filter_page later walks these lists for a page's filters and stops at the first rule that
 * fails. Entries with the same index belong together, and nrules must equal the common length,
 * since it alone bounds the loops.
 */
#include "scoring/score_filter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/keyline.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

struct VarName {
  const char* name;
  std::uint32_t id;
};
const VarName kVars[] = {{"id", FIL_ID},       {"z", FIL_Z},       {"a", FIL_A},
                         {"amass", FIL_AMASS}, {"amu", FIL_AMU},   {"e", FIL_E},
                         {"enuc", FIL_ENUC},   {"eamu", FIL_EAMU}, {"gen", FIL_GEN},
                         {"nprim", FIL_NPRIM}};

bool is_section_key(const std::string& k) {
  return score_iequal(k, "geometry") || score_iequal(k, "output") || score_iequal(k, "quantity") ||
         score_iequal(k, "filter");
}

bool is_op_char(char c) { return c == '<' || c == '=' || c == '>' || c == '!'; }

// Integer properties are held against the whole part of the limit: '> 5.7' passes 6, while '< 5.7'
// rejects 5 because it becomes 5 < 5.
int compare_int(int value, std::int32_t op, double limit) {
  // The limit truncated toward zero, compared as a double so that a limit
  // beyond the 32-bit range compares as it reads.
  const double l = std::trunc(limit);
  switch (op) {
    case FOP_LT: return value < l;
    case FOP_LE: return value <= l;
    case FOP_GT: return value > l;
    case FOP_GE: return value >= l;
    case FOP_EQ: return value == l;
    case FOP_NE: return value != l;
    default:
      kv_errout("_filter_int: Unknown operator %i\n", op);
      return 1;
  }
}

// Only = and != have a tolerance, an absolute 1e-10; the order tests are exact. A value of 0.1 +
// 0.2 passes '= 0.3' but fails '<= 0.3', being about 5.6e-17 too large.
int compare_double(double value, std::int32_t op, double limit) {
  switch (op) {
    case FOP_LT: return value < limit;
    case FOP_LE: return value <= limit;
    case FOP_GT: return value > limit;
    case FOP_GE: return value >= limit;
    case FOP_EQ: return std::fabs(value - limit) < 1e-10;
    case FOP_NE: return std::fabs(value - limit) >= 1e-10;
    default:
      kv_errout("_filter_double: Unknown operator %i\n", op);
      return 1;
  }
}

}  // namespace

std::uint32_t filter_var_id(const std::string& key) {
  for (const auto& v : kVars)
    if (score_iequal(key, v.name)) return v.id;
  return 0;
}

std::int32_t filter_op_id(const std::string& op) {
  if (op == "<") return FOP_LT;
  if (op == "<=") return FOP_LE;
  if (op == ">") return FOP_GT;
  if (op == ">=") return FOP_GE;
  if (op == "==" || op == "=") return FOP_EQ;
  if (op == "!=") return FOP_NE;
  return FOP_UNKNOWN;
}

std::unique_ptr<Fil> filter_init() {
  std::unique_ptr<Fil> f(new (std::nothrow) Fil());
  if (!f) score_alloc_error("filter_init");
  return f;
}

void filter_add_rule(Fil& f, std::uint32_t var, const std::string& text, int lineno) {
  std::string op;
  double value = -9999.9999;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_op_char(c)) {
      // Three characters are kept, one more than the longest known operator, so '>==' reaches the
      // unknown-operator error below, while a fourth character ends in kv_exit here.
      if (op.size() == 3) {
        kv_errout("Parse error.\n");
        kv_exit(65);
      }
      op += c;
    } else if (!op.empty()) {
      // The limit: one number, nothing after it.
      std::size_t p = i;
      // Scanning starts right after the operator, so '>= 6' and '>=6' both give 6. In '> = 6' the
      // blank ends the operator and the scan meets '=', which is a parse error.
      if (!scan_real(text, p, value) || text.find_first_not_of(" \t", p) != std::string::npos)
        score_parse_error(lineno);
      break;
    }
  }
  // An empty operator also maps to FOP_UNKNOWN, so the missing operator has to be tested first to
  // get its own message.
  const std::int32_t id = filter_op_id(op);
  // A rule with an unknown operator would pass every particle.
  if (op.empty())
    score_line_err(78, lineno,
                   "the filter rule has no operator ('!' begins a comment, so '!=' cannot be "
                   "written; use a page per side instead).");
  if (id == FOP_UNKNOWN)
    score_line_err(78, lineno,
                   "unknown filter operator '%s'; the operators are <, <=, >, >=, = (==) and !=.",
                   op.c_str());
  f.types.push_back(var);
  f.operators.push_back(id);
  f.values.push_back(value);
  f.nrules = f.types.size();
  score_trace("Added filter rule number %li: (%i %i %f)\n", static_cast<long>(f.nrules),
              static_cast<int>(var), id, value);
}

void filter_parse(kv_file& file, Fil& f, std::uint32_t number) {
  f.number = number;
  kv_line l;
  long len;
  while ((len = kv_readline_key(file, l)) >= 0) {
    if (is_section_key(l.key)) {
      // The line that opens the next section is already consumed; handing back its len lets the
      // caller read it again.
      kv_unread(file, len);
      return;
    }
    if (score_iequal(l.key, "name")) {
      if (!l.has_value) score_parse_error(l.lineno);
      f.name = l.value;
      f.named = true;
      score_trace("%i: FIL PARSED NAME: '%s'\n", l.lineno, f.name.c_str());
      continue;
    }
    const std::uint32_t var = filter_var_id(l.key);
    if (var == 0) {
      // Not a variable: the line is ignored, which a misspelt variable must
      // not be silently.
      score_line_warn(l.lineno, "'%s' is not a filter variable; the line is ignored.", l.key.c_str());
      continue;
    }
    filter_add_rule(f, var, l.has_value ? l.value : std::string(), l.lineno);
  }
}

// Names are compared with case, unlike the keys, and the first match wins when two filters share a
// name. The list keeps ownership of the returned filter.
Fil* filter_find(const std::string& name, const std::vector<std::unique_ptr<Fil>>& fils) {
  for (const auto& f : fils)
    if (f && f->named && f->name == name) return f.get();
  return nullptr;
}

// Rules are joined by AND across all filters, so a page without filters (count 0) accepts the
// particle.
int _filter_page(Fil* const* filters, std::uint64_t count, const ScrParticle& p, double e) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const Fil& f = *filters[i];
    for (std::uint64_t r = 0; r < f.nrules; ++r) {
      const std::int32_t op = f.operators[r];
      const double lim = f.values[r];
      int pass;
      switch (f.types[r]) {
        case FIL_ID: pass = compare_int(p.id, op, lim); break;
        case FIL_Z: pass = compare_int(p.Z, op, lim); break;
        case FIL_A: pass = compare_int(p.A, op, lim); break;
        case FIL_GEN: pass = compare_int(p.gen, op, lim); break;
        case FIL_NPRIM: pass = compare_int(p.nprim, op, lim); break;
        case FIL_AMASS: pass = compare_double(p.amass, op, lim); break;
        case FIL_AMU: pass = compare_double(p.amu, op, lim); break;
        case FIL_E: pass = compare_double(e, op, lim); break;
        // With A of 0 the whole energy is compared, which avoids a division by zero; e = 150 and A
        // = 12 compare as 12.5.
        case FIL_ENUC: pass = compare_double(p.A != 0 ? e / p.A : e, op, lim); break;
        case FIL_EAMU: pass = compare_double(p.amass > 1e-10 ? e / p.amu : e, op, lim); break;
        // An unknown variable rejects the particle, whereas an unknown operator passes it in the
        // compare functions.
        default:
          kv_errout("Filter not implemented, type:%i\n - rejecting this scoring.",
                       static_cast<int>(f.types[r]));
          return 0;
      }
      if (!pass) return 0;
    }
  }
  return 1;
}

void filter_print(const Fil& f) {
  if (!score_verbose()) return;
  kv_out("Filter name    : '%s'\n", f.named ? f.name.c_str() : "");
  kv_out("Filter count   : %u\n", f.number);
  kv_out("Filter active  : %i\n", f.active);
  kv_out("Filter _emin   : %e\n", f._emin);
  kv_out("Filter _emax   : %e\n", f._emax);
  kv_out("Filter number of rules : %i\n", static_cast<int>(f.nrules));
  kv_out("Rules are \n");
  for (std::uint64_t r = 0; r < f.nrules; ++r)
    kv_out("       nr: %i   type:  %u   op: %u   val: %f\n", static_cast<int>(r), f.types[r],
                static_cast<unsigned>(f.operators[r]), f.values[r]);
}

}  // namespace kv
