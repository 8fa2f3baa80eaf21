#include "scoring/score_util.h"

#include <strings.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "common/messages.h"
#include "control/cmdline.h"
#include "control/beam.h"

namespace kv {

int score_seed_offset() { return beamopts.seedoffset; }

bool score_verbose() { return runopts.verbosity != 0; }

void score_trace(const char* fmt, ...) {
  if (!score_verbose()) return;
  va_list ap;
  va_start(ap, fmt);
  std::vprintf(fmt, ap);
  va_end(ap);
}

void score_parse_error(int lineno) {
  std::fflush(stdout);
  std::fprintf(stderr, "Parse error in detect.dat in line %i\n", lineno);
  kv_exit(65);
}

void score_alloc_error(const char* what) {
  std::fflush(stdout);
  std::fprintf(stderr, "Could not allocate memory: %s\n", what);
  kv_exit(69);
}

bool score_iequal(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

int score_read_reals(const std::string& text, double* out, int n) {
  const char* p = text.c_str();
  int k = 0;
  while (k < n) {
    char* e = nullptr;
    errno = 0;
    const double v = std::strtod(p, &e);
    if (e == p) break;
    out[k++] = v;
    p = e;
  }
  return k;
}

bool score_read_int(const std::string& text, std::size_t pos, long& value, std::size_t& end) {
  const char* s = text.c_str() + pos;
  char* e = nullptr;
  value = std::strtol(s, &e, 0);
  if (e == s) return false;
  end = pos + static_cast<std::size_t>(e - s);
  return true;
}

}  // namespace kv
