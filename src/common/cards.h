// The next meaningful line of a card file (beam.dat, geo.dat, mat.dat, the
// legacy detect.dat).
#pragma once

#include "common/ftext.h"
#include "common/textfile.h"

namespace kv {

// Next line of a card file that is neither blank nor a comment ("*" or "<" in
// column 1); an all-blank text at end of file. `count` grows by the number of
// lines read.
void skipcommlc(TextFile& unit, FText<4096>& tmpstr, int& count);
// The same for card files whose lines are wider (the legacy detect.dat puts
// a file name of up to 4096 characters behind 60 columns of fields).
void skipcommlc(TextFile& unit, FText<4165>& tmpstr, int& count);
void skipcomm(TextFile& unit, FText<4096>& tmpstr);

}  // namespace kv
