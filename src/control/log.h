// The run's log file: named in the working directory, opened at start-up and
// attached to the message layer, which writes every message into it.
#pragma once

#include <string>

#include "common/messages.h"

namespace kv {

// Opens workdir + "kalvento" + "%04i"(offset, when >= 0) + ".log" and sets
// the message level. Failure: message on the error stream, status 74.
int kv_log_open(const char* workdir, int level, int seed_offset);
int kv_log_close();
// Sets the message level once the log is open (1 and nothing changed before).
int kv_log_set_level(int level);
int kv_log_get_level();
bool kv_log_is_open();
const std::string& kv_log_name();

// Back to the state of process start: no log, level 4 (for tests that run
// many start-ups in one process).
void kv_log_reset();

}  // namespace kv
