// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A map document as Tiled (the general map editor) holds it, limited to what Quarvel writes and
// reads: orthogonal tile layers, object groups, string, int and bool properties, and tilesets
// held in the map with one image each. Written as TMX (XML) or JSON; read back from either,
// whatever layer encoding Tiled chose.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarvel::app {

struct TiledProperty {
  std::string name;
  std::string type;  // "string", "int" or "bool"
  std::string value;
};

struct TiledTile {
  int id = 0;
  std::vector<TiledProperty> properties;
};

struct TiledTileset {
  int firstGid = 1;
  std::string name;
  int tileWidth = 0;
  int tileHeight = 0;
  int tileCount = 0;
  int columns = 0;
  std::string image;  // relative to the map file
  int imageWidth = 0;
  int imageHeight = 0;
  std::vector<TiledTile> tiles;
};

// A tile layer's cells, row by row: 0 for no tile, else a global tile id (gid), whose top four
// bits are Tiled's flip and rotation flags.
struct TiledLayer {
  std::string name;
  std::vector<std::uint32_t> gids;
};

struct TiledObject {
  int id = 0;
  std::string type;  // Tiled 1.8's "type"; 1.9 and later call it "class"
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::vector<TiledProperty> properties;
};

struct TiledObjectGroup {
  std::string name;
  std::vector<TiledObject> objects;
};

struct TiledMap {
  int width = 0;
  int height = 0;
  int tileWidth = 0;
  int tileHeight = 0;
  std::vector<TiledProperty> properties;
  std::vector<TiledTileset> tilesets;
  std::vector<TiledLayer> layers;
  std::vector<TiledObjectGroup> objectGroups;  // drawn in this order, the last on top
};

constexpr std::uint32_t TiledFlipFlags = 0xF0000000u;

std::string writeTmx(const TiledMap& map);
std::string writeTmj(const TiledMap& map);
// The first layer's tile ids (gid - 1), one line a row: the cells only.
std::string writeCells(const TiledMap& map);

struct TiledMapResult {
  TiledMap map;
  std::string error;  // empty when read
};
// Refused with a one-line reason: malformed files, layers whose data does not fill the map,
// compression other than zlib and gzip, sizes past what any map here has.
TiledMapResult readTmx(std::span<const std::uint8_t> bytes);
TiledMapResult readTmj(std::span<const std::uint8_t> bytes);
// Cells as written by writeCells: a layer "cells" of gid = id + 1, and no tileset.
TiledMapResult readCells(std::span<const std::uint8_t> bytes);

TiledProperty stringProperty(std::string name, std::string value);
TiledProperty intProperty(std::string name, long long value);
TiledProperty boolProperty(std::string name, bool value);

// The objects of every object group, group by group.
std::vector<const TiledObject*> allObjects(const TiledMap& map);
const TiledLayer* findLayer(const TiledMap& map, std::string_view name);
const TiledProperty* findProperty(std::span<const TiledProperty> properties, std::string_view name);
// An int property's value; nothing when missing or not a whole number.
std::optional<long long> intProperty(std::span<const TiledProperty> properties,
                                     std::string_view name);
// A bool property's value; nothing when missing or not true or false.
std::optional<bool> boolProperty(std::span<const TiledProperty> properties, std::string_view name);
// The cell an object stands on: the one nearest its top-left corner. A position that is not a
// number, or far off, gives a cell far outside every map.
std::pair<int, int> objectCell(const TiledMap& map, const TiledObject& object);
// "(x, y)", as refusals name an object's cell.
std::string cellText(int x, int y);

}  // namespace quarvel::app
