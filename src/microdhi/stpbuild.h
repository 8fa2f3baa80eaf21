// Shared steps of the table builders and their printouts.
#pragma once

#include <initializer_list>
#include <vector>

namespace kv {

// The ion whose tables slot 13 holds, and which routine built them (20:
// ropthi20, 21: ropthi); not valid after ropthi_forget.
struct HiSlotKey {
  bool valid = false;
  float a = 0.f, z = 0.f;
  int kind = 0;
};
inline HiSlotKey hislot_key;

// Slot 13's columns as ropthi20 built them for earlier ions (kNTr words per
// medium, media 1..NUMMED), so that a flight of an ion met before copies them
// back instead of building them again; emptied by ropthi_forget.
struct HiSlotCopy {
  float a = 0.f, z = 0.f;
  std::vector<double> ran, opt, dedx;
};
inline std::vector<HiSlotCopy> hislot_copies;

// Range, optical-depth and stopping column of type jpart with mass number a
// in medium m, on the grid (a * tr(i) MeV); each column has kNTr entries.
void stp_build(int jpart, double a, int m, double* ran, double* opt, double* stp);

// Lines into the log, one after the other.
void stp_log_lines(std::initializer_list<const char*> lines);

// Column headers and the rows of the printed energies of one table.
void stp_print_table(const double* stp, const double* ran, const double* opt);
// The rows alone.
void stp_print_rows(const double* stp, const double* ran, const double* opt);
// The title line of the light-type slot (proton, pions, deuteron, triton,
// He-3, alpha); nothing for the other slots.
void stp_print_title(int slot);

}  // namespace kv
