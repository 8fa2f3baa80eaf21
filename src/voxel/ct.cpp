/*
 * Loads a CT cube from a text header and a binary file and gives each voxel a tissue row. ctread
 * has parse_header fill cthdr and check_header reject unusable sizes before the data are read,
 * then stores each value in cthu and its row from hu2idx under the same index in ctidx. ctloaded
 * is cleared at the start and set only at the end, so 1 means a complete cube. hu2rho needs no
 * cube, but reads medcom for values that name a medium.
 */
#include "voxel/ct.h"

#include <cstdio>
#include <string_view>

#include "common/byteswap.h"
#include "common/fio.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/cmdline.h"
#include "microdhi/medcom.h"
#include "voxel/ct_tissue.h"

namespace kv {

void ct_reset() {
  cthdr = CtHdr{};
  cthu.clear();
  ctidx.clear();
}

std::int16_t hu2idx(const std::int16_t& hu) {
  // Values above 9999 name a medium directly: 10005 gives 5.
  if (hu > 9999) return static_cast<std::int16_t>(hu - 10000);
  // Clamping to the table's outer bounds means that each remaining value finds a row: 3000 is
  // treated as 1600 and gets row 24.
  const int h = hu < -1000 ? -1000 : hu > 1600 ? 1600 : hu;
  // Only upper bounds are compared and the first match wins, so 80, which rows 8 and 9 share, goes
  // to row 8.
  for (int i = 1; i <= 24; ++i)
    if (ct_sch01(2, i) >= static_cast<float>(h)) return static_cast<std::int16_t>(i);
  kv_out("%s\n", fmt_free({"HU2IDX:", h, -1}).c_str());
  return -1;
}

float hu2rho(const std::int16_t& hu) {
  const float h = hu;
  if (hu < -1000) return 0.0012099743f;  // the -1000 end of the next piece
  // The tests run upward, so each piece covers only what lies above the bound before it.
  if (hu <= -98) return 0.0010297f * h + 1.03091f;
  if (hu <= 14) return 0.000893f * h + 1.018f;
  if (hu <= 23) return 1.03f;
  // For example, 50 gives 0.001169 * 50 + 1.003 = 1.06145.
  if (hu <= 100) return 0.001169f * h + 1.003f;
  if (hu <= 1600) return 0.000592f * h + 1.017f;
  // Holds the density that the piece above reaches at 1600: 0.000592 * 1600 + 1.017 = 1.9642.
  if (hu <= 9999) return 1.9642f;
  // Must come before the lookup, which would otherwise ask for the density of medium 1000.
  if (hu == 11000) return 0.0f;
  return medcom.rhomed(hu - 10000);
}

namespace {

// Longest header or cube name (with its suffix).
constexpr std::size_t kMaxCtName = 259;
// Planes the traversal's work list holds along the three axes together.
constexpr long kMaxPlanes = 20000;

// A dropped key is known and its value must be readable, but nothing is stored.
enum class KeyKind { none, text, integer, real, dropped };
// The kind decides the type that field is cast to: FText<128> for text, int for integer, double
// for real. A wrong pairing would write through a pointer of the wrong type.
struct Key {
  const char* name;
  KeyKind kind;
  void* field;
};

void parse_header(const std::string& hed) {
  const Key keys[] = {
      {"byte_order", KeyKind::text, &cthdr.ctbtorder},
      {"created_by", KeyKind::dropped, nullptr},
      {"creation_info", KeyKind::dropped, nullptr},
      {"data_type", KeyKind::text, &cthdr.ctdttype},
      {"dimx", KeyKind::integer, &cthdr.ctdimx},
      {"dimy", KeyKind::integer, &cthdr.ctdimy},
      {"dimz", KeyKind::integer, &cthdr.ctdimz},
      {"modality", KeyKind::dropped, nullptr},
      {"num_bytes", KeyKind::integer, &cthdr.ctnbytes},
      {"patient_name", KeyKind::text, &cthdr.ctbtname},
      {"pixel_size", KeyKind::real, &cthdr.ctpxsize},
      {"primary_view", KeyKind::text, &cthdr.ctprimview},
      {"slice_dimension", KeyKind::integer, &cthdr.ctsldim},
      {"slice_distance", KeyKind::real, &cthdr.ctsldist},
      {"slice_number", KeyKind::integer, &cthdr.ctslnr},
      {"version", KeyKind::dropped, nullptr},
      {"xoffset", KeyKind::integer, &cthdr.ctxoff},
      {"yoffset", KeyKind::integer, &cthdr.ctyoff},
      {"z_table", KeyKind::dropped, nullptr},
      {"zoffset", KeyKind::integer, &cthdr.ctzoff},
  };
  TextFile f;
  if (!f.open(hed, TextFile::Mode::read)) kv_printf_err(74, "cannot open %s for reading.", hed.c_str());
  std::string raw;
  while (f.read_line(raw)) {
    const std::string line = raw.substr(0, 1024);
    if (trim_blanks(line).empty()) continue;
    std::string key;
    if (!read_free(line, {key}) || key.empty()) continue;
    const Key* k = nullptr;
    for (const Key& c : keys)
      if (key == c.name) k = &c;
    // Unknown keys are passed over without a message.
    if (!k) continue;
    // The value is taken from key.size() characters into the line, which counts on the key
    // starting in the first column. The min keeps substr within range.
    const std::string_view value = std::string_view(line).substr(std::min(line.size(), key.size()));
    ReadResult r;
    switch (k->kind) {
      case KeyKind::text: {
        std::string v;
        r = read_free(value, {v});
        // The field keeps its old value unless the read succeeded.
        if (r) *static_cast<FText<128>*>(k->field) = v;
        break;
      }
      case KeyKind::integer: r = read_free(value, {*static_cast<int*>(k->field)}); break;
      case KeyKind::real: r = read_free(value, {*static_cast<double*>(k->field)}); break;
      default: {
        std::string v;
        r = read_free(value, {v});
        break;
      }
    }
    if (!r)
      kv_printf_err(78, "CT header %s, line %ld: the value of %s cannot be read: %s", hed.c_str(), f.line_number(),
                    key.c_str(), line.c_str());
  }
  f.close();
}

[[noreturn]] void bad_header(const std::string& hed, const char* key, const std::string& why) {
  kv_printf_err(78, "CT header %s: %s %s", hed.c_str(), key, why.c_str());
}

// The header must describe a cube that the program can hold and traverse.
void check_header(const std::string& hed) {
  const std::pair<const char*, int> dims[] = {{"dimx", cthdr.ctdimx}, {"dimy", cthdr.ctdimy}, {"dimz", cthdr.ctdimz}};
  for (const auto& [key, v] : dims)
    if (v < 1) bad_header(hed, key, "must be at least 1 (it is " + std::to_string(v) + ").");
  // ctread decodes two bytes per voxel, so no other width can be loaded.
  if (cthdr.ctnbytes != 2)
    bad_header(hed, "num_bytes", "must be 2 (it is " + std::to_string(cthdr.ctnbytes) + ").");
  if (!(cthdr.ctpxsize > 0)) bad_header(hed, "pixel_size", "must be above 0.");
  if (!(cthdr.ctsldist > 0)) bad_header(hed, "slice_distance", "must be above 0.");
  // An axis of n voxels has n + 1 planes, hence the 3: a cube of 512 by 512 by 200 gives 1227.
  const long planes = static_cast<long>(cthdr.ctdimx) + cthdr.ctdimy + cthdr.ctdimz + 3;
  if (planes > kMaxPlanes)
    bad_header(hed, "dimx, dimy, dimz",
               "give " + std::to_string(planes) + " voxel planes; the traversal holds " + std::to_string(kMaxPlanes) +
                   ".");
  // Widening the first factor makes the whole product 64-bit; the plane limit above already keeps
  // it far from overflow.
  const long long n = static_cast<long long>(cthdr.ctdimx) * cthdr.ctdimy * cthdr.ctdimz;
  if (n > 0x7fffffffLL) bad_header(hed, "dimx, dimy, dimz", "give more than 2^31 - 1 voxels.");
}

}  // namespace

void ctread(const std::string& name) {
  cthdr.ctloaded = 0;
  const std::string base(trim_blanks(name));
  const std::string hed = base + ".hed", ctx = base + ".ctx";
  if (hed.size() > kMaxCtName)
    kv_printf_err(74, "CT file name is longer than %zu characters: %s", kMaxCtName, hed.c_str());
  kv_out("  Loading CT cube requested by VOX card...\n");
  kv_out_flush();
  kv_check_file(hed);
  kv_out("  Parsing %s\n", hed.c_str());
  kv_out_flush();
  parse_header(hed);
  check_header(hed);

  kv_out("  Reading %s\n", ctx.c_str());
  kv_out_flush();
  kv_check_file(ctx);
  const long long n = static_cast<long long>(cthdr.ctdimx) * cthdr.ctdimy * cthdr.ctdimz;
  const long long bytes = n * cthdr.ctnbytes;
  std::vector<unsigned char> buf;
  long long size = -1;
  // A file shorter than promised ends in an error, while a longer one only draws a warning and its
  // tail is ignored.
  const RecordStatus st = read_binary_record(ctx, static_cast<std::size_t>(bytes), buf, size);
  if (st == RecordStatus::cannot_open) kv_printf_err(74, "cannot open %s for reading.", ctx.c_str());
  if (st == RecordStatus::short_file)
    kv_printf_err(74, "CT cube %s holds %lld bytes; its header promises %lld.", ctx.c_str(), size, bytes);
  if (st == RecordStatus::read_error) kv_printf_err(74, "cannot read the CT cube %s.", ctx.c_str());
  if (size > bytes)
    kv_printf_warn("CT cube %s holds %lld bytes; only the first %lld are read.", ctx.c_str(), size, bytes);

  const bool swap = cthdr.ctbtorder == "aix";
  cthu.assign(static_cast<std::size_t>(n));
  ctidx.assign(static_cast<std::size_t>(n));
  for (long i = 1; i <= n; ++i) {
    // Voxels count from 1 and bytes from 0: voxel 3 sits in bytes 4 and 5.
    const std::size_t b = static_cast<std::size_t>(2 * (i - 1));
    // The file's byte order: least significant byte first.
    auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(buf[b] | (buf[b + 1] << 8)));
    // The swap has to precede both stores, since hu2idx needs the final value.
    if (swap) byteswapi2(v);
    cthu(i) = v;
    ctidx(i) = hu2idx(v);
  }
  cthdr.ctloaded = 1;
}

}  // namespace kv
