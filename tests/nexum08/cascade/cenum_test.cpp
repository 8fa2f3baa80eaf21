#include "nexum08/cascade/cenum.h"

#include "fixture.h"
#include "support/kvtest.h"
#include "nexum08/cascade/cascrec.h"

namespace {

using namespace kv;

void place(int i, double x, double y, double z) {
  xc(2, i, 1) = x;
  xc(2, i, 2) = y;
  xc(2, i, 3) = z;
}

struct Path {
  int n, k1, flag;
};

Path along(int a, double x, double y, double z, double px, double py, double pz, double q) {
  PmeRec rec;
  ImeRec irec;
  rec(1) = x;
  rec(2) = y;
  rec(3) = z;
  rec(4) = px;
  rec(5) = py;
  rec(6) = pz;
  Path p{};
  cenum1(a, rec, irec, q, p.n, p.k1, p.flag, 0, 2);
  return p;
}

TEST(Cenum1, NucleonsAheadWithinTheRadiusNearestFirst) {
  cascade_test::proton_on_carbon();
  place(1, 0.0, 0.5, 2.0);   // ahead, within 1 fm
  place(2, 0.0, 0.0, -1.0);  // ahead
  place(3, 0.0, 1.5, 0.0);   // too far from the path
  place(4, 0.0, 0.0, -3.0);  // behind the particle
  place(5, 0.3, 0.0, -2.0);  // within 1e-4 fm of the start along the path
  place(6, 0.0, -0.2, -1.0); // ahead, at the same z as nucleon 2: before it
  const Path p = along(6, 0, 0, -2.00005, 0, 0, 2.5, 1.0);
  ASSERT_EQ(p.n, 3);
  EXPECT_EQ(p.flag, 0);
  EXPECT_EQ(p.k1, 6);
  EXPECT_EQ(nukc(1), 6);
  EXPECT_EQ(nukc(2), 2);
  EXPECT_EQ(nukc(3), 1);
  EXPECT_NEAR(zkc(3), 2.0, 1e-15);
  // A path that passes beyond R + q finds nothing.
  const Path none = along(6, 0, nucagt.R(2) + 1.01, -5, 0, 0, 1, 1.0);
  EXPECT_EQ(none.n, 0);
  EXPECT_EQ(none.k1, 0);
}

TEST(Cenum1, FullListKeepsTheNearest) {
  cascade_test::proton_on_carbon();
  for (int i = 1; i <= 105; ++i) place(i, 0, 0, 0.01 * (106 - i));  // 1.05 down to 0.01
  const Path p = along(105, 0, 0, -1, 0, 0, 1, 0.5);
  EXPECT_EQ(p.n, kPathList);
  EXPECT_EQ(p.flag, 1);
  EXPECT_EQ(nukc(1), 105);
  EXPECT_EQ(nukc(100), 6);
}

TEST(Cenum1, NearestNucleon) {
  cascade_test::proton_on_carbon();
  place(1, 0, 0, 0);
  place(2, 1, 0, 0);
  place(3, 0, 1, 0);  // as near as 2: the earlier stays
  place(4, 3, 0, 0);
  PmeRec rec;
  ImeRec irec;
  int n = 0, k1 = 1, flag = -1;
  cenum1(4, rec, irec, 0.0, n, k1, flag, 1, 2);
  EXPECT_EQ(flag, 2);
  k1 = 4;
  cenum1(4, rec, irec, 0.0, n, k1, flag, 1, 2);
  EXPECT_EQ(flag, 2);
  irec(4) = 1;  // a baryon finds none
  cenum1(4, rec, irec, 0.0, n, k1, flag, 1, 2);
  EXPECT_EQ(flag, 0);
  irec(4) = 0;
  cenum1(1, rec, irec, 0.0, n, k1, flag, 1, 2);
  EXPECT_EQ(flag, 0);
}

}  // namespace
