// The combinatorial geometry as geoini leaves it: the body and zone tables,
// the tolerances of the tracking queries and the values of the VOX card.
// Filled once at start-up, read-only afterwards.
#pragma once

#include "common/array.h"
#include "common/ftext.h"

namespace kv {

inline constexpr int kMaxBodies = 5000;
inline constexpr int kMaxZones = 5000;
inline constexpr int kBodyWords = 185000;
inline constexpr int kZoneWords = 25000;

// Tolerances (each a single-precision literal widened to double).
inline constexpr double ginf = static_cast<double>(1e10f);    // "no hit"
inline constexpr double gtol = static_cast<double>(1e-13f);   // a surface function this small is zero
inline constexpr double gshift = static_cast<double>(1e-6f);  // trial shift of a point on a surface
inline constexpr double kGdminDefault = static_cast<double>(1e-4f);
// Floor of the boundary distances returned to transport (cm), set by the
// title card.
inline double gdmin = kGdminDefault;

// Body type codes, in the order of the keyword table.
enum BodyType : int {
  kSPH = 1, kWED = 2, kARB = 3, kBOX = 4, kVOX = 5, kRPP = 6, kRCC = 7, kREC = 8, kTRC = 9, kELL = 10,
  kEND = 11
};
inline constexpr const char* ssymb[11] = {"SPH", "WED", "ARB", "BOX", "VOX", "RPP",
                                          "RCC", "REC", "TRC", "ELL", "END"};
// Surfaces per body type, and parameters per surface kind.
inline const int kNbsurf[12] = {0, 1, 5, 6, 6, 6, 6, 3, 3, 3, 1, 0};
inline const int kNspar[10] = {0, 1, 1, 1, 4, 4, 1, 2, 2, 3};
inline int nbsurf(int type) {
  if (type < 1 || type > 11) [[unlikely]]
    array_bound_error("nbsurf", 1, type, 1, 11);
  return kNbsurf[type];
}
inline int nspar(int kind) {
  if (kind < 1 || kind > 9) [[unlikely]]
    array_bound_error("nspar", 1, kind, 1, 9);
  return kNspar[kind];
}
// The body types whose record carries a transform after the type code.
inline bool has_transform(int type) {
  return type == kVOX || type == kRCC || type == kREC || type == kTRC || type == kELL;
}

// Bodies and zones, numbered from 1 in card order.
inline int NUMBOD = 0;
inline int NUMZON = 0;
// Start of body b's record in bodydb: the type code, for VOX, RCC, REC, TRC
// and ELL twelve transform words (R_i1 R_i2 R_i3 t_i per row), then the
// surface records (kind, parameters, orientation factor).
inline Arr<"bodyda", int, kMaxBodies> bodyda;
inline Arr<"bodydb", double, kBodyWords> bodydb;
// Start of zone z's record in zonedb: the entry count n, the medium, the form
// word (1 only positive bodies, -1 some negated, 0 OR groups), then n entries
// (signed body numbers, 0 opening an OR group).
inline Arr<"zoneda", int, kMaxZones> zoneda;
inline Arr<"zonedb", int, kZoneWords> zonedb;

// Type code of body b.
inline int body_type(int b) { return static_cast<int>(bodydb(bodyda(b))); }

// Values of the VOX card.
struct VoxCard {
  double icntx = 0, icnty = 0, icntz = 0;  // isocentre, cm
  double cang = 0, gang = 0;               // couch and gantry angle, radians
  FText<1024> scrname;                     // CT base name
  double ctlenx = 0, ctleny = 0, ctlenz = 0;  // side lengths of the cube, cm
  int nzvox = 0;                           // zone holding the VOX body (0: none)
  int nzvoxk = 0;                          // start of that zone's record
};
inline VoxCard voxcard;

// Empties the tables (start of geoini, and tests).
void geo_reset();

}  // namespace kv
