// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/map_document.hpp"

#include <array>
#include <set>
#include <utility>

#include "app/verbs/people_objects.hpp"
#include "app/verbs/zone_objects.hpp"
#include "rom/chest_contents.hpp"
#include "rom/fixed_markers.hpp"
#include "rom/tile_names.hpp"

namespace quarvel::app {
namespace {

using rom::MapKind;

// Converts one map between the ROM's buffers and a Tiled map. mapDocument turns cells into tile
// numbers and table records into objects; applyMapDocument goes the other way through cells,
// specials, people and zones in that order, and stops at the first step that returns an error
// text. Both directions take the tile set from cellTileSet and its size from tileSetShape, so a
// change to either affects export and import alike. Objects carry their table position as a
// property, and that is how an edited object finds its record again.
constexpr std::array<TileSetShape, 5> TileSetShapes = {{
    {"town", 16, 16},
    {"shrine", 16, 8},
    {"cave", 16, 8},
    {"overworld", 4, 16},
    {"roofs", 16, 16},
}};

// The cells of shrines and caves keep bit 3 for the roofs of the town that shares their bytes.
constexpr int LowCellBits = 7;
// Bit 3 sits just above LowCellBits: a shared cell of 13 is the roof bit 8 plus tile 5.
constexpr int RoofBit = 8;
// The contents of a chest take one byte in the ROM, so 255 is the largest value that can be
// stored.
constexpr int MaxChestContents = 255;
// Tiled reserves gid 0 for an empty cell, so tile value 0 is written as gid 1.
constexpr int FirstGid = 1;

// Picks the kinds whose roof bit is masked off on export and preserved on import. The other kinds
// use the full four-bit cell value.
bool isDungeon(rom::MapKind kind) {
  return kind == rom::MapKind::Shrine || kind == rom::MapKind::Cave;
}

// The catalogue's overworld name carries its window label after two blanks.
std::string_view plainName(std::string_view name) {
  // A name without two blanks is returned whole, because substr accepts npos as its length.
  return name.substr(0, name.find("  "));
}

// Describes an image with its tiles side by side in one row, so the column count equals the tile
// count: the town set is 16 tiles of 16 pixels, an image of 256x16. Tile ids count from 0 and
// equal the cell value they stand for; firstGid is added only in the layers.
TiledTileset tilesetFor(TileSet set, int firstGid, const std::string& image) {
  const TileSetShape shape = tileSetShape(set);
  TiledTileset tileset;
  tileset.firstGid = firstGid;
  tileset.name = shape.name;
  tileset.tileWidth = shape.tilePx;
  tileset.tileHeight = shape.tilePx;
  tileset.tileCount = shape.tileCount;
  tileset.columns = shape.tileCount;
  tileset.image = image;
  tileset.imageWidth = shape.tilePx * shape.tileCount;
  tileset.imageHeight = shape.tilePx;
  for (int v = 0; v < shape.tileCount; ++v) {
    tileset.tiles.push_back(
        {v, {stringProperty("name", tileName(set, v)), intProperty("value", v)}});
  }
  return tileset;
}

// Scales a cell to pixels with the tile size of the map's own cells: cell (3, 2) of a town lies at
// 48, 32. objectCell takes an object back to its cell on import.
TiledObject cellObject(int id, const rom::MapEntry& entry, int x, int y, std::string type) {
  const double px = tileSetShape(cellTileSet(entry.kind)).tilePx;
  return {id, std::move(type), x * px, y * px, px, px, {}};
}

// Width and height are exclusive bounds. The lower bounds matter too, since records and edited
// objects can hold negative positions.
bool inside(const rom::MapEntry& entry, int x, int y) {
  return x >= 0 && x < entry.width && y >= 0 && y < entry.height;
}

std::string_view markerName(std::int16_t value) {
  switch (value) {
    case rom::EntityMarker:
      return "entity";
    case rom::SearchableMarker:
      return "searchable";
    case rom::StairsMarker:
      return "stairs";
    default:
      return "marker";
  }
}

// The tile id of a gid of the cells layer, or the reason it is refused.
struct TileId {
  int id = -1;
  std::string error;
};
// Resolves a gid in the order flip flags, empty, owning tileset, range. For a cave whose tileset
// starts at gid 1, gid 8 gives tile 7, and gid 9 is refused because the set has 8 tiles.
TileId cellTileId(const TiledMap& doc, const rom::MapEntry& entry, std::uint32_t gid, int x,
                  int y) {
  const std::string where = " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  // The flip flags are the top bits of a gid, so they are ruled out before the number is compared
  // with any first gid.
  if ((gid & TiledFlipFlags) != 0) return {-1, "the cells layer has a flipped tile" + where};
  if (gid == 0) return {-1, "the cells layer has no tile" + where};
  const TileSetShape shape = tileSetShape(cellTileSet(entry.kind));
  // The tileset a gid belongs to is the one with the highest first gid not above it.
  const TiledTileset* owner = nullptr;
  // The whole list is searched, so the tilesets may come in any order. With first gids 1 and 17,
  // gid 20 belongs to the second; in a cells layer it is then refused by name if that set is the
  // roofs.
  for (const TiledTileset& t : doc.tilesets) {
    if (t.firstGid <= static_cast<long long>(gid) &&
        (owner == nullptr || t.firstGid > owner->firstGid)) {
      owner = &t;
    }
  }
  // With no owner, for example in a document without tilesets, gids are taken to start at
  // FirstGid, so gid 5 means tile 4.
  const long long firstGid = owner == nullptr ? FirstGid : owner->firstGid;
  const long long id = static_cast<long long>(gid) - firstGid;
  // The id cannot be negative: an owner's first gid is never above the gid, and without an owner
  // the gid is at least 1. Only the upper bound needs a test.
  if ((owner != nullptr && owner->name != shape.name) || id >= shape.tileCount) {
    return {-1, "the cells layer has a tile" + where + " that is not one of the " +
                    std::string(shape.name) + " tiles"};
  }
  return {static_cast<int>(id), {}};
}

// Writes cell by cell as it checks, so a refusal at a later cell leaves the earlier ones changed.
// The result is an empty string on success, and changed grows by the number of cells that differ.
std::string applyCells(rom::SharedBuffers& s, const rom::MapEntry& entry, const TiledMap& doc,
                       int& changed) {
  const TiledLayer* cells = findLayer(doc, "cells");
  if (cells == nullptr) return "the file has no layer named cells";
  if (doc.width != entry.width || doc.height != entry.height) {
    return "the map is " + std::to_string(doc.width) + "x" + std::to_string(doc.height) + "; map " +
           std::to_string(entry.number) + " is " + std::to_string(entry.width) + "x" +
           std::to_string(entry.height);
  }
  // A roofed town's document may lack the roofs layer. The pointer is then null and the roof bits
  // stay as they are.
  const TiledLayer* roofs =
      entry.kind == rom::MapKind::RoofedTown ? findLayer(doc, "roofs") : nullptr;
  for (int y = 0; y < entry.height; ++y) {
    for (int x = 0; x < entry.width; ++x) {
      // Cells are stored row by row. The size test above compares only the map's dimensions, so
      // the layers must already hold width times height gids.
      const auto k = static_cast<std::size_t>(y * entry.width + x);
      const TileId tile = cellTileId(doc, entry, cells->gids[k], x, y);
      if (!tile.error.empty()) return tile.error;
      std::int16_t& cell = s.TileGrid.at(x, y);
      // The roof bit of a shrine or cave cell belongs to the town sharing the byte and must
      // survive: cell 13 given tile 2 becomes 8 | 2 = 10. Dropping it would take a roof off that
      // town.
      const int value = isDungeon(entry.kind) ? (cell & RoofBit) | tile.id : tile.id;
      bool cellChanged = value != cell;
      cell = static_cast<std::int16_t>(value);
      if (roofs != nullptr) {
        // Just the presence of a tile counts here; which roof tile was painted makes no
        // difference.
        const std::uint32_t gid = roofs->gids[k];
        if ((gid & TiledFlipFlags) != 0) {
          return "the roofs layer has a flipped tile at (" + std::to_string(x) + ", " +
                 std::to_string(y) + ")";
        }
        std::int16_t& roof = s.RoofLayer.at(x, y);
        // The low three bits are kept and the roof bit is set afresh: a value of 5 becomes 13
        // under a roof tile and stays 5 without one.
        const int withRoof = (roof & LowCellBits) | (gid != 0 ? RoofBit : 0);
        cellChanged = cellChanged || withRoof != roof;
        roof = static_cast<std::int16_t>(withRoof);
      }
      // A cell whose tile and roof both change is counted once.
      changed += cellChanged ? 1 : 0;
    }
  }
  return {};
}

// Moves chests and staircase ends and changes chest contents. A record with no object in the
// document is left as it is, so deleting an object in Tiled removes nothing from the ROM. Records
// are written as the loop goes, so a refusal can follow changes already made.
std::string applyObjects(rom::SharedBuffers& s, const rom::MapEntry& entry, const TiledMap& doc,
                         int& changed) {
  std::set<long long> chests;
  // An end is known by its staircase and whether it is the down one: staircase 12 may appear once
  // as down and once as up, but not twice as down.
  std::set<std::pair<long long, bool>> ends;
  for (const TiledObject* object : allObjects(doc)) {
    const TiledObject& o = *object;
    const bool chest = o.type == "chest";
    // Markers are read-only; people and zones have their own.
    if (!chest && o.type != "stairs") continue;
    const std::string what = chest ? "a chest" : "a staircase end";
    const auto [x, y] = objectCell(doc, o);
    // Passing this test also bounds x and y by the map's size before they are narrowed to 16 bits
    // below.
    if (!inside(entry, x, y)) {
      return what + " lies outside the map, at cell (" + std::to_string(x) + ", " +
             std::to_string(y) + ")";
    }
    if (chest) {
      const auto index = intProperty(o.properties, "index");
      if (!index) return "a chest has no index";
      // This guards the table access below. The message spells its bounds out, so it has to be
      // changed along with TreasureCount.
      if (*index < 0 || *index >= static_cast<long long>(rom::TreasureCount)) {
        return "chest index " + std::to_string(*index) + " is not 0 to 30";
      }
      if (!chests.insert(*index).second)
        return "chest " + std::to_string(*index) + " is given twice";
      rom::ChestRecord& record = s.TreasureTable[static_cast<std::size_t>(*index)];
      // The map number of a record is never written here, so an object copied in from another map
      // is refused instead of taking over that map's chest.
      if (record.map != entry.number) {
        return "chest " + std::to_string(*index) + " is not on this map; a chest cannot be added";
      }
      // Changes are gathered in a copy, so contents that are refused leave this record untouched.
      rom::ChestRecord updated = record;
      updated.x = static_cast<std::int16_t>(x);
      updated.y = static_cast<std::int16_t>(y);
      // Without a contents property the chest keeps what it holds; a property that is present but
      // not a whole number is refused. The exported item name is not read back.
      if (findProperty(o.properties, "contents") != nullptr) {
        const auto contents = intProperty(o.properties, "contents");
        if (!contents || *contents < 0 || *contents > MaxChestContents) {
          return "chest " + std::to_string(*index) + " has contents that are not 0 to 255";
        }
        updated.contents = static_cast<std::int16_t>(*contents);
      }
      const bool differs =
          updated.x != record.x || updated.y != record.y || updated.contents != record.contents;
      changed += differs ? 1 : 0;
      record = updated;
      continue;
    }
    const auto staircase = intProperty(o.properties, "staircase");
    const TiledProperty* end = findProperty(o.properties, "end");
    if (!staircase || end == nullptr) return "a staircase end has no staircase or end";
    // The same index is valid for both stair tables. As with chests, the bounds in the message
    // must follow StaircaseCount.
    if (*staircase < 0 || *staircase >= static_cast<long long>(rom::StaircaseCount)) {
      return "staircase " + std::to_string(*staircase) + " is not 0 to 50";
    }
    if (end->value != "down" && end->value != "up") {
      return "staircase " + std::to_string(*staircase) + "'s end is not down or up";
    }
    const bool down = end->value == "down";
    const std::string name = "staircase " + std::to_string(*staircase) + " " + end->value;
    if (!ends.insert({*staircase, down}).second) return name + " is given twice";
    rom::StairRecord& record =
        (down ? s.StairsDownTable : s.StairsUpTable)[static_cast<std::size_t>(*staircase)];
    if (record.map != entry.number) return name + " is not on this map";
    // The comparison has to come before the two assignments, or no move would be counted.
    changed += record.x != x || record.y != y ? 1 : 0;
    record.x = static_cast<std::int16_t>(x);
    record.y = static_cast<std::int16_t>(y);
  }
  return {};
}

}  // namespace

// The enum value is the index, so TileSetShapes must list its rows in the order of TileSet.
TileSetShape tileSetShape(TileSet set) {
  return TileSetShapes[static_cast<std::size_t>(set)];
}

// A roofed town uses the plain town tiles for its cells; its roofs are a separate layer with a
// tileset of its own.
TileSet cellTileSet(rom::MapKind kind) {
  switch (kind) {
    case rom::MapKind::Shrine:
      return TileSet::Shrine;
    case rom::MapKind::Cave:
      return TileSet::Cave;
    case rom::MapKind::Overworld:
      return TileSet::Overworld;
    case rom::MapKind::Town:
    case rom::MapKind::RoofedTown:
      break;
  }
  return TileSet::Town;
}

// Kinds runs parallel to TileSet, with RoofedTown standing for Roofs: TileSet::Cave has value 2
// and picks the third entry. A new tile set needs an entry here and in TileSetShapes.
std::string tileName(TileSet set, int value) {
  constexpr std::array<rom::MapKind, 5> Kinds = {rom::MapKind::Town, rom::MapKind::Shrine,
                                                 rom::MapKind::Cave, rom::MapKind::Overworld,
                                                 rom::MapKind::RoofedTown};
  return std::string(rom::tileName(Kinds[static_cast<std::size_t>(set)], value));
}

// Reads the cells from TileGrid and RoofLayer, so this map must have been unpacked into the
// buffers beforehand. The entry supplies the size and the number by which table records are
// picked.
TiledMap mapDocument(const rom::SharedBuffers& s, const rom::MapEntry& entry, const MapFacts& facts,
                     const TileImages& images) {
  TiledMap doc;
  const TileSet cellSet = cellTileSet(entry.kind);
  const TileSetShape shape = tileSetShape(cellSet);
  doc.width = entry.width;
  doc.height = entry.height;
  doc.tileWidth = shape.tilePx;
  doc.tileHeight = shape.tilePx;
  doc.properties = {
      stringProperty("edition", std::string(facts.edition)), intProperty("map", entry.number),
      stringProperty("name", std::string(plainName(entry.name))), intProperty("song", facts.song)};
  doc.tilesets.push_back(tilesetFor(cellSet, FirstGid, images.cells));

  TiledLayer cells{"cells", {}};
  for (int y = 0; y < entry.height; ++y) {
    for (int x = 0; x < entry.width; ++x) {
      // The mask matches the tile counts of 8 and 16, so the gid stays within its tileset: a cell
      // of 13 becomes gid 6 in a cave and gid 14 in a town.
      const int value = s.TileGrid.at(x, y) & (isDungeon(entry.kind) ? LowCellBits : 0xF);
      cells.gids.push_back(static_cast<std::uint32_t>(FirstGid + value));
    }
  }
  doc.layers.push_back(std::move(cells));
  if (entry.kind == rom::MapKind::RoofedTown) {
    // The roof gids follow straight after the cell gids: with 16 town tiles they start at 17.
    const int roofGid = FirstGid + shape.tileCount;
    doc.tilesets.push_back(tilesetFor(TileSet::Roofs, roofGid, images.roofs));
    TiledLayer roofs{"roofs", {}};
    for (int y = 0; y < entry.height; ++y) {
      for (int x = 0; x < entry.width; ++x) {
        // The roof tile shows the cell under it, as the editor shades it.
        const bool roofed = (s.RoofLayer.at(x, y) & RoofBit) != 0;
        // Gid 0 leaves the cell open. A roofed cell of value 5 gets 17 + 5 = 22.
        roofs.gids.push_back(
            roofed ? static_cast<std::uint32_t>(roofGid + (s.TileGrid.at(x, y) & 0xF)) : 0);
      }
    }
    doc.layers.push_back(std::move(roofs));
  }

  // One counter is handed through all the groups, because Tiled expects an object's id to be
  // unique within the map.
  int id = 1;
  if (entry.kind == rom::MapKind::Overworld && facts.zones) {
    doc.objectGroups.push_back(zoneObjectGroup(*facts.zones, shape.tilePx, id));
  }
  // This reference points into objectGroups, so no group may be added after it; growth of the
  // vector could leave it dangling. The zones group is therefore added first.
  std::vector<TiledObject>& objects =
      doc.objectGroups.emplace_back(TiledObjectGroup{"specials", {}}).objects;
  for (std::size_t k = 0; k < s.TreasureTable.size(); ++k) {
    const rom::ChestRecord& c = s.TreasureTable[k];
    // A record placed outside the map is not exported. It is not lost either, since applyObjects
    // leaves records without an object alone.
    if (c.map != entry.number || !inside(entry, c.x, c.y)) continue;
    TiledObject o = cellObject(id++, entry, c.x, c.y, "chest");
    o.properties = {intProperty("index", static_cast<long long>(k)),
                    intProperty("contents", c.contents),
                    stringProperty("item", std::string(rom::chestContentsName(c.contents)))};
    objects.push_back(std::move(o));
  }
  // Down ends come first, then up ends. The table position j is written as the staircase number
  // that applyObjects looks up.
  for (const auto& [table, end] :
       {std::pair{&s.StairsDownTable, "down"}, std::pair{&s.StairsUpTable, "up"}}) {
    for (std::size_t j = 0; j < table->size(); ++j) {
      const rom::StairRecord& r = (*table)[j];
      if (r.map != entry.number || !inside(entry, r.x, r.y)) continue;
      TiledObject o = cellObject(id++, entry, r.x, r.y, "stairs");
      o.properties = {intProperty("staircase", static_cast<long long>(j)),
                      stringProperty("end", end)};
      objects.push_back(std::move(o));
    }
  }
  // The people tables, when valid, stand in for the fixed people markers.
  const bool peopleFromTables = s.People && rom::peopleIndex(entry.number);
  if (peopleFromTables) appendPeopleObjects(*s.People, entry, shape.tilePx, id, objects);
  for (const rom::FixedMarker& m : rom::FixedMarkers) {
    if (m.map != entry.number || !inside(entry, m.x, m.y)) continue;
    if (peopleFromTables && m.value == rom::EntityMarker) continue;
    TiledObject o = cellObject(id++, entry, m.x, m.y, "marker");
    o.properties = {stringProperty("marker", std::string(markerName(m.value)))};
    objects.push_back(std::move(o));
  }
  return doc;
}

// Each step runs only while the error is empty, and the counts gathered before a refusal stay in
// the result, so the error has to be tested first. Specials, people and zones share the one
// objects count.
MapChanges applyMapDocument(rom::SharedBuffers& s, MapExtras& extras, const rom::MapEntry& entry,
                            const TiledMap& doc) {
  MapChanges changes;
  // This step holds the size check, so a document of the wrong size is refused before any object
  // is applied.
  changes.error = applyCells(s, entry, doc, changes.cells);
  if (changes.error.empty()) changes.error = applyObjects(s, entry, doc, changes.objects);
  if (changes.error.empty()) {
    // Without people tables a null pointer is passed along with the reason they are missing, which
    // leaves the decision on people objects to applyPeopleObjects.
    changes.error = applyPeopleObjects(s.People ? &*s.People : nullptr, extras.peopleProblem, entry,
                                       doc, changes.objects);
  }
  if (changes.error.empty()) {
    changes.error = applyZoneObjects(extras.zones ? &*extras.zones : nullptr,
                                     entry.kind == rom::MapKind::Overworld, doc, changes.objects);
  }
  return changes;
}

}  // namespace quarvel::app
