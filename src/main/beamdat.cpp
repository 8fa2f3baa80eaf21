#include "main/beamdat.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <numbers>

#include "common/filename.h"
#include "common/messages.h"
#include "common/textfield.h"
#include "control/cmdline.h"
#include "control/particle_codes.h"
#include "control/particles.h"
#include "main/parlev.h"
#include "random/ranshi.h"

namespace kv {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;

// Rows of the beamlet table written so far in this process: the defaults
// clear only those, so the untouched part of the table stays untouched.
int g_rows_written = 0;

void info_free(std::initializer_list<FVal> items) {
  fmt_free_into(logmsg, items);
  kv_info(logmsg.view());
}

[[noreturn]] void err_free(std::initializer_list<FVal> items) {
  fmt_free_into(logmsg, items);
  kv_err(logmsg.view(), 78);
}

// Where the last card of each name stood, for the checks made after the
// cards (the modulator zone against the geometry).
struct Place {
  std::string file;
  long line = 0;
  std::string text;
};
std::map<std::string, Place> g_places;

// One card line of beam.dat.
class Card {
 public:
  Card(TextFile& in, const std::string& line) : in_(in), line_(line) {}

  // The card name: the first word in free format.
  std::string name() {
    check(read_free(line_, {name_}));
    g_places[name_] = Place{in_.path(), in_.line_number(), line_};
    return name_;
  }

  // The card's values after its name: each must be given, unless a "/"
  // ends them early (the rest keep what they hold); an empty value (",,")
  // keeps what its target holds.
  template <class... T>
  void values(T&... v) {
    std::string skip;
    const ReadResult r = read_free(line_, {FRef(skip), FRef(v)...});
    check(r);
    const int want = static_cast<int>(sizeof...(T));
    if (r.count - 1 < want && !r.slash)
      in_.read_error(line_, name_ + " needs " + std::to_string(want) + (want == 1 ? " value, " : " values, ") +
                                std::to_string(r.count - 1) + " given");
  }

  // Ends the run naming the file, the line and the card.
  [[noreturn]] void refuse(const std::string& why) const { in_.value_error(line_, why); }

  // The raw text after the card name.
  std::string rest(const std::string& name) const {
    const std::size_t p = line_.find(name);
    return p == std::string::npos ? std::string() : line_.substr(p + name.size());
  }

 private:
  void check(const ReadResult& r) {
    if (r.status == ReadStatus::error) in_.read_error(line_, r.message);
  }
  TextFile& in_;
  const std::string& line_;
  std::string name_;
};

// A value that was not given stays not-a-number.
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

void range_checked(Card& c, int& field, int hi, const char* message) {
  int v = field;
  c.values(v);
  if (v < 0 || v > hi) err_free({message, v});
  field = v;
}

// Switch cards: a value other than 0 is stored as 1.
int as_switch(Card& c, int current) {
  int v = current;
  c.values(v);
  return v != 0 ? 1 : 0;
}

enum class FileCard { shiftphsp, usecbeam, useparlev, usephsp };

// The file name of a file card: the first word of the text after the card
// name (escaped blanks included), NUL-terminated and put behind the working
// directory unless absolute. Empty when the card names no file.
void first_word_name(std::string_view text, FText<4096>& name) {
  FText<4096> t(text);
  remleadspace(t);
  const int n = lenspace(t);
  if (n == 0) {
    name.clear();
    return;
  }
  name.set_nul(t.view().substr(0, static_cast<std::size_t>(n)));
  dirfilename(filenames.workdir, name);
}

void file_card(FileCard kind, const std::string& rest) {
  FText<4096> name;
  first_word_name(rest, name);
  if (length(name) == 0) return;
  static const char* const announce[] = {
      "SHIFTPHSP: Activate phase-space shifting...", "USECBEAM: Reading external source file...",
      "USEPARLEV: Reading external parameter file...", "USEPHSP: Reading external phase-space file..."};
  kv_info("");
  kv_info(announce[static_cast<int>(kind)]);
  info_free({"  ", name.name()});
  if (kind == FileCard::shiftphsp) return;
  kv_check_file(name.view());
  switch (kind) {
    case FileCard::usecbeam: readsource(name.view()); break;
    case FileCard::useparlev: readparams(name.view()); break;
    case FileCard::usephsp: readphsp(name.view()); break;
    case FileCard::shiftphsp: break;
  }
}

void usebmod_card(Card& c, const std::string& rest) {
  int zone = beamopts.bmodzone;
  c.values(zone);
  if (zone < 1) err_free({"Invalid zone for beam modulator.", zone});
  beamopts.bmodzone = zone;
  // The file name is the text after the zone's first blank, from the raw
  // line rather than the free-format read.
  FText<4096> t(rest);
  remleadspace(t);
  const std::size_t blank = t.view().find(' ');
  if (blank == std::string_view::npos) {
    beamopts.bmodfile.clear();
    return;
  }
  first_word_name(t.view().substr(blank + 1), beamopts.bmodfile);
}

void card(TextFile& in, const std::string& line) {
  Card c(in, line);
  const std::string name = c.name();
  BeamSrc& b = beamsrc;
  BeamOpts& o = beamopts;

  if (name == "APCORR") {
    int v = o.APCORR;
    c.values(v);
    o.APCORR = v == 1 ? 1 : 0;
    if (o.APCORR == 1) {
      kv_info("");
      kv_info("Apply antiproton physics correction.");
    }
  } else if (name == "BEAMDIR") {
    float th = kUnset, ph = kUnset;
    c.values(th, ph);
    if (!std::isnan(th)) b.theta = static_cast<float>(static_cast<double>(th) / 360.0 * kTwoPi);
    if (!std::isnan(ph)) b.phi = static_cast<float>(static_cast<double>(ph) / 360.0 * kTwoPi);
  } else if (name == "BEAMDIV") {
    float dx = kUnset, dy = kUnset;
    c.values(dx, dy, b.focus);
    if (!std::isnan(dx)) b.divx = dx * 0.001f * 0.5f;
    if (!std::isnan(dy)) b.divy = dy * 0.001f * 0.5f;
    if (b.divx > std::numbers::pi) kv_info("  Isotropic distribution requested.");
  } else if (name == "BEAMPOS") {
    c.values(b.x, b.y, b.z);
  } else if (name == "BEAMSIGMA") {
    c.values(b.sigmax, b.sigmay);
  } else if (name == "BMODMC") {
    o.BMODMC = as_switch(c, o.BMODMC);
    kv_info(o.BMODMC ? "BMODMC: Beam modulator in MC mode." : "BMODMC: Beam modulator in NORMAL mode.");
  } else if (name == "BMODTRANS") {
    o.BMODTRANS = as_switch(c, o.BMODTRANS);
    info_free({"BMODTRANS: ", o.BMODTRANS ? "Beam modulator data read as transmission."
                                          : "Beam modulator data read as thickness."});
  } else if (name == "DELTAE") {
    float v = o.DELTAE;
    c.values(v);
    // The straggling walk divides its steps by DELTAE: 0 or 1 and above
    // would never end or make no sense.
    if (!(v > 0.0f && v < 1.0f)) err_free({"DELTAE must lie between 0 and 1, got", v});
    o.DELTAE = v;
  } else if (name == "DEMIN") {
    float v = o.DEMIN;
    c.values(v);
    if (!(v >= 0.0f)) err_free({"DEMIN must not be negative, got", v});
    o.DEMIN = v;
  } else if (name == "EMTRANS") {
    c.values(o.EMTRANS);
  } else if (name == "EXTSPEC") {
    o.EXTSPEC = as_switch(c, o.EXTSPEC);
    if (o.EXTSPEC) info_free({"EXTSPEC: enabled. External source file ", "will be treated as a spectrum."});
  } else if (name == "HIPROJ") {
    float a = b.A, z = b.Z;
    c.values(a, z);
    // They are made whole numbers wherever they are used.
    if (!(a >= 0.f && a < 1000.f && z >= 0.f && z < 1000.f))
      c.refuse("HIPROJ: the mass and charge numbers must lie between 0 and 999");
    b.A = a;
    b.Z = z;
  } else if (name == "JPART0") {
    c.values(b.JPART0);
  } else if (name == "MAKELN") {
    c.values(o.MAKELN);
  } else if (name == "MSCAT") {
    range_checked(c, o.MSCAT, 2, "Invalid MSCAT option ");
  } else if (name == "NEUTRFAST") {
    range_checked(c, o.NEUTRFAST, 1, "Invalid NEUTRFAST option ");
  } else if (name == "NEUTRLCUT") {
    c.values(o.NEUTRLCUT);
  } else if (name == "NEUTRSLOW") {
    range_checked(c, o.NEUTRSLOW, 1, "Invalid NEUTRSLOW option ");
    kv_warn("NEUTRSLOW not implemented yet.");
  } else if (name == "NSTAT") {
    c.values(NSTAT);
  } else if (name == "NUCRE") {
    c.values(o.NUCRE);
  } else if (name == "RNDSEED") {
    c.values(IXFIRS);
  } else if (name == "SHIFTPHSP") {
    file_card(FileCard::shiftphsp, c.rest(name));
  } else if (name == "STRAGG") {
    range_checked(c, o.STRAGG, 2, "Invalid STRAGG option ");
  } else if (name == "TMAX0") {
    float t = b.TMAX0, sigma = b.sigmaT;
    c.values(t, sigma);
    if (t == 0.0f) c.refuse("TMAX0 0: a beam without energy transports nothing");
    // A negative value is a momentum, squared in single precision.
    if (t < 0.0f && !std::isfinite(t * t)) c.refuse("TMAX0: the momentum squared exceeds single precision");
    if (sigma < 0.0f && !std::isfinite(sigma * sigma))
      c.refuse("TMAX0: the momentum spread squared exceeds single precision");
    b.TMAX0 = t;
    b.sigmaT = sigma;
  } else if (name == "USEBMOD") {
    usebmod_card(c, c.rest(name));
  } else if (name == "USECBEAM") {
    file_card(FileCard::usecbeam, c.rest(name));
  } else if (name == "USEPARLEV") {
    file_card(FileCard::useparlev, c.rest(name));
  } else if (name == "USEPHSP") {
    file_card(FileCard::usephsp, c.rest(name));
  } else if (name == "WRITEFILE") {
    kv_warn("WRITEFILE command no longer active.");
  } else {
    err_free({"Unknown card ", name});
  }
}
}  // namespace

namespace {
// Ends the run naming the last card of that name (file, line, text).
[[noreturn]] void refuse_card(const char* name, const std::string& why) {
  const auto it = g_places.find(name);
  const Place p = it == g_places.end() ? Place{fname(filenames.inpfile), 0, name} : it->second;
  kv_printf_err(78, "Invalid value in file %s, line %ld: %s (%s)", p.file.c_str(), p.line, why.c_str(), p.text.c_str());
}
}  // namespace

void check_modulator_zone(int numzon) {
  const int zone = beamopts.bmodzone;
  if (zone <= numzon) return;
  refuse_card("USEBMOD", "the beam modulator zone " + std::to_string(zone) + " does not exist, the geometry has " +
                             std::to_string(numzon) + " zones");
}

void set_run_defaults() {
  const int offset = beamopts.seedoffset;
  beamopts = BeamOpts{};
  beamopts.seedoffset = offset;

  BeamSrc& b = beamsrc;
  if (g_rows_written > 0) {
    const std::size_t rows = static_cast<std::size_t>(g_rows_written);
    for (int col = 1; col <= 7; ++col) std::memset(&b.beam(1, col), 0, rows * sizeof(float));
    std::memset(&b.bweight(1), 0, (rows + 1) * sizeof(float));
    g_rows_written = 0;
  }
  b.nbeam = 0;
  b.bformat = 0;
  b.JPART0 = kProton;
  b.A = 12;
  b.Z = 6;
  b.x = b.y = b.z = 0;
  b.sigmax = b.sigmay = 0;
  b.TMAX0 = 250;
  b.sigmaT = 0;
  b.theta = b.phi = 0;
  b.divx = b.divy = 0;
  b.focus = 0;

  NSTAT = 10000;
  ndsave = 5000;
  current_primary = 0;
  IXFIRS = 88824798;
}

void read_beamdat(TextFile& in) {
  g_places.clear();
  std::string line;
  while (in.read_line(line)) {
    if (!line.empty() && (line[0] == '*' || line[0] == '<')) continue;
    if (length(line) == 0) continue;
    card(in, line);
  }
}

void check_projectile() {
  BeamSrc& b = beamsrc;
  if (b.JPART0 == kHeavyIon && b.Z < 3) err_free({"For JPART0=25, ZPRO0 should be", " greater than 2."});
  if (b.JPART0 < kNeutron || b.JPART0 > kHeavyIon) err_free({"Invalid JPART0=", b.JPART0});
  // Electrons, positrons and neutrinos are not transported, photons only
  // with EMTRANS: such a beam would end its first history as an internal
  // error.
  if ((b.JPART0 == kGamma && beamopts.EMTRANS == 0) || b.JPART0 == kElectron || b.JPART0 == kPositron ||
      is_neutrino(b.JPART0))
    refuse_card("JPART0", "JPART0 " + std::to_string(b.JPART0) +
                              " is a particle the transport does not carry (photons only with EMTRANS 1)");
  // Nucleons and light ions take their mass and charge numbers from the
  // particle table (the charge number of an antiproton counts as 1).
  const ParticleAZ n = particle_az(b.JPART0);
  if (n.a > 0) {
    b.A = static_cast<float>(n.a);
    b.Z = static_cast<float>(n.z < 0 ? -n.z : n.z);
  }
  if (b.JPART0 == kHeavyIon) kv_check_beam_isotope(b.A, b.Z);
}

void add_seed_offset() {
  // Added modulo 2^32, as the seed is a bit pattern for the generator.
  if (beamopts.seedoffset >= 0)
    IXFIRS = static_cast<int>(static_cast<unsigned>(IXFIRS) + static_cast<unsigned>(beamopts.seedoffset));
}

void readsource(std::string_view filename) {
  const std::string path(trim_blank_nul(filename));
  BeamSrc& b = beamsrc;
  b.bformat = 1;
  TextFile f;
  if (!f.open(path, TextFile::Mode::read)) kv_printf_err(74, "cannot open %s for reading.", path.c_str());

  std::string line;
  int k = 0;
  int last_count = 0;
  bool spread = false;
  double wsum = 0;  // summed in double: small beamlets must not vanish in large plans
  long long plan = 0;
  while (f.read_line(line)) {
    if (!line.empty() && line[0] == '*') continue;
    if (length(line) == 0) continue;
    float e = 0, sp = 0, x = 0, y = 0, fx = 0, fy = 0, n = 0;
    ReadResult r = read_free(line, {e, sp, x, y, fx, fy, n});
    if (r.status == ReadStatus::ok && r.count < 7) {
      sp = 0;
      r = read_free(line, {e, x, y, fx, fy, n});
      if (r.status == ReadStatus::ok && r.count < 6) {
        r = read_free(line, {e, x, y, fx, n});
        fy = fx;
      }
    }
    if (r.status == ReadStatus::error) f.read_error(line, r.message);
    if (r.count < 5) f.read_error(line, "a beamlet line holds at least five values");
    if (n < 0) f.read_error(line, "negative particle count");
    last_count = r.count;
    if (r.count == 7) spread = true;

    if (k == kMaxBeamlets)
      f.value_error(line, "more than " + std::to_string(kMaxBeamlets) + " beamlet lines, the table's limit");
    if (k == 0) {
      b.bweight(1) = 0;
      wsum = 0;
      plan = 0;
    }
    ++k;
    if (!std::isfinite(e * 1000.0f)) f.value_error(line, "the energy in MeV exceeds single precision");
    b.beam(k, 1) = e * 1000.0f;
    b.beam(k, 2) = x;
    b.beam(k, 3) = y;
    b.beam(k, 4) = fx;
    b.beam(k, 5) = fy;
    b.beam(k, 6) = n;
    b.beam(k, 7) = sp;
    if (k > g_rows_written) g_rows_written = k;
    wsum += n;
    b.bweight(k + 1) = static_cast<float>(wsum);
    const double next = static_cast<double>(plan) + n;
    if (!(next < 9.0e18)) f.read_error(line, "particle count too large");
    plan = static_cast<long long>(next);
  }
  f.close();

  if (k == 0) kv_printf_err(78, "Beamlet file %s holds no beamlet lines.", path.c_str());
  if (wsum <= 0) kv_printf_err(78, "Beamlet file %s holds no particles (total count 0).", path.c_str());
  b.nbeam = k;
  if (spread) b.bformat = 2;
  beamopts.nplan = plan;
  const char* kind = spread ? "beamlets in deltaE 2D FWHM format."
                     : last_count == 6 ? "beamlets in 2D FWHM format."
                                       : "beamlets in 1D FWHM format.";
  info_free({"  Found", k, kind});
}

void readphsp(std::string_view) {}

}  // namespace kv
