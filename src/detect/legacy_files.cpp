/*
 * Writes legacy detectors as sequential record files. savedet walks the slots with a running
 * offset into the store, which has to move in step with the slots, and saveres writes one
 * detector's records in a fixed order. geomap computes its values and saves them at once, without
 * the store, so savedet passes such slots by.
 */
#include "detect/legacy_files.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/binfile.h"
#include "common/messages.h"
#include "detect/legacy_map.h"
#include "detect/legacy_spc.h"
#include "scoring/score_env.h"

namespace kv {

void saveres(const DetSlot& det, const IdetSlot& idet, const double* bins, std::string_view path, const int& nprim,
             const FText<10>& keyword) {
  const std::string p(path);
  kv_info("  Saving detector file: " + p);
  SeqFile f;
  if (!f.open(p)) kv_printf_err(74, "Could not open file.");
  f.record(keyword.data(), 10);
  const std::int32_t n = nprim;
  f.record_of(&n, 1);
  if (keyword.view().starts_with("VOXSCORE")) {
    const ScoreRunInfo r = score_run_info();
    const float dose = r.target_dose;
    const std::int64_t planned = r.planned;
    f.record_of(&dose, 1);
    f.record_of(&planned, 1);
  }
  // Only the first 8 real and 11 integer words go to the file; the bin count in word 12 is not
  // among them and follows from words 1 to 3 and 9.
  double d[8];
  for (int w = 1; w <= 8; ++w) d[w - 1] = det(w);
  f.record_of(d, 8);
  std::int32_t w11[11];
  for (int w = 1; w <= 11; ++w) w11[w - 1] = idet(w);
  f.record_of(w11, 11);
  // Word 9 is negative for a logarithmic axis, hence the absolute value: 10 x 1 x 5 bins with word
  // 9 at -20 give 1000 values.
  const std::int64_t nb = std::int64_t{idet(1)} * idet(2) * idet(3) * std::abs(std::int64_t{idet(9)});
  f.record_of(bins, static_cast<std::size_t>(nb));
  if (!f.commit()) kv_printf_err(74, "Could not write file %s.", p.c_str());
}

void geomap(const DetSlot& det, IdetSlot& idet, std::string_view word, std::string_view path,
            const FText<10>& keyword) {
  // Any other word sets type -1, which is then passed on to geomap_values.
  idet(5) = word == "ZONE" ? 18 : word == "MEDIUM" ? 19 : word == "RHO" ? 20 : -1;
  const std::size_t n = static_cast<std::size_t>(std::int64_t{idet(1)} * idet(2) * idet(3) *
                                                 std::abs(std::int64_t{idet(9)}));
  const std::vector<double> map = geomap_values(det, idet, idet(5), n);
  saveres(det, idet, map.data(), path, 0, keyword);
}

void savedet(const int& nprim) {
  LegacyDet& L = legdet;
  L.bin2.zero();
  std::int64_t off = 0;  // bins before the slot
  int s = 1;
  while (s <= L.ndet) {
    const IdetSlot& id = L.idet(s);
    const int type = id(5);
    if (type == 10) {
      // Neither s nor off is moved here, so the loop relies on savespc to advance both past the
      // whole set.
      savespc(s, off, nprim);
      continue;
    }
    if (legacy_is_geomap(s) || type == 0) {
      ++s;
      continue;
    }
    const std::int64_t n = id(12);
    if (legacy_is_ratio(type)) {
      const auto num = L.bin.slice(off, n);
      const auto den = L.bin.slice(off + n, n);
      // The quotients go to the scratch store at the same offset, which leaves the running sums as
      // they were.
      const auto out = L.bin2.slice(off, n);
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = den[i] == 0 ? 0 : num[i] / den[i];
      saveres(L.det(s), id, out.data(), legacy_path(s), nprim, L.geotyp(s));
      // Both detectors are passed together: at offset 200 with 50 bins each, the numerator is bins
      // 201 to 250, the denominator 251 to 300, and the next slot starts after 300.
      off += n + L.idet(s + 1)(12);
      s += 2;
      continue;
    }
    saveres(L.det(s), id, L.bin.slice(off, n).data(), legacy_path(s), nprim, L.geotyp(s));
    off += n;
    ++s;
  }
}

}  // namespace kv
