/*
 * Writes one binary estimator file per detector, as a header, a page count and a single page of
 * tagged values. _save_all_dets walks the slots and picks the source of the values: the detector's
 * own bins in the store, or a quotient computed into a temporary vector. GEOMAP maps take another
 * way, through savegeomap2, since they have no bins in the store. The running sums are only read,
 * so saving does not disturb them.
 */
#include "detect/legacy_bdo.h"

#include <string>
#include <vector>

#include "common/binfile.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/history.h"
#include "detect/legacy.h"
#include "detect/legacy_map.h"
#include "scoring/score_bdo.h"
#include "scoring/score_env.h"

namespace kv {

namespace {

void f8(std::FILE* fp, std::uint64_t id, double v) { write_token_f8(fp, id, &v, 1); }
void i8(std::FILE* fp, std::uint64_t id, std::int64_t v) { write_token_i8(fp, id, &v, 1); }

// The map is computed for nx*ny*nz values only, so word 9 must be 1; a differential axis would ask
// for more values than the page holds.
void _save_geomap(int s) {
  const IdetSlot& id = legdet.idet(s);
  if (id(9) != 1) {
    kv_errout("GEOMAP may not be differential: %i\n", id(9));
    kv_exit(78);
  }
  const std::vector<double> map =
      geomap_values(legdet.det(s), id, id(5), static_cast<std::size_t>(_page_len(s)));
  _save_det(s, map.data());
}

}  // namespace

// Differs from legacy_slot_bins for a GEOMAP, which has a page to write although it takes no room
// in the store.
std::int64_t _page_len(int s) {
  const IdetSlot& id = legdet.idet(s);
  if (legacy_is_geomap(s)) return std::int64_t{id(1)} * id(2) * id(3);
  if (id(5) != 0) return id(12);
  return 0;
}

// Null also comes back for slots that own no bins, such as GEOMAP and SPC masters, so their values
// have to be handed in by the caller. The pointer is good only until the store is assigned again.
double* _page_data(int s) {
  LegacyDet& L = legdet;
  if (s < 1 || s > L.ndet || L.bin.empty()) return nullptr;
  const std::int64_t n = legacy_slot_bins(s);
  if (n <= 0) return nullptr;
  return L.bin.slice(legacy_offset(s), n).data();
}

void _save_header(std::FILE* fp, int s) {
  const ScoreRunInfo r = score_run_info();
  write_bdo_start(fp, 1);
  write_bdo_run_block(fp, r);
  i8(fp, 0xCB00, r.jpart0);
  const float beam[14] = {r.beam_a, r.beam_z, r.x0,      r.y0,    r.z0,  r.sigx, r.sigy,
                          r.tmax0,  r.tspread, r.theta, r.phi, r.divx, r.divy, r.focus};
  // The position in the array fixes the tag: beam_a gets 0xCB01, beam_z 0xCB02 and focus 0xCB0E.
  // Inserting a value in the middle would shift the tags of those after it.
  for (int k = 0; k < 14; ++k) f8(fp, 0xCB01 + k, beam[k]);
  i8(fp, 0xAA00, NUMTRE);
  write_bdo_ct_block(fp, r);
  write_token_str(fp, 0xEE00, std::string(legdet.geotyp(s).view()));
}

void _save_page(std::FILE* fp, int s, int page, const double* values) {
  const FText<10>& kw = legdet.geotyp(s);
  const IdetSlot& id = legdet.idet(s);
  const DetSlot& d = legdet.det(s);
  write_token_str(fp, 0xDD00, std::string(kw.view()));
  const std::int64_t n3[3] = {id(1), id(2), id(3)};
  write_token_i8(fp, 0xDD01, n3, 3);
  // Words 4 to 13 take the tags 0xDD02 to 0xDD0B, which end just before the tag of the lower
  // corner; the real words 7 to 10 below take 0xDD0E to 0xDD11.
  for (int w = 4; w <= 13; ++w) i8(fp, 0xDD02 + (w - 4), id(w));
  const double lo[3] = {d(1), d(2), d(3)}, hi[3] = {d(4), d(5), d(6)};
  write_token_f8(fp, 0xDD0C, lo, 3);
  write_token_f8(fp, 0xDD0D, hi, 3);
  for (int w = 7; w <= 10; ++w) f8(fp, 0xDD0E + (w - 7), d(w));
  const std::int64_t n = _page_len(s);
  const double* data = values ? values : _page_data(s);
  // The page's words are already written at this point, so a detector without data still gets a
  // file, one that lacks the value record.
  if (!data) {
    kv_errout("error: _save_page(): no data found in this detector %i\n", s);
    return;
  }
  write_token_f8(fp, 0xDDBB, data, static_cast<std::uint64_t>(n));
}

void _save_det(int s, const double* values) {
  const std::string path = legacy_path(s);
  kv_out("   Saving detector file: %s\n", path.c_str());
  BinFile f;
  if (!f.open(path)) kv_printf_err(74, "Could not open file.");
  std::FILE* fp = f.stream();
  _save_header(fp, s);
  i8(fp, 0xEE01, 1);
  _save_page(fp, s, 0, values);
  if (!f.commit()) kv_printf_err(74, "Could not write file %s.", path.c_str());
}

int _save_all_dets() {
  LegacyDet& L = legdet;
  for (int s = 1; s <= L.ndet; ++s) {
    const int type = L.idet(s)(5);
    if (type == 10) {
      // The depth-dose and spectra detectors of the set have no file name of
      // their own: the whole set is left out.
      kv_errout("SAVESPC not implemented.\n");
      // The set is the master, the depth-dose detector and the spectra detectors. With one species
      // and the master in slot 3, s becomes 5 and the loop's own step leads to slot 6.
      s += 1 + spc_species();
      continue;
    }
    if (legacy_is_geomap(s)) continue;  // saved at set-up
    // The numerator lies in this slot and the denominator in the next, bin for bin, so the next
    // slot must be in use and hold at least n bins. A bin with a zero denominator is saved as 0.
    if (legacy_is_ratio(type)) {
      const std::int64_t n = _page_len(s);
      std::vector<double> ratio(static_cast<std::size_t>(n), 0.0);
      const double* num = _page_data(s);
      const double* den = _page_data(s + 1);
      for (std::int64_t i = 0; i < n; ++i) ratio[i] = den[i] == 0 ? 0 : num[i] / den[i];
      _save_det(s, ratio.data());
      ++s;  // the auxiliary detector has no file
      continue;
    }
    if (type == 0) continue;
    if (type < 0) {
      kv_errout("Invalid detector\n");
      continue;
    }
    _save_det(s, nullptr);
  }
  return 1;
}

int savebdo() {
  _save_all_dets();
  return 1;
}

void savegeomap2(const int& slot) {
  if (slot < 0) kv_printf_err(70, "Bad detector in savegeomap2.");
  _save_geomap(slot);
}

void _print_det(int s) {
  const IdetSlot& id = legdet.idet(s);
  kv_out("idx:%2i ", s);
  kv_out("%.10s:", legdet.geotyp(s).data());
  for (int w = 1; w <= 13; ++w) kv_out("%4i ", id(w));
  kv_out("%.50s\n", legacy_path(s).c_str());
}

void _dump_dets() {
  kv_out("binsize:%li\n", static_cast<long>(legdet.binsize));
  kv_out("number of detectors:%i\n", legdet.ndet);
  for (int s = 1; s <= legdet.ndet; ++s) _print_det(s);
  const double* b = _page_data(3);
  // With fewer than three slots in use the pointer is null and no bins are printed. The printed
  // index counts from 0, unlike the store's.
  if (b)
    for (std::int64_t i = 0; i < _page_len(3); ++i) kv_out("%i %.2f\n", static_cast<int>(i), b[i]);
  _save_all_dets();
}

}  // namespace kv
