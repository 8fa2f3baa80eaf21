// Protons lost to nuclear collisions in water: the fraction still on their
// first flight at depth z is exp(-integral of Sigma dx) with the macroscopic
// cross sections of the media tables along the slowing-down path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e/estimators.h"
#include "e2e/run.h"
#include "microdhi/crosec.h"
#include "support/kvtest.h"

namespace {

// Without scattering a proton stays on the axis until its first collision;
// after one it is gone (the fixture scores only primaries: the products of a
// nuclear interaction are of a later generation) or, scattered elastically
// by typically 0.2 rad, leaves the 0.2 mm column within a millimetre. What these add is
// far below 1e-3 of the fraction. The fluence per primary in a column slab
// times its cross section (4e-4 cm^2) is the mean fraction of protons still
// in flight over the slab. Expected: along the path, Sigma(T(z)) of the
// tables, with T(z) from the range table, integrated in 10 um steps,
// averaged over each slab.
TEST(Nuclear, ProtonsInWaterSurviveAsTheCrossSectionsImply) {
  const std::string dir = e2e::workdir("nuclear-water");
  const auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto rows = e2e::text_rows(kvtest::read_file(dir + "axis.txt"));
  ASSERT_EQ(rows.size(), 31u);

  e2e::load_media(dir + "mat.dat");
  const double r0 = e2e::proton_range(150.0, 1);
  const double h = 0.001, slab = 0.5, area = 4e-4;
  const int n = 20000;
  double depth = 0, z = 0;
  for (const auto& row : rows) {
    double mean = 0;
    for (; z < row[0] + 0.5 * slab - 0.5 * h; z += h) {
      const float t = static_cast<float>(e2e::proton_energy(r0 - (z + 0.5 * h), 1));
      const double sigma = kv::macros(2, t, 1);
      mean += std::exp(-depth) * std::exp(-0.5 * sigma * h) * h / slab;
      depth += sigma * h;
    }
    const double got = row[1] * area;
    // binomial error of the fraction, at most sqrt(p(1-p)/n); four of them
    const double tol = 4 * std::sqrt(mean * (1 - mean) / n) + 1e-3;
    EXPECT_NEAR(got, mean, tol) << "slab at " << row[0] << " cm";
  }
  // Near the end of the range about a third of the protons have collided.
  EXPECT_GT(depth, 0.25);
  EXPECT_LT(depth, 0.5);
}

// A parameter file whose cut fraction of the nuclear density is 1 would give
// undefined nuclear radii: the set-up refuses it before any history.
TEST(Nuclear, AGeneratorParameterWithoutANucleusEndsTheSetUp) {
  const std::string dir = e2e::workdir("water");
  kvtest::write_file(dir + "params.txt", "8 1.0\n");
  kvtest::write_file(dir + "beam.dat", kvtest::read_file(dir + "beam.dat") + "USEPARLEV params.txt\n");
  const auto r = e2e::run({dir});
  EXPECT_EQ(r.status, 78) << r.out << r.err;
  EXPECT_NE(r.out.find("*** Error: Event generator parameter 8 (AGT parameter D1,D2) is 1; it must lie strictly "
                       "between 0 and 1.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Starting transport engine"), std::string::npos);
}

}  // namespace
