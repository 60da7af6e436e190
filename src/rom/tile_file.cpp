// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/tile_file.hpp"

#include <algorithm>

namespace quarvel::rom {

// Checks a tile file's marker and length, then packs its data bytes in pairs into the 16-bit words
// of the tile sheet. Decoding finishes both checks before it stores the first byte.
std::optional<std::size_t> tileDataLength(std::span<const std::uint8_t> header) {
  if (header.size() < TileFileHeaderBytes || header[0] != TileFileMarker) return std::nullopt;
  return static_cast<std::size_t>(header[TileFileLengthOffset] |
                                  (header[TileFileLengthOffset + 1] << 8));
}

void storeTileData(std::span<const std::uint8_t> data, rom::TileSheetData& sheet) {
  // Bounds the word index below: the last byte kept, 2939, goes to word 1 + 2939 / 2 = 1470.
  data = data.first(std::min(data.size(), TileSheetDataBytes));
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::uint16_t& word = sheet[1 + i / 2];
    word = (i % 2 == 0) ? static_cast<std::uint16_t>((word & 0xFF00) | data[i])
                        : static_cast<std::uint16_t>((word & 0x00FF) | (data[i] << 8));
  }
}

TileFileFault decodeTileFile(std::span<const std::uint8_t> file, rom::TileSheetData& sheet) {
  const std::optional<std::size_t> length = tileDataLength(file);
  if (!length) return TileFileFault::BadHeader;
  const std::span<const std::uint8_t> data = file.subspan(TileFileHeaderBytes);
  // Tests the full stated length, before the cut to TileSheetDataBytes: a file stating 3000 bytes
  // but holding 2950 is refused.
  if (data.size() < *length) return TileFileFault::ShortData;
  storeTileData(data.first(*length), sheet);
  return TileFileFault::None;
}

}  // namespace quarvel::rom
