// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The zone grid's nibbles, the group rows of the other maps and the enemies' names.
#include "rom/enemy_zones.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

// Every byte different, so a swapped nibble or a wrong byte shows.
rom::ZoneGrid distinctGrid() {
  rom::ZoneGrid grid{};
  // The largest of the 32 bytes is 31 * 7 + 0x12 = 235, so none wraps past 255 and no two are
  // equal.
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<std::uint8_t>(i * 7 + 0x12);
  return grid;
}

TEST(EnemyZones, EachCellFindsItsZoneAndEachZoneItsNibble) {
  struct Case {
    int x, y;
    int zone;
    std::size_t byte;
    bool high;
  };
  // A zone is 15 by 15 cells and a row holds 8 zones, so cell (16, 44) is in column 1 of row 2,
  // zone 2 * 8 + 1 = 17. Two zones share a byte, the even one in the high nibble, which puts zone
  // 17 in the low nibble of byte 8.
  const Case cases[] = {
      {0, 0, 0, 0, true},        {14, 14, 0, 0, true},     {15, 0, 1, 0, false},
      {29, 14, 1, 0, false},     {30, 0, 2, 1, true},      {119, 0, 7, 3, false},
      {0, 15, 8, 4, true},       {16, 44, 17, 8, false},   {119, 119, 63, 31, false},
      {105, 105, 63, 31, false}, {104, 119, 62, 31, true},
  };
  const rom::ZoneGrid grid = distinctGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    ASSERT_EQ(rom::zoneIndexAt(c.x, c.y), c.zone);
    const int expected = c.high ? grid[c.byte] >> 4 : grid[c.byte] & 0x0F;
    EXPECT_EQ(rom::zoneValue(grid, c.zone), expected);

    rom::ZoneGrid changed = grid;
    rom::setZoneValue(changed, c.zone, 0x0D);
    rom::ZoneGrid expectedGrid = grid;
    // Zone 17 turns byte 8 from 0x4A into 0x4D; zone 0 turns byte 0 from 0x12 into 0xD2.
    expectedGrid[c.byte] = static_cast<std::uint8_t>(c.high ? (grid[c.byte] & 0x0F) | 0xD0
                                                            : (grid[c.byte] & 0xF0) | 0x0D);
    EXPECT_EQ(changed, expectedGrid) << "only the zone's own nibble changes";
  }
}

TEST(EnemyZones, TheAreasListEveryZoneWithItsCornerAndValue) {
  const rom::ZoneGrid grid = distinctGrid();
  const auto areas = rom::zoneAreas(grid);
  for (const rom::ZoneArea& area : areas) {
    EXPECT_EQ(rom::zoneIndexAt(area.x, area.y), area.index);
    // Corner plus 14 is the zone's last cell, so a corner off by even one cell puts one of the two
    // lookups in another zone.
    EXPECT_EQ(rom::zoneIndexAt(area.x + 14, area.y + 14), area.index);
    EXPECT_EQ(area.value, rom::zoneValue(grid, area.index));
  }
  EXPECT_EQ(areas[9].x, 15);
  EXPECT_EQ(areas[9].y, 15);
  EXPECT_EQ(areas[63].x, 105);
}

TEST(EnemyZones, StepsWrapInsideTheirRanges) {
  struct Case {
    int value, step, zone, enemy;
  };
  // Zone values run from 0 to 13, enemy ids from 0 to 0x27. A value already outside its range
  // steps up to 0 and down to the last one: 15 goes down to zone value 13, but to enemy id 14.
  const Case cases[] = {
      {0, 1, 1, 1},   {13, 1, 0, 14},   {0, -1, 13, 0x27}, {0x27, 1, 0, 0},
      {14, 1, 0, 15}, {15, -1, 13, 14}, {0x28, 1, 0, 0},   {0xFF, -1, 13, 0x27},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rom::steppedZoneValue(c.value, c.step), c.zone) << c.value << " " << c.step;
    EXPECT_EQ(rom::steppedEnemyId(c.value, c.step), c.enemy) << c.value << " " << c.step;
  }
}

TEST(EnemyZones, NamesFollowTheIds) {
  EXPECT_EQ(rom::enemyName(0x00), "Slime");
  EXPECT_EQ(rom::enemyName(0x0D), "Metal scorpion");
  EXPECT_EQ(rom::enemyName(0x18), "Golem");
  EXPECT_EQ(rom::enemyName(0x26), "Dragonlord (form 1)");
  EXPECT_EQ(rom::enemyName(0x27), "Dragonlord (form 2)");
  EXPECT_EQ(rom::enemyName(0x28), "Unknown");
  EXPECT_EQ(rom::enemyName(-1), "Unknown");
}

TEST(EnemyZones, MapsFindTheirGroupRowInTheRom) {
  std::vector<std::uint8_t> rom = testing::makeFixtureRom(rom::RomEdition::DragonWarrior);
  struct Case {
    int map;
    std::int32_t offset;  // 0 for none
  };
  // Maps 15, 21 and 27 have their byte at 0xF552 + (map - 15); maps 2, 3 and 6 have theirs at
  // places of their own.
  const Case cases[] = {{15, 0xF552}, {21, 0xF558}, {27, 0xF55E}, {2, 0xCEED}, {3, 0xCEF5},
                        {6, 0xCEFD},  {1, 0},       {4, 0},       {14, 0},     {28, 0}};
  for (const Case& c : cases) {
    if (c.offset == 0) {
      EXPECT_FALSE(rom::groupRowOf(rom, c.map).has_value()) << c.map;
      continue;
    }
    // The marker differs for each map and lies above the group rows 0 to 19, so the byte must come
    // back as stored.
    rom[static_cast<std::size_t>(c.offset)] = static_cast<std::uint8_t>(c.map + 100);
    EXPECT_EQ(rom::groupRowOf(rom, c.map), c.map + 100) << c.map;
  }
  EXPECT_EQ(rom::enemyGroupOffset(0), 0xF55F);
  // A group row is 5 bytes: 0xF55F + 19 * 5 = 0xF5BE.
  EXPECT_EQ(rom::enemyGroupOffset(19), 0xF5BE);
  // Twenty rows need 100 bytes. With 99, row 18 still fits in bytes 90 to 94, but row 19 lacks its
  // last byte.
  rom.resize(0xF55F + 99);
  EXPECT_TRUE(rom::readEnemyGroup(rom, 18).has_value());
  EXPECT_FALSE(rom::readEnemyGroup(rom, 19).has_value()) << "a short file";
  EXPECT_FALSE(rom::readEnemyGroup(rom, 20).has_value());
  // One byte short of the grid's 32, which gives no grid at all rather than a partial one.
  rom.resize(0xF532 + 31);
  EXPECT_FALSE(rom::readZoneGrid(rom).has_value());
}

}  // namespace
}  // namespace quarvel
