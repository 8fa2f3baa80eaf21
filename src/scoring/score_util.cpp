/*
 * Gathers the checks and messages used while a detector file is read: errors and warnings that
 * name a line, limits on bin counts and memory, and integer parsing. The file's path sits in one
 * module-wide string, which has to be set before parsing for the messages to name the right file.
 * Errors end the program, while warnings return to the caller.
 */
#include "scoring/score_util.h"

#include <strings.h>

#include <cstdarg>
#include <cstdint>

#include "common/keyline.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/beam.h"
#include "control/cmdline.h"

namespace kv {

int score_seed_offset() { return beamopts.seedoffset; }

bool score_verbose() { return runopts.verbosity > 0; }

namespace {
std::string g_detect_path = "detect.dat";
}

void score_set_detect_path(const std::string& path) { g_detect_path = path; }
const std::string& score_detect_path() { return g_detect_path; }

std::string score_where(int lineno) { return kv_sprintf("%s line %i", g_detect_path.c_str(), lineno); }

void score_line_err(int status, int lineno, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // Formatted first and then handed on as an argument of %s, so that a percent sign in the
  // finished text is not read as a format again.
  const std::string text = kv_vsprintf(fmt, ap);
  va_end(ap);
  kv_printf_err(status, "%s: %s", score_where(lineno).c_str(), text.c_str());
}

void score_line_warn(int lineno, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string text = kv_vsprintf(fmt, ap);
  va_end(ap);
  kv_printf_warn("%s: %s", score_where(lineno).c_str(), text.c_str());
}

void score_trace(const char* fmt, ...) {
  if (!score_verbose()) return;
  va_list ap;
  va_start(ap, fmt);
  kv_vout(fmt, ap);
  va_end(ap);
}

void score_parse_error(int lineno) {
  kv_errout("Parse error in detect.dat in line %i\n", lineno);
  kv_exit(65);
}

void score_alloc_error(const char* what) {
  kv_errout("Could not allocate memory: %s\n", what);
  kv_exit(69);
}

void score_check_bins(int lineno, const char* axis, double n) {
  // The negated test also refuses NaN, for which n < 1 would be false.
  if (!(n >= 1))
    score_line_err(78, lineno, "axis %s needs at least 1 bin, not %g.", axis, n);
  if (n > kScoreMaxBins)
    score_line_err(78, lineno, "%.0f bins on axis %s are more than the bin index holds (%.0f).", n,
                   axis, kScoreMaxBins);
}

bool ScoreMemory::take(unsigned __int128 n) {
  // Testing n > limit first keeps limit - n from wrapping. With limit 100 and used 60, a request
  // of 40 just fits, while 50 is refused because 60 > 50.
  if (n > limit || used > limit - static_cast<std::uint64_t>(n)) {
    // Kept for score_memory_err, which prints 64 bits; a larger request is therefore capped at the
    // largest 64-bit value.
    pending = n > ~0ull ? ~0ull : static_cast<std::uint64_t>(n);
    return false;
  }
  used += static_cast<std::uint64_t>(n);
  return true;
}

void score_memory_err(int lineno, const std::string& what, const ScoreMemory& m) {
  score_line_err(78, lineno,
                 "%s needs %llu bytes; with the %llu bytes taken before, that is more than the "
                 "%llu bytes of memory of this machine.",
                 what.c_str(), static_cast<unsigned long long>(m.pending),
                 static_cast<unsigned long long>(m.used), static_cast<unsigned long long>(m.limit));
}

bool score_iequal(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool score_read_int32(const std::string& text, std::size_t& pos, std::int32_t& value) {
  // Scanning advances a copy, so a failure leaves both pos and value as they were. The range is
  // checked before narrowing: 4294967296 is refused rather than cut to 0.
  std::size_t p = pos;
  long v = 0;
  if (!scan_int(text, p, v) || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  pos = p;
  return true;
}

}  // namespace kv
