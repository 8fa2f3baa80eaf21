// Reading geo.dat: title, body cards (with MOV), zones with OR groups and
// the medium of every zone, into the tables of gtables.h.
#pragma once

#include "common/fio.h"
#include "gemca/gtables.h"

namespace kv {

// Reads geo.dat (filenames.geofile) with the echo file for017
// (filenames.for017file), which is kept when the title card's first integer
// is 0 and deleted otherwise. Every input error ends the run.
void geoini();
// The same on files the caller has opened (geo.dat for reading, for017 in
// update mode); both are closed.
void geoini(TextFile& geo, TextFile& echo);

}  // namespace kv
