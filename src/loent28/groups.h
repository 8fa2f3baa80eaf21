// The 28-group constants of the low-energy neutron transport: the group
// structure, the per-set cross sections and inelastic transfer tables, the
// fission spectra, the boron-10 capture branches and the macroscopic cross
// sections of the media.
//
// The per-set tables are compiled in (neutron_groups_data.cpp, written by
// tools/gen_neutron_groups.py) and are plain global arrays: set-up completes
// S-TOT, and a test may install rows of its own before the set-up.
#pragma once

#include "common/array.h"
#include "microdhi/eltab.h"
#include "microdhi/medcom.h"

namespace kv {

// Groups -1 (14 to 14.5 MeV) to 26 (thermal, below 2.15e-7 MeV).
inline constexpr int kLnGroupLo = -1;
inline constexpr int kLnGroupHi = 26;
inline constexpr int kLnThermal = 26;
// Groups -1..12 have an inelastic transfer table; 13..26 have no S-IN.
inline constexpr int kLnInelHi = 12;

// Group boundaries (MeV) from the top: group g is (egr(g+2), egr(g+1)].
inline const Array<"egr", float, Dim<0, 28>> egr = [] {
  static constexpr float e[29] = {14.5f,   14.0f,   10.5f,   6.5f,    4.0f,    2.5f,   1.4f,   0.8f,
                                  0.4f,    0.2f,    0.1f,    0.0465f, 0.0215f, 0.01f,  4.65e-3f, 2.15e-3f,
                                  1.0e-3f, 4.65e-4f, 2.15e-4f, 1.0e-4f, 4.65e-5f, 2.15e-5f, 1.0e-5f, 4.65e-6f,
                                  2.15e-6f, 1.0e-6f, 4.65e-7f, 2.15e-7f, 0.0f};
  Array<"egr", float, Dim<0, 28>> t;
  for (int i = 0; i <= 28; ++i) t(i) = e[i];
  return t;
}();

// The group of a kinetic energy (MeV): the first i = 0..27 with
// egr(i+1) < e gives group i - 1; above 14.5 MeV it is -1, at 0 or below 26.
int ngroup(float e);

// The quantities k of sgln(g, k, set).
enum SglnWord : int {
  kSFis = 1,   // fission, barn
  kNu = 2,     // mean number of neutrons per fission
  kSCap = 3,   // capture, barn
  kSIn = 4,    // inelastic including (n,2n), barn
  kSEl = 5,    // elastic, barn
  kCosEl = 6,  // mean laboratory cosine of elastic scattering
  kSTot = 7,   // total, barn: 0 until set-up adds words 1, 3, 4, 5
};
// Word 13 of a transfer row: its tabulated total; where it exceeds S-IN the
// excess is the (n,2n) cross section.
inline constexpr int kSumma = 13;

// iren(row): the data set of an element-table row (the row itself), or -1.
using IrenTable = Arr<"iren", int, kNElTab>;
// sgln(g, k, set): group g, quantity k.
using SglnTable = Array<"sgln", float, Dim<kLnGroupLo, kLnGroupHi>, Dim<1, 7>, Dim<1, kNElTab>>;
// suv(k, g, set): word k = 1..12 is the cross section for leaving group g
// into group g + k - 1 (word 1: staying in g at a lower energy); word 13 the
// row's total.
using SuvTable = Array<"suv", float, Dim<1, 13>, Dim<kLnGroupLo, kLnInelHi>, Dim<1, kNElTab>>;

// The compiled-in tables (neutron_groups_data.cpp).
IrenTable make_iren();
SglnTable make_sgln();
SuvTable make_suv();

inline IrenTable iren = make_iren();
inline SglnTable sgln = make_sgln();
inline SuvTable suv = make_suv();

// Fission spectra: fisspe(g, j) is the fraction of fission neutrons born in
// group g (-1..13) for the mean neutron number vnu(j).
inline const Arr<"vnu", float, 10> vnu = [] {
  static constexpr float v[10] = {2.2f, 2.416f, 2.6f, 2.8f, 2.862f, 3.0f, 3.2f, 3.4f, 3.6f, 3.746f};
  Arr<"vnu", float, 10> t;
  for (int j = 1; j <= 10; ++j) t(j) = v[j - 1];
  return t;
}();

using FisspeTable = Array<"fisspe", float, Dim<-1, 13>, Dim<1, 10>>;
inline const FisspeTable fisspe = [] {
  static constexpr float f[15][10] = {
      {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {0.0006f, 0.0006f, 0.0007f, 0.0008f, 0.0008f, 0.0009f, 0.001f, 0.0011f, 0.0012f, 0.0013f},
      {0.0146f, 0.0157f, 0.0166f, 0.0176f, 0.018f, 0.0187f, 0.0198f, 0.0209f, 0.022f, 0.0229f},
      {0.0845f, 0.0873f, 0.0897f, 0.0923f, 0.0931f, 0.0949f, 0.0974f, 0.0999f, 0.1024f, 0.1042f},
      {0.1803f, 0.1824f, 0.1841f, 0.1858f, 0.1864f, 0.1875f, 0.1892f, 0.1907f, 0.1922f, 0.1933f},
      {0.2703f, 0.2699f, 0.2693f, 0.2688f, 0.2686f, 0.2681f, 0.2677f, 0.2669f, 0.2661f, 0.2656f},
      {0.205f, 0.203f, 0.2014f, 0.1996f, 0.1991f, 0.1979f, 0.1961f, 0.1945f, 0.1928f, 0.1915f},
      {0.1434f, 0.1415f, 0.1399f, 0.1382f, 0.1376f, 0.1365f, 0.1348f, 0.1332f, 0.1317f, 0.1305f},
      {0.0625f, 0.0615f, 0.0607f, 0.0599f, 0.0596f, 0.059f, 0.0582f, 0.0574f, 0.0567f, 0.0561f},
      {0.0245f, 0.0241f, 0.0238f, 0.0234f, 0.0233f, 0.0231f, 0.0227f, 0.0224f, 0.0221f, 0.0219f},
      {0.0096f, 0.0095f, 0.0093f, 0.0092f, 0.0092f, 0.0091f, 0.0089f, 0.0088f, 0.0087f, 0.0086f},
      {0.0032f, 0.0031f, 0.0031f, 0.003f, 0.003f, 0.003f, 0.0029f, 0.0029f, 0.0028f, 0.0028f},
      {0.001f, 0.001f, 0.001f, 0.001f, 0.0009f, 0.0009f, 0.0009f, 0.0009f, 0.0009f, 0.0009f},
      {0.0003f, 0.0003f, 0.0003f, 0.0003f, 0.0003f, 0.0003f, 0.0003f, 0.0003f, 0.0003f, 0.0003f},
      {0.0001f, 0.0001f, 0.0001f, 0.0001f, 0.0001f, 0.0001f, 0.0001f, 0.0001f, 0.0001f, 0.0001f},
  };
  FisspeTable t;
  for (int g = -1; g <= 13; ++g)
    for (int j = 1; j <= 10; ++j) t(g, j) = f[g + 1][j - 1];
  return t;
}();

// A table over the groups -1..26 from its 28 values.
template <class Table>
Table by_group(const float (&v)[28]) {
  Table t;
  for (int g = kLnGroupLo; g <= kLnGroupHi; ++g) t(g) = v[g + 1];
  return t;
}

// Boron-10 capture by group (barn): alpha1 leaves lithium-7 in its ground
// state, alpha2 goes through its excited state.
using B10Table = Array<"alpha1", float, Dim<kLnGroupLo, kLnGroupHi>>;
using B10ExcitedTable = Array<"alpha2", float, Dim<kLnGroupLo, kLnGroupHi>>;
inline const B10Table alpha1 = by_group<B10Table>(
    {0.0373f, 0.0408f, 0.0694f, 0.1266f, 0.1783f, 0.2556f, 0.103f, 0.1302f, 0.1229f, 0.1285f,
     0.161f,  0.222f,  0.317f,  0.46f,   0.673f,  0.991f,  1.47f,  2.16f,   3.18f,   4.66f,
     6.84f,   10.0f,   14.7f,   21.6f,   31.8f,   46.6f,   68.4f,  240.5f});
inline const B10ExcitedTable alpha2 = by_group<B10ExcitedTable>(
    {0.023f, 0.0178f, 0.0265f, 0.0831f, 0.0935f, 0.1288f, 0.1133f, 0.479f,  0.9766f,  1.5366f,
     2.183f, 3.135f,  4.577f,  6.733f,  9.953f,  14.71f,  21.7f,   32.3f,   47.5f,    69.7f,
     102.0f, 150.0f,  220.0f,  323.6f,  475.2f,  696.8f,  1023.5f, 3596.0f});
// The element-table row of boron-10.
inline constexpr int kB10Row = 106;

// Macroscopic cross sections of the media (1/cm): simaln(g, 1, m) total,
// simaln(g, 2, m) transport.
using SimalnTable = Array<"simaln", float, Dim<kLnGroupLo, kLnGroupHi>, Dim<1, 2>, Dim<1, kMaxMed>>;
inline SimalnTable simaln;

}  // namespace kv
