#include "detect/initdet.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "common/fio.h"
#include "common/messages.h"
#include "common/cards.h"
#include "common/filename.h"
#include "common/printf_writer.h"
#include "common/textfield.h"
#include "control/cmdline.h"
#include "detect/legacy_bdo.h"
#include "detect/legacy_direction.h"
#include "detect/legacy_files.h"
#include "control/beam.h"
#include "microdhi/eltab.h"
#include "microdhi/slots.h"
#include "microdhi/stptab.h"
#include "voxel/ct.h"

namespace kv {

namespace {

// Card lines hold 60 columns of fields and a file name of 4096 characters
// (and a little room behind it).
using CardLine = FText<4165>;

// Line number of the card being read, for the messages of the set-up.
int g_line = 0;

// The 79 depth fractions of the spectra grid, in units of the depth scale.
constexpr double kDepth[79] = {
    0.05,   0.10,  0.15,  0.20,  0.25,  0.30,   0.35,  0.40,  0.45,  0.50,  0.55,  0.60,  0.65,  0.70,
    0.75,   0.80,  0.81,  0.82,  0.83,  0.84,   0.85,  0.86,  0.87,  0.88,  0.89,  0.90,  0.91,  0.92,
    0.93,   0.94,  0.95,  0.955, 0.96,  0.965,  0.97,  0.975, 0.98,  0.985, 0.99,  0.991, 0.992, 0.993,
    0.994,  0.995, 0.996, 0.997, 0.998, 0.999,  0.9995, 1.0,  1.0005, 1.001, 1.002, 1.003, 1.004, 1.005,
    1.006,  1.007, 1.008, 1.009, 1.010, 1.012,  1.014, 1.016, 1.018, 1.020, 1.025, 1.03,  1.04,  1.05,
    1.06,   1.07,  1.08,  1.09,  1.10,  1.2,    1.5,   1.999, 2.0};

// A message in free format, without the blank that begins the record.
std::string message(std::initializer_list<FVal> items) { return fmt_free(items).substr(1); }

[[noreturn]] void stop(std::initializer_list<FVal> items, int status = 78) { kv_err(message(items), status); }

[[noreturn]] void too_many_slots() {
  stop({"Too many detectors in detect.dat in line", g_line, ": at most", kMaxDet,
        "slots, internal auxilliary detectors included."});
}

class Reader {
 public:
  TextFile f;
  int nline = 0;  // lines read
  CardLine line;  // the current line

  // The next card line; false at the end of the file.
  bool next() {
    skipcommlc(f, line, nline);
    g_line = nline;
    return length(line) > 0;
  }
  std::string text() const { return line.str(); }

  // Fixed-column read of the current line; false when a field cannot be read.
  bool try_read(std::string_view format, std::initializer_list<FRef> t) {
    last_ = read_fmt(line.view(), format, std::span<const FRef>(t.begin(), t.size()));
    return last_.status != ReadStatus::error;
  }
  // The same; a field that cannot be read ends the run as any formatted
  // input does, naming the file, the line and its text.
  void read(std::string_view format, std::initializer_list<FRef> t) {
    if (!try_read(format, t)) f.read_error(line.trimmed(), last_.message);
  }
  void read_text(std::string_view text, std::string_view format, std::initializer_list<FRef> t) {
    const ReadResult r = read_fmt(text, format, std::span<const FRef>(t.begin(), t.size()));
    if (r.status == ReadStatus::error) f.read_error(text, r.message);
  }
  // A card that cannot be read, with its line.
  [[noreturn]] void card_error(const char* what) const {
    stop({what, " in line ", nline, " : -->", text(), "<--"});
  }

 private:
  ReadResult last_;
};

// What a card gives besides its words.
struct Card {
  FText<10> kw;      // keyword, columns 1-10
  FText<10> word;    // scoring-type word (GEOMAP: the map word)
  FText<4096> name;  // file name as read
  bool trace = false;
  bool geomap = false;
};

[[noreturn]] void bin_size_error(int s) {
  // This one goes straight to the error stream.
  const std::string t = message({"*** Error: In detect.dat, detector", s, "Bin size must be larger than zero."});
  kv_errout("%s\n", t.c_str());
  kv_exit(78);
}

// MSH, CYL, DMSH, DCYL, DMSHZ, DCYLZ (and MSHZ).
bool read_mesh(Reader& rd, int s, Card& c) {
  DetSlot& d = legdet.det(s);
  IdetSlot& id = legdet.idet(s);
  rd.read("(A10,6D10.3)", {c.kw, d(1), d(2), d(3), d(4), d(5), d(6)});
  if (!rd.next()) return false;
  rd.read("(10X,4I10,A10,A4096)", {id(1), id(2), id(3), id(4), c.word, c.name});
  if (id(1) < 1 || id(2) < 1 || id(3) < 1) bin_size_error(s);
  return true;
}

void read_zone(Reader& rd, int s, Card& c) {
  IdetSlot& id = legdet.idet(s);
  int first = 0, last = 0;
  if (!rd.try_read("(A10,2I10,10X,I10,A10,A4096)", {c.kw, first, last, id(4), c.word, c.name}))
    rd.card_error("parsing ZONE card in detect.dat");
  id(11) = first;
  id(1) = last < first ? 1 : last - first + 1;
  id(2) = 1;
  id(3) = 1;
}

void read_trace(Reader& rd, int s, Card& c) {
  IdetSlot& id = legdet.idet(s);
  int first = 0, last = 0;
  FText<10> name;  // columns 61-70
  if (!rd.try_read("(A10,I10,I10,30X,A10,A4096)", {c.kw, first, last, name}))
    rd.card_error("parsing TRACE card in detect.dat:");
  if (first < 1) first = 0;
  if (last < 1) last = 100;
  if (last < first)
    stop({"parsing TRACE card in detect.dat", " in line ", rd.nline, ":", " stop particle smaller than start particle.",
          " Start,stop:", first, last, rd.text()});
  id(1) = first;
  id(2) = last;
  id(3) = 0;
  id(4) = -1;
  c.name = name.view();
  c.trace = true;
}

bool read_plane(Reader& rd, int s, Card& c) {
  DetSlot& d = legdet.det(s);
  IdetSlot& id = legdet.idet(s);
  rd.read("(A10,6D10.3)", {c.kw, d(1), d(2), d(3), d(4), d(5), d(6)});
  // A card that gives the point alone (blank or zero normal) takes the beam
  // direction as its normal.
  if (d(4) == 0 && d(5) == 0 && d(6) == 0) {
    const double theta = beamsrc.theta, phi = beamsrc.phi;
    vectfly(std::cos(theta), std::sin(phi), std::cos(phi), d(4), d(5), d(6));
  }
  if (!rd.next()) return false;
  rd.read("(40X,1I10,A10,A4096)", {id(4), c.word, c.name});
  id(1) = id(2) = id(3) = 1;
  return true;
}

void read_voxscore(Reader& rd, int s, Card& c) {
  DetSlot& d = legdet.det(s);
  IdetSlot& id = legdet.idet(s);
  rd.read("(A10,30X,1I10,A10,A4096)", {c.kw, id(4), c.word, c.name});
  const CtHdr& h = cthdr;
  if (h.ctloaded == 0) stop({"VOXSCORE activated, but no CT was loaded."});
  id(1) = h.ctdimx;
  id(2) = h.ctdimy;
  id(3) = h.ctdimz;
  d(1) = d(2) = d(3) = 0;
  d(4) = h.ctdimx * h.ctpxsize / 10;
  d(5) = h.ctdimy * h.ctpxsize / 10;
  d(6) = h.ctdimz * h.ctsldist / 10;
  const double px = h.ctpxsize / 10, sl = h.ctsldist / 10;
  d(9) = 1.0 / (px * px * sl);
}

bool read_geomap(Reader& rd, int s, Card& c) {
  DetSlot& d = legdet.det(s);
  IdetSlot& id = legdet.idet(s);
  if (!rd.try_read("(A10,6D10.3)", {c.kw, d(1), d(2), d(3), d(4), d(5), d(6)}))
    rd.card_error("Parsing GEODAT card in detect.dat");
  if (!rd.next()) return false;
  if (!rd.try_read("(10X,3I10,10X,A10,A4096)", {id(1), id(2), id(3), c.word, c.name}))
    rd.card_error("Parsing GEODAT card in detect.dat");
  if (id(1) < 1 || id(2) < 1 || id(3) < 1)
    stop({"In detect.dat, detector ", s, " Bin size must be larger than zero."});
  c.geomap = true;
  return true;
}

// The output path: the name without leading blanks, with the -N offset, the
// suffix and the working directory.
void set_path(int s, Card& c) {
  remleadspace(c.word);
  remleadspace(c.name);
  padnumber(c.name, beamopts.seedoffset);
  fixsuffix(c.name, c.trace ? ".csv" : c.word == "SPC" ? ".spc" : ".bdo");
  // A name that fills the whole field has been cut; it has no room for its
  // NUL either.
  if (lengthzero(c.name) >= static_cast<int>(c.name.size))
    stop({"File name too long in detect.dat in line", g_line}, 74);
  FText<4096>& path = legdet.detfile(s);
  path.set_nul(c.name.name());
  dirfilename(filenames.workdir, path);
  kv_info("  Detector output filename: " + legacy_path(s));
}

// The uniform depth grid zmin + (k-1)*dz, k = 1..nz+1, of a detector walked
// by depth grid that has no grid of its own.
void uniform_grid(int s) {
  const DetSlot& d = legdet.det(s);
  const int nz = legdet.idet(s)(3);
  if (nz > kZgrid - 1)
    stop({"In detect.dat, detector", s, ": a depth grid holds at most", kZgrid - 1, "bins, not", nz});
  const double dz = (d(6) - d(3)) / nz;
  ZgridSlot& g = legdet.zgrid(s);
  for (int k = 1; k <= nz + 1; ++k) g(k) = d(3) + (k - 1) * dz;
}

// A slot with bins: its depth grid when it is walked by one, and its bins.
void give_bins(int s) {
  const FText<10>& kw = legdet.geotyp(s);
  if (kw == "MSHZ" || kw == "DMSHZ") uniform_grid(s);
  idetmem(legdet.idet(s), legdet.binsize);
}

void copy_slot(int from, int to) {
  LegacyDet& L = legdet;
  L.geotyp(to) = L.geotyp(from);
  L.idet(to) = L.idet(from);
  L.det(to) = L.det(from);
  L.detfile(to) = L.detfile(from);
}

// The differential line of a "D" card; false at the end of the file.
bool read_differential(Reader& rd, int s, double& scale) {
  DetSlot& d = legdet.det(s);
  IdetSlot& id = legdet.idet(s);
  if (!rd.next()) return false;
  FText<10> scale_text, axis;
  rd.read("(10X,2D10.3,I10,A10,A10)", {d(7), d(8), id(9), scale_text, axis});
  scale = -1;
  if (length(scale_text) > 0) rd.read_text(scale_text.view(), "(D10.3)", {scale});
  remleadspace(axis);
  id(10) = axis == "ENERGY" ? 1 : axis == "LET" ? 2 : axis == "ANGLE" ? 3 : 0;
  if (id(9) < 0 && d(7) <= 0) stop({"For logarithmic binning,", " lower bound must be larger than zero."});
  if (id(10) == 0) stop({"Unknown differential scoring type ", axis.trimmed(), " in detector no:", s});
  if (d(7) >= d(8))
    stop({"Upper differential bin must be larger than lower differential bin at detector number ", s,
          legdet.geotyp(s).trimmed()});
  // No bins on the axis would put every value into the next detector's bins.
  if (id(9) == 0) stop({"Number of differential bins must not be zero at detector number ", s, legdet.geotyp(s).trimmed()});
  return true;
}

// The line of the heavy ion's Z and A and of the LETFLU medium; false at the
// end of the file.
bool read_ion_line(Reader& rd, int s, int type) {
  IdetSlot& id = legdet.idet(s);
  std::string text;
  for (;;) {
    if (!rd.f.read_line(text)) return false;
    ++rd.nline;
    if (text.empty() || text[0] != '*') break;
  }
  const FText<78> l(text);
  if (id(4) == 25) rd.read_text(l.view(), "(10X,2I10)", {id(6), id(7)});
  if (type == 4) {
    rd.read_text(l.view(), "(30X,I10)", {id(8)});
    if (id(8) <= 0) {
      id(8) = -1;
      kv_log("");
      kv_log("  In detector:");
      kv_log(legacy_path(s));
      kv_log("  Unknown medium for LET weighted fluence, using the medium of the geometry instead.");
    }
  }
  return true;
}

// The card whose first line the reader holds, into slot s; the number of
// slots it took, 0 when the file ends inside it.
int read_card(Reader& rd, int s) {
  LegacyDet& L = legdet;
  IdetSlot& id = L.idet(s);
  DetSlot& d = L.det(s);
  id.fill(-1);
  d.fill(0.0);
  Card c;
  const std::string_view head = rd.line.view();
  bool whole = true;
  if (head.starts_with("GEOMAP")) whole = read_geomap(rd, s, c);
  else if (head.starts_with("ZONE") || head.starts_with("DZONE")) read_zone(rd, s, c);
  else if (head.starts_with("TRACE")) read_trace(rd, s, c);
  else if (head.starts_with("PLANE") || head.starts_with("DPLANE")) whole = read_plane(rd, s, c);
  else if (head.starts_with("VOXSCORE")) read_voxscore(rd, s, c);
  else if (head.starts_with("MSH") || head.starts_with("DMSH") || head.starts_with("CYL") || head.starts_with("DCYL"))
    whole = read_mesh(rd, s, c);
  else rd.card_error("Unknown detector card in detect.dat");
  if (!whole) return 0;
  L.geotyp(s) = c.kw.view();

  set_path(s, c);
  int type = 0;
  if (!c.trace) {
    type = legacy_score_type(c.word.trimmed());
    if (type < 0) stop({"Unknown detector scoring type >", c.word.trimmed(), "< in detector no:", s});
    if (type == 12 && !(c.kw == "CYL")) stop({"DDD supports only CYL mesh"});
    if (type == 21) d(10) = static_cast<double>(0.1f);
  }
  id(5) = type;

  if (c.geomap) {
    id(9) = 1;
    if (beamopts.seedoffset < 0) {
      if (runopts.legacyout == 1) geomap(d, id, c.word.trimmed(), legacy_path(s), L.geotyp(s));
      else savegeomap2(s);
    } else {
      kv_info(message({"Line ", rd.nline, ": ", "If -N option is specified,", " then GEOMAP cards will be ignored."}));
    }
    return 1;
  }

  double scale = -1;
  if (c.kw[0] == 'D') {
    if (!read_differential(rd, s, scale)) return 0;
  } else {
    id(9) = 1;
  }
  if ((id(4) == 25 || type == 4) && !read_ion_line(rd, s, type)) return 0;

  if (legacy_is_ratio(type)) {
    if (s + 1 > kMaxDet) too_many_slots();
    copy_slot(s, s + 1);
    L.idet(s + 1)(5) = legacy_aux_type(type);
    give_bins(s);
    give_bins(s + 1);
    return 2;
  }
  if (type == 10) {
    int last = s;
    setupspc(last, scale);
    return last - s + 1;
  }
  if (type != 0) give_bins(s);
  return 1;
}

}  // namespace

void idetmem(IdetSlot& idet, std::int64_t& binsize) {
  const std::int64_t spatial = std::int64_t{idet(1)} * idet(2) * idet(3);
  const std::int64_t n = spatial * std::abs(std::int64_t{idet(9)});
  if (n > INT32_MAX) stop({"Too many bins in detect.dat in line", g_line, ":", n});
  idet(13) = static_cast<int>(spatial);
  idet(12) = static_cast<int>(n);
  binsize += n;
}

double rion(const int& islot, const double& e) {
  const StpTab& t = stptab;
  int ilo = 0, ihi = 0;
  searchdp(e, t.tr.data(), kNTr, ilo, ihi);
  const int i = ihi == kNTr ? ilo - 1 : ilo;
  const double x0 = t.tr(i), x1 = t.tr(i + 1), x2 = t.tr(i + 2);
  const double y0 = t.ranmac(i, islot, 1), y1 = t.ranmac(i + 1, islot, 1), y2 = t.ranmac(i + 2, islot, 1);
  return y0 * (e - x1) * (e - x2) / ((x0 - x1) * (x0 - x2)) + y1 * (e - x0) * (e - x2) / ((x1 - x0) * (x1 - x2)) +
         y2 * (e - x0) * (e - x1) / ((x2 - x0) * (x2 - x1));
}

void tripgrid(ZgridSlot& zgrid, DetSlot& det, IdetSlot& idet, double scale) {
  if (!(scale > 0)) {
    const int islot = lpartz(beamsrc.JPART0);
    if (islot < 1)
      stop({"SPC card in detect.dat in line", g_line, ": the beam particle", beamsrc.JPART0,
            "has no range table; give the depth scale R."});
    scale = rion(islot, beamsrc.TMAX0);
  }
  const double zmin = det(3);
  zgrid(1) = zmin;
  for (int k = 1; k <= 79; ++k) zgrid(k + 1) = zmin + scale * kDepth[k - 1];
  idet(3) = 80;
  det(6) = zmin + 2 * scale;
}

void setupspc(int& slot, const double& scale) {
  LegacyDet& L = legdet;
  const int s = slot;
  if (L.det(s)(3) != 0) stop({"DMSHZ/DCYLZ must start in Zmin=0.0"});
  const FText<10> kw = L.geotyp(s);
  const IdetSlot id = L.idet(s);
  const DetSlot d = L.det(s);

  const char* depth_dose = kw == "DMSHZ" || kw == "DMSH" ? "MSH" : kw == "DCYLZ" || kw == "DCYL" ? "CYL" : nullptr;
  if (!depth_dose) stop({"SETUPSPC() called, but estimator is neither DMSHZ or DCYLZ:", kw.trimmed()}, 70);
  // The SPC file knows the mass numbers of charges 1 to 10, reads depth bins
  // only, and names the projectile by its element.
  const int n = spc_species();
  if (n < 1 || n > 10)
    stop({"SPC card in detect.dat in line", g_line, ": SPC files hold charges 1 to 10, the beam gives", n,
          "species."});
  if (id(1) * id(2) != 1)
    stop({"SPC card in detect.dat in line", g_line, ": the detector must have one bin in x and in y."});
  const int zbeam = static_cast<int>(beamsrc.Z);
  if (zbeam < 1 || zbeam > kNElTab)
    stop({"SPC card in detect.dat in line", g_line, ": the beam charge", zbeam, "names no element."});
  if (s + 1 + n > kMaxDet) too_many_slots();

  IdetSlot& master = L.idet(s);
  for (const int w : {1, 2, 3, 9, 12, 13}) master(w) = 0;

  const int dd = s + 1;
  L.geotyp(dd) = depth_dose;
  L.idet(dd) = id;
  L.det(dd) = d;
  L.idet(dd)(4) = -1;
  L.idet(dd)(5) = 1;
  L.idet(dd)(9) = 1;
  idetmem(L.idet(dd), L.binsize);

  for (int z = 1; z <= n; ++z) {
    const int k = dd + z;
    if (kw == "DCYLZ") stop({"DCYLZ is not supported. Use DMSHZ instead."}, 69);
    if (!(kw == "DMSHZ" || kw == "DMSH" || kw == "DCYL")) stop({"Unexpected estimator in SPCSETUP()", kw.trimmed()}, 70);
    L.geotyp(k) = kw;
    L.idet(k) = id;
    L.det(k) = d;
    IdetSlot& w = L.idet(k);
    w(4) = 25;
    w(5) = 3;
    w(6) = z;
    w(7) = -1;
    if (kw == "DMSHZ") tripgrid(L.zgrid(k), L.det(k), w, scale);
    else uniform_grid(k);
    idetmem(w, L.binsize);
  }
  slot = dd + n;
}

void initdet() {
  LegacyDet& L = legdet;
  kv_info("");
  kv_info("Initializing detectors from detect.dat...");
  legdet_reset();
  Reader rd;
  const std::string path = fname(filenames.detectfile);
  if (!rd.f.open(path, TextFile::Mode::read)) kv_printf_err(74, "cannot open %s for reading.", path.c_str());
  int s = 1;
  while (rd.next()) {
    if (s > kMaxDet) too_many_slots();
    const int used = read_card(rd, s);
    if (used == 0) break;
    s += used;
    L.ndet = s - 1;
  }
  L.ndet = s - 1;
  kv_info(message({"  Number of detectors initialized   :          ", L.ndet,
                    " (including internal auxilliary detectors)"}));
  kv_info(message({"  Placeholders needed               : ", L.binsize}));
  kv_info(message({"  Memory to be allocated for scoring: ", 16 * L.binsize, " bytes"}));
  L.bin.assign(L.binsize);
  L.bin2.assign(L.binsize);
  kv_info("  initialization successfully completed.");
  kv_info("");
  rd.f.close();
}

}  // namespace kv
