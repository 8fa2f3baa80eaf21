// Set-up of the low-energy neutron transport: the check of the media against
// the data sets, the total cross sections of the nuclides and the
// macroscopic cross sections of the media, with their printouts in the log.
#pragma once

namespace kv {

// Checks every element of every medium for a data set, completes S-TOT of
// each one found, builds simaln and logs the tables. A medium holding an
// element without data stops the run (status 1) unless NEUTRLCUT is 14.5 MeV
// or more.
void lnmacr();

// Logs the group constants and transfer table of an element-table row.
void prbnab(int row);

}  // namespace kv
