// The message layer: the four kinds of one-line messages and the sinks they
// reach.
//
// Every line shown to the user passes through here: errors ("*** Error: "),
// warnings ("*** Warning: "), information (two blanks) and log-only lines,
// each with a newline appended. Standard output receives errors from message
// level 2, warnings from 3 and information from 4; the log file, once
// attached, receives every kind and is flushed after every line.
//
// kv_err, kv_warn, kv_info and kv_log take a blank-padded text (usually
// logmsg), trim it and print it literally; the kv_printf_ twins format.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "common/ftext.h"

#define KV_PRINTF(f, a) __attribute__((format(printf, f, a)))

namespace kv {

// The shared line into which routines format a message before printing it.
inline FText<4096> logmsg;

[[noreturn]] void kv_err(std::string_view text, int status);
void kv_warn(std::string_view text);
void kv_info(std::string_view text);
void kv_log(std::string_view text);

[[noreturn]] void kv_printf_err(int status, const char* fmt, ...) KV_PRINTF(2, 3);
void kv_printf_warn(const char* fmt, ...) KV_PRINTF(1, 2);
void kv_printf_info(const char* fmt, ...) KV_PRINTF(1, 2);
void kv_printf_log(const char* fmt, ...) KV_PRINTF(1, 2);
[[noreturn]] void kv_vprintf_err(int status, const char* fmt, va_list ap);

// The sinks. The log is an open file owned by whoever attached it (the run's
// log file); null detaches it. The level decides what reaches standard
// output.
void kv_message_attach_log(std::FILE* fp);
std::FILE* kv_message_log();
void kv_message_set_level(int level);
int kv_message_level();
// Back to the state of process start: no log attached, level 4.
void kv_message_reset();

// Flushes standard output and the log (before the process ends).
void kv_log_flush();

// Records written to a numbered output unit by the physics printouts: each
// record (lines of the text, split at '\n') becomes one log-only line,
// whatever the unit number; no file is ever opened for a unit. A driver that
// wants them elsewhere installs its own sink (nullptr restores the log).
using UnitSink = void (*)(int unit, std::string_view record);
void set_unit_sink(UnitSink sink);
void kv_unit_write(int unit, std::string_view text);

// Ends the process with the status, printing nothing (standard output and the
// log are flushed first).
[[noreturn]] void kv_exit(int status);

// Replaces the process exit (tests turn it into an exception). The hook must
// not return.
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);

}  // namespace kv
