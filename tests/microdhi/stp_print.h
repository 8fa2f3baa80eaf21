// Reading the table printouts back from the log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/log.h"
#include "support/kvtest.h"

namespace stptest {

// The log lines that f writes (nothing reaches standard output).
template <class F>
std::vector<std::string> logged(F f) {
  const std::string dir = kvtest::temp_dir("stp");
  kv::kv_log_open(dir.c_str(), 0, -1);
  f();
  kv::kv_log_close();
  return kvtest::lines(kvtest::read_file(dir + "kalvento.log"));
}

// Blocks of rows after each units line: their counts, first and last rows.
struct Blocks {
  std::vector<int> rows;
  std::vector<std::string> first, last;
};
inline Blocks table_blocks(const std::vector<std::string>& lines) {
  Blocks b;
  const std::string units = "              MeV*cm^2/g          cm  (unitless)";
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k] != units) continue;
    EXPECT_EQ(lines[k - 1], "    E(MeV/A)    dE/dX(E)    Range(E)   Opt Depth");
    std::size_t e = k + 1;
    while (e < lines.size() && lines[e].size() == 48 && lines[e].substr(0, 4) == "  0.") ++e;
    b.rows.push_back(static_cast<int>(e - k - 1));
    b.first.push_back(lines[k + 1]);
    b.last.push_back(lines[e - 1]);
  }
  return b;
}

}  // namespace stptest
