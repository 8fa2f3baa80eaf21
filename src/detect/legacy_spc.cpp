/*
 * Writes one SPC set as a stream of tagged records: tags 1-8 for the file, tag 9 with the number
 * of depth steps, then tags 10-12 at each depth step, followed by tags 13-20 for each species.
 * savespc walks the slots of the set (master, depth dose, species) and their bins in the same
 * order, and spcbin turns one species' bins at one depth into a spectrum and a running sum. Slot
 * and offset end up past the set.
 */
#include "detect/legacy_spc.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/ctime24.h"
#include "common/messages.h"
#include "common/logbin.h"
#include "common/textfield.h"
#include "control/beam.h"
#include "microdhi/eltab.h"

namespace kv {

namespace {

// A record is the tag, the payload length in bytes and the payload; the length must match the
// bytes that follow, or a reader loses its place in the stream.
void tag(BinFile& f, std::int32_t t, const void* payload, std::int32_t len) {
  f.write_values(&t, 1);
  f.write_values(&len, 1);
  f.write(payload, static_cast<std::size_t>(len));
}

// A text, NUL-padded to len bytes.
void tag_text(BinFile& f, std::int32_t t, std::string_view text, std::int32_t len) {
  std::vector<char> buf(static_cast<std::size_t>(len), '\0');
  std::memcpy(buf.data(), text.data(), std::min(text.size(), buf.size()));
  tag(f, t, buf.data(), len);
}

void tag_f8(BinFile& f, std::int32_t t, double v) { tag(f, t, &v, 8); }
void tag_i8(BinFile& f, std::int32_t t, std::int64_t v) { tag(f, t, &v, 8); }
void tag_f8s(BinFile& f, std::int32_t t, const std::vector<double>& v) {
  tag(f, t, v.data(), static_cast<std::int32_t>(v.size() * 8));
}

// The projectile: its mass number in two columns, then its element ("12C").
std::string projectile() {
  const BeamSrc& b = beamsrc;
  std::string a = std::to_string(static_cast<int>(b.A));
  if (a.size() < 2) a.insert(0, 2 - a.size(), ' ');
  FText<2> sym = eltab.symb(static_cast<int>(b.Z));
  remleadspace(sym);
  return a + std::string(sym.trimmed());
}

}  // namespace

int iz2a(int z) {
  static const Arr<"ia", int, 10> ia = [] {
    Arr<"ia", int, 10> t;
    const int a[10] = {1, 4, 7, 9, 11, 12, 14, 16, 19, 20};
    for (int k = 1; k <= 10; ++k) t(k) = a[k - 1];
    return t;
  }();
  return ia(z);
}

double getpeak(const DetSlot& det, const IdetSlot& idet, std::span<const double> bins) {
  const int nz = idet(3);
  int best = 1;
  for (int b = 2; b <= nz; ++b)
    if (bins[b - 1] > bins[best - 1]) best = b;
  // Bins 0.1 cm wide from 0 with the maximum in bin 31 give 30.5 * 0.1 = 3.05 cm; when all bins
  // are equal, bin 1 stays.
  return det(3) + (best - 0.5) * (det(6) - det(3)) / nz;
}

void spcbin(const DetSlot& det, const IdetSlot& idet, std::span<const double> bins, int d, const int& nprim,
            BinFile& f, bool first) {
  const int nz = idet(3);
  const int ne = std::abs(idet(9));
  const double lo = det(7), hi = det(8);
  const double n = nprim;
  const bool counted = nprim != 0;  // a save with no primaries writes zeros
  // Depth runs fastest in the bins: with nz = 100, energy bin 3 at depth step 5 is bins[2 * 100 +
  // 4].
  auto at = [&](int e) { return bins[static_cast<std::size_t>(e - 1) * nz + (d - 1)]; };

  const int z = idet(6), a = iz2a(z);
  unsigned char za[24];
  const double zd = z, ad = a;
  const std::int32_t zi = z, ai = a;
  std::memcpy(za, &zd, 8);
  std::memcpy(za + 8, &ad, 8);
  std::memcpy(za + 16, &zi, 4);
  std::memcpy(za + 20, &ai, 4);
  tag(f, 13, za, 24);

  // The running sum, whose end is also the species' total.
  std::vector<double> run(static_cast<std::size_t>(ne) + 1, 0.0);
  for (int e = 1; e <= ne; ++e) run[e] = run[e - 1] + (counted ? at(e) / n : 0.0);
  tag_f8(f, 14, run[ne]);
  tag_i8(f, 15, 0);
  tag_i8(f, 16, ne);

  std::vector<double> edge(static_cast<std::size_t>(ne) + 1);
  for (int k = 0; k <= ne; ++k)
    edge[k] = idet(9) < 0 ? bin2log(k, lo, hi, ne) : lo + k * (hi - lo) / ne;
  if (first) tag_f8s(f, 17, edge);
  else tag_i8(f, 18, 0);

  std::vector<double> spectrum(static_cast<std::size_t>(ne));
  const double width = (hi - lo) / ne;
  for (int e = 1; e <= ne; ++e) {
    // Logarithmic bins (idet(9) negative) each have a width of their own. A bin value of 400 over
    // a width of 2 with 100 primaries gives 400 / (2 * 100) = 2, while the running sum gains 4.
    const double de = idet(9) < 0 ? edge[e] - edge[e - 1] : width;
    spectrum[e - 1] = counted ? at(e) / (de * n) : 0.0;
  }
  tag_f8s(f, 19, spectrum);
  tag_f8s(f, 20, run);
}

void savespc(int& slot, std::int64_t& offset, const int& nprim) {
  LegacyDet& L = legdet;
  const int s = slot;
  const std::string path = legacy_path(s);
  kv_info("  Saving SPC file: " + path);
  BinFile f;
  if (!f.open(path)) kv_printf_err(74, "Could not open file.");
  tag_text(f, 1, "SPCI", 80);
  tag_text(f, 2, "19980704", 80);
  tag_text(f, 3, ctime24_now(), 80);
  tag_text(f, 4, "H2O", 80);
  tag_text(f, 5, projectile(), 8);
  tag_f8(f, 6, beamsrc.TMAX0);

  const int dd = s + 1;
  const std::int64_t ndd = L.idet(dd)(12);
  tag_f8(f, 7, getpeak(L.det(dd), L.idet(dd), L.bin.slice(offset, ndd)));
  tag_f8(f, 8, 1.0);
  offset += ndd;

  const int first = dd + 1;
  const int nz = L.idet(first)(3);
  tag_i8(f, 9, nz);
  const int n = spc_species();
  for (int d = 1; d <= nz; ++d) {
    tag_f8(f, 10, L.zgrid(first)(d));
    tag_f8(f, 11, 1.0);
    tag_i8(f, 12, n);
    // Each depth step starts again at the first species' bins, because a detector's bins hold all
    // depths; offset itself moves only after the loop.
    std::int64_t at = offset;
    for (int z = 1; z <= n; ++z) {
      const int k = dd + z;
      const std::int64_t nk = L.idet(k)(12);
      spcbin(L.det(k), L.idet(k), L.bin.slice(at, nk), d, nprim, f, z == 1);
      at += nk;
    }
  }
  for (int z = 1; z <= n; ++z) offset += L.idet(dd + z)(12);
  // With the master in slot 3 and 6 species, the depth dose is slot 4, the species are 5 to 10,
  // and slot becomes 11.
  slot = dd + n + 1;
  if (!f.commit()) kv_printf_err(74, "Could not write file %s.", path.c_str());
}

}  // namespace kv
