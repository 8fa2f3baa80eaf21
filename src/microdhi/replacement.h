// External stopping-power tables: a medium whose mat.dat entry names an ICRU
// material with LOADDEDX takes the stopping powers of the ions Z = 1-18 from
// a text file in the working directory ("Water.txt", "C.txt", ...). The
// file's 53 energies are put onto the energy grid, joined to the built-in
// values outside the file's range, and ranges and optical depths are
// recomputed; the results replace the reference-ion tables and the tables of
// protons, deuterons, tritons, He-3 and alphas.
#pragma once

#include <string>
#include <string_view>

#include "common/array.h"
#include "common/ftext.h"
#include "microdhi/medcom.h"
#include "microdhi/stptab.h"

namespace kv {

inline constexpr int kNExE = 53;   // energies of an external table
inline constexpr int kNExZ = 18;   // ions of an external table, Z = 1-18

// The contents of the last file read: energies per nucleon (MeV) and the
// mass stopping powers (MeV cm^2/g) of the ion of charge Z (column) at them.
struct ExStp {
  Arr<"enbbz", double, kNExE> enbbz;
  Arr<"stbbz", double, kNExE, kNExZ> stbbz;
};
inline ExStp exstp;

// The replaced tables on the grid, per grid point, Z and medium, and the grid
// indices of the file's first and last energies.
struct BbzTab {
  Arr<"ranbbz", double, kNTr, kNExZ, kMaxMed> ranbbz;  // range, cm
  Arr<"optbbz", double, kNTr, kNExZ, kMaxMed> optbbz;  // optical depth
  Arr<"stpbbz", double, kNTr, kNExZ, kMaxMed> stpbbz;  // MeV cm^2/g
  int NBB1 = 0;
  int NBB2 = 0;
};
inline BbzTab bbztab;

// The whole replacement for media 1..NUMMED (those whose icru_dedx is set),
// then the copy into the tables and their printout. workdir is the
// NUL-terminated working directory ending in "/".
void replacement(const FText<4096>& workdir);

// Reads the table of medium m's ICRU id; irepl(m) = 1 on success.
void read_exstp(const int& m, const FText<4096>& workdir);

// Reads one file into exstp: status 0 read, 1 no such file, 2 damaged (fewer
// than 53 data lines, a line with fewer than 19 numbers or one that cannot be
// read, energies that do not ascend, a stopping power that is not positive).
void read_stp(std::string_view fn, int& status);

// Puts the file's columns onto the grid and builds the replaced stopping,
// range and optical-depth columns of medium m.
void stpropt(const int& m);

// Copies the replaced tables into the tables of every replaced medium and
// prints the tables of all media.
void putdata();

// File name of an ICRU material id ("Water.txt" for 276, "Co.txt" for 27);
// empty when the id has none.
std::string icru_table_name(int id);

}  // namespace kv
