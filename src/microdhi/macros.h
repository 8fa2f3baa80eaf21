// Macroscopic cross sections of the media: the tables on the energy grid of
// sigtab, and the lookup in them.
#pragma once

namespace kv {

// Macroscopic tables of the types 1-24, and of the current ion (APROJ,
// ZPROJ) in slot 15; printed into the log when iprint > 0.
void calmac(const int& iprint);
void calmhi(const int& iprint);
// Forgets which ion slot 15 belongs to, so that the next calmhi rebuilds it
// (a call with print flag 0 for the ion built last keeps the slot as it is).
// Called by calmac and with every rewrite of the ion tables.
void calmhi_forget();
// Macroscopic total cross section (1/cm) at kinetic energy t (MeV; for ions
// the whole ion's) in medium m.
float macros(const int& jpart, const float& t, const int& m);

}  // namespace kv
