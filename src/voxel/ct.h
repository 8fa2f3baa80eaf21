// The CT voxel body's data: the header values, the cube of Hounsfield values
// and the cube of tissue rows, with the rules that turn a Hounsfield value
// into a tissue row and a density.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/array.h"
#include "common/ftext.h"

namespace kv {

// Header values of the CT data (sizes in mm).
struct CtHdr {
  FText<128> ctprimview;
  FText<128> ctdttype;
  FText<128> ctbtorder;  // "aix": the bytes of every value are swapped
  FText<128> ctbtname;
  double ctpxsize = 0;  // voxel size along x and y
  double ctsldist = 0;  // voxel size along z
  int ctnbytes = 0;
  int ctsldim = 0;
  int ctslnr = 0;
  int ctxoff = 0;
  int ctdimx = 0;
  int ctyoff = 0;
  int ctdimy = 0;
  int ctzoff = 0;
  int ctdimz = 0;
  int ctloaded = 0;  // 1 once a cube has been read and converted
};
inline CtHdr cthdr;

// One 16-bit value per voxel, x fastest, indexed from 1; every access is
// checked against the cube's length.
template <Name Nm>
class Cube {
 public:
  void assign(std::size_t n) { v_.assign(n, 0); }
  void clear() { v_.clear(); }
  long size() const { return static_cast<long>(v_.size()); }
  std::int16_t& operator()(long i) {
    if (i < 1 || i > size()) [[unlikely]]
      array_bound_error(Nm.s, 1, i, 1, size());
    return v_[static_cast<std::size_t>(i - 1)];
  }
  std::int16_t operator()(long i) const { return const_cast<Cube&>(*this)(i); }

 private:
  std::vector<std::int16_t> v_;
};
inline Cube<"cthu"> cthu;    // Hounsfield values
inline Cube<"ctidx"> ctidx;  // tissue rows, or explicit media for values above 9999

// Reads name + ".hed" and name + ".ctx" into cthdr, cthu and ctidx.
void ctread(const std::string& name);
// Empties the header and the cubes.
void ct_reset();

// Tissue row 1..24 of a Hounsfield value, hu - 10000 for values above 9999.
std::int16_t hu2idx(const std::int16_t& hu);
// Density (g/cm^3) of a Hounsfield value; 10001..10100 give the density of
// that medium, 11000 gives 0.
float hu2rho(const std::int16_t& hu);

}  // namespace kv
