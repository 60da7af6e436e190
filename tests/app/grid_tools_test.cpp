// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The drawing tools on grids, the tile names and the overworld's free bytes, each against a model
// written out by hand or counted another way.
#include "rom/grid_tools.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rom/overworld_budget.hpp"
#include "rom/overworld_format.hpp"
#include "rom/rom_layout.hpp"
#include "rom/tile_names.hpp"
#include "support/overworld_fixture.hpp"

namespace quarvel::app {
namespace {

// Cells outside the map hold this, so a tool that strays off the map shows.
constexpr std::int16_t Outside = 0xE;

// A map written as rows of hex digits into the top-left corner of a grid of Outside.
rom::MapGrid gridOf(const std::vector<std::string>& rows) {
  rom::MapGrid g;
  // The fill comes first, so that the rows then overwrite only the map's own cells.
  g.cells.fill(Outside);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      // One hex digit is one cell, so "A" becomes 10 and a cell can hold 0 to 15.
      g.at(static_cast<int>(x), static_cast<int>(y)) =
          static_cast<std::int16_t>(std::stoi(std::string(1, rows[y][x]), nullptr, 16));
    }
  }
  return g;
}

// The width is taken from the first row, so there must be at least one row and all must be equally
// long.
rom::MapArea areaOf(rom::MapKind kind, const std::vector<std::string>& rows) {
  return {kind, static_cast<int>(rows[0].size()), static_cast<int>(rows.size())};
}

// The grid is taken by value: the caller's stays as it was and can still be compared with the
// result.
rom::MapGrid applied(rom::MapGrid g, const std::vector<rom::CellWrite>& writes) {
  for (const rom::CellWrite& w : writes) g.at(w.x, w.y) = w.value;
  return g;
}

// Every write changes its cell, and the grid after them is the expected one.
void expectResult(const rom::MapGrid& before, const std::vector<rom::CellWrite>& writes,
                  const std::vector<std::string>& expected) {
  // This catches needless writes, which the comparison below can't see. It also catches a write of
  // 0xE beyond the map, where the cell already holds that value.
  for (const rom::CellWrite& w : writes)
    EXPECT_NE(before.at(w.x, w.y), w.value) << w.x << "," << w.y;
  // The whole grids are compared, cells beyond the map included, so a missing write and a stray
  // one both fail.
  EXPECT_EQ(applied(before, writes).cells, gridOf(expected).cells);
}

TEST(TileNames, NameEachValueByItsMapKind) {
  struct Case {
    rom::MapKind kind;
    int value;
    std::string_view name;
  };
  // The shrine and cave values written as 8 + n have bit 3 set above the picture in the low three
  // bits; the name follows the picture.
  for (Case c :
       {Case{rom::MapKind::Town, 0, "grass"}, Case{rom::MapKind::Town, 3, "chest"},
        Case{rom::MapKind::Town, 10, "force field"},
        Case{rom::MapKind::RoofedTown, 15, "large tile"}, Case{rom::MapKind::Town, 12, "shop sign"},
        Case{rom::MapKind::Town, 13, "inn sign"}, Case{rom::MapKind::Shrine, 2, "water"},
        Case{rom::MapKind::Shrine, 8 + 7, "stairs down"}, Case{rom::MapKind::Cave, 0, "stone"},
        Case{rom::MapKind::Cave, 6, "princess"}, Case{rom::MapKind::Cave, 8 + 4, "chest"},
        Case{rom::MapKind::Cave, 7, "blank"}, Case{rom::MapKind::Overworld, 3, "mountain"},
        Case{rom::MapKind::Overworld, 9, "cave"}, Case{rom::MapKind::Overworld, 12, "stairs down"},
        Case{rom::MapKind::Overworld, 13, rom::UnusedTileName},
        Case{rom::MapKind::Overworld, 15, rom::UnusedTileName}}) {
    EXPECT_EQ(rom::tileName(c.kind, c.value), c.name)
        << static_cast<int>(c.kind) << " value " << c.value;
  }
  for (int v = 0; v < 16; ++v) {
    EXPECT_FALSE(rom::tileName(rom::MapKind::Town, v).empty()) << v;
    // Both sides are booleans, so this checks both directions: 13 to 15 are unused, and 0 to 12
    // must not be. Towns name all sixteen values.
    EXPECT_EQ(rom::tileName(rom::MapKind::Overworld, v) == rom::UnusedTileName, v >= 13) << v;
  }
}

TEST(FloodFill, FillsTheCellsJoinedSideBySideWithinTheMap) {
  struct Case {
    const char* what;
    rom::MapKind kind;
    std::vector<std::string> map;
    int x, y;
    std::int16_t paint;
    std::vector<std::string> expected;
  };
  // In the shrine case the start cell 0 joins its neighbours 8, 8 and 0, since all have picture 0.
  // Painting 2 gives 2 or, where bit 3 was set, A. The 0 in the bottom row is cut off by the 1s
  // and the 9 around it. In the cave case 8 + 6 paints picture 6 only, so 4 becomes 6 and C
  // becomes E.
  const std::vector<Case> cases = {
      {"a town: corners do not join, the map's edge stops it",
       rom::MapKind::Town,
       {"0010", "0100", "1000", "0001"},
       0,
       0,
       5,
       {"5510", "5100", "1000", "0001"}},
      {"the region to the right of the diagonal",
       rom::MapKind::RoofedTown,
       {"0010", "0100", "1000", "0001"},
       3,
       0,
       7,
       {"0017", "0177", "1777", "7771"}},
      {"a shrine joins cells by their picture and keeps bit 3",
       rom::MapKind::Shrine,
       {"0831", "8019", "1110"},
       0,
       0,
       2,
       {"2A31", "A219", "1110"}},
      {"a cave's paint value of the other half keeps each cell's bit 3",
       rom::MapKind::Cave,
       {"4C4", "141", "C41"},
       1,
       0,
       8 + 6,
       {"6E6", "161", "E61"}},
      {"the overworld's unused values are painted as asked",
       rom::MapKind::Overworld,
       {"11", "12"},
       0,
       0,
       13,
       {"DD", "D2"}},
      {"filling with the value already there changes nothing",
       rom::MapKind::Town,
       {"33", "33"},
       1,
       1,
       3,
       {"33", "33"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const rom::MapGrid g = gridOf(c.map);
    expectResult(g, rom::floodFill(g, areaOf(c.kind, c.map), c.x, c.y, c.paint), c.expected);
  }
  const rom::MapGrid g = gridOf({"00", "00"});
  // Column 2 is just past this map two cells wide, yet still inside the grid's storage, so the
  // tool must check the start against the area and not the grid.
  EXPECT_TRUE(rom::floodFill(g, areaOf(rom::MapKind::Town, {"00", "00"}), 2, 0, 1).empty())
      << "off the map";
}

// This is the largest region a fill can meet, started from the middle so that it must spread in
// all four directions.
TEST(FloodFill, ReachesEveryCellOfAWholeOverworldOfOneValue) {
  rom::MapGrid g;
  g.cells.fill(4);
  const std::vector<rom::CellWrite> writes = rom::floodFill(
      g, {rom::MapKind::Overworld, rom::OverworldSize, rom::OverworldSize}, 60, 60, 6);
  // With as many writes as cells, and each cell changed below, no cell is written twice.
  EXPECT_EQ(writes.size(), g.cells.size());
  const rom::MapGrid after = applied(g, writes);
  for (std::int16_t v : after.cells) ASSERT_EQ(v, 6);
}

TEST(BlockTools, FillCopyAndPasteCutAtTheMapsEdges) {
  // The twelve cells all differ, so a block taken or put one cell off shows.
  const std::vector<std::string> town = {"0123", "4567", "89AB"};
  const rom::MapGrid g = gridOf(town);
  const rom::MapArea area = areaOf(rom::MapKind::Town, town);

  EXPECT_EQ(rom::blockBetween(3, 0, 1, 2), (rom::CellBlock{1, 0, 3, 2})) << "corners in any order";
  // The corners are inclusive: columns 1 and 2 of rows 1 and 2, the cells 5, 6, 9 and A.
  expectResult(g, rom::fillBlock(g, area, rom::blockBetween(2, 1, 1, 2), 0xF),
               {"0123", "4FF7", "8FFB"});
  // Only columns 2 and 3 of row 2 are left of this block after the cut.
  expectResult(g, rom::fillBlock(g, area, {2, 2, 9, 9}, 0), {"0123", "4567", "8900"});

  // The block is cut to columns 1 to 3 and rows 1 to 2 before its size is taken, so the clipboard
  // holds no cells from beyond the map. Its cells are stored row by row.
  const rom::Clipboard clip = rom::copyBlock(g, area, {1, 1, 6, 5});
  EXPECT_EQ(clip.kind, rom::MapKind::Town);
  EXPECT_EQ(clip.width, 3) << "cut at the right edge";
  EXPECT_EQ(clip.height, 2) << "cut at the bottom edge";
  EXPECT_EQ(clip.cells, (std::vector<std::int16_t>{5, 6, 7, 9, 0xA, 0xB}));
  // Column 4 is the first one off the map, so the cut leaves no cells and the clipboard is empty.
  EXPECT_TRUE(rom::copyBlock(g, area, {4, 0, 5, 1}).empty()) << "nothing of it on the map";

  expectResult(g, rom::pasteClipboard(g, area, 0, 0, clip), {"5673", "9AB7", "89AB"});
  // Cut at the right and the bottom edge.
  expectResult(g, rom::pasteClipboard(g, area, 2, 2, clip), {"0123", "4567", "8956"});
}

TEST(BlockTools, PasteOntoAnotherKindKeepsWhatTheTargetCanHold) {
  struct Case {
    const char* what;
    rom::MapKind from;
    std::vector<std::string> source;
    rom::MapKind to;
    std::vector<std::string> target;
    std::vector<std::string> expected;
  };
  // Town to shrine, traced: 9 has low bits 1 and lands on 0, giving 1; F has 7 and lands on 8,
  // giving F; 3 on 8 gives B; 4 on 0 stays 4. Overworld to cave works alike: C on 8 is C, D on 0
  // is 5, 1 on 0 is 1 and 2 on 8 is A.
  const std::vector<Case> cases = {
      {"town to shrine: the low three bits, each target cell's bit 3 kept",
       rom::MapKind::Town,
       {"9F", "34"},
       rom::MapKind::Shrine,
       {"08", "80"},
       {"1F", "B4"}},
      {"shrine to town: the picture's value, without the roof bit",
       rom::MapKind::Shrine,
       {"9F", "34"},
       rom::MapKind::Town,
       {"00", "00"},
       {"17", "34"}},
      {"cave to cave keeps the target's bit 3 as painting does",
       rom::MapKind::Cave,
       {"9F", "34"},
       rom::MapKind::Cave,
       {"88", "00"},
       {"9F", "34"}},
      {"town to overworld: 0 to 15 as they are",
       rom::MapKind::Town,
       {"9F", "3D"},
       rom::MapKind::Overworld,
       {"00", "00"},
       {"9F", "3D"}},
      {"overworld to cave",
       rom::MapKind::Overworld,
       {"CD", "12"},
       rom::MapKind::Cave,
       {"80", "08"},
       {"C5", "1A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const rom::MapGrid source = gridOf(c.source);
    // The clipboard carries the kind it was copied from, so the paste can tell how to convert its
    // values for the target's kind.
    const rom::Clipboard clip = rom::copyBlock(source, areaOf(c.from, c.source), {0, 0, 1, 1});
    const rom::MapGrid target = gridOf(c.target);
    expectResult(target, rom::pasteClipboard(target, areaOf(c.to, c.target), 0, 0, clip),
                 c.expected);
  }
}

TEST(OverworldBudget, FreeBytesAreTheDataAreaLessEveryRowInItsFewestBytes) {
  auto s = std::make_unique<rom::SharedBuffers>();
  const int dataArea = rom::dataAreaBytes(rom::layoutFor(rom::RomEdition::DragonWarrior));
  ASSERT_EQ(dataArea, 2294);

  s->TileGrid.cells.fill(0);
  // Every row but the last reads 119 of its cells from the next: one byte each; the last row
  // takes 8 runs of 15 cells.
  EXPECT_EQ(rom::freeOverworldBytes(*s, rom::RomEdition::DragonWarrior), dataArea - 119 - 8);

  // The seed is fixed and the unsigned arithmetic wraps, so every run tests the same map. About 20
  // cells in 23 are terrain 4, the others 0, 1 or 2.
  std::uint32_t seed = 12345;
  for (std::int16_t& v : s->TileGrid.cells) {
    seed = seed * 1103515245u + 12345u;
    // Long stretches of few terrains, as on the real map.
    v = static_cast<std::int16_t>((seed >> 16) % 23 < 20 ? 4 : (seed >> 20) % 3);
  }
  // The expected size is counted by the fixture's own routine, apart from the code under test.
  const int plain = testing::fixture::plainFewestBytes(s->TileGrid);
  EXPECT_EQ(rom::freeOverworldBytes(*s, rom::RomEdition::DragonQuest), dataArea - plain);
  // The result isn't held at zero: a negative count tells by how many bytes the map is too big.
  EXPECT_LT(rom::freeOverworldBytes(*s, rom::RomEdition::DragonQuest), 0)
      << "a map this mixed outgrows the data area";
}

TEST(OverworldBudget, TheRunEditorsCountReadsTheRowsAsTheGameDoes) {
  const testing::fixture::GameLikeOverworld game = testing::fixture::gameLikeOverworld();
  auto s = std::make_unique<rom::SharedBuffers>();
  std::copy(game.data.begin(), game.data.end(), s->OverworldBlock.begin());
  // There are 121 starts for 120 rows, so the loop runs to 120 inclusive.
  for (int r = 0; r <= 120; ++r) {
    s->OverworldRowStart[r] = static_cast<std::int16_t>(game.starts[static_cast<std::size_t>(r)]);
  }
  // A single terrain everywhere would need just 119 + 8 bytes, so a count taken from TileGrid
  // instead of the run bytes would stand out.
  s->TileGrid.cells.fill(9);
  // The game-like rows are already in their fewest bytes, short rows included.
  EXPECT_EQ(rom::freeBytesOfRuns(*s, rom::RomEdition::DragonWarrior),
            2294 - static_cast<int>(game.data.size()));
  EXPECT_EQ(s->TileGrid.at(0, 0), 9) << "TileGrid is left alone";
}

}  // namespace
}  // namespace quarvel::app
