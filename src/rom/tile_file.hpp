// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The tile pictures. dw1tiles.dw is a memory-image file:
//
//   offset  size  meaning
//   0       1     0xFD marker
//   1       2     segment (not used)
//   3       2     offset (not used)
//   5       2     data length L, little-endian
//   7       L     data, copied into TileSheet from word 1 on (at most 2940 bytes are used)
//
// TownPicture n (16x16, n = 0..18) starts at word 67n + 1; OverworldPicture n (4x4, n = 0..15) at
// word 1300 + 10n. A picture is width, height (words), then per pixel row four plane rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

constexpr std::string_view TileFileName = "dw1tiles.dw";
constexpr std::size_t TileFileHeaderBytes = 7;
constexpr std::size_t TileFileLengthOffset = 5;
constexpr std::uint8_t TileFileMarker = 0xFD;
constexpr std::size_t TileSheetDataBytes = 2940;
// The most of a file that can matter: the header and the longest data length it can give.
constexpr std::size_t TileFileMaxUsedBytes = TileFileHeaderBytes + 0xFFFF;
constexpr int TownPictureCount = 19;
constexpr int OverworldPictureCount = 16;
constexpr int TownPicturePx = 16;
constexpr int OverworldPicturePx = 4;
// Picture 19 of the cave table is no picture: a solid black square.
constexpr int BlackSquarePicture = 19;
constexpr int RoofPicture = 18;

constexpr std::size_t townPictureWord(int n) {
  return static_cast<std::size_t>(67 * n + 1);
}
constexpr std::size_t overworldPictureWord(int n) {
  return static_cast<std::size_t>(1300 + 10 * n);
}

// The data length L of a file's first bytes, or nothing when they are shorter than the header or
// do not start with the marker.
std::optional<std::size_t> tileDataLength(std::span<const std::uint8_t> header);

// The data bytes into TileSheet from word 1 on, at most TileSheetDataBytes of them: byte 2k-2 is
// the low byte of word k, byte 2k-1 its high byte. An odd count leaves the high byte of the last
// word as it was.
void storeTileData(std::span<const std::uint8_t> data, rom::TileSheetData& sheet);

// Why a tile file gives no pictures: its header is short or lacks the marker, or it holds fewer
// than L data bytes.
enum class TileFileFault { None, BadHeader, ShortData };

// The file's data into `sheet` as storeTileData puts it, or a fault with `sheet` untouched.
// `file` is the whole file or at least its first TileFileMaxUsedBytes.
TileFileFault decodeTileFile(std::span<const std::uint8_t> file, rom::TileSheetData& sheet);

}  // namespace quarvel::rom
