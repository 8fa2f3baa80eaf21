// The run's log file and the four kinds of messages.
//
// Every line shown to the user passes through here: errors ("*** Error: "),
// warnings ("*** Warning: "), information (two blanks) and log-only lines.
// The message level decides what also reaches standard output; the log, once
// open, receives everything and is flushed after every line.
#pragma once

#include <cstdarg>
#include <string>

#define KV_PRINTF(f, a) __attribute__((format(printf, f, a)))

namespace kv {

// Opens workdir + "kalvento" + "%04i"(offset, when >= 0) + ".log" and sets
// the level. Failure: message on stderr, status 74.
int kv_log_open(const char* workdir, int level, int seed_offset);
int kv_log_close();
int kv_log_set_level(int level);
int kv_log_get_level();
bool kv_log_is_open();
const std::string& kv_log_name();

[[noreturn]] void kv_printf_err(int status, const char* fmt, ...) KV_PRINTF(2, 3);
void kv_printf_warn(const char* fmt, ...) KV_PRINTF(1, 2);
void kv_printf_info(const char* fmt, ...) KV_PRINTF(1, 2);
void kv_printf_log(const char* fmt, ...) KV_PRINTF(1, 2);

[[noreturn]] void kv_vprintf_err(int status, const char* fmt, va_list ap);

// Back to the state of process start: no log, level 4 (for tests that run
// many start-ups in one process).
void kv_log_reset();

// Flushes standard output and the log (before the process ends).
void kv_log_flush();

}  // namespace kv
