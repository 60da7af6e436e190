// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// IPS patches:
//
//   bytes  meaning
//   5      "PATCH"
//   then records until "EOF":
//   3      offset, big-endian (never 0x454F46, which reads as "EOF")
//   2      size, big-endian; 1..65535 data bytes follow
//          or 0: an RLE record follows
//   2        run length, big-endian, 1..65535
//   1        the byte repeated
//   3      "EOF"
//   3      optional: the size to cut the file to
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "patch/patch_result.hpp"

namespace quarvel::patch {

constexpr std::string_view IpsMagic = "PATCH";
// The largest file whose every offset fits the 24-bit field.
constexpr std::size_t IpsMaxFileBytes = 1u << 24;

// The patch that turns `original` into `edited`, with RLE records where they are shorter.
// Refused when `edited` has offsets beyond 24 bits.
PatchResult makeIpsPatch(std::span<const std::uint8_t> original,
                         std::span<const std::uint8_t> edited);

// `source` with the patch applied. A damaged or truncated patch is refused.
PatchResult applyIpsPatch(std::span<const std::uint8_t> source,
                          std::span<const std::uint8_t> patch);

}  // namespace quarvel::patch
