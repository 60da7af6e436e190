// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Where monsters appear: the overworld's zone grid, the enemy group table and the rows the other
// maps use, and the enemies' names. Known for Dragon Warrior only; Dragon Quest's offsets are not.
//
//   contents                 file offset     size
//   zone grid                0xF532-0xF551   8 rows x 4 bytes, two zones a byte, left one high
//   dungeon group rows       0xF552-0xF55E   1 byte a map, maps 15-27
//   enemy group table        0xF55F-0xF5C2   20 rows x 5 enemy ids
//   fixed rows of maps 2/3/6 0xCEED 0xCEF5 0xCEFD (one byte each)
//
// A zone covers 15x15 overworld cells; its value is a row of the group table (rows 0-13 are the
// overworld's, 14-19 the dungeons').
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

constexpr std::int32_t ZoneGridOffset = 0xF532;
constexpr std::size_t ZoneGridBytes = 32;
constexpr int ZoneSideCells = 15;
constexpr int ZonesPerSide = 8;
constexpr int ZoneCount = ZonesPerSide * ZonesPerSide;
constexpr int OverworldZoneValues = 14;

constexpr std::int32_t DungeonGroupRowOffset = 0xF552;
constexpr int FirstDungeonGroupMap = 15;
constexpr int LastDungeonGroupMap = 27;

constexpr std::int32_t EnemyGroupTableOffset = 0xF55F;
constexpr int EnemyGroupRows = 20;
constexpr std::size_t EnemiesPerGroup = 5;
constexpr int EnemyIdCount = 0x28;

struct FixedGroupRow {
  int map;
  std::int32_t offset;  // the operand byte that holds the row
};
constexpr std::array<FixedGroupRow, 3> FixedGroupRows = {{{2, 0xCEED}, {3, 0xCEF5}, {6, 0xCEFD}}};

using ZoneGrid = std::array<std::uint8_t, ZoneGridBytes>;
using EnemyGroup = std::array<std::uint8_t, EnemiesPerGroup>;

constexpr bool enemyZonesKnown(RomEdition edition) {
  return edition == RomEdition::DragonWarrior;
}

// The zone (0-63, row by row) holding overworld cell (x, y), both 0-119.
constexpr int zoneIndexAt(int x, int y) {
  return (y / ZoneSideCells) * ZonesPerSide + x / ZoneSideCells;
}

int zoneValue(const ZoneGrid& grid, int zone);
void setZoneValue(ZoneGrid& grid, int zone, int value);

// One step up or down through the overworld's rows 0-13, wrapping; a value beyond them (a
// dungeon row) steps to the nearer end.
int steppedZoneValue(int value, int step);
// One step through the enemy ids 0x00-0x27, wrapping; an id beyond them steps to the nearer end.
int steppedEnemyId(int id, int step);

// The game's name of an enemy id, "Unknown" beyond 0x27.
std::string_view enemyName(int id);

// One zone of the grid: its index, its top-left cell and its value.
struct ZoneArea {
  int index;
  int x;
  int y;
  int value;
};
// The 64 zones row by row, each ZoneSideCells square.
std::array<ZoneArea, ZoneCount> zoneAreas(const ZoneGrid& grid);

// The file offset of row `row` of the group table (0-19).
constexpr std::int32_t enemyGroupOffset(int row) {
  return EnemyGroupTableOffset + static_cast<std::int32_t>(EnemiesPerGroup) * row;
}

// Nothing when the ROM is too short to hold them.
std::optional<ZoneGrid> readZoneGrid(std::span<const std::uint8_t> rom);
std::optional<EnemyGroup> readEnemyGroup(std::span<const std::uint8_t> rom, int row);

// The file offset of the byte naming map `map`'s group row: maps 15-27 and 2, 3 and 6; nothing
// for the other maps, which have no random fights or (the overworld) use the zone grid.
std::optional<std::int32_t> groupRowOffsetOf(int map);
// The group row map `map` uses as the ROM holds it; nothing as above or when the ROM is short.
std::optional<int> groupRowOf(std::span<const std::uint8_t> rom, int map);

}  // namespace quarvel::rom
