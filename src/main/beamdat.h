// beam.dat switches and the beam description.
#pragma once

namespace kv {

struct BeamOpts {
  int seedoffset = -1;  // -N, -1 when not given
};
inline BeamOpts beamopts;

}  // namespace kv
