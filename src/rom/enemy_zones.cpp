// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/enemy_zones.hpp"

#include <algorithm>

namespace quarvel::rom {
namespace {

// Turns zone numbers, map numbers and group rows into places in a packed zone grid or a ROM image,
// and reads the values found there. zoneValue and setZoneValue share zoneByte and zoneShift, so a
// written value is read back from the same nibble; neither checks the zone, which must be 0 to 63.
// The ROM readers check the image's size first and return nothing when it is too short. Edits
// reach just the caller's grid, since readZoneGrid hands out a copy.
constexpr std::array<std::string_view, EnemyIdCount> EnemyNames = {
    "Slime",
    "Red slime",
    "Drakee",
    "Ghost",
    "Magician",
    "Magidrakee",
    "Scorpion",
    "Druin",
    "Poltergeist",
    "Droll",
    "Drakeema",
    "Skeleton",
    "Warlock",
    "Metal scorpion",
    "Wolf",
    "Wraith",
    "Metal slime",
    "Specter",
    "Wolflord",
    "Druinlord",
    "Drollmagi",
    "Wyvern",
    "Rogue scorpion",
    "Wraith knight",
    "Golem",
    "Goldman",
    "Knight",
    "Magiwyvern",
    "Demon knight",
    "Werewolf",
    "Green dragon",
    "Starwyvern",
    "Wizard",
    "Axe knight",
    "Blue dragon",
    "Stoneman",
    "Armored knight",
    "Red dragon",
    "Dragonlord (form 1)",
    "Dragonlord (form 2)",
};

constexpr std::size_t zoneByte(int zone) {
  return static_cast<std::size_t>(zone / 2);
}
// The left zone of a pair (even column) is the high nibble.
constexpr int zoneShift(int zone) {
  return zone % 2 == 0 ? 4 : 0;
}

// A value outside the range enters at the end the step comes from: with 14 values, 17 steps up to
// 0 and down to 13. Adding count before the second remainder is needed because C++ keeps the sign:
// 0 stepped by -1 gives -1, then 13.
int stepped(int value, int step, int count) {
  if (value < 0 || value >= count) return step > 0 ? 0 : count - 1;
  return ((value + step) % count + count) % count;
}

}  // namespace

int zoneValue(const ZoneGrid& grid, int zone) {
  return (grid[zoneByte(zone)] >> zoneShift(zone)) & 0x0F;
}

void setZoneValue(ZoneGrid& grid, int zone, int value) {
  const int shift = zoneShift(zone);
  // The other zone of the byte must survive: writing 9 to zone 1 of byte 0x35 keeps 0x30 and
  // stores 0x39.
  const int kept = grid[zoneByte(zone)] & ~(0x0F << shift);
  grid[zoneByte(zone)] = static_cast<std::uint8_t>(kept | ((value & 0x0F) << shift));
}

int steppedZoneValue(int value, int step) {
  return stepped(value, step, OverworldZoneValues);
}

int steppedEnemyId(int id, int step) {
  return stepped(id, step, EnemyIdCount);
}

std::string_view enemyName(int id) {
  if (id < 0 || id >= EnemyIdCount) return "Unknown";
  return EnemyNames[static_cast<std::size_t>(id)];
}

std::array<ZoneArea, ZoneCount> zoneAreas(const ZoneGrid& grid) {
  std::array<ZoneArea, ZoneCount> areas{};
  for (int zone = 0; zone < ZoneCount; ++zone) {
    // Zone 10 is column 2 of row 1, so its corner is cell (30, 15).
    areas[static_cast<std::size_t>(zone)] = {zone, (zone % ZonesPerSide) * ZoneSideCells,
                                             (zone / ZonesPerSide) * ZoneSideCells,
                                             zoneValue(grid, zone)};
  }
  return areas;
}

std::optional<ZoneGrid> readZoneGrid(std::span<const std::uint8_t> rom) {
  if (rom.size() < ZoneGridOffset + ZoneGridBytes) return std::nullopt;
  ZoneGrid grid{};
  std::copy_n(rom.begin() + ZoneGridOffset, ZoneGridBytes, grid.begin());
  return grid;
}

std::optional<EnemyGroup> readEnemyGroup(std::span<const std::uint8_t> rom, int row) {
  if (row < 0 || row >= EnemyGroupRows) return std::nullopt;
  const auto offset = static_cast<std::size_t>(enemyGroupOffset(row));
  if (rom.size() < offset + EnemiesPerGroup) return std::nullopt;
  EnemyGroup group{};
  std::copy_n(rom.begin() + static_cast<std::ptrdiff_t>(offset), EnemiesPerGroup, group.begin());
  return group;
}

std::optional<std::int32_t> groupRowOffsetOf(int map) {
  if (map >= FirstDungeonGroupMap && map <= LastDungeonGroupMap) {
    return DungeonGroupRowOffset + (map - FirstDungeonGroupMap);
  }
  for (const FixedGroupRow& fixed : FixedGroupRows) {
    if (fixed.map == map) return fixed.offset;
  }
  return std::nullopt;
}

std::optional<int> groupRowOf(std::span<const std::uint8_t> rom, int map) {
  const std::optional<std::int32_t> offset = groupRowOffsetOf(map);
  if (!offset || rom.size() <= static_cast<std::size_t>(*offset)) return std::nullopt;
  // The byte is returned as stored and may exceed 19; readEnemyGroup gives nothing for such a row.
  return rom[static_cast<std::size_t>(*offset)];
}

}  // namespace quarvel::rom
