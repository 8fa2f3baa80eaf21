// Stopping-power, range and optical-depth tables of every medium on one
// energy grid, the tables of the twenty reference ions and the bisection
// searches of every table reader; the heavy-ion slot of the ion about to be
// transported is built by heavy.h (included here).
//
// Row i of a particle slot describes the particle at A * tr(i) MeV, A its
// mass number (1 for the non-nucleus types); the stopping power is per unit
// mass thickness (MeV cm^2/g), range (cm) and optical depth (number of mean
// free paths) are those of the whole particle from that energy down to 0.
#pragma once

#include "common/array.h"
#include "common/ftext.h"
#include "microdhi/heavy.h"
#include "microdhi/medcom.h"

namespace kv {

inline constexpr int kNTr = 432;    // points of the energy grid
inline constexpr int kNSlot = 13;   // particle slots (lpartz)
inline constexpr int kNRefIon = 20; // reference ions, one per charge 1-20
inline constexpr int kHiSlot = 13;  // slot of the current heavy ion

struct StpTab {
  StpTab();  // fills tr
  Arr<"tr", double, kNTr> tr;  // energy grid, MeV per nucleon, 0 to 2000
  Arr<"ranmac", double, kNTr, kNSlot, kMaxMed> ranmac;  // range, cm
  Arr<"optmac", double, kNTr, kNSlot, kMaxMed> optmac;  // optical depth
  Arr<"dedxrd", double, kNTr, kNSlot, kMaxMed> dedxrd;  // MeV cm^2/g
};
inline StpTab stptab;

// Column Z describes the reference ion of charge Z (mass number apr20(Z)).
struct IonTab {
  Arr<"ranion", double, kNTr, kNRefIon, kMaxMed> ranion;
  Arr<"opion", double, kNTr, kNRefIon, kMaxMed> opion;
  Arr<"stpion", double, kNTr, kNRefIon, kMaxMed> stpion;
};
inline IonTab iontab;

// The tables as the per-step code reads them: built at set-up (the heavy-ion
// slot also when transport meets another ion) and only read in a step.
inline const StpTab& stp_tables() { return stptab; }
inline const IonTab& ion_tables() { return iontab; }

// Mass numbers of the reference ions H-1 ... Ca-40 (40 for Ar, 39 for K).
inline const Arr<"apr20", float, kNRefIon> apr20 = [] {
  Arr<"apr20", float, kNRefIon> t;
  const float a[kNRefIon] = {1, 4, 7, 9, 11, 12, 14, 16, 19, 20, 23, 24, 27, 28, 31, 32, 35, 40, 39, 40};
  for (int z = 1; z <= kNRefIon; ++z) t(z) = a[z - 1];
  return t;
}();

// Media whose tables were replaced from an external stopping-power table
// (1 replaced, 0 not) and the label of that source; the heavy-ion printout
// names them.
inline Arr<"irepl", int, kMaxMed> irepl;
inline FText<5> srclabel{"ICRU "};

// 1 when tr(i) is one of the 53 energies of the table printouts, else 0.
int nw(const int& i);

// Bracketing indices in the ascending table are(1..n), n >= 2:
// are(ilo) < x <= are(ihi) inside the table; x <= are(1) gives (1, 2),
// x > are(n) (or not a number) gives (n-1, n).
void searchdp(const double& x, const double* are, const int& n, int& ilo, int& ihi);
// The same along the first dimension of are(., j, k), first dimension na.
void serch3dp(const double& x, const double* are, const int& na, const int& nb, const int& nc,
              const int& j, const int& k, int& ilo, int& ihi);

// Tables of the light particle types (slots 1-12) for media 1..NUMMED.
void roptpr(const int& iprint);
// Tables of the reference ions for media 1..NUMMED; leaves APROJ/ZPROJ at
// the beam's projectile (beamsrc A, Z) and the heavy-ion cross sections as
// built for Z = 20.
void allions(const int& iprint);
// Forgets which ion slot 13 belongs to, so that the next ropthi20/ropthi
// rebuilds it. Called by every routine that rewrites the ion tables.
void ropthi_forget();

}  // namespace kv
