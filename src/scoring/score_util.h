// Shared helpers of the keyword-format scoring code: trace lines, the parse
// error, allocation failures and the checked numbers of a detect.dat line.
#pragma once

#include <cstdint>
#include <string>

#include "common/messages.h"

namespace kv {

// True while the verbosity word of the run options is not zero.
bool score_verbose();
// A formatted line on standard output when score_verbose().
void score_trace(const char* fmt, ...) KV_PRINTF(1, 2);
// "Parse error in detect.dat in line %i" on the error stream, status 65.
[[noreturn]] void score_parse_error(int lineno);
// "Could not allocate memory: %s" on the error stream, status 69.
[[noreturn]] void score_alloc_error(const char* what);
// Case-blind comparison.
bool score_iequal(const std::string& a, const char* b);
// The seed offset of -N (-1 without it).
int score_seed_offset();
// A whole number of 32 bits at `pos` (after blanks): decimal, octal with a
// leading 0 or hexadecimal with 0x; false when none stands there or it is
// out of range. `pos` is left after it.
bool score_read_int32(const std::string& text, std::size_t& pos, std::int32_t& value);

}  // namespace kv
