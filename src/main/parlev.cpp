/*
 * Keeps the 40 numbered parameters in two tables, the working parlev and the defaults dflt. inlevr
 * fills both and has to run first, since it would wipe out overrides. readparams changes parlev
 * alone and then has the combined settings checked, and prtlevr compares the two tables to mark
 * what was overridden.
 */
#include "main/parlev.h"

#include <string>

#include "common/fio.h"
#include "common/ftext.h"
#include "common/messages.h"

namespace kv {

namespace {
struct Param {
  float value;
  bool whole;  // printed as a whole number
};

// The defaults, by word (the names are parlev_label's).
constexpr Param kParams[40] = {
    {0.01f, false},  {25.f, false},    {0.2f, false},   {999.999f, false},  // 1-4 cascade
    {0.007f, false}, {0.025f, false},  {0.545f, false}, {0.05f, false},     // 5-8 nuclei
    {1.097f, false}, {2.704f, false},  {2.55f, false},  {2.55f, false},     // 9-12 radius parameters
    {2.157f, false}, {3.317f, false},  {3.11f, false},  {3.25f, false},     // 13-16
    {3.16f, false},  {2.48f, false},   {2.48f, false},  {2.48f, false},     // 17-20
    {2.48f, false},  {1.f, false},                                          // 21, 22 pre-equilibrium
    {0.f, true},     {3.f, true},      {16.f, false},   {2.f, false},       // 23-26 de-excitation
    {0.f, false},    {0.125f, false},  {0.125f, false}, {16.f, false},      // 27-30
    {0.002f, false}, {2.f, true},      {0.65f, false},  {18.f, false},      // 31-34
    {0.f, false},    {0.f, false},     {0.f, false},    {0.f, false},       // 35-38 reserved
    {1.f, false},    {1.f, false},                                          // 39, 40 cross sections
};
}  // namespace

void inlevr() {
  for (int i = 1; i <= 40; ++i) parlev(i) = dflt(i) = kParams[i - 1].value;
}

// When an index appears twice the later line wins. The combined check waits for the end of the
// file, so parameters that depend on each other, such as 30 and 32, may come in either order.
void readparams(std::string_view filename) {
  const std::string path(trim_blank_nul(filename));
  TextFile f;
  if (!f.open(path, TextFile::Mode::read)) kv_printf_err(74, "cannot open %s for reading.", path.c_str());
  FText<4096> rec;
  while (f.read("(A4096)", {rec})) {
    if (rec[0] == '*' || rec[0] == ' ') continue;
    int index = 0;
    float value = 0;
    const ReadResult r = read_free(rec.view(), {index, value});
    if (r.status == ReadStatus::error) f.read_error(rec.trimmed(), r.message);
    if (r.count < 2) f.read_error(rec.trimmed(), "a parameter line holds an index and a value");
    // Tested before the store below, where the index is a subscript.
    if (index < 1 || index > 40)
      f.value_error(rec.trimmed(), "parameter index " + std::to_string(index) + " outside 1-40");
    // The two cross-section renormalisations scale cross sections.
    if ((index == 39 || index == 40) && value < 0.f)
      f.value_error(rec.trimmed(), "parameter " + std::to_string(index) + " renormalises a cross section and "
                                   "must not be negative");
    parlev(index) = value;
  }
  f.close();
  check_deex_params(path);
}

// The negated comparisons also refuse a NaN, for which a plain "<= 0" test would be false.
void check_deex_params(std::string_view filename) {
  const std::string file(filename);
  auto refuse = [&](int i, const char* name, const char* why) {
    kv_printf_err(78, "Parameter file %s: index %d (%s) value %g %s.", file.c_str(), i, name,
                  static_cast<double>(parlev(i)), why);
  };
  // The fraction is cut off before the range test, so 4.7 counts as 4 and passes.
  const int ima = static_cast<int>(parlev(24));
  if (ima < 0 || ima > 4) refuse(24, "IMA", "is outside 0-4");
  if (!(parlev(25) > 0.f)) refuse(25, "EPSIL0", "must be above 0");
  if (!(parlev(28) > 0.f)) refuse(28, "AMS", "must be above 0");
  if (!(parlev(22) >= 0.f)) refuse(22, "PRECOM", "must not be negative");
  if (!(parlev(26) > -1.f)) refuse(26, "FKACOL", "must be above -1");
  if (!(parlev(33) > -1.f)) refuse(33, "FKAP1-Coulomb", "must be above -1");
  // Fermi break-up holds every partition of nuclei up to A = 17 with the
  // default table of states, up to A = 18 with the ground-state table.
  if (static_cast<int>(parlev(32)) == 1) {
    // The limit is on the float itself: 18.9 passes and 19 is refused. The default of 16 fits both
    // branches.
    if (!(parlev(30) < 19.f)) refuse(30, "Amax for Fermi", "must be below 19 with ILEVRA 1");
  } else if (!(parlev(30) < 18.f)) {
    refuse(30, "Amax for Fermi", "must be below 18");
  }
}

void prtlevr() {
  logmsg = "\n--- PARAMETERS of the VENTRA hA- and AA-GENERATOR ---";
  kv_log(logmsg.view());
  for (int i = 1; i <= 40; ++i) {
    const Param& p = kParams[i - 1];
    const char* label = parlev_label(i);
    // A word without a label is left out of the log.
    if (!label) continue;
    // The label becomes a quoted literal inside the format, so a single quote in it would end the
    // literal early.
    const std::string format = std::string("(5X,I2,'. ','") + label + (p.whole ? "',I10)" : "',F10.5)");
    if (p.whole) fmt_into(logmsg, format, {i, static_cast<int>(parlev(i))});
    else fmt_into(logmsg, format, {i, parlev(i)});
    // The comparison is by value: an override that repeats the default, such as 0.2 for index 3,
    // is logged as the default.
    const std::string line = std::string(logmsg.trimmed()) + (parlev(i) == dflt(i) ? " (default)" : " *USER OVERRIDE*");
    logmsg = line;
    kv_log(logmsg.view());
  }
}

}  // namespace kv
