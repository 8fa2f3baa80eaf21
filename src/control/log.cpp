/*
 * Keeps the single log file of the process and ties it to the message layer. Opening attaches the
 * stream and sets the level; closing detaches the stream before it is closed, so that no message
 * is written to a dead handle.
 */
#include "control/log.h"

#include <cstdio>

#include "common/printf_writer.h"

namespace kv {

namespace {

struct LogFile {
  std::FILE* fp = nullptr;
  std::string name;
  bool open = false;
};
LogFile g_log;

}  // namespace

int kv_log_open(const char* workdir, int level, int seed_offset) {
  char suffix[16] = "";
  if (seed_offset >= 0) std::snprintf(suffix, sizeof suffix, "%04i", seed_offset);
  char name[4097];
  std::snprintf(name, sizeof name, "%skalvento%s.log", workdir, suffix);
  // A second start-up in one process closes the earlier log first, so its handle is not lost.
  if (g_log.open) kv_log_close();
  std::FILE* fp = std::fopen(name, "w");
  if (!fp) {
    kv_stderr("*** Error: cannot open %s for writing.\n", name);
    kv_exit(74);
  }
  g_log.fp = fp;
  g_log.name = name;
  g_log.open = true;
  kv_message_attach_log(fp);
  kv_message_set_level(level);
  return 0;
}

int kv_log_close() {
  // Closing twice is an error that ends the run with status 74; kv_log_reset accepts either state.
  if (!g_log.open) {
    kv_stderr("*** Error: cannot close %s for writing.\n", g_log.name.c_str());
    kv_exit(74);
  }
  kv_message_attach_log(nullptr);
  std::fclose(g_log.fp);
  g_log.fp = nullptr;
  g_log.open = false;
  return 0;
}

int kv_log_set_level(int level) {
  if (!g_log.open) return 1;
  kv_message_set_level(level);
  return 0;
}

int kv_log_get_level() { return kv_message_level(); }
bool kv_log_is_open() { return g_log.open; }
const std::string& kv_log_name() { return g_log.name; }

void kv_log_reset() {
  kv_message_attach_log(nullptr);
  if (g_log.open) std::fclose(g_log.fp);
  g_log = LogFile{};
  kv_message_reset();
}

}  // namespace kv
