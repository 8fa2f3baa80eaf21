/*
 * Writes one estimator as a stream of binary records behind a fixed header. _save_bdo drives the
 * order: start records, beam, run switches, geometry, then the estimator and its pages. Every
 * record passes through put_head, which writes identifier, type text and count in 24 bytes before
 * the payload. Numbers go out in the machine's own byte order, which the header and the numeric
 * type texts declare. Nothing is revisited, so counts must be known before their data are written.
 */
#include "scoring/score_bdo.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/cmdline.h"
#include "control/particles.h"
#include "scoring/score_api.h"
#include "scoring/score_env.h"
#include "scoring/score_txt.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

// Type names of record 0xE000 by geometry type.
const char* const kGeoNames[10] = {"NONE",   "MSH", "CYL",     "ZONE",   "PLANE",
                                   "VOXSCORE", "DDDSPC", "ALL", "SPHSURF", "CYLSURF"};

// The type text fills exactly eight bytes: longer text is cut to seven characters and the rest
// stays zero, so it always ends in a NUL.
void put_head(std::FILE* fp, std::uint64_t id, const char* type, std::uint64_t n) {
  char t[8] = {};
  std::memcpy(t, type, std::min(std::strlen(type), sizeof t - 1));
  std::fwrite(&id, 8, 1, fp);
  std::fwrite(t, 1, 8, fp);
  std::fwrite(&n, 8, 1, fp);
}

// The type text of a numeric record: the byte-order mark and the code.
std::string numeric_type(const char* code) {
  return std::string(kv_endian_mark[0] ? kv_endian_mark : "<") + code;
}

void f8(std::FILE* fp, std::uint64_t id, double v) { write_token_f8(fp, id, &v, 1); }
void i8(std::FILE* fp, std::uint64_t id, std::int64_t v) { write_token_i8(fp, id, &v, 1); }

}  // namespace

// Takes the text up to the first two separators, either a dot or a hyphen: "v1.2-rc" gives "v1.2".
// Text with no separator leaves the second field empty, so "v1" gives "v1.".
std::string score_version_short() {
  std::string v = kv_version_text, a, b;
  std::size_t i = 0;
  auto field = [&](std::string& out) {
    while (i < v.size() && v[i] != '.' && v[i] != '-') out += v[i++];
    if (i < v.size()) ++i;
  };
  field(a);
  field(b);
  return a + "." + b;
}

void write_bdo_header(std::FILE* fp) {
  std::fwrite("xKV07T", 1, 6, fp);
  const std::uint16_t probe = 1;
  unsigned char c;
  // The first byte of a 16-bit 1 is 1 only on a little-endian machine, which selects "II".
  std::memcpy(&c, &probe, 1);
  std::fwrite(c == 1 ? "II" : "MM", 1, 2, fp);
  char ver[16] = {};
  const std::string s = score_version_short();
  std::memcpy(ver, s.data(), s.size() < 16 ? s.size() : 16);
  std::fwrite(ver, 1, 16, fp);
}

int write_token_str(std::FILE* fp, std::uint64_t id, const std::string& text) {
  // Rounds up to a multiple of eight with at least one NUL after the text: 5 characters take 8
  // bytes, 8 take 16, and an empty string takes 8.
  const std::size_t n = text.size() / 8 * 8 + 8;
  std::vector<char> buf(n, '\0');
  std::memcpy(buf.data(), text.data(), text.size());
  const std::string type = kv_sprintf("S%zu", n);
  score_trace("write data point %0lX >%s<  len: %u\n", static_cast<unsigned long>(id), text.c_str(),
              static_cast<unsigned>(n));
  put_head(fp, id, type.c_str(), 1);
  std::fwrite(buf.data(), 1, n, fp);
  return 1;
}

int write_token_f8(std::FILE* fp, std::uint64_t id, const double* v, std::uint64_t n) {
  const std::string type = numeric_type("f8");
  if (score_verbose())
    for (std::uint64_t i = 0; i < n && i < 22; ++i)
      kv_out("wf: %0lX : %lu %f\n", static_cast<unsigned long>(id),
                  static_cast<unsigned long>(i), v[i]);
  put_head(fp, id, type.c_str(), n);
  // A count of zero leaves a record of only its head, and the pointer is then not used.
  if (n) std::fwrite(v, 8, n, fp);
  return 1;
}

int write_token_i8(std::FILE* fp, std::uint64_t id, const std::int64_t* v, std::uint64_t n) {
  const std::string type = numeric_type("i8");
  if (score_verbose() && n) kv_out("wi: %0lX : %li\n", static_cast<unsigned long>(id), static_cast<long>(v[0]));
  put_head(fp, id, type.c_str(), n);
  if (n) std::fwrite(v, 8, n, fp);
  return 1;
}

// Widens the values to 64 bits first, so that integer records in the file have a single width,
// "i8".
int write_token_int(std::FILE* fp, std::uint64_t id, const std::int32_t* v, std::uint64_t n) {
  std::vector<std::int64_t> w;
  try {
    w.assign(v, v + n);
  } catch (const std::bad_alloc&) {
    kv_errout("write_token_int\n");
    kv_exit(69);
  }
  return write_token_i8(fp, id, w.data(), n);
}

void write_bdo_start(std::FILE* fp, std::int64_t variant) {
  write_bdo_header(fp);
  write_token_str(fp, 0x0000, kv_version_text);
  write_token_str(fp, 0x0001, kv_build_date());
  i8(fp, 0x0005, variant);
  write_token_str(fp, 0x0002, score_local_time().substr(0, 79));
}

// The floating-point switches come first, so identifiers do not ascend within the block; a reader
// has to go by identifier, not position. Identifier 0xCC11, the seed, is added by _save_bdo.
void write_bdo_run_block(std::FILE* fp, const ScoreRunInfo& r) {
  f8(fp, 0xCC00, r.deltae);
  f8(fp, 0xCC01, r.demin);
  f8(fp, 0xCC04, r.neutrlcut);
  f8(fp, 0xCC10, r.target_dose);
  i8(fp, 0xCC02, r.stragg);
  i8(fp, 0xCC03, r.mscat);
  i8(fp, 0xCC05, r.nucre);
  i8(fp, 0xCC06, r.emtrans);
  i8(fp, 0xCC07, r.extspec);
  i8(fp, 0xCC08, r.neutrfast);
  i8(fp, 0xCC09, r.neutrslow);
  i8(fp, 0xCC0A, r.apcorr);
  i8(fp, 0xCC0B, r.seedoffset);
  i8(fp, 0xCC0C, r.bmodmc);
  i8(fp, 0xCC0D, r.bmodtrans);
  i8(fp, 0xCC0E, r.bmodzone);
  i8(fp, 0xCC0F, r.planned);
}

void write_bdo_ct_block(std::FILE* fp, const ScoreRunInfo& r) {
  // Without a CT cube the three records are absent rather than zero.
  if (!r.ctloaded) return;
  const double ang[2] = {r.cang, r.gang};
  write_token_f8(fp, 0xCE00, ang, 2);
  write_token_f8(fp, 0xCE01, r.icnt, 3);
  write_token_f8(fp, 0xCE02, r.ctlen, 3);
}

int _save_bdo(std::FILE* fp, const Est& e, std::uint64_t nprim) {
  const ScoreRunInfo r = score_run_info();
  write_bdo_start(fp, 2);

  // Beam.
  const auto bz = static_cast<std::uint32_t>(static_cast<int>(r.beam_z));
  const auto ba = static_cast<std::uint32_t>(static_cast<int>(r.beam_a));
  const int z = kv_particle_z(r.jpart0, bz, ba);
  const int a = kv_particle_a(r.jpart0, bz, ba);
  const double mu = kv_particle_mass_u(r.jpart0, bz, ba);
  i8(fp, 0xCB00, r.jpart0);
  i8(fp, 0xCB02, z);
  if (a >= 1) i8(fp, 0xCB01, a);
  f8(fp, 0xCB08, r.tmax0);
  // For a beam with nucleons tmax0 is per nucleon: a = 12 and tmax0 = 100 give a total of 1200.
  // Otherwise tmax0 is already the total, and the mass number and per-nucleon records are left
  // out.
  const double etot = a >= 1 ? a * static_cast<double>(r.tmax0) : r.tmax0;
  f8(fp, 0xCB0F, etot);
  if (mu > 1e-6) f8(fp, 0xCB10, etot / mu);
  if (a >= 1) f8(fp, 0xCB11, etot / a);

  // Run switches.
  write_bdo_run_block(fp, r);
  i8(fp, 0xCC11, r.seed);
  i8(fp, 0xAA00, static_cast<std::int64_t>(nprim));
  write_bdo_ct_block(fp, r);

  if (e.geo) {
    const Geo& g = *e.geo;
    write_token_str(fp, 0xE000, (g.type >= 0 && g.type < 10) ? kGeoNames[g.type] : "NONE");
    write_token_str(fp, 0xE001, g.named ? g.name : std::string());
    write_token_f8(fp, 0xE002, g.lower, 3);
    write_token_f8(fp, 0xE003, g.upper, 3);
    const std::int64_t nb[3] = {g.nbins[0], g.nbins[1], g.nbins[2]};
    write_token_i8(fp, 0xE004, nb, 3);
    write_token_int(fp, 0xE00A, g.unit, 3);
    write_token_str(fp, 0xE009, units_semicolon(g.unit[0], g.unit[1], g.unit[2]));
    // The geometry stores inverse volumes, so they are inverted back for the file; no volume
    // record appears when there are none.
    if (g._nvol) {
      std::vector<double> vol;
      try {
        vol.resize(g._nvol);
      } catch (const std::bad_alloc&) {
        kv_errout("*** Error in _save_bdo_estgeo(): cannot calloc geo->_nvol doubles.\n");
        kv_exit(1);
      }
      // A geometry without a volume (a zone geometry without the key
      // volume) writes 0.
      for (std::uint64_t i = 0; i < g._nvol; ++i) vol[i] = g.ivol[i] != 0 ? 1.0 / g.ivol[i] : 0.0;
      write_token_f8(fp, 0xE006, vol.data(), g._nvol);
    }
  }

  write_token_str(fp, 0xEE00, e.name);
  f8(fp, 0xEE03, e.primaries);
  // The page count precedes the pages, so a reader knows how many page markers to expect.
  i8(fp, 0xEE02, static_cast<std::int64_t>(e.pages.size()));

  std::vector<double> out;
  for (const auto& pp : e.pages) {
    const Pag& p = *pp;
    write_token_str(fp, 0xFFCD, "***    NEW PAGE    ***");
    i8(fp, 0xDD30, p.quantity);
    f8(fp, 0xDD33, p.rescale);
    f8(fp, 0xDD34, p.offset);
    // One differential axis is enough to write both, so these records always hold pairs and an
    // unused axis shows type 0.
    if (p.diff1type || p.diff2type) {
      const std::int64_t t[2] = {p.diff1type, p.diff2type};
      const double lo[2] = {p.lower1, p.lower2}, up[2] = {p.upper1, p.upper2};
      const std::int64_t nb[2] = {p.nbins1, p.nbins2};
      write_token_i8(fp, 0xDDD1, t, 2);
      write_token_f8(fp, 0xDDD2, lo, 2);
      write_token_f8(fp, 0xDDD3, up, 2);
      write_token_i8(fp, 0xDDD4, nb, 2);
    }
    const std::int32_t u[3] = {p.unit, p.unit1, p.unit2};
    write_token_int(fp, 0xDD37, u, 3);
    write_token_str(fp, 0xDDD5, units_slash(p.unit, p.unit1, p.unit2));
    write_token_str(fp, 0xDDBC, units_semicolon(p.unit, p.unit1, p.unit2));
    // The buffer is reused from page to page; resizing to the page length and filling every entry
    // leaves no values of the previous page.
    out.resize(p.length);
    for (std::uint64_t i = 0; i < p.length; ++i) {
      if (p.normalised) {
        const double n = p.data2[i];
        // A normalised page stores a weighted sum and its weight: data 6, data2 3, rescale 2 and
        // offset 1 give 5. A bin with zero weight gets the offset alone, the same as an average of
        // zero, and avoids the division.
        out[i] = n == 0 ? p.offset : (p.data[i] / n) * p.rescale + p.offset;
      } else {
        out[i] = p.data[i] * p.rescale + p.offset;
      }
    }
    write_token_f8(fp, 0xDDBB, out.data(), p.length);
  }
  return 1;
}

}  // namespace kv
