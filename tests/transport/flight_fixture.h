// Media read from a mat.dat text with their tables, and the flight of one
// particle put into the tree as the only waiting line.
#pragma once

#include <string>

#include "main/cutoff.h"
#include "main/parlev.h"
#include "microdhi/crosec.h"
#include "microdhi/matdat.h"
#include "microdhi/stptab.h"
#include "support/kvtest.h"
#include "transport/partree.h"
#include "transport/range.h"

namespace flighttest {

// Reads the media and builds their cross sections and tables (with the
// reference ions when asked).
inline void load_media(const std::string& text, bool ions) {
  using namespace kv;
  const std::string dir = kvtest::temp_dir("flightmat");
  kvtest::write_file(dir + "mat.dat", text);
  const auto c = kvtest::capture_stdout([&] {
    TextFile f;
    ASSERT_TRUE(f.open(dir + "mat.dat", TextFile::Mode::read));
    inmacr2(f);
    inlevr();
    calmac(0);
    roptpr(0);
    if (ions) allions(0);
  });
  ASSERT_EQ(c.status, -1) << c.out;
}

// The end line of one flight of a particle started in zone `zone`.
struct End {
  int kstate, istep, zone;
  double x, y, z, e;
  float ct;
  int restart;
};
// A and Z are the heavy-ion words of the line.
inline End fly(int jpart, double t, int zone, double z = 0.0, double x = 0.0, float ct = 1.f, float a = 0,
               float zz = 0) {
  using namespace kv;
  clear();
  establ();
  treectl.NTREE = 7;
  tree(1, 2) = static_cast<float>(x);
  tree(3, 2) = static_cast<float>(z);
  tree(4, 2) = ct;
  tree(5, 2) = 0.f;
  tree(6, 2) = 1.f;
  tree(7, 2) = static_cast<float>(t);
  tree(8, 2) = 1.f;
  tree(9, 2) = static_cast<float>(zone);
  tree(14, 2) = a;
  tree(15, 2) = zz;
  itree(1, 2) = jpart;
  itree(6, 2) = -1;
  itree(7, 2) = -1;
  int status = -1;
  takpar(status);
  EXPECT_EQ(status, 0);
  int restart = -1;
  range(restart);
  const int l = treectl.LINE2 + 1;
  EXPECT_EQ(itree(6, l), 1);
  return End{itree(7, l), static_cast<int>(treectl.stepr(2, 1)), static_cast<int>(tree(9, l)),
             tree(1, l),  tree(2, l), tree(3, l), tree(7, l), tree(4, l), restart};
}

}  // namespace flighttest
