#include "common/messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv {

namespace {
ExitHook g_exit_hook = nullptr;
UnitSink g_unit_sink = nullptr;
}

void set_exit_hook(ExitHook hook) { g_exit_hook = hook; }

void kv_exit(int status) {
  kv_log_flush();
  if (g_exit_hook) g_exit_hook(status);
  std::exit(status);
}

void kv_err(std::string_view text, int status) {
  const std::string t(trim_blanks(text));
  kv_printf_err(status, "%s", t.c_str());
}
void kv_warn(std::string_view text) {
  const std::string t(trim_blanks(text));
  kv_printf_warn("%s", t.c_str());
}
void kv_info(std::string_view text) {
  const std::string t(trim_blanks(text));
  kv_printf_info("%s", t.c_str());
}
void kv_log(std::string_view text) {
  const std::string t(trim_blanks(text));
  kv_printf_log("%s", t.c_str());
}

void set_unit_sink(UnitSink sink) { g_unit_sink = sink; }

void kv_unit_write(int unit, std::string_view text) {
  for (;;) {
    const std::size_t nl = text.find('\n');
    const std::string_view rec = text.substr(0, nl);
    if (g_unit_sink)
      g_unit_sink(unit, rec);
    else
      kv_log(rec);
    if (nl == std::string_view::npos) return;
    text.remove_prefix(nl + 1);
  }
}

}  // namespace kv
