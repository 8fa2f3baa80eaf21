// Water with its proton and alpha tables built from the formulae, the media
// words the walk reads filled by hand, and helpers to run one walk.
#pragma once

#include "main/beamdat.h"
#include "microdhi/medcom.h"
#include "microdhi/stp_water.h"
#include "microdhi/stptab.h"
#include "random/ranshi.h"
#include "scoring/score_api.h"
#include "scoring/score_recorder.h"
#include "stragldp/stragl.h"
#include "support/kvtest.h"
#include "transport/direction.h"
#include "transport/partree.h"

namespace walktest {

struct Water : ::testing::Test {
  static void SetUpTestSuite() {
    using namespace kv;
    stptest::fill_water();
    APROJ = 1;
    ZPROJ = 1;
    roptpr(0);
  }
  void SetUp() override {
    using namespace kv;
    // Mean Z, mean A, I (eV) and radiation length (cm) of water.
    for (int m = 1; m <= 2; ++m) {
      medpar(1, m) = 10.f / 3.f;
      medpar(2, m) = 6.0051f;
      medpar(3, m) = 75.f;
      medpar(4, m) = 36.08f;
    }
    beamopts.STRAGG = 0;
    beamopts.MSCAT = 0;
    beamopts.DELTAE = 0.03f;
    beamopts.DEMIN = 0.025f;
    init_ran(88824798);
    score_recorder_reset(true);
    msdir.rho = 1.0f;
    msdir.dir(1) = 0;
    msdir.dir(2) = 0;
    msdir.dir(3) = 1;
  }

  // Range (cm, nominal density) of type jpart at t (per nucleon) in water.
  static double table_range(int jpart, double t) {
    using namespace kv;
    const int s = jpart == 24 ? 12 : 1;
    return fquint(t, stptab.tr.data(), &stptab.ranmac(1, s, 1), kNTr);
  }
  static double table_energy(int jpart, double r) {
    using namespace kv;
    const int s = jpart == 24 ? 12 : 1;
    return fquint_inverse(r, stptab.tr.data(), &stptab.ranmac(1, s, 1), kNTr);
  }
};

}  // namespace walktest
