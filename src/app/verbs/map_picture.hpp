// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Maps drawn as the editor draws them, by the drawing layer into a raster of their own size:
// 16x16 pixels a cell for towns and dungeons, 4x4 for the overworld, each pixel repeated `scale`
// times.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/palette.hpp"
#include "rom/enemy_zones.hpp"
#include "rom/rom_facts.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::app {

// One ROM's maps, tables and overworld and the tile pictures, in the buffers the drawing takes,
// with the editors' palette: no screen, keys or editor.
struct MapCanvas {
  std::unique_ptr<rom::SharedBuffers> buffers = std::make_unique<rom::SharedBuffers>();
  draw::Palette palette = draw::gamePalette();
  std::optional<rom::RowStarts> rowStarts;
  // The enemy zones, when the edition's are known and the file holds them.
  std::optional<rom::ZoneGrid> zoneGrid;
};

struct MapPicture {
  int widthPx = 0;
  int heightPx = 0;
  std::vector<std::uint8_t> pixels;  // colour indexes, rows top to bottom
  draw::Palette palette{};           // 0xRRGGBB
  std::string error;                 // empty when drawn
};

// Fills the canvas from the ROM (already checked by readRomFacts) and dw1tiles.dw of the working
// directory; the reason on failure, else empty.
std::string prepareCanvas(MapCanvas& canvas, std::span<const std::uint8_t> rom,
                          const rom::RomFacts& facts);

// The map's cells into the canvas's TileGrid (and RoofLayer for a roofed town), as the ROM holds
// them; the overworld needs the canvas's rowStarts.
void loadMapCells(MapCanvas& canvas, const rom::MapEntry& entry);

// With `zones`, the overworld gets the zone grid and numbers over it (see draw::drawZones).
MapPicture drawMapPicture(MapCanvas& canvas, int map, bool markers, int scale, bool zones = false);

// The pictures of `values` cell values of a map of `kind` side by side, drawn as drawMapPicture
// draws a cell of that value (with its roof shading when `roofed`): the image of a tileset.
MapPicture drawCellStrip(MapCanvas& canvas, rom::MapKind kind, int values, bool roofed);

// The picture as a palette PNG in memory; empty on failure.
std::vector<std::uint8_t> encodePalettePng(const MapPicture& picture);

// "NN-name.png": the two-digit map number and the map's name in lower case, words joined by "-",
// with the extension given.
std::string mapFileName(int map, std::string_view extension = ".png");

}  // namespace quarvel::app
