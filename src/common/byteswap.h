// Byte order of 16-bit values read from files of the other byte order.
#pragma once

#include <cstdint>

namespace kv {

inline void byteswapi2(std::int16_t& v) {
  const auto u = static_cast<std::uint16_t>(v);
  v = static_cast<std::int16_t>(static_cast<std::uint16_t>((u << 8) | (u >> 8)));
}

}  // namespace kv
