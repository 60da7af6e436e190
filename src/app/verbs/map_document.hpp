// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// One map of the ROM as a Tiled map, and a Tiled map's changes back into the ROM's buffers.
//
//   layer / group  contents
//   cells          one tile a cell: the cell's value (shrines and caves: its low three bits)
//   roofs          roofed towns only: a tile on each cell whose roof bit is set
//   zones          the overworld only, where the edition's are known: its enemy zones
//                  ("zone", see zone_objects.hpp), under the specials
//   specials       chests ("chest": index, contents, item), staircase ends ("stairs":
//                  staircase, end "down" or "up"), maps 4-14's people from valid people tables
//                  ("npc", see people_objects.hpp) and the fixed markers ("marker", read-only;
//                  without the people markers where the people come from the tables)
//
// The map's properties are edition, map, name and song. Objects lie at column x tile width,
// row x tile height, one tile in size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/verbs/tiled_map.hpp"
#include "rom/enemy_zones.hpp"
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
  // The overworld's enemy zones, where the edition's are known.
  std::optional<rom::ZoneGrid> zones;
};
struct TileImages {
  std::string cells;  // file names relative to the map file
  std::string roofs;  // roofed towns only
};

// The map of `entry` from the buffers: its cells in TileGrid (and RoofLayer), the tables, the
// people in People.
TiledMap mapDocument(const rom::SharedBuffers& s, const rom::MapEntry& entry, const MapFacts& facts,
                     const TileImages& images);

// What applying a document changed.
struct MapChanges {
  int cells = 0;
  int objects = 0;
  std::string error;  // empty when applied; then nothing is refused
};

// The tables beside the buffers that a document can change: each empty where the ROM's are not
// known for its edition or not valid.
struct MapExtras {
  std::optional<rom::ZoneGrid> zones;
  std::string peopleProblem;  // why People is empty
};

// Checks `doc` against the map of `entry` and puts its cells into TileGrid (and RoofLayer), its
// objects into the tables and People, and its zones into `extras`; the buffers must hold the
// map's cells as the ROM does. On a refusal the buffers may be partly changed: the caller
// discards them.
MapChanges applyMapDocument(rom::SharedBuffers& s, MapExtras& extras, const rom::MapEntry& entry,
                            const TiledMap& doc);

}  // namespace quarvel::app
