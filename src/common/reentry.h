// Refuses a second entry into a routine while it runs: no routine of the
// program is re-entrant, and entering one again is an internal error.
#pragma once

#include "common/messages.h"

namespace kv {

class NoReentry {
 public:
  NoReentry(bool& busy, const char* name) : busy_(busy) {
    if (busy_) [[unlikely]]
      kv_printf_err(70, "%s entered again while it runs.", name);
    busy_ = true;
  }
  ~NoReentry() { busy_ = false; }
  NoReentry(const NoReentry&) = delete;
  NoReentry& operator=(const NoReentry&) = delete;

 private:
  bool& busy_;
};

}  // namespace kv
