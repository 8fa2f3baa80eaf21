#include "control/log.h"

#include <cstdio>
#include <cstring>

#include "common/messages.h"

namespace kv {

namespace {

struct LogState {
  std::FILE* fp = nullptr;
  std::string name;
  bool open = false;
  int level = 4;
};
LogState g_log;

enum class Kind { error, warning, info, log };

// The lowest level at which a kind also reaches standard output.
int stdout_threshold(Kind k) {
  switch (k) {
    case Kind::error: return 2;
    case Kind::warning: return 3;
    case Kind::info: return 4;
    case Kind::log: break;
  }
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

bool g_busy = false;

void emit(Kind k, const char* fmt, va_list ap) {
  if (g_busy) {
    std::fputs("*** Error: message routine entered again while it runs.\n", stderr);
    kv_exit(70);
  }
  g_busy = true;
  // Prefix, text and newline make one format of at most 4093 characters.
  char full[4094];
  std::snprintf(full, sizeof full, "%s%s\n", prefix(k), fmt);
  if (g_log.level >= stdout_threshold(k)) {
    va_list aq;
    va_copy(aq, ap);
    std::vfprintf(stdout, full, aq);
    va_end(aq);
    std::fflush(stdout);
  }
  if (g_log.open) {
    va_list aq;
    va_copy(aq, ap);
    std::vfprintf(g_log.fp, full, aq);
    va_end(aq);
    std::fflush(g_log.fp);
  }
  g_busy = false;
}

}  // namespace

int kv_log_open(const char* workdir, int level, int seed_offset) {
  char suffix[16] = "";
  if (seed_offset >= 0) std::snprintf(suffix, sizeof suffix, "%04i", seed_offset);
  char name[4097];
  std::snprintf(name, sizeof name, "%skalvento%s.log", workdir, suffix);
  if (g_log.open) kv_log_close();
  std::FILE* fp = std::fopen(name, "w");
  if (!fp) {
    std::fprintf(stderr, "*** Error: cannot open %s for writing.\n", name);
    kv_exit(74);
  }
  g_log.fp = fp;
  g_log.name = name;
  g_log.level = level;
  g_log.open = true;
  return 0;
}

int kv_log_close() {
  if (!g_log.open) {
    std::fprintf(stderr, "*** Error: cannot close %s for writing.\n", g_log.name.c_str());
    kv_exit(74);
  }
  std::fclose(g_log.fp);
  g_log.fp = nullptr;
  g_log.open = false;
  return 0;
}

int kv_log_set_level(int level) {
  if (!g_log.open) return 1;
  g_log.level = level;
  return 0;
}

int kv_log_get_level() { return g_log.level; }
bool kv_log_is_open() { return g_log.open; }
const std::string& kv_log_name() { return g_log.name; }

void kv_log_reset() {
  if (g_log.open) std::fclose(g_log.fp);
  g_log = LogState{};
  g_busy = false;
}

void kv_log_flush() {
  std::fflush(stdout);
  if (g_log.open) std::fflush(g_log.fp);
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

}  // namespace kv
