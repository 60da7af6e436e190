// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Quarvel's own tile pictures, converted at build time from the text sources in assets/tiles:
// the data block of a dw1tiles.dw file (TownPicture n at data byte 134n, OverworldPicture n at
// data byte 2598 + 20n).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/tile_sheet.hpp"

namespace quarvel::ui {

extern const std::array<std::uint8_t, rom::TileSheetDataBytes> TilePictureData;

// A whole dw1tiles.dw file holding TilePictureData.
std::vector<std::uint8_t> builtInTileFile();

}  // namespace quarvel::ui
