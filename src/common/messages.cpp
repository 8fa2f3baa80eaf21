/*
 * Builds a message from its kind's prefix, the caller's format and a newline, then prints it to
 * standard output if the level allows and to the log if one is attached. The warning, information,
 * log and error functions all pass through emit, and the error forms go on to kv_exit. Level, log
 * pointer and busy flag are shared through g_sinks; the two hooks are kept outside it, so
 * kv_message_reset leaves them installed.
 */
#include "common/messages.h"

#include <cstdlib>
#include <string>

namespace kv {

namespace {

ExitHook g_exit_hook = nullptr;
UnitSink g_unit_sink = nullptr;

struct Sinks {
  std::FILE* log = nullptr;
  int level = 4;
  bool busy = false;
};
Sinks g_sinks;

enum class Kind { error, warning, info, log };

// The lowest level at which a kind also reaches standard output.
int stdout_threshold(Kind k) {
  switch (k) {
    case Kind::error: return 2;
    case Kind::warning: return 3;
    case Kind::info: return 4;
    case Kind::log: break;
  }
  // Far above the levels 2 to 4, so log-only lines stay off standard output.
  return 1 << 30;
}

const char* prefix(Kind k) {
  switch (k) {
    case Kind::error: return "*** Error: ";
    case Kind::warning: return "*** Warning: ";
    case Kind::info: return "  ";
    case Kind::log: break;
  }
  return "";
}

void emit(Kind k, const char* fmt, va_list ap) {
  if (g_sinks.busy) {
    std::fputs("*** Error: message routine entered again while it runs.\n", stderr);
    kv_exit(70);
  }
  g_sinks.busy = true;
  // Prefix, text and newline make one format of at most 4093 characters.
  char full[4094];
  // The text is still a format here. vfprintf fills in the arguments later, so the limit binds the
  // format and not the expanded line.
  std::snprintf(full, sizeof full, "%s%s\n", prefix(k), fmt);
  if (g_sinks.level >= stdout_threshold(k)) {
    va_list aq;
    // vfprintf uses up its va_list and the arguments may be printed twice, so both outputs work on
    // a copy.
    va_copy(aq, ap);
    std::vfprintf(stdout, full, aq);
    va_end(aq);
    std::fflush(stdout);
  }
  if (g_sinks.log) {
    va_list aq;
    va_copy(aq, ap);
    std::vfprintf(g_sinks.log, full, aq);
    va_end(aq);
    std::fflush(g_sinks.log);
  }
  g_sinks.busy = false;
}

}  // namespace

void set_exit_hook(ExitHook hook) { g_exit_hook = hook; }

void kv_exit(int status) {
  kv_log_flush();
  // The flush comes first because a hook may leave by an exception.
  if (g_exit_hook) g_exit_hook(status);
  std::exit(status);
}

void kv_message_attach_log(std::FILE* fp) { g_sinks.log = fp; }
std::FILE* kv_message_log() { return g_sinks.log; }
void kv_message_set_level(int level) { g_sinks.level = level; }
int kv_message_level() { return g_sinks.level; }
void kv_message_reset() { g_sinks = Sinks{}; }

void kv_log_flush() {
  std::fflush(stdout);
  if (g_sinks.log) std::fflush(g_sinks.log);
}

void kv_vprintf_err(int status, const char* fmt, va_list ap) {
  emit(Kind::error, fmt, ap);
  kv_exit(status);
}

void kv_printf_err(int status, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  kv_vprintf_err(status, fmt, ap);
}

#define KV_FORWARD(name, kind)     \
  void name(const char* fmt, ...) { \
    va_list ap;                     \
    va_start(ap, fmt);              \
    emit(kind, fmt, ap);            \
    va_end(ap);                     \
  }
KV_FORWARD(kv_printf_warn, Kind::warning)
KV_FORWARD(kv_printf_info, Kind::info)
KV_FORWARD(kv_printf_log, Kind::log)
#undef KV_FORWARD

void kv_err(std::string_view text, int status) {
  // The copy gives the trimmed view an ending NUL, and "%s" keeps a percent sign in the text from
  // being read as a conversion.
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
    // Without a newline substr takes the rest. "a\nb" gives the records "a" and "b", "a\n" gives
    // "a" and an empty record, and an empty text gives one empty record.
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
