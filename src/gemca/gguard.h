// Refuses a second entry into a geometry routine while it runs.
#pragma once

#include "control/log.h"

namespace kv {

struct GGuard {
  bool& busy;
  GGuard(bool& b, const char* name) : busy(b) {
    if (busy) [[unlikely]]
      kv_printf_err(70, "%s entered again while it runs.", name);
    busy = true;
  }
  ~GGuard() { busy = false; }
  GGuard(const GGuard&) = delete;
  GGuard& operator=(const GGuard&) = delete;
};

}  // namespace kv
