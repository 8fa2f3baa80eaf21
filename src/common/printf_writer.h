// The printf-style writer, beside the Fortran-style formats of fio.h: printf
// formats into a string, onto standard output, into an open file, and onto
// the error stream.
//
// The error stream carries the texts that are not messages of the four kinds
// (set-up errors of the keyword-format scorers, isotope look-ups): standard
// output is flushed first so that the two keep their order, and the text is
// also copied into the log, as it stands.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/messages.h"

namespace kv {

std::string kv_sprintf(const char* fmt, ...) KV_PRINTF(1, 2);
std::string kv_vsprintf(const char* fmt, va_list ap);

// Standard output, as printf (no prefix, no newline added, whatever the
// message level).
void kv_out(const char* fmt, ...) KV_PRINTF(1, 2);
void kv_vout(const char* fmt, va_list ap);
void kv_out_flush();

// An open file (estimator text files, the trace file).
void kv_fout(std::FILE* fp, const char* fmt, ...) KV_PRINTF(2, 3);

// The error stream (and the log).
void kv_errout(const char* fmt, ...) KV_PRINTF(1, 2);
// The error stream alone, for what the log must not hold (an input file
// missing at start-up, a log that cannot be written).
void kv_stderr(const char* fmt, ...) KV_PRINTF(1, 2);

}  // namespace kv
