#include "scoring/score_util.h"

#include <strings.h>

#include <cstdarg>
#include <cstdint>

#include "common/keyline.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/beam.h"
#include "control/cmdline.h"

namespace kv {

int score_seed_offset() { return beamopts.seedoffset; }

bool score_verbose() { return runopts.verbosity != 0; }

void score_trace(const char* fmt, ...) {
  if (!score_verbose()) return;
  va_list ap;
  va_start(ap, fmt);
  kv_vout(fmt, ap);
  va_end(ap);
}

void score_parse_error(int lineno) {
  kv_errout("Parse error in detect.dat in line %i\n", lineno);
  kv_exit(65);
}

void score_alloc_error(const char* what) {
  kv_errout("Could not allocate memory: %s\n", what);
  kv_exit(69);
}

bool score_iequal(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool score_read_int32(const std::string& text, std::size_t& pos, std::int32_t& value) {
  std::size_t p = pos;
  long v = 0;
  if (!scan_int(text, p, v) || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  pos = p;
  return true;
}

}  // namespace kv
