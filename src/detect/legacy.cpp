/*
 * Turns the contents of the detector slots into bin counts, store offsets, scoring types and
 * output paths. No offset is kept anywhere: it is summed anew from the slots before, so the
 * keyword and words 5 and 12 of a slot must be final before bins behind it are addressed.
 * legdet_reset empties the slots and both stores, and also resets the state that the trace and
 * scoring helpers hold.
 */
#include "detect/legacy.h"

#include <new>
#include <stdexcept>

#include "control/beam.h"
#include "detect/legacy_geo.h"
#include "detect/legacy_response.h"
#include "detect/legacy_score.h"
#include "scoring/score_util.h"

namespace kv {

namespace {

struct TypeWord {
  const char* word;
  int type;
};
constexpr TypeWord kTypes[] = {
    {"NONE", 0},      {"ENERGY", 1},   {"FLUENCE", 2},   {"CROSSFLU", 3}, {"LETFLU", 4},
    {"DOSE", 5},      {"DLET", 6},     {"TLET", 7},      {"AVG-ENERGY", 8}, {"AVG-BETA", 9},
    {"SPC", 10},      {"MATERIAL", 11}, {"DDD", 12},     {"ALANINE", 13}, {"COUNTER", 14},
    {"PET", 15},      {"DLETG", 16},   {"TLETG", 17},    {"ZONE", 18},    {"MEDIUM", 19},
    {"RHO", 20},      {"Q", 21},       {"FLU-CHAR", 22}, {"FLU-NEUT", 23}, {"1MEVNEQ", 24},
};

}  // namespace

template <Name Nm>
void BinStore<Nm>::assign(std::int64_t n) {
  // A negative n becomes a huge unsigned size, which the vector refuses with length_error, so it
  // ends in the same report as a lack of memory.
  try {
    v_.assign(static_cast<std::size_t>(n), 0.0);
  } catch (const std::bad_alloc&) {
    score_alloc_error(Nm.s);
  } catch (const std::length_error&) {
    score_alloc_error(Nm.s);
  }
}
template class BinStore<"bin">;
template class BinStore<"bin2">;

void legdet_reset() {
  LegacyDet& L = legdet;
  for (int s = 1; s <= kMaxDet; ++s) {
    L.geotyp(s).clear();
    L.idet(s).fill(0);
    L.det(s).fill(0.0);
    L.detfile(s).clear();
    L.zgrid(s).fill(0.0);
  }
  L.ndet = 0;
  L.binsize = 0;
  L.bin.assign(0);
  L.bin2.assign(0);
  tracescr_reset();
  realanine_reset();
  legacy_score_reset();
}

int legacy_score_type(std::string_view word) {
  for (const TypeWord& t : kTypes)
    if (word == t.word) return t.type;
  return -1;
}

int legacy_aux_type(int type) {
  switch (type) {
    case 6: case 16: case 21: return 1;   // DLET, DLETG, Q over ENERGY
    case 7: case 17: return 22;           // TLET, TLETG over FLU-CHAR
    case 8: case 9: case 11: return 2;    // AVG-ENERGY, AVG-BETA, MATERIAL over FLUENCE
    default: return 0;
  }
}

bool legacy_is_geomap(int slot) { return legdet.geotyp(slot).view().starts_with("GEOMAP"); }

std::int64_t legacy_slot_bins(int slot) {
  const int type = legdet.idet(slot)(5);
  if (legacy_is_geomap(slot) || type == 0 || type == 10) return 0;
  return legdet.idet(slot)(12);
}

// With 100 bins in slot 1, a GEOMAP in slot 2 and 50 bins in slot 3, slot 4 has offset 150 and its
// first bin is 151.
std::int64_t legacy_offset(int slot) {
  std::int64_t off = 0;
  for (int s = 1; s < slot; ++s) off += legacy_slot_bins(s);
  return off;
}

std::string legacy_path(int slot) {
  const std::string_view f = legdet.detfile(slot).view();
  const std::size_t nul = f.find('\0');
  return std::string(nul == std::string_view::npos ? trim_blanks(f) : f.substr(0, nul));
}

int spc_species() {
  const BeamSrc& b = beamsrc;
  // The charge is truncated to a whole number; the savers step over an SPC set by this count, so
  // it must match the slots set up.
  if (b.JPART0 > 20 || b.JPART0 == 2) return static_cast<int>(b.Z);
  return 6;
}

}  // namespace kv
