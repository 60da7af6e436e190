// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// One map of the ROM as a Tiled map, and a Tiled map's changes back into the ROM's buffers.
//
//   layer / group  contents
//   cells          one tile a cell: the cell's value (shrines and caves: its low three bits)
//   roofs          roofed towns only: a tile on each cell whose roof bit is set
//   specials       chests ("chest": index, contents, item), staircase ends ("stairs":
//                  staircase, end "down" or "up") and the fixed markers ("marker", read-only)
//
// The map's properties are edition, map, name and song. Objects lie at column x tile width,
// row x tile height, one tile in size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/verbs/tiled_map.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::app {

// The kinds of tile picture sets: each is one tileset image.
enum class TileSet { Town, Shrine, Cave, Overworld, Roofs };

struct TileSetShape {
  std::string_view name;  // the tileset's name, and the shared image's "NAME-tiles.png"
  int tilePx;
  int tileCount;
};
TileSetShape tileSetShape(TileSet set);
// The tileset of a map's cells layer.
TileSet cellTileSet(rom::MapKind kind);
// The `name` property of a tile. Plain numbers until tiles have names of their own.
std::string tileName(TileSet set, int value);

struct MapFacts {
  std::string_view edition;
  int song = 0;
};
struct TileImages {
  std::string cells;  // file names relative to the map file
  std::string roofs;  // roofed towns only
};

// The map of `entry` from the buffers: its cells in TileGrid (and RoofLayer), the tables.
TiledMap mapDocument(const rom::SharedBuffers& s, const rom::MapEntry& entry, const MapFacts& facts,
                     const TileImages& images);

// What applying a document changed.
struct MapChanges {
  int cells = 0;
  int objects = 0;
  std::string error;  // empty when applied; then nothing is refused
};

// Checks `doc` against the map of `entry` and puts its cells into TileGrid (and RoofLayer) and its
// objects into the tables; the buffers must hold the map's cells as the ROM does. On a refusal
// the buffers may be partly changed: the caller discards them.
MapChanges applyMapDocument(rom::SharedBuffers& s, const rom::MapEntry& entry, const TiledMap& doc);

}  // namespace quarvel::app
