// Shared helpers of the keyword-format scoring code: trace lines, the parse
// error, allocation failures and number reading.
#pragma once

#include <cstdint>
#include <string>

#include "common/messages.h"

namespace kv {

// True while the verbosity word of the run options is not zero.
bool score_verbose();
// printf to standard output when score_verbose().
void score_trace(const char* fmt, ...) KV_PRINTF(1, 2);
// "Parse error in detect.dat in line %i" on the error stream, status 65.
[[noreturn]] void score_parse_error(int lineno);
// "Could not allocate memory: %s" on the error stream, status 69.
[[noreturn]] void score_alloc_error(const char* what);
// Case-blind comparison.
bool score_iequal(const std::string& a, const char* b);
// Reads up to n reals from the text; returns how many were read.
int score_read_reals(const std::string& text, double* out, int n);
// Reads an integer in decimal, octal (leading 0) or hexadecimal (leading
// 0x); false when the text does not start with a number. `end` gets the
// position after it.
// The seed offset of -N (-1 without it).
int score_seed_offset();
bool score_read_int(const std::string& text, std::size_t pos, long& value, std::size_t& end);

}  // namespace kv
