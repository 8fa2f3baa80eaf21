/*
 * Reads the keyword-format detector file in two passes over one open file. The first counts the
 * section keys and rejects an impossible mix; the second, after a rewind, hands each section to
 * its parser in file order and appends the result to the work space. Once the file is closed, the
 * output names are checked against each other, against the run's own files and on the disk.
 * Recognising the format uses the same counting pass.
 */
#include "scoring/score_setup.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "common/keyline.h"
#include "common/messages.h"
#include "control/cmdline.h"
#include "control/log.h"
#include "scoring/score_api.h"
#include "scoring/score_save.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

// The geometry count also decides the format: above zero means the keyword format.
struct KeyCounts {
  std::uint64_t geometry = 0, filter = 0, output = 0, quantity = 0;
};

// The counting pass: the section keys of the whole file, with the checks on
// their mix.
KeyCounts count_keys(kv_file& f) {
  KeyCounts k;
  kv_line l;
  while (kv_readline_key(f, l) >= 0) {
    if (score_iequal(l.key, "geometry")) ++k.geometry;
    else if (score_iequal(l.key, "filter")) ++k.filter;
    else if (score_iequal(l.key, "output")) ++k.output;
    else if (score_iequal(l.key, "quantity")) ++k.quantity;
  }
  // A file with none of the four keys passes with zero counts, which is how another format is
  // recognised. An Output or Quantity key without Geometry stops here, even when the caller only
  // asks for the format.
  if (k.geometry > 0 && k.output == 0)
    kv_printf_err(78, "No 'Output' keyword found in detector configuration file.");
  if (k.geometry > 0 && k.quantity == 0)
    kv_printf_err(78, "No 'Quantity' keyword found in detector configuration file.");
  if (k.geometry == 0 && (k.output > 0 || k.quantity > 0))
    kv_printf_err(78, "No 'Geometry' keyword found in detector configuration file.");
  return k;
}

// The files of the run that an estimator must not replace: the log, the
// input files and the neutron files.
std::vector<std::string> run_files() {
  std::vector<std::string> v = {kv_log_name(),          fname(filenames.geofile),
                                fname(filenames.matfile), fname(filenames.inpfile),
                                fname(filenames.secnetfile), fname(filenames.detectfile),
                                fname(filenames.for017file)};
  // Names that are not set are empty and would match no real file, so they are dropped.
  std::erase_if(v, [](const std::string& s) { return s.empty(); });
  return v;
}

bool same_file(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The file system test sees through links and different spellings but needs existing files. An
  // estimator file often does not exist yet, so the normalised names are compared as well:
  // "out/../a" equals "a".
  if (fs::equivalent(a, b, ec)) return true;
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// Every estimator file has a name of its own, and set-up proves that it can
// be written, so that no save fails for a reason known before the first
// history.
void check_output_files(const Ws& w) {
  const std::vector<std::string> ours = run_files();
  for (std::size_t i = 0; i < w.ests.size(); ++i) {
    const Est& e = *w.ests[i];
    if (!e.named) continue;
    // Looking only at earlier estimators compares each pair once and puts the error on the later
    // line.
    for (std::size_t k = 0; k < i; ++k)
      if (w.ests[k]->named && w.ests[k]->name == e.name)
        score_line_err(78, e.name_line,
                       "the file name '%s' is already taken by the estimator of line %i.",
                       e.name.c_str(), w.ests[k]->name_line);
    const std::string path = e.dir + e.name;
    for (const std::string& f : ours)
      if (same_file(path, f))
        score_line_err(78, e.name_line, "the file name '%s' is the run's own file '%s'.",
                       e.name.c_str(), f.c_str());
    if (path.size() > 4094)
      score_line_err(78, e.name_line, "working dir + filename is a too long pathname: '%s'.",
                     path.c_str());
    // The probe comes last because it touches the disk: by now the path is known to be neither too
    // long nor a file of the run.
    score_probe_file(path, e.name_line);
  }
}

}  // namespace

bool kv_score_is_new_format(const std::string& path) {
  std::unique_ptr<kv_file> f(new (std::nothrow) kv_file());
  if (!f) kv_printf_err(69, "kv_score_is_new_format(): could not allocate memory.\n");
  kv_fopen(*f, path);
  const KeyCounts k = count_keys(*f);
  kv_fclose(*f);
  return k.geometry > 0;
}

int kv_score_setup(const std::string& path, const std::string& workdir, Ws& w) {
  std::unique_ptr<kv_file> fp(new (std::nothrow) kv_file());
  if (!fp) kv_printf_err(69, "kv_score_setup(): could not allocate memory.\n");
  kv_file& f = *fp;
  score_set_detect_path(path);
  score_trace("open file %s\n", path.c_str());
  kv_fopen(f, path);
  score_trace("score_setup\n");
  const KeyCounts k = count_keys(f);
  if (k.geometry == 0) kv_printf_err(78, "Unknown format of detect.dat\n");
  score_trace("numbers to be allocated: NGEO:%lu  NEST:%lu  NFIL: %lu  NPAG:%lu \n",
              static_cast<unsigned long>(k.geometry), static_cast<unsigned long>(k.output),
              static_cast<unsigned long>(k.filter), static_cast<unsigned long>(k.quantity));
  // Reserving by the counts lets a shortage of memory be reported by section before any parsing.
  // Clearing first drops the results of an earlier set-up.
  try {
    w.geos.clear();
    w.geos.reserve(k.geometry);
  } catch (const std::bad_alloc&) {
    score_alloc_error("geometry");
  }
  try {
    w.ests.clear();
    w.ests.reserve(k.output);
  } catch (const std::bad_alloc&) {
    score_alloc_error("output");
  }
  try {
    w.fils.clear();
    w.fils.reserve(k.filter);
  } catch (const std::bad_alloc&) {
    score_alloc_error("filter");
  }
  // Counting left the file at its end; without the rewind the loop below would find no section.
  kv_rewind(f);

  kv_line l;
  while (kv_readline_key(f, l) >= 0) {
    if (score_iequal(l.key, "geometry")) {
      score_trace("\n\n");
      score_trace("line %i: ... FOUND NEW GEOMETRY... #%i: %s\n", l.lineno,
                  static_cast<int>(w.geos.size() + 1), l.key.c_str());
      std::unique_ptr<Geo> g = geo_init(l.has_value ? l.value : std::string(), l.lineno);
      // The size before the append is the zero-based index the section will have: the third
      // geometry is parsed as 2 and traced as #3.
      geo_parse(f, *g, static_cast<std::uint32_t>(w.geos.size()));
      w.geos.push_back(std::move(g));
    } else if (score_iequal(l.key, "output")) {
      score_trace("\n\n");
      score_trace("line %i ... FOUND NEW ESTIMATOR... #%i: %s\n", l.lineno,
                  static_cast<int>(w.ests.size() + 1), l.key.c_str());
      std::unique_ptr<Est> e = est_init();
      // Saving joins dir and name directly, so a non-empty workdir must end in a slash.
      e->dir = workdir;
      e->line = l.lineno;
      // w holds only the sections read so far, so a geometry or filter further down the file is
      // not in it yet.
      est_parse(f, *e, static_cast<std::uint32_t>(w.ests.size()), w, path);
      w.ests.push_back(std::move(e));
    } else if (score_iequal(l.key, "filter")) {
      score_trace("\n\n");
      score_trace("line %i ... FOUND NEW FILTER ... #%i: %s\n", l.lineno,
                  static_cast<int>(w.fils.size() + 1), l.key.c_str());
      std::unique_ptr<Fil> fil = filter_init();
      filter_parse(f, *fil, static_cast<std::uint32_t>(w.fils.size()));
      w.fils.push_back(std::move(fil));
    }
  }
  // The counts are set after the loop; until then the vector sizes are the current numbers.
  w.ngeo = w.geos.size();
  w.nest = w.ests.size();
  w.nfil = w.fils.size();
  kv_fclose(f);
  // Needs the complete list, since a name may clash with that of any other estimator.
  check_output_files(w);
  return 1;
}

}  // namespace kv
