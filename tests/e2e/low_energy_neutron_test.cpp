// Low-energy neutrons through the program: a 2 MeV neutron beam into the
// water phantom is stored, listed in for028 and transported in 28 groups,
// and its collisions leave dose in the mesh; with NEUTRLCUT 14.5 MeV every
// neutron is dropped and nothing is scored. The proton example runs with
// the default cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/estimators.h"
#include "e2e/run.h"
#include "support/bdo.h"
#include "support/kvtest.h"

namespace {

// The sum of the values of the dose page (MeV/g, not divided by the number
// of primaries).
double dose_sum(const std::string& path) {
  const bdotest::Bdo b = bdotest::parse_bdo(kvtest::read_file(path));
  const bdotest::Record* r = b.find(0xDDBB);
  EXPECT_NE(r, nullptr);
  if (!r) return -1;
  double s = 0;
  for (double v : r->f8) s += v;
  return s;
}

TEST(LowEnergyNeutrons, NeutronBeamInWater) {
  const std::string dir = e2e::workdir("neutron-water");
  auto r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = kvtest::lines(kvtest::read_file(dir + "for028"));
  // The neutrons follow the heading line.
  std::vector<std::string> rows;
  bool heading = false;
  for (const auto& l : lines) {
    if (heading) rows.push_back(l);
    heading = heading || l.rfind("Event No.", 0) == 0;
  }
  ASSERT_EQ(rows.size(), 200u);
  EXPECT_EQ(rows[0],
            "        1    2 0.0000E+00 0.0000E+00-0.5000E+01 0.1000E+01 0.0000E+00 0.1000E+01 0.2000E+01 0.1000E+01");
  EXPECT_EQ(rows[199].substr(0, 9), "      200");
  const std::string log = kvtest::read_file(dir + "kalvento.log");
  EXPECT_EQ(log.find("DIAGNOSTIC"), std::string::npos);
  // Each bin of the mesh holds 40 g of water. The phantom is many mean free
  // paths deep and wide for these neutrons, which lose half their energy on
  // average in each collision with hydrogen: most of the 2 MeV stays in it,
  // and never more.
  const double mev = dose_sum(dir + "dose.bdo") * 40 / 200;
  EXPECT_GT(mev, 1.5);
  EXPECT_LT(mev, 2.0);

  kvtest::write_file(dir + "beam.dat", kvtest::read_file(dir + "beam.dat") + "NEUTRLCUT 14.5\n");
  r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(dose_sum(dir + "dose.bdo"), 0.0);
}

TEST(LowEnergyNeutrons, ProtonExampleRunsWithTheDefaultCut) {
  const std::string dir = e2e::workdir();
  e2e::copy_into(dir, std::string(KV_EXAMPLES) + "/water-proton");
  const auto r = e2e::run({"-n", "20", dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Transport completed."), std::string::npos);
  const std::string log = kvtest::read_file(dir + "kalvento.log");
  EXPECT_NE(log.find("Neutron transport CUTOFF energy [MeV] :  0.0000E+00"), std::string::npos);
  EXPECT_EQ(log.find("NEUTLO DIAGNOSTIC"), std::string::npos);
}

}  // namespace
