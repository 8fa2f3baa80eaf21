// Legacy-format detectors: the detector arrays that the reader of the
// fixed-column detect.dat fills, the scorers add to and the savers write out,
// and the services the main routine calls.
//
// One slot per detector, at most 500. A detector's bins lie in the bin store
// right after those of all earlier slots; GEOMAP detectors, detectors of
// scoring type NONE (TRACE among them) and SPC master detectors have none.
// Within a detector the bin of spatial indices (ix, iy, iz) and differential
// bin id, all from 1, is (id-1)*nx*ny*nz + (iz-1)*nx*ny + (iy-1)*nx + ix.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/array.h"
#include "common/ftext.h"

namespace kv {

inline constexpr int kMaxDet = 500;    // detector slots
inline constexpr int kZgrid = 1000;    // depth planes per slot

// The integer words of a slot:
//  1-3  bins along the three axes (ZONE: zones, 1, 1; PLANE: 1, 1, 1;
//       VOXSCORE: the CT cube's voxel counts; TRACE: first and last primary, 0)
//  4    particle type scored (-1 every particle, 25 the heavy ion of 6 and 7)
//  5    scoring type 0-24
//  6, 7 Z and A of the heavy ion (A -1: any A)
//  8    LETFLU medium (-1: the medium of the geometry at the point)
//  9    differential bins (1 without an axis; negative: logarithmic)
//  10   differential axis: 1 energy, 2 LET, 3 angle
//  11   ZONE: first zone
//  12   bins in the store, nx*ny*nz*|word 9|
//  13   spatial bins nx*ny*nz
using IdetSlot = Arr<"idet", int, 13>;
// The real words: 1-3 lower corner (PLANE: a point of the plane), 4-6 upper
// corner (PLANE: its normal), 7-8 limits of the differential axis, 9 the
// reciprocal voxel volume of VOXSCORE (1/cm^3), 10 the threshold of Q.
using DetSlot = Arr<"det", double, 10>;
// The depth planes of a detector walked by depth grid (cm).
using ZgridSlot = Arr<"zgrid", double, kZgrid>;

// A detector's bins in the store, handed to a scorer in place: indexed from
// 1, as one list or as the detector's n1 x n2 x n3 grid (first index
// fastest). Every index is checked; a bad one ends the run and names the
// store, the dimension and the index.
class BinSlice {
 public:
  BinSlice() = default;
  BinSlice(double* v, int n1, int n2, int n3) : v_(v), n_{n1, n2, n3} {}
  std::int64_t size() const { return std::int64_t{n_[0]} * n_[1] * n_[2]; }
  int extent(int dim) const { return n_[dim - 1]; }
  double& operator()(std::int64_t i) const {
    if (i < 1 || i > size()) [[unlikely]]
      array_bound_error("bin", 1, static_cast<long>(i), 1, static_cast<long>(size()));
    return v_[i - 1];
  }
  double& operator()(int i, int j, int k) const {
    const int idx[3] = {i, j, k};
    for (int d = 0; d < 3; ++d)
      if (idx[d] < 1 || idx[d] > n_[d]) [[unlikely]]
        array_bound_error("bin", d + 1, idx[d], 1, n_[d]);
    return v_[(std::int64_t{k} - 1) * n_[0] * n_[1] + std::int64_t{j - 1} * n_[0] + (i - 1)];
  }

 private:
  double* v_ = nullptr;
  int n_[3] = {0, 0, 0};
};

// The bin store: 1-based doubles of a length fixed at set-up; every access
// is checked and names the store.
template <Name Nm>
class BinStore {
 public:
  // n zeroed values; a store that cannot be allocated ends the run (69).
  void assign(std::int64_t n);
  void zero() { std::fill(v_.begin(), v_.end(), 0.0); }
  std::int64_t size() const { return static_cast<std::int64_t>(v_.size()); }
  bool empty() const { return v_.empty(); }
  double& operator()(std::int64_t i) {
    if (i < 1 || i > size()) [[unlikely]]
      array_bound_error(Nm.s, 1, i, 1, size());
    return v_[static_cast<std::size_t>(i - 1)];
  }
  // The n values after the first `offset`, checked at both ends.
  std::span<double> slice(std::int64_t offset, std::int64_t n) {
    if (n <= 0) return {};
    (*this)(offset + 1);
    (*this)(offset + n);
    return {v_.data() + offset, static_cast<std::size_t>(n)};
  }
  // The n1 x n2 x n3 bins after the first `offset`, checked at both ends.
  BinSlice grid(std::int64_t offset, int n1, int n2, int n3) {
    const std::int64_t n = std::int64_t{n1} * n2 * n3;
    if (n <= 0) return {};
    if (offset < 0 || offset + n > size()) [[unlikely]]
      array_bound_error(Nm.s, 1, static_cast<long>(offset < 0 ? offset + 1 : offset + n), 1, static_cast<long>(size()));
    return {v_.data() + offset, n1, n2, n3};
  }

 private:
  std::vector<double> v_;
};

struct LegacyDet {
  Arr<"geotyp", FText<10>, kMaxDet> geotyp;      // card keyword, columns 1-10
  Arr<"idet slot", IdetSlot, kMaxDet> idet;      // idet(slot)(word)
  Arr<"det slot", DetSlot, kMaxDet> det;         // det(slot)(word)
  Arr<"detfile", FText<4096>, kMaxDet> detfile;  // output path, NUL-terminated
  Arr<"zgrid slot", ZgridSlot, kMaxDet> zgrid;   // zgrid(slot)(plane)
  int ndet = 0;                                  // slots in use
  std::int64_t binsize = 0;                      // bins in the store
  BinStore<"bin"> bin;                           // the running sums
  BinStore<"bin2"> bin2;                         // scratch of the legacy files
};
inline LegacyDet legdet;

// Empties every slot and the stores, and closes the trace file.
void legdet_reset();

// Scoring type of a scoring-type word (exact match), -1 for an unknown word.
int legacy_score_type(std::string_view word);
// Ratio types (DLET, TLET, AVG-ENERGY, AVG-BETA, MATERIAL, DLETG, TLETG, Q)
// are divided bin by bin by an auxiliary detector in the next slot, whose
// type this gives; 0 for every other type.
int legacy_aux_type(int type);
inline bool legacy_is_ratio(int type) { return legacy_aux_type(type) != 0; }
// True for a slot whose keyword begins with "GEOMAP".
bool legacy_is_geomap(int slot);
// Bins of a slot in the store (0 for GEOMAP, NONE and SPC master slots).
std::int64_t legacy_slot_bins(int slot);
// Bins of all slots before this one.
std::int64_t legacy_offset(int slot);
// The output path of a slot (its field up to the NUL).
std::string legacy_path(int slot);
// Number of spectra detectors of an SPC set: the beam's charge for protons,
// deuterons and heavier, else 6.
int spc_species();

void initdet();             // reads the legacy detect.dat
void savedet(const int& nprim);  // writes the legacy detector files
int savebdo();              // writes legacy detectors as binary estimator files

}  // namespace kv
