// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// What the checks of a ROM find, and how they see the maps' cells and blocks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::rom {

// A problem breaks the game; a note is worth knowing.
struct Finding {
  bool problem = true;
  std::string text;
  bool operator==(const Finding&) const = default;
};

// The stored value of cell (x, y) of a map (the overworld's terrain nibble, or a town or
// dungeon map's four bits), or nothing outside the map.
using CellReader = std::function<std::optional<int>(int map, int x, int y)>;

// The four bits the game reads of a stored cell: maps 12 and up keep a roof bit in bit 3.
constexpr int gameNibble(int map, int value) {
  constexpr int FirstThreeBitMap = 12;
  return map >= FirstThreeBitMap ? value & 7 : value & 15;
}

// Town-kind maps (2..14): what each nibble reads as, and whether a walking person may step there
// (the game's blocks below the force field).
constexpr std::array<std::string_view, 16> TownBlockNames = {
    "grass",       "sand",        "water",    "a chest",  "stone",         "stairs up",
    "brick",       "stairs down", "trees",    "swamp",    "a force field", "a door",
    "a shop sign", "an inn sign", "a bridge", "a counter"};
constexpr std::array<bool, 16> TownBlockWalkable = {true,  true,  false, true, false, true,
                                                    true,  true,  true,  true, false, false,
                                                    false, false, true,  false};

constexpr int TownChestNibble = 3;
constexpr int TownStairsUpNibble = 5;
constexpr int TownStairsDownNibble = 7;
constexpr int TownDoorNibble = 11;
constexpr int DungeonStairsUpNibble = 1;
constexpr int DungeonStairsDownNibble = 3;
constexpr int FirstDungeonMap = 15;
// Overworld terrain the hero enters by stepping on it, and its stairs down.
constexpr int OverworldTownNibble = 8;
constexpr int OverworldCastleNibble = 10;
constexpr int OverworldStairsDownNibble = 12;

}  // namespace quarvel::rom
