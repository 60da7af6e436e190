// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// BPS patches. Numbers are variable-length: 7 bits a byte, low bits first, the top bit set on the
// last byte, and each further byte adding one more so that every number has one spelling.
//
//   field          size      meaning
//   "BPS1"         4
//   source size    number
//   target size    number
//   metadata size  number    then that many bytes (Quarvel writes none)
//   actions        ...       each a number ((length - 1) << 2 | kind), kind:
//                              0 SourceRead  the source's bytes at the same place as the output
//                              1 TargetRead  `length` bytes that follow
//                              2 SourceCopy  a signed number moves the source cursor, then copy
//                              3 TargetCopy  a signed number moves the target cursor, then copy
//                            (a signed number is (|delta| << 1) | sign)
//   source CRC32   4         little-endian, zlib's crc32
//   target CRC32   4
//   patch CRC32    4         of every byte before it
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "patch/patch_result.hpp"

namespace quarvel::patch {

constexpr std::string_view BpsMagic = "BPS1";

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes);

// The patch that turns `original` into `edited`, as small as a match search makes it: stretches
// found at the same place in `original` as SourceRead, found elsewhere in `original` or earlier in
// `edited` as SourceCopy or TargetCopy (runs of one byte among them), the rest as TargetRead.
// Lives in bps_writer.cpp.
PatchResult makeBpsPatch(std::span<const std::uint8_t> original,
                         std::span<const std::uint8_t> edited);

// `source` with the patch applied. A source whose CRC32 differs from the patch's gives "this patch
// is for a different file" with both CRC32s; one with the right CRC32 but another size than the
// patch's source-size field is refused naming both sizes; a damaged or truncated patch, or a
// result whose CRC32 differs, is refused.
PatchResult applyBpsPatch(std::span<const std::uint8_t> source,
                          std::span<const std::uint8_t> patch);

}  // namespace quarvel::patch
