// A reader of the binary estimator format, record by record, written from
// the format's description independently of the writer; and inflation of a
// deflated estimator file.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bdotest {

// Walks a byte string once from front to back: a 24-byte file head, then records that each have a
// 24-byte head followed by data. Problems are reported through non-fatal test expectations, so the
// caller still gets what was read up to a cut-off record. Lookups then run over the collected
// records, and a deflated file has to be inflated first.
struct Record {
  std::size_t at, size;  // bytes of the record's data in the file
  std::uint64_t id;
  std::string type;
  std::uint64_t count;
  std::string text;
  std::vector<double> f8;
  std::vector<std::int64_t> i8;
};

struct Bdo {
  std::string magic, mark, version;
  std::vector<Record> recs;
  // nth counts down only on records whose id matches, so 1 gives the second of them. The pointer
  // is valid only while recs is unchanged.
  const Record* find(std::uint64_t id, int nth = 0) const {
    for (const auto& r : recs)
      if (r.id == id && nth-- == 0) return &r;
    return nullptr;
  }
};

inline Bdo parse_bdo(const std::string& b) {
  Bdo out;
  EXPECT_GE(b.size(), 24u);
  if (b.size() < 24) return out;
  out.magic = b.substr(0, 6);
  out.mark = b.substr(6, 2);
  out.version = b.substr(8, 16);
  std::size_t p = 24;
  while (p < b.size()) {
    Record r;
    EXPECT_LE(p + 24, b.size());
    if (p + 24 > b.size()) break;
    std::memcpy(&r.id, b.data() + p, 8);
    // A type name that fills all 8 bytes has no terminating zero, hence the bounded length.
    r.type = std::string(b.data() + p + 8, strnlen(b.data() + p + 8, 8));
    std::memcpy(&r.count, b.data() + p + 16, 8);
    p += 24;
    r.at = p;
    if (!r.type.empty() && r.type[0] == 'S') {
      // The width in the type name sets the data length, not count: S16 takes 16 bytes.
      const std::size_t n = std::stoul(r.type.substr(1));
      EXPECT_LE(p + n, b.size());
      if (p + n > b.size()) break;
      r.text = std::string(b.data() + p, strnlen(b.data() + p, n));
      EXPECT_EQ(b[p + n - 1], '\0');
      p += n;
    } else {
      EXPECT_TRUE(r.type == "<f8" || r.type == "<i8") << r.type;
      EXPECT_LE(p + 8 * r.count, b.size());
      if (p + 8 * r.count > b.size()) break;
      for (std::uint64_t i = 0; i < r.count; ++i, p += 8) {
        if (r.type == "<f8") {
          double v;
          std::memcpy(&v, b.data() + p, 8);
          r.f8.push_back(v);
        } else {
          std::int64_t v;
          std::memcpy(&v, b.data() + p, 8);
          r.i8.push_back(v);
        }
      }
    }
    r.size = p - r.at;
    out.recs.push_back(r);
  }
  // Also fails after a break above, since p then stops short of the end.
  EXPECT_EQ(p, b.size());
  return out;
}

// The bytes of one zlib stream.
inline std::string inflate_all(const std::string& z) {
  // The stream's inflated size is not known, so the buffer grows from 1 MiB by fours up to 1 GiB.
  for (std::size_t room = 1 << 20;; room *= 4) {
    std::string out(room, '\0');
    uLongf n = out.size();
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &n,
                              reinterpret_cast<const Bytef*>(z.data()), z.size());
    if (rc == Z_BUF_ERROR && room < (std::size_t{1} << 30)) continue;
    EXPECT_EQ(rc, Z_OK);
    out.resize(n);
    return out;
  }
}

}  // namespace bdotest
