// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Turning map cells into pixels in any raster: 16x16 pictures for town and dungeon maps, 4x4 for
// the overworld, roof shading and the markers of SpecialsLayer. Cell (x, y) lies at
// (cellSize * x, cellSize * y) from the raster's top-left corner. Nothing here reports: each
// procedure returns how many pictures it could not place (one missing from TileSheet, or one
// that would not lie wholly on the raster), for the caller to report or ignore.
#pragma once

#include <array>
#include <optional>

#include "draw/raster.hpp"
#include "rom/shared_buffers.hpp"
#include "rom/tile_file.hpp"

namespace quarvel::draw {

constexpr int CellPx = 16;
constexpr int OverworldCellPx = 4;

// Cave cell values modulo 8 to picture numbers; 19 is a solid black square.
constexpr std::array<int, 8> CavePictureTable = {4, 5, 6, 7, 3, 11, 16, 19};

// The pixel size of a cell of a map of this kind.
constexpr int cellSizePx(rom::MapKind kind) {
  return kind == rom::MapKind::Overworld ? OverworldCellPx : CellPx;
}

// The picture of a cell value for the map kind: v for towns, v MOD 8 for shrines, the cave table
// for caves.
int cellPicture(rom::MapKind kind, int v);

// The town or overworld pictures of TileSheet spread once, by picture number, for drawing a whole
// view; nothing for a picture that runs past the sheet.
using TownPictures = std::array<std::optional<SpreadPicture>, rom::TownPictureCount>;
using OverworldPictures = std::array<std::optional<SpreadPicture>, rom::OverworldPictureCount>;
TownPictures spreadTownPictures(const rom::SharedBuffers& b);
OverworldPictures spreadOverworldPictures(const rom::SharedBuffers& b);

// Picture number v (0..17 a TownPicture, 19 a black square, others nothing) with its top-left at
// (px, py); from `pictures` when given, else straight from TileSheet.
[[nodiscard]] int drawTownPicture(const Raster& raster, const rom::SharedBuffers& b, int v, int px,
                                  int py, const TownPictures* pictures = nullptr);
// OverworldPicture v (0..15, others nothing) with its top-left at (px, py).
[[nodiscard]] int drawOverworldPicture(const Raster& raster, const rom::SharedBuffers& b, int v,
                                       int px, int py, const OverworldPictures* pictures = nullptr);

// Cell (x, y) of TileGrid for a town or dungeon map of `kind`, with its roof shading (roofed towns)
// and its marker. Cells outside the grids draw nothing.
[[nodiscard]] int drawMapCell(const Raster& raster, const rom::SharedBuffers& b, rom::MapKind kind,
                              int x, int y, const TownPictures* pictures = nullptr);
// The same for the overworld, at 4 pixels a cell.
[[nodiscard]] int drawOverworldMapCell(const Raster& raster, const rom::SharedBuffers& b, int x,
                                       int y, const OverworldPictures* pictures = nullptr);
// The marker of SpecialsLayer cell (x, y): a double frame, with a staircase end's letter, or a
// 4-pixel frame on the overworld.
void drawSpecialMarker(const Raster& raster, const rom::SharedBuffers& b, rom::MapKind kind, int x,
                       int y);

// Cells (0, 0)..(width - 1, height - 1) of the map in TileGrid, row 0 first: a 30x30 town fills a
// 480x480 raster, the 120x120 overworld a 480x480 one at 4 pixels a cell.
[[nodiscard]] int drawMap(const Raster& raster, const rom::SharedBuffers& b, rom::MapKind kind,
                          int width, int height);

}  // namespace quarvel::draw
