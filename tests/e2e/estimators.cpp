/*
 * Turns estimator text into numeric rows and gives proton ranges from tables held in this process,
 * so a test can compare a run's output with them. The tables are the shared stptab, so load_media
 * comes before proton_range or proton_energy.
 */
#include "e2e/estimators.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "microdhi/slots.h"
#include "microdhi/stptab.h"
#include "support/kvtest.h"
#include "transport/direction.h"
#include "transport/flight_fixture.h"

namespace e2e {

std::vector<std::vector<double>> text_rows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::vector<double> row;
    std::string word;
    bool numeric = true;
    while (ls >> word) {
      try {
        std::size_t used = 0;
        row.push_back(std::stod(word, &used));
        // stod accepts a numeric prefix: "10cm" yields 10 with used 2 of 4, which drops the whole
        // row.
        numeric = numeric && used == word.size();
      } catch (const std::exception&) {
        numeric = false;
      }
    }
    if (numeric && !row.empty()) rows.push_back(row);  // axis lines of the header are words
  }
  return rows;
}

void copy_into(const std::string& dir, const std::string& src) {
  namespace fs = std::filesystem;
  fs::copy(src, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void load_media(const std::string& matdat_path) {
  flighttest::load_media(kvtest::read_file(matdat_path), false);
}

double proton_range(double t, int medium) {
  using namespace kv;
  return fquint(t, stptab.tr.data(), &stptab.ranmac(1, lpartz(2), medium), kNTr);
}

// Bisects proton_range, which must rise with energy: if the range at 1000 MeV is too short, the
// next try is 1500. Ranges beyond the 2000 MeV one return about 2000.
double proton_energy(double range, int medium) {
  double lo = 0.0, hi = 2000.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (proton_range(mid, medium) < range ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace e2e
