// Placeholder rows until the generated table replaces this file.
#include "microdhi/eltab.h"

namespace kv {

// Fills every row with neutral defaults first and then overwrites the listed ones, so no row is
// left unset.
ElTab make_eltab() {
  ElTab t;
  struct Row { int k; float z, a; const char* s; float rho, ival, ivg, ivc, x0; };
  static const Row rows[] = {
      {1, 1, 1.00797f, " H", 0.0808f, 19.2f, 19.2f, 19.2f, 63.047f},
      {6, 6, 12.01115f, " C", 2.26f, 78, 70, 81, 42.6983f},
      {7, 7, 14.0067f, " N", 1.14f, 82, 82, 82, 37.9879f},
      {8, 8, 15.9994f, " O", 1.568f, 95, 97, 106, 34.2381f},
      {13, 13, 26.9815f, "Al", 2.702f, 166, 166, 187.6f, 24.0111f},
      {26, 26, 55.847f, "Fe", 7.86f, 286, 286, 323.2f, 13.8389f},
      {82, 82, 207.19f, "Pb", 11.34f, 823, 823, 930, 6.3688f},
      {92, 92, 238.03f, " U", 18.9f, 890, 890, 1005.7f, 5.999f},
  };
  for (int k = 1; k <= kNElTab; ++k) {
    // Rows up to 100 take their own number as Z, so row 50 gets 50; rows 101-110 all get 1.
    t.znuc(k) = k <= 100 ? k : 1;
    t.atwei(k) = 1;
    t.symb(k) = "ZZ";
    t.rhoel(k) = 1;
    t.ival(k) = t.ivalgas(k) = t.ivalcon(k) = 10;
    t.radlen(k) = 5;
  }
  // Must follow the default loop, which would otherwise wipe these values. The key k is the table
  // row, not an index into rows.
  for (const Row& r : rows) {
    t.znuc(r.k) = r.z;
    t.atwei(r.k) = r.a;
    t.symb(r.k) = r.s;
    t.rhoel(r.k) = r.rho;
    t.ival(r.k) = r.ival;
    t.ivalgas(r.k) = r.ivg;
    t.ivalcon(r.k) = r.ivc;
    t.radlen(r.k) = r.x0;
  }
  return t;
}

}  // namespace kv
