// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/tile_names.hpp"

#include <array>
#include <cstddef>

namespace quarvel::rom {
namespace {

// Names a map cell by masking its value to the range its map kind uses and looking the result up
// in that kind's table. Shrines share the town table but reach only its first half.
constexpr int TileValues = 16;
constexpr int HalfRangeMask = 7;

using NameTable = std::array<std::string_view, TileValues>;

// Town and castle maps: all four bits.
constexpr NameTable TownTileNames = {
    "grass", "sand",  "water",       "chest", "stone",     "stairs up", "brick",  "stairs down",
    "trees", "swamp", "force field", "door",  "shop sign", "inn sign",  "bridge", "large tile",
};

// Caves: the low three bits.
constexpr NameTable DungeonTileNames = {
    "stone", "stairs up", "brick", "stairs down", "chest", "door", "princess", "blank",
};

constexpr NameTable OverworldTileNames = {
    "grass",       "sand",         "hill",         "mountain",     "water",  "stone",
    "trees",       "swamp",        "town",         "cave",         "castle", "bridge",
    "stairs down", UnusedTileName, UnusedTileName, UnusedTileName,
};

// Does no range check, so callers must mask the index to 0..15 first.
std::string_view lookUp(const NameTable& table, int index) {
  return table[static_cast<std::size_t>(index)];
}

}  // namespace

std::string_view tileName(MapKind kind, int value) {
  // Also brings a negative value into range: -1 becomes 15.
  const int nibble = value & (TileValues - 1);
  switch (kind) {
    case MapKind::Shrine:
      // Value 12 gives 12 & 7 = 4, "stone", where a town would give "shop sign".
      return lookUp(TownTileNames, nibble & HalfRangeMask);
    case MapKind::Cave:
      return lookUp(DungeonTileNames, nibble & HalfRangeMask);
    case MapKind::Overworld:
      return lookUp(OverworldTileNames, nibble);
    case MapKind::Town:
    case MapKind::RoofedTown:
      // Leaves for the final return, which also serves a kind that matches no case.
      break;
  }
  return lookUp(TownTileNames, nibble);
}

}  // namespace quarvel::rom
