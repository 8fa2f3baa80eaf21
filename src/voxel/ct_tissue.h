// The built-in tissue table of the CT voxel body: per row the Hounsfield
// bounds, the weight percent of twelve elements and the mass density.
#pragma once

#include <cstdint>

#include "common/array.h"

namespace kv {

// hu2idx loops to a literal 24, so a change here has to be made there too.
inline constexpr int kCtRows = 24;
// Columns 3 to 14 belong to entries 1 to 12 of ct_sch01z: column 6 pairs with entry 4, oxygen.
inline constexpr int kCtCols = 14;  // lower and upper HU bound, twelve elements

// ct_sch01(i, r): column i of row r.
inline const Arr<"ct_sch01", float, kCtCols, kCtRows> ct_sch01 = [] {
  // Rows must stay in rising order of their upper bounds, because hu2idx takes the first one that
  // reaches the value; the lower bounds play no part in that search. The last upper bound, 1600,
  // must match the limit to which hu2idx clamps, or large values would find no row. The element
  // columns are percentages that add up to about 100: row 1 has 75.5 + 23.2 + 1.3.
  static const float rows[kCtRows][kCtCols] = {
      {-1000.0f, -950.0f, 0.0f, 0.0f, 75.5f, 23.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.3f, 0.0f, 0.0f},  // 1
      {-950.0f, -120.0f, 10.3f, 10.5f, 3.1f, 74.9f, 0.2f, 0.0f, 0.2f, 0.3f, 0.3f, 0.0f, 0.2f, 0.0f},  // 2
      {-120.0f, -83.0f, 11.6f, 68.1f, 0.3f, 19.8f, 0.1f, 0.0f, 0.0f, 0.1f, 0.1f, 0.0f, 0.0f, 0.0f},  // 3
      {-82.0f, -53.0f, 11.3f, 56.7f, 0.9f, 30.8f, 0.1f, 0.0f, 0.0f, 0.1f, 0.1f, 0.0f, 0.0f, 0.0f},  // 4
      {-52.0f, -23.0f, 11.0f, 45.8f, 1.5f, 41.1f, 0.1f, 0.0f, 0.1f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f},  // 5
      {-22.0f, 7.0f, 10.8f, 35.6f, 2.2f, 50.9f, 0.0f, 0.0f, 0.1f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f},  // 6
      {8.0f, 18.0f, 10.6f, 28.4f, 2.6f, 57.8f, 0.0f, 0.0f, 0.1f, 0.2f, 0.2f, 0.0f, 0.1f, 0.0f},  // 7
      {19.0f, 80.0f, 10.3f, 13.4f, 3.0f, 72.3f, 0.2f, 0.0f, 0.2f, 0.2f, 0.2f, 0.0f, 0.2f, 0.0f},  // 8
      {80.0f, 120.0f, 9.4f, 20.7f, 6.2f, 62.2f, 0.6f, 0.0f, 0.0f, 0.6f, 0.3f, 0.0f, 0.0f, 0.0f},  // 9
      {120.0f, 200.0f, 9.5f, 45.5f, 2.5f, 35.5f, 0.1f, 0.0f, 2.1f, 0.1f, 0.1f, 0.0f, 0.1f, 4.5f},  // 10
      {200.0f, 300.0f, 8.9f, 42.3f, 2.7f, 36.3f, 0.1f, 0.0f, 3.0f, 0.1f, 0.1f, 0.0f, 0.1f, 6.4f},  // 11
      {300.0f, 400.0f, 8.2f, 39.1f, 2.9f, 37.2f, 0.1f, 0.0f, 3.9f, 0.1f, 0.1f, 0.0f, 0.1f, 8.3f},  // 12
      {400.0f, 500.0f, 7.6f, 36.1f, 3.0f, 38.0f, 0.1f, 0.1f, 4.7f, 0.2f, 0.1f, 0.0f, 0.0f, 10.1f},  // 13
      {500.0f, 600.0f, 7.1f, 33.5f, 3.2f, 38.7f, 0.1f, 0.1f, 5.4f, 0.2f, 0.0f, 0.0f, 0.0f, 11.7f},  // 14
      {600.0f, 700.0f, 6.6f, 31.0f, 3.3f, 39.4f, 0.1f, 0.1f, 6.1f, 0.2f, 0.0f, 0.0f, 0.0f, 13.2f},  // 15
      {700.0f, 800.0f, 6.1f, 28.7f, 3.5f, 40.0f, 0.1f, 0.1f, 6.7f, 0.2f, 0.0f, 0.0f, 0.0f, 14.6f},  // 16
      {800.0f, 900.0f, 5.6f, 26.5f, 3.6f, 40.5f, 0.1f, 0.2f, 7.3f, 0.3f, 0.0f, 0.0f, 0.0f, 15.9f},  // 17
      {900.0f, 1000.0f, 5.2f, 24.6f, 3.7f, 41.1f, 0.1f, 0.2f, 7.8f, 0.3f, 0.0f, 0.0f, 0.0f, 17.0f},  // 18
      {1000.0f, 1100.0f, 4.9f, 22.7f, 3.8f, 41.6f, 0.1f, 0.2f, 8.3f, 0.3f, 0.0f, 0.0f, 0.0f, 18.1f},  // 19
      {1100.0f, 1200.0f, 4.5f, 21.0f, 3.9f, 42.0f, 0.1f, 0.2f, 8.8f, 0.3f, 0.0f, 0.0f, 0.0f, 19.2f},  // 20
      {1200.0f, 1300.0f, 4.2f, 19.4f, 4.0f, 42.5f, 0.1f, 0.2f, 9.2f, 0.3f, 0.0f, 0.0f, 0.0f, 20.1f},  // 21
      {1300.0f, 1400.0f, 3.9f, 17.9f, 4.1f, 42.9f, 0.1f, 0.2f, 9.6f, 0.3f, 0.0f, 0.0f, 0.0f, 21.0f},  // 22
      {1400.0f, 1500.0f, 3.6f, 16.5f, 4.2f, 43.2f, 0.1f, 0.2f, 10.0f, 0.3f, 0.0f, 0.0f, 0.0f, 21.9f},  // 23
      {1500.0f, 1600.0f, 3.4f, 15.5f, 4.2f, 43.5f, 0.1f, 0.2f, 10.3f, 0.3f, 0.0f, 0.0f, 0.0f, 22.5f},  // 24
  };
  Arr<"ct_sch01", float, kCtCols, kCtRows> t;
  // The literal is indexed from 0 with the row first, the table from 1 with the column first:
  // rows[0][1], which is -950, becomes t(2, 1).
  for (int r = 1; r <= kCtRows; ++r)
    for (int i = 1; i <= kCtCols; ++i) t(i, r) = rows[r - 1][i - 1];
  return t;
}();

// Atomic numbers of the twelve element columns: H C N O Na Mg P S Cl Ar K Ca.
inline const Arr<"ct_sch01z", std::int16_t, 12> ct_sch01z = [] {
  Arr<"ct_sch01z", std::int16_t, 12> t;
  // The order must follow the element columns. The 75.5 in row 1 stands in column 5, which is
  // entry 3 here, so it belongs to atomic number 7.
  const std::int16_t z[12] = {1, 6, 7, 8, 11, 12, 15, 16, 17, 18, 19, 20};
  for (int i = 1; i <= 12; ++i) t(i) = z[i - 1];
  return t;
}();

// The two sizes of the table.
inline const Arr<"ct_sch01n", std::int16_t, 2> ct_sch01n = [] {
  Arr<"ct_sch01n", std::int16_t, 2> t;
  // The column count comes first, in the same order as the indices of ct_sch01.
  t(1) = kCtCols;
  t(2) = kCtRows;
  return t;
}();

// Mass density of each row, g/cm^3.
inline const Arr<"ct_sch01r", float, kCtRows> ct_sch01r = [] {
  // One density stands for a whole row, whereas hu2rho varies with the value inside it. Row 11 has
  // 1.165, which hu2rho gives at 250, the middle of its range: 0.000592 * 250 + 1.017.
  static const float d[kCtRows] = {0.00121f, 0.46906f, 0.93f, 0.95728f, 0.98451f, 1.0113f, 1.03f, 1.06086f, 1.0762f, 1.11172f, 1.165f, 1.2242f, 1.2834f, 1.3426f, 1.4018f, 1.461f, 1.5202f, 1.5794f, 1.6386f, 1.6978f, 1.757f, 1.8162f, 1.8754f, 1.9346f};
  Arr<"ct_sch01r", float, kCtRows> t;
  // Uses the row numbers that hu2idx returns, so a tissue row indexes this table directly.
  for (int r = 1; r <= kCtRows; ++r) t(r) = d[r - 1];
  return t;
}();

}  // namespace kv
