// A medium holding a nuclide without low-energy neutron data, through the
// program: the set-up stops with status 1, unless NEUTRLCUT is 14.5 MeV or
// more, when the run goes on without neutrons to collide with it.
#include <gtest/gtest.h>

#include "e2e/run.h"
#include "support/kvtest.h"

namespace {

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TEST(NeutronData, NeonStopsTheSetupUnlessTheNeutronCutIsHigh) {
  const std::string dir = e2e::workdir("water");
  kvtest::write_file(dir + "mat.dat", "* neon gas\nMEDIUM 1\nSTATE 1\nRHO 0.0009\nNUCLID 10 1\nEND\n");
  const std::string sorry = " SORRY, THERE IS NO NEUTRON DATA FOR NUCLEUS Ne(10, 20) IN ARRAY SGLN\n";
  auto r = e2e::run({dir});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const std::string message =
      "*** Error:  TRANSPORT WILL NOT START\nNo neutron data for nucleus Ne (Z=          10 )\n"
      "Transport can be enabled by setting lower energy cutoff for neutrons to value higher than 14.5 MeV "
      "(see NEUTRLCUT in beam.dat)\n";
  EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Starting transport engine"), std::string::npos);
  std::string log = kvtest::read_file(dir + "kalvento.log");
  EXPECT_EQ(count(log, sorry), 1);
  EXPECT_NE(log.find(sorry + message), std::string::npos);

  kvtest::write_file(dir + "beam.dat", kvtest::read_file(dir + "beam.dat") + "NEUTRLCUT 14.5\n");
  r = e2e::run({dir});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Transport completed."), std::string::npos);
  log = kvtest::read_file(dir + "kalvento.log");
  EXPECT_EQ(count(log, sorry), 2);
  EXPECT_NE(log.find(sorry + sorry), std::string::npos);
}

}  // namespace
