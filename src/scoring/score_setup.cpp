#include <strings.h>

#include "control/log.h"
#include "control/readline.h"
#include "scoring/score_api.h"

namespace kv {

namespace {

struct KeyCounts {
  std::uint64_t geometry = 0, filter = 0, output = 0, quantity = 0;
};

// The counting pass: the section keys of the whole file, with the checks on
// their mix.
KeyCounts count_keys(kv_file& f) {
  KeyCounts k;
  kv_line l;
  while (kv_readline_key(f, l) >= 0) {
    const char* key = l.key.c_str();
    if (!strcasecmp(key, "geometry")) ++k.geometry;
    else if (!strcasecmp(key, "filter")) ++k.filter;
    else if (!strcasecmp(key, "output")) ++k.output;
    else if (!strcasecmp(key, "quantity")) ++k.quantity;
  }
  if (k.geometry > 0 && k.output == 0)
    kv_printf_err(78, "No 'Output' keyword found in detector configuration file.");
  if (k.geometry > 0 && k.quantity == 0)
    kv_printf_err(78, "No 'Quantity' keyword found in detector configuration file.");
  if (k.geometry == 0 && (k.output > 0 || k.quantity > 0))
    kv_printf_err(78, "No 'Geometry' keyword found in detector configuration file.");
  return k;
}

}  // namespace

bool kv_score_is_new_format(const std::string& path) {
  kv_file f;
  kv_fopen(f, path);
  const KeyCounts k = count_keys(f);
  kv_fclose(f);
  return k.geometry > 0;
}

int kv_score_setup(const std::string& path, const std::string&, Ws& w) {
  kv_file f;
  kv_fopen(f, path);
  const KeyCounts k = count_keys(f);
  kv_fclose(f);
  if (k.geometry == 0) kv_printf_err(78, "Unknown format of detect.dat\n");
  w.ngeo = k.geometry;
  w.nfil = k.filter;
  w.nest = k.output;
  return 1;
}

}  // namespace kv
