// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The drawing tools on a map's cells in TileGrid: flood fill, filling a block, copying a block and
// pasting it. Each tool returns the cells it would change with their new values and changes
// nothing itself, so the caller can record them as one step and redraw just those cells.
//
// On shrines and caves a cell's bit 3 is roof data that does not show in its picture: the tools
// never change it there, writing only the low three bits.
#pragma once

#include <cstdint>
#include <vector>

#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

// The cells (0, 0)..(width - 1, height - 1) of TileGrid that make up the current map.
struct MapArea {
  MapKind kind = MapKind::Town;
  int width = 0;
  int height = 0;
};

// Cells left..right by top..bottom, both ends included.
struct CellBlock {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool operator==(const CellBlock&) const = default;
};

// The block with corners (x1, y1) and (x2, y2), in any order.
CellBlock blockBetween(int x1, int y1, int x2, int y2);

struct CellWrite {
  int x = 0;
  int y = 0;
  std::int16_t value = 0;
  bool operator==(const CellWrite&) const = default;
};

// Copied cells, row after row, with the kind of map they came from.
struct Clipboard {
  MapKind kind = MapKind::Town;
  int width = 0;
  int height = 0;
  std::vector<std::int16_t> cells;
  bool empty() const { return cells.empty(); }
};

// What painting `paint` over a cell holding `current` leaves in it on a map of `kind`.
std::int16_t paintedValue(MapKind kind, std::int16_t current, std::int16_t paint);

// The cell (x, y) and every cell joined to it side by side through cells of its value (on
// shrines and caves, of its picture: its low three bits) take `paint`. Nothing for a cell off the
// map.
std::vector<CellWrite> floodFill(const MapGrid& grid, const MapArea& area, int x, int y,
                                 std::int16_t paint);
// Every cell of the block, cut at the map's edges, takes `paint`.
std::vector<CellWrite> fillBlock(const MapGrid& grid, const MapArea& area, CellBlock block,
                                 std::int16_t paint);
// The block's cells, cut at the map's edges; empty when nothing of it lies on the map.
Clipboard copyBlock(const MapGrid& grid, const MapArea& area, CellBlock block);
// The clipboard with its top-left on (x, y), cut at the map's edges. Into a shrine or cave go the
// low three bits, keeping each cell's bit 3; from a shrine or cave come its low three bits; other
// values go as they are (0..15).
std::vector<CellWrite> pasteClipboard(const MapGrid& grid, const MapArea& area, int x, int y,
                                      const Clipboard& clipboard);

}  // namespace quarvel::rom
