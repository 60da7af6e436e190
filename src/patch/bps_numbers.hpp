// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The pieces a BPS patch is spelled in (the layout is in bps_patch.hpp): its variable-length
// numbers, the action words and the little-endian CRC32s.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarvel::patch {

enum class BpsAction : std::uint64_t {
  SourceRead = 0,
  TargetRead = 1,
  SourceCopy = 2,
  TargetCopy = 3
};
constexpr std::uint64_t BpsActionBits = 2;
constexpr std::size_t BpsCrcBytes = 4;

// The action word for `length` bytes (at least one) of `kind`.
constexpr std::uint64_t actionNumber(BpsAction kind, std::size_t length) {
  return (static_cast<std::uint64_t>(length - 1) << BpsActionBits) |
         static_cast<std::uint64_t>(kind);
}

// How many bytes putNumber spends on n.
constexpr std::size_t numberBytes(std::uint64_t n) {
  std::size_t bytes = 1;
  while (n >= 0x80) {
    n = (n >> 7) - 1;
    ++bytes;
  }
  return bytes;
}

inline void putNumber(std::vector<std::uint8_t>& out, std::uint64_t n) {
  for (;;) {
    const auto low = static_cast<std::uint8_t>(n & 0x7F);
    n >>= 7;
    if (n == 0) {
      out.push_back(static_cast<std::uint8_t>(0x80 | low));
      return;
    }
    out.push_back(low);
    --n;
  }
}

inline void putCrc(std::vector<std::uint8_t>& out, std::uint32_t crc) {
  for (std::size_t k = 0; k < BpsCrcBytes; ++k) {
    out.push_back(static_cast<std::uint8_t>(crc >> (8 * k)));
  }
}

}  // namespace quarvel::patch
