/*
 * Reads the estimator blocks of detect.dat and holds the tables of quantities and units that go
 * with them. est_parse fills an Est line by line: a quantity line opens a page, and the page keys
 * after it act on the page opened last. Geometries and filters are looked up by name in the work
 * space, so their definitions have to be read before the estimators that use them. _set_units then
 * turns quantity and axis ids into unit ids and has to run after parsing.
 */
#include "scoring/score_est.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/keyline.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/beam.h"
#include "scoring/models/response.h"
#include "scoring/score_api.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

// The position of a row in the table is the quantity id. second marks an average that keeps its
// weights in a second array; names holds up to two spellings, the first being the one
// quantity_name returns, and unfilled places are null.
struct QuantityRow {
  std::int32_t unit;
  bool second;
  const char* names[2];
};

// Rows by quantity id 0..54; ids without a name cannot be requested.
const QuantityRow kQuantities[Q_MAX + 1] = {
    {-1, false, {}},                              // 0
    {70, false, {"energy"}},                      // 1
    {14, false, {"fluence"}},                     // 2
    {14, false, {"crossflu"}},                    // 3
    {31, false, {"letflu"}},                      // 4
    {40, false, {"dose"}},                        // 5
    {31, true, {"dlet"}},                         // 6
    {31, true, {"tlet"}},                         // 7
    {70, true, {"avgenergy"}},                    // 8
    {0, true, {"avgbeta"}},                       // 9
    {-1, false, {"spc"}},                         // 10
    {90, false, {"material"}},                    // 11
    {40, false, {"ddd"}},                         // 12
    {43, false, {"alanine"}},                     // 13
    {60, false, {"normcount"}},                   // 14
    {15, false, {"petcount"}},                    // 15
    {31, true, {"dletg"}},                        // 16
    {31, true, {"tletg"}},                        // 17
    {91, false, {"nzone", "zone"}},               // 18
    {90, false, {"nmedium"}},                     // 19
    {22, false, {"rho"}},                         // 20
    {0, false, {}},                               // 21
    {14, false, {}},                              // 22
    {14, false, {}},                              // 23
    {14, false, {"1mevneq"}},                     // 24
    {50, true, {"angle"}},                        // 25
    {-1, false, {"trace"}},                       // 26
    {70, false, {"e", "ekin"}},                   // 27
    {71, false, {"enuc"}},                        // 28
    {72, false, {"eamu"}},                        // 29
    {80, false, {"a"}},                           // 30
    {81, false, {"amass"}},                       // 31
    {82, false, {}},                              // 32
    {0, false, {"gen"}},                          // 33
    {0, false, {"id"}},                           // 34
    {31, false, {"let", "dedx"}},                 // 35
    {32, false, {"mdedx"}},                       // 36
    {10, false, {}},                              // 37
    {41, false, {"nkerma"}},                      // 38
    {41, false, {"dosegy"}},                      // 39
    {44, false, {"doseeqv"}},                     // 40
    {44, false, {"eqvdose"}},                     // 41
    {-2, false, {"user", "user1"}},               // 42
    {-2, false, {"user2"}},                       // 43
    {44, false, {"neqvdose"}},                    // 44
    {84, false, {}},                              // 45
    {84, true, {"z2beta2", "dz2beta2"}},          // 46
    {84, true, {"tz2beta2"}},                     // 47
    {0, true, {"q", "dq"}},                       // 48
    {0, true, {"tq"}},                            // 49
    {83, false, {}},                              // 50
    {83, false, {}},                              // 51
    {84, false, {}},                              // 52
    {84, true, {"zeff2beta2", "dzeff2beta2"}},    // 53
    {84, true, {"tzeff2beta2"}},                  // 54
};

struct UnitRow {
  std::int32_t id;
  const char* text;
};
// Some ids used by kQuantities have no row here, such as 0, 80, 90 and the negative ones;
// unit_text gives these an empty string.
const UnitRow kUnits[] = {
    {1, "a.u."},       {2, "%"},          {3, "%%"},       {4, "rel.units"}, {10, "cm"},
    {11, "cm^2"},      {12, "cm^3"},      {13, "/cm"},     {14, "/cm^2"},    {15, "/cm^3"},
    {16, "m"},         {17, "m^2"},       {18, "m^3"},     {19, "/m"},       {20, "/m^2"},
    {21, "/m^3"},      {22, "g/cm^3"},    {23, "kg/m^3"},  {30, "keV/um"},   {31, "MeV/cm"},
    {32, "MeV cm^2/g"}, {40, "MeV/g"},    {41, "Gy"},      {42, "Gy(RBE)"},  {43, "Gy(RE)"},
    {44, "Sv"},        {45, "Rad"},       {46, "Rem"},     {50, "deg"},      {51, "rad"},
    {52, "sr"},        {60, "#"},         {70, "MeV"},     {71, "MeV/nucleon"},
    {72, "MeV/amu"},   {81, "MeV/c^2"},   {82, "u"},       {83, "e"},        {84, "e^2"},
};

// Longest text, separators counted, that _make_dunit accepts.
constexpr std::size_t kUnitMax = 38;

// Keys that open another section and so end the block of an estimator.
bool is_section_key(const std::string& k) {
  return score_iequal(k, "geometry") || score_iequal(k, "output") || score_iequal(k, "filter");
}

// Skips leading blanks and tabs and sets end to the position just past the word. In "  dose f1"
// the word is dose and end is 6; a blank text gives an empty word with end at its length.
std::string first_word(const std::string& s, std::size_t& end) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::size_t j = i;
  while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
  end = j;
  return s.substr(i, j - i);
}

// The file type that the suffix of a file name gives.
void discover_filetype(Est& e) {
  // parse_filename has made sure of a dot; without one rfind gives npos and substr throws.
  const std::size_t dot = e.name.rfind('.');
  const std::string suf = e.name.substr(dot);
  // Cleared first, so that a second filename line does not inherit the zip flag of an earlier .bdz
  // name.
  e.zip = 0;
  if (score_iequal(suf, ".bdz")) {
    e.type = EST_BDO;
    e.zip = 1;
  } else if (score_iequal(suf, ".csv")) {
    e.type = EST_CSV;
  } else if (score_iequal(suf, ".txt") || score_iequal(suf, ".dat")) {
    e.type = EST_TXT;
  } else {
    // Also taken for suffixes not listed above, so an unknown one is no error.
    e.type = EST_BDO;
  }
}

// The file name of an estimator: a plain name in the working directory with
// a suffix; the seed offset of -N goes before the suffix.
void parse_filename(const kv_line& l, Est& e) {
  const std::string& name = l.value;
  if (name.find('/') != std::string::npos || name == "." || name == "..")
    score_line_err(78, l.lineno,
                   "the file name '%s' is not a plain name: estimator files are written into the "
                   "working directory, with no directory part.",
                   name.c_str());
  const std::size_t dot = name.rfind('.');
  // A leading dot is refused as well, since nothing would stand before the suffix.
  if (dot == std::string::npos || dot == 0)
    score_line_err(65, l.lineno, "_kv_discover_filetype: no suffix found in filename '%s'.", name.c_str());
  e.name = name;
  const int off = score_seed_offset();
  // With offset 12, dose.bdo becomes dose_0012.bdo; an offset of 10003 wraps to 0003, which keeps
  // four digits. A negative offset leaves the name alone.
  if (off >= 0) e.name.insert(dot, kv_sprintf("_%04i", off % 10000));
  e.named = true;
  e.name_line = l.lineno;
  // A fileformat line further down can override this choice, and one further up is overridden by
  // it.
  discover_filetype(e);
  score_trace("line %i: EST PARSED FILENAME: '%s'\n", l.lineno, e.name.c_str());
}

// Reads lower bound, upper bound, number of bins and an optional "log" into one of the two
// differential axes. The order of the checks matters: the bounds come first, then the number of
// bins, by which the width is divided, then the conditions of a log axis.
void parse_diff(const kv_line& l, Pag& p, int axis) {
  double v[3];
  std::size_t after = 0;
  if (!l.has_value || read_reals(l.value, v, 3, &after) != 3) score_parse_error(l.lineno);
  // The negated form refuses equal bounds and NaN along with reversed ones.
  if (!(v[0] < v[1])) score_parse_error(l.lineno);
  const char* label = axis == 1 ? "diff1" : "diff2";
  const double n = std::trunc(v[2]);  // read as a real, truncated
  score_check_bins(l.lineno, label, n);
  // The word after the three numbers.
  std::size_t end;
  const bool log = score_iequal(first_word(l.value.substr(after), end), "log");
  // log10 needs a positive bound, and axis_bin divides by it.
  if (log && v[0] < 1e-14) {
    kv_errout("ERROR line %i in detect.dat: log bounds cannot be zero.\n", l.lineno);
    kv_exit(78);
  }
  // Bins that are finite and that double precision tells apart.
  const double lo = log ? std::log10(v[0]) : v[0], up = log ? std::log10(v[1]) : v[1];
  // Width in the scale of the axis, so in decades for log: 1 to 1000 in 6 bins gives 0.5.
  const double w = (up - lo) / n;
  // axis_bin forms up / lo on a log axis, so the ratio must not overflow. The relative limit
  // refuses bins lost in rounding: 1e6 to 1e6 + 1e-7 in 10 bins has a width of 1e-8 against a
  // limit of 1e-6.
  if (!std::isfinite(w) || (log && !std::isfinite(v[1] / v[0])) ||
      !(w >= 1e-12 * std::max(std::fabs(lo), std::fabs(up)) && w >= 1e-300))
    score_line_err(78, l.lineno, "the bounds %g %g of %s give no bins of a finite, resolvable width.",
                   v[0], v[1], label);
  if (axis == 1) {
    p.lower1 = v[0];
    p.upper1 = v[1];
    p.nbins1 = static_cast<std::int64_t>(n);
    p.log1 = log;
  } else {
    p.lower2 = v[0];
    p.upper2 = v[1];
    p.nbins2 = static_cast<std::int64_t>(n);
    p.log2 = log;
  }
  p.diff_line[axis - 1] = l.lineno;
  score_trace(axis == 1 ? "line %i: EST PARSED DIFF1: %f %f %li - log:'%i'\n"
                        : "line %i: EST PARSED DIFF2: %f %f %li - log:'%i'\n",
              l.lineno, v[0], v[1], static_cast<long>(n), static_cast<int>(log));
}

// The rule depends on the quantity of the page: NKERMA wants a name, NEQVDOSE a number from 1 to
// 7, and the rest take either.
void parse_medium(const kv_line& l, Pag& p) {
  // A number (the medium of mat.dat) or a name (the media of the kerma
  // tables); a name gives medium 0 to the other quantities.
  std::int32_t v = 0;
  std::size_t pos = 0;
  // A number must fill the whole value, trailing blanks aside.
  const bool number = score_read_int32(l.value, pos, v) &&
                      l.value.find_first_not_of(" \t", pos) == std::string::npos;
  const std::string& t = l.value;
  const std::size_t d = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  // Text that starts like a number but is none, such as 12abc or 3.5, is an error rather than a
  // name.
  if (!number && d < t.size() && t[d] >= '0' && t[d] <= '9') score_parse_error(l.lineno);
  p.medium_line = l.lineno;
  p.medium_number = number;
  if (p.quantity == Q_NKERMA) {
    if (number)
      score_line_err(78, l.lineno,
                     "NKERMA detector does not accept media numbers defined in mat.dat. Use A150, "
                     "AIR, BONE, ... instead.");
    // A result of 0 stands for an unknown name.
    const int m = nkerma_medium_id(l.value);
    if (m == 0)
      score_line_err(78, l.lineno, "Unknown medium specified for NKERMA detector: '%s'.", l.value.c_str());
    p.medium = m;
  } else if (p.quantity == Q_NEQVDOSE) {
    // The number is the row of the kerma tables; any other would weight
    // nothing.
    if (!number || v < 1 || v > 7)
      score_line_err(78, l.lineno,
                     "NEQVDOSE takes the number of a kerma medium, 1 to 7 (a150, air, bone, "
                     "muscle, te_methane, te_propane, water), not '%s'.",
                     l.value.c_str());
    p.medium = v;
  } else {
    p.medium = number ? v : 0;
  }
  score_trace("line %i: EST PARSED MEDIUM: '%i'\n", l.lineno, p.medium);
}

// A real, 0 for an empty value; any other text is a parse error.
double read_real_or_zero(const kv_line& l) {
  // For example, 2.5 is returned, 2.5x is an error and blanks give 0.
  double v = 0;
  std::size_t after = 0;
  if (read_reals(l.value, &v, 1, &after) == 1) {
    if (l.value.find_first_not_of(" \t", after) == std::string::npos) return v;
  } else if (l.value.find_first_not_of(" \t") == std::string::npos) {
    return 0;
  }
  // This call must not come back, since there is no value to return after it.
  score_parse_error(l.lineno);
}

}  // namespace

// Case-insensitive lookup over both spellings; ekin and E both give 27. The result 0 means
// unknown, which is why the search starts at 1.
std::uint32_t quantity_id(const std::string& name) {
  for (std::uint32_t i = 1; i <= Q_MAX; ++i)
    for (const char* n : kQuantities[i].names)
      if (n && strcasecmp(n, name.c_str()) == 0) return i;
  return 0;
}

// Returns an empty string, not null, for an id out of range or without a name, so the result can
// go straight into a format.
const char* quantity_name(std::uint32_t id) {
  return id <= Q_MAX && kQuantities[id].names[0] ? kQuantities[id].names[0] : "";
}

std::int32_t quantity_unit(std::uint32_t id) { return id <= Q_MAX ? kQuantities[id].unit : -1; }

// Has to list the same ids as the cases of diff_value: one accepted here without a case there
// would be binned at the value 0.
bool quantity_is_axis(std::uint32_t id) {
  switch (id) {
    case Q_ANGLE:
    case Q_EKIN:
    case Q_ENUC:
    case Q_EAMU:
    case Q_LET:
    case Q_MDEDX:
    case Q_STEPLEN:
    case Q_Z2BETA2_AXIS:
    case Q_Z_AXIS:
    case Q_ZEFF_AXIS:
    case Q_ZEFF2BETA2_AXIS: return true;
    default: return false;
  }
}

std::int32_t axis_unit(std::uint32_t id) {
  // Type 0 stands for an axis that was not requested.
  if (id == 0 || id > Q_MAX) return -1;
  // The angle is binned in radians (its page is scored in degrees).
  if (id == Q_ANGLE) return 51;
  return quantity_unit(id);
}
// True for the quantities whose cases in quantity_into also add to data2. The flag and those cases
// must change together.
bool quantity_normalised(std::uint32_t id) { return id <= Q_MAX && kQuantities[id].second; }

// Ids outside the table give an empty string and not null, which _make_dunit needs for strlen.
const char* unit_text(std::int32_t id) {
  for (const auto& u : kUnits)
    if (u.id == id) return u.text;
  return "";
}

std::string _lookup_unit(std::int32_t id) { return unit_text(id); }

std::string _make_dunit(std::int32_t u1, std::int32_t u2, std::int32_t u3, const char* sep) {
  const char* t[3] = {unit_text(u1), unit_text(u2), unit_text(u3)};
  // Both separators are counted even when fewer are written, so a text near the limit can be
  // refused although it would fit.
  if (std::strlen(t[0]) + std::strlen(t[1]) + std::strlen(t[2]) + 2 * std::strlen(sep) > kUnitMax)
    kv_printf_err(70, "_make_dunit(): string units are too long.");
  // The second and third unit bring their separator along, and empty ones drop out with it. With a
  // slash, units 70 and 71 give MeV/MeV/nucleon, while an empty first unit followed by 10 gives
  // /cm.
  std::string s = t[0];
  for (int i = 1; i < 3; ++i)
    if (*t[i]) {
      s += sep;
      s += t[i];
    }
  return s;
}

std::string units_slash(std::int32_t a, std::int32_t b, std::int32_t c) {
  return _make_dunit(a, b, c, "/");
}
std::string units_semicolon(std::int32_t a, std::int32_t b, std::int32_t c) {
  return _make_dunit(a, b, c, ";");
}
// Unit 0 has no text, so the two unused places drop out.
std::string unit_string(std::int32_t u) { return _make_dunit(u, 0, 0, ""); }

// The estimator owns its trace file and closes it here if one was opened.
Est::~Est() {
  if (fp_trace) std::fclose(fp_trace);
}

std::unique_ptr<Est> est_init() {
  // nothrow turns a failed allocation into a null pointer, which is then reported through
  // score_alloc_error instead of an exception.
  std::unique_ptr<Est> e(new (std::nothrow) Est());
  if (!e) score_alloc_error("est_init");
  return e;
}

// Makes a page for the quantity named by the first word. Null means an unknown name; the message
// is left to the caller, which knows the file and the line.
std::unique_ptr<Pag> pag_init(const std::string& text) {
  std::size_t end;
  const std::uint32_t q = quantity_id(first_word(text, end));
  if (q == 0) return nullptr;
  std::unique_ptr<Pag> p(new (std::nothrow) Pag());
  if (!p) score_alloc_error("pag_init");
  p->quantity = q;
  return p;
}

// Fills e from the lines up to the end of the file or the next section key. On the way it also
// marks the geometries and filters it refers to as in use, which changes the work space.
void est_parse(kv_file& f, Est& e, std::uint32_t number, Ws& w, const std::string& path) {
  e.number = number;
  // Page opened last, owned by e.pages. The vector holds unique_ptrs, so the address stays good
  // when it grows.
  Pag* page = nullptr;
  kv_line l;
  long len;
  while ((len = kv_readline_key(f, l)) >= 0) {
    const std::string& k = l.key;
    if (is_section_key(k)) {
      // Puts the section line back, with the length that kv_readline_key returned for it, so that
      // the next reader finds it.
      kv_unread(f, len);
      break;
    }
    const bool known =
        score_iequal(k, "quantity") || score_iequal(k, "filename") ||
        score_iequal(k, "fileformat") || score_iequal(k, "format") || score_iequal(k, "geo") ||
        score_iequal(k, "diff1") || score_iequal(k, "diff2") || score_iequal(k, "diff1type") ||
        score_iequal(k, "diff2type") || score_iequal(k, "variance") || score_iequal(k, "medium") ||
        score_iequal(k, "rescale") || score_iequal(k, "offset") || score_iequal(k, "primaries");
    // Lines with other keys are passed over without a message.
    if (!known) continue;
    // variance is a bare switch; the other keys need a value.
    if (!score_iequal(k, "variance") && !l.has_value) score_parse_error(l.lineno);
    const bool page_key = score_iequal(k, "diff1") || score_iequal(k, "diff2") ||
                          score_iequal(k, "diff1type") || score_iequal(k, "diff2type") ||
                          score_iequal(k, "variance") || score_iequal(k, "medium") ||
                          score_iequal(k, "rescale") || score_iequal(k, "offset");
    // Stops a page key that comes ahead of the first quantity line, and so guards the uses of page
    // below.
    if (page_key && !page) score_parse_error(l.lineno);

    if (score_iequal(k, "quantity")) {
      score_trace("line %i:    ... FOUND NEW DETECTOR/PAGE... #%li: %s\n", l.lineno,
                  static_cast<long>(e.pages.size() + 1), k.c_str());
      score_trace("ARGS : >%s<\n", l.value.c_str());
      std::size_t end;
      const std::string qname = first_word(l.value, end);
      std::unique_ptr<Pag> p = pag_init(l.value);
      if (!p)
        kv_printf_err(78, "In '%s' line #%li: Unknown detector '%s'", path.c_str(),
                      static_cast<long>(l.lineno), qname.c_str());
      p->line = l.lineno;
      if ((p->quantity == Q_NKERMA || p->quantity == Q_NEQVDOSE) && !nkerma_available())
        kv_printf_err(78, "neutron kerma data is not available in this build");
      score_trace("        DETECTOR/PAGE PARSE: >%s<  -type#: %i\n", qname.c_str(),
                  static_cast<int>(p->quantity));
      // The further words name filters.
      std::size_t pos = end;
      // pos moves by wend, which counts from the start of the remaining text. For "dose f1 f2" it
      // goes 4, 7, 10, where the empty word ends the loop.
      for (;;) {
        std::size_t wend;
        const std::string fname = first_word(l.value.substr(pos), wend);
        if (fname.empty()) break;
        pos += wend;
        Fil* fil = filter_find(fname, w.fils);
        if (!fil) {
          kv_out("Available filters are:\n");
          for (std::size_t i = 0; i < w.fils.size(); ++i)
            kv_out("%li : %s\n", static_cast<long>(i),
                        w.fils[i]->named ? w.fils[i]->name.c_str() : "");
          score_line_err(78, l.lineno, "Could not find the requested filter '%s'.", fname.c_str());
        }
        fil->active = 1;
        // The page borrows the filter from w.fils, which must outlive it. nfilters repeats the
        // size because the scoring loops test it before they call _filter_page.
        p->filters.push_back(fil);
        p->nfilters = p->filters.size();
        score_trace("\n\n*** attaching filter[%li] at page[%li]*** >%s<\n",
                    static_cast<long>(fil->number), static_cast<long>(e.pages.size()),
                    fname.c_str());
      }
      score_trace("NFILTERS: %lu\n\n", static_cast<unsigned long>(p->nfilters));
      // Taken before the move, which leaves p empty.
      page = p.get();
      e.pages.push_back(std::move(p));
      e.npages = static_cast<std::uint32_t>(e.pages.size());
    } else if (score_iequal(k, "filename")) {
      parse_filename(l, e);
    } else if (score_iequal(k, "fileformat") || score_iequal(k, "format")) {
      const std::string& v = l.value;
      if (score_iequal(v, "text") || score_iequal(v, "txt") || score_iequal(v, "ascii") ||
          score_iequal(v, "dat")) {
        e.type = EST_TXT;
        e.zip = 0;
      } else if (score_iequal(v, "csv")) {
        e.type = EST_CSV;
        e.zip = 0;
      } else if (score_iequal(v, "bdz")) {
        e.type = EST_BDO;
        e.zip = 1;
      } else {
        e.type = EST_BDO;
      }
      score_trace("line %i: EST PARSED FILEFORMAT: '%s' -> id:%i\n", l.lineno, v.c_str(),
                  static_cast<int>(e.type));
    } else if (score_iequal(k, "geo")) {
      Geo* g = geo_find(l.value, w.geos);
      if (!g) {
        kv_errout("*** ERROR in %s line %i: Geometry \"%s\" is not defined.\n",
                     path.c_str(), l.lineno, l.value.c_str());
        kv_exit(65);
      }
      // The scoring passes skip geometries without this mark, so one that no estimator names is
      // not searched for bins.
      g->used = 1;
      e.geo = g;
      score_trace("line %i: EST PARSED ESTGEO: '%s'\n", l.lineno, l.value.c_str());
    } else if (score_iequal(k, "diff1")) {
      parse_diff(l, *page, 1);
    } else if (score_iequal(k, "diff2")) {
      parse_diff(l, *page, 2);
    } else if (score_iequal(k, "diff1type") || score_iequal(k, "diff2type")) {
      std::size_t end;
      const std::string word = first_word(l.value, end);
      const std::uint32_t t = quantity_id(word);
      // An unknown word has id 0, which is no axis either, and ends in the same message.
      if (!quantity_is_axis(t))
        score_line_err(78, l.lineno,
                       "'%s' is no axis variable; an axis takes e (ekin), enuc, eamu, let (dedx), "
                       "mdedx or angle.",
                       word.c_str());
      const bool one = score_iequal(k, "diff1type");
      (one ? page->diff1type : page->diff2type) = t;
      page->type_line[one ? 0 : 1] = l.lineno;
      score_trace(one ? "line %i: EST PARSED DIFF1TYPE: '%i'\n"
                      : "line %i: EST PARSED DIFF2TYPE: '%i'\n",
                  l.lineno, static_cast<int>(t));
    } else if (score_iequal(k, "variance")) {
      // The key alone switches it on; a value after it is not read.
      page->variance = 1;
      score_trace("line %i: EST PARSED VARIANCE: '%i'\n", l.lineno, 1);
    } else if (score_iequal(k, "medium")) {
      parse_medium(l, *page);
    } else if (score_iequal(k, "rescale")) {
      page->rescale = read_real_or_zero(l);
      score_trace("line %i: EST PARSED RESCALE: '%.3e'\n", l.lineno, page->rescale);
    } else if (score_iequal(k, "offset")) {
      page->offset = read_real_or_zero(l);
      score_trace("line %i: EST PARSED OFFSET: '%.3e'\n", l.lineno, page->offset);
    } else if (score_iequal(k, "primaries")) {
      e.primaries = read_real_or_zero(l);
      // The negation refuses NaN too; a blank value arrives here as 0 and is refused as well.
      if (!(e.primaries > 0))
        score_line_err(78, l.lineno, "the primaries factor must be above 0, not %g.", e.primaries);
      score_trace("line %i: EST PARSED PRIMARIES: '%.3e'\n", l.lineno, e.primaries);
    }
  }
}

// Needs the final quantities and axis types, since later changes would not reach the stored ids.
// For the geometries, ids 10, 11 and 12 are cm, cm^2 and cm^3.
void _set_units(Ws& w) {
  for (auto& g : w.geos) {
    // The id -1 has no text, so a place left at it shows as an empty unit.
    std::int32_t u[3] = {-1, -1, -1};
    switch (g->type) {
      case GEO_MSH:
      case GEO_VOXEL: u[0] = u[1] = u[2] = 10; break;
      case GEO_CYL: u[0] = u[1] = 10; break;
      case GEO_PLANE:
      case GEO_CYLSURF: u[0] = 11; break;
      case GEO_ALL: u[0] = 12; break;
      default: break;
    }
    for (int k = 0; k < 3; ++k) g->unit[k] = u[k];
  }
  for (auto& e : w.ests)
    for (auto& p : e->pages) {
      p->unit = quantity_unit(p->quantity);
      // An axis that was not requested has type 0 and gets -1.
      p->unit1 = axis_unit(p->diff1type);
      p->unit2 = axis_unit(p->diff2type);
    }
}

}  // namespace kv
