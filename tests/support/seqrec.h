// A reader of files of sequential unformatted records (each framed by its
// 32-bit byte count before and after it), written from the format's
// description independently of the writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace seqtest {

// The payloads of the records.
inline std::vector<std::string> seq_records(const std::string& b) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p + 8 <= b.size()) {
    std::int32_t n, after;
    std::memcpy(&n, b.data() + p, 4);
    EXPECT_GE(n, 0);
    if (n < 0 || p + 8 + static_cast<std::size_t>(n) > b.size()) break;
    const auto len = static_cast<std::size_t>(n);
    out.push_back(b.substr(p + 4, len));
    std::memcpy(&after, b.data() + p + 4 + len, 4);
    EXPECT_EQ(after, n);
    p += 8 + len;
  }
  EXPECT_EQ(p, b.size());
  return out;
}

// The values a record holds.
template <class T>
std::vector<T> values(const std::string& rec) {
  std::vector<T> v(rec.size() / sizeof(T));
  std::memcpy(v.data(), rec.data(), v.size() * sizeof(T));
  return v;
}

}  // namespace seqtest
