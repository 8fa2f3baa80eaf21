// Liquid water media read from mat.dat: medium 1 from the NUCLID atom
// numbers 2 H + 1 O at RHO 1.0, medium 2 as the ICRU material 276; both
// condensed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/fio.h"
#include "main/beamdat.h"
#include "main/parlev.h"
#include "microdhi/crosec.h"
#include "microdhi/matdat.h"
#include "microdhi/medcom.h"
#include "microdhi/stptab.h"
#include "support/kvtest.h"
#include "transport/partree.h"

namespace stptest {

inline void fill_water() {
  using namespace kv;
  beamopts.APCORR = 0;
  inlevr();  // the cross-section scale factors
  const std::string path = kvtest::temp_dir("water") + "mat.dat";
  kvtest::write_file(path,
                     "MEDIUM 1\nSTATE 2\nRHO 1.0\nNUCLID 1 2\nNUCLID 8 1\nEND\n"
                     "MEDIUM 2\nICRU 276\nEND\n");
  TextFile f;
  ASSERT_TRUE(f.open(path, TextFile::Mode::read));
  inmacr2(f);
  ASSERT_EQ(medcom.NUMMED, 2);
  irepl.fill(0);
  ropthi_forget();
}

// The water media with their cross sections, the light-particle and the
// reference-ion tables; the beam projectile C-12.
inline void build_water_tables() {
  fill_water();
  kv::beamsrc.A = 12;
  kv::beamsrc.Z = 6;
  kv::APROJ = kv::ZPROJ = 0;
  kv::calmac(0);
  kv::roptpr(0);
  kv::allions(0);
}

}  // namespace stptest
