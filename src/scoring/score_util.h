// Shared helpers of the keyword-format scoring code: trace lines, the parse
// error, allocation failures and the checked numbers of a detect.dat line.
#pragma once

#include <cstdint>
#include <string>

#include "common/messages.h"

namespace kv {

// True with -v: the trace lines of the set-up, the finalisation and the
// token writers go to standard output only then (-s promises silence).
bool score_verbose();
// A formatted line on standard output when score_verbose().
void score_trace(const char* fmt, ...) KV_PRINTF(1, 2);
// "Parse error in detect.dat in line %i" on the error stream, status 65.
[[noreturn]] void score_parse_error(int lineno);
// "Could not allocate memory: %s" on the error stream, status 69.
[[noreturn]] void score_alloc_error(const char* what);
// The detect.dat being read, named by the messages about its lines.
void score_set_detect_path(const std::string& path);
const std::string& score_detect_path();
// "<detect.dat> line N", the place a message names.
std::string score_where(int lineno);
// "*** Error: <detect.dat> line N: <text>" and the exit status; the warning
// twin returns.
[[noreturn]] void score_line_err(int status, int lineno, const char* fmt, ...) KV_PRINTF(3, 4);
void score_line_warn(int lineno, const char* fmt, ...) KV_PRINTF(2, 3);
// The largest bin count of an axis: the count plus one fits the signed
// 32-bit index of the bin lists.
constexpr double kScoreMaxBins = 2147483646.0;
// The narrowest bin of a scoring geometry (cm): well above the 1e-9 cm by
// which the track splitting steps into a bin.
constexpr double kGeoMinWidth = 1e-8;
// A bin count of an axis (already truncated): 78 naming the line when it is
// below 1 or above kScoreMaxBins.
void score_check_bins(int lineno, const char* axis, double n);

// The memory the set-up gives to pages and work areas, checked against the
// machine's physical memory before anything is allocated.
struct ScoreMemory {
  std::uint64_t limit = 0;
  std::uint64_t used = 0;
  std::uint64_t pending = 0;  // the request that was refused
  // Adds n bytes; false (nothing added) when the total would exceed the
  // limit.
  bool take(unsigned __int128 n);
};
// 78 naming the line: `what` needs more memory than the machine has.
[[noreturn]] void score_memory_err(int lineno, const std::string& what, const ScoreMemory& m);

// Case-blind comparison.
bool score_iequal(const std::string& a, const char* b);
// The seed offset of -N (-1 without it).
int score_seed_offset();
// A whole number of 32 bits at `pos` (after blanks): decimal, octal with a
// leading 0 or hexadecimal with 0x; false when none stands there or it is
// out of range. `pos` is left after it.
bool score_read_int32(const std::string& text, std::size_t& pos, std::int32_t& value);

}  // namespace kv
