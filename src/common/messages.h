// Message front ends for the card readers and the physics code: they take a
// blank-padded text (usually logmsg), trim it and print it literally.
#pragma once

#include <string_view>

#include "common/ftext.h"
#include "control/log.h"

namespace kv {

// The shared line into which routines format a message before printing it.
inline FText<4096> logmsg;

[[noreturn]] void kv_err(std::string_view text, int status);
void kv_warn(std::string_view text);
void kv_info(std::string_view text);
void kv_log(std::string_view text);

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
