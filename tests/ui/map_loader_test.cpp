// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/map_loader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/journal_steps.hpp"
#include "platform/signal_tunes.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "support/test_session.hpp"
#include "ui/current_map.hpp"
#include "ui/map_pages.hpp"

namespace quarvel::ui {
namespace {

using rom::RomEdition;
using testing::ByteRange;
using testing::ScratchDir;
using testing::Session;

constexpr const char* RomFile = "TEST.NES";

// Blank pictures of the right sizes, so drawing paints cells black and leaves the text readable.
void blankTileSheet(ui::Session& s) {
  // Writes only the two size words of 19 pictures, 67 words apart from word 1, and leaves the
  // picture words as the new session has them.
  for (int n = 0; n < 19; ++n) {
    s.TileSheet[static_cast<std::size_t>(67 * n + 1)] = 16;
    s.TileSheet[static_cast<std::size_t>(67 * n + 2)] = 16;
  }
  for (int n = 0; n < 16; ++n) {
    s.TileSheet[static_cast<std::size_t>(1300 + 10 * n)] = 4;
    s.TileSheet[static_cast<std::size_t>(1301 + 10 * n)] = 4;
  }
}

// A session on a fixture ROM in a scratch directory that logs its tunes.
struct Workspace {
  ScratchDir dir;
  Session session;
  // Member order matters: p and s are bound to session and must follow it, and dir, declared
  // first, is still there when session is destroyed.
  platform::Platform& p = session.p();
  ui::Session& s = session.s();

  explicit Workspace(rom::RomEdition edition = rom::RomEdition::DragonWarrior) {
    testing::writeFile(dir.file(RomFile), testing::makeFixtureRom(edition));
    s.romName = RomFile;
    s.edition = edition;
    session.platform->soundLogPath = dir.file("sound.log");
    platform::setScreenMode(session.platform->screen, platform::ScreenMode::Picture);
    blankTileSheet(s);
  }
};

TEST(LoadMap, FillsTheGridsSetsTheGeometryAndWritesTheLabels) {
  struct Case {
    rom::RomEdition edition;
    int map;
    const char* name;
    const char* label;
    rom::MapKind kind;
  };
  // The labels give the first and last byte in the ROM file, and two cells share a byte: hF8C to
  // hFE5 is 90 bytes, half of 6 x 30 = 180 cells. The null map's hB73 is the Dragon Warrior block
  // start 0xC0 plus its offset 2739.
  const Case cases[] = {
      {rom::RomEdition::DragonWarrior, 21, "Passage to Rimuldar", "hF8C-hFE5, 6x30",
       rom::MapKind::Cave},
      {rom::RomEdition::DragonQuest, 9, "Town of Garinham", "h1FB0-h2077, 20x20",
       rom::MapKind::RoofedTown},
      {rom::RomEdition::DragonWarrior, 0, "Null Map!", "hB73-hB7A, 4x4", rom::MapKind::Town},
  };
  for (const Case& c : cases) {
    Workspace w(c.edition);
    const rom::MapEntry& entry = *rom::findMap(c.map);
    for (std::size_t i = 0; i < w.s.MapBlock.size(); ++i) {
      // Since 37 is odd, a byte value comes back only after 256 bytes and neighbours differ in
      // their low nibble, so a cell read from the next byte would show.
      w.s.MapBlock[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    w.s.editor.currentMap = 17;
    w.s.editor.cursorX = 3;
    w.s.editor.cursorY = 4;
    loadMap(w.p, w.s, static_cast<std::int16_t>(c.map));

    EXPECT_EQ(w.session.textAt(1, 62, static_cast<int>(std::string(c.name).size())), c.name);
    EXPECT_EQ(w.session.textAt(2, 62, static_cast<int>(std::string(c.label).size())), c.label);
    EXPECT_EQ(w.s.editor.mapKind, c.kind);
    EXPECT_EQ(w.s.editor.maxX, entry.width - 1);
    EXPECT_EQ(w.s.editor.maxY, entry.height - 1);
    const std::uint8_t last =
        w.s.MapBlock[static_cast<std::size_t>(entry.blockOffset + rom::mapBytes(entry) - 1)];
    // The high nibble comes first, so the last cell of a map with an even number of cells is the
    // low nibble of its last byte. For map 21 that is byte 3788 + 90 - 1 = 3877, which holds 100 =
    // 0x64, and the cell is 4.
    EXPECT_EQ(w.s.TileGrid.at(entry.width - 1, entry.height - 1), last % 16) << c.map;
    if (c.kind == rom::MapKind::RoofedTown) {
      EXPECT_EQ(w.s.RoofLayer.at(0, 0),
                w.s.MapBlock[static_cast<std::size_t>(entry.roofOffset)] / 16);
    }
    EXPECT_EQ(w.s.editor.currentMap, 17) << "loading leaves the current map number alone";
    EXPECT_EQ(w.s.editor.cursorX, 3);
    EXPECT_EQ(w.s.editor.cursorY, 4);
  }
}

TEST(LoadMap, NumberWithoutCatalogueRowShowsTheNullMap) {
  for (std::int16_t number : {std::int16_t{30}, std::int16_t{200}, std::int16_t{-3}}) {
    Workspace w;
    // Byte 2739 is the null map's first; 0x7E unpacks to cells 7 and 14, which shows that its
    // bytes are really read for a number with no row.
    w.s.MapBlock[2739] = 0x7E;
    w.s.editor.currentMap = number;
    loadMap(w.p, w.s, number);
    EXPECT_EQ(w.session.textAt(1, 62, 9), "Null Map!");
    EXPECT_EQ(w.s.editor.maxX, 3);
    EXPECT_EQ(w.s.editor.maxY, 3);
    EXPECT_EQ(w.s.TileGrid.at(0, 0), 7);
    EXPECT_EQ(w.s.TileGrid.at(1, 0), 14);
    EXPECT_EQ(w.s.editor.currentMap, number);
  }
}

TEST(LoadMap, LoadingMapEightAgainShowsTheStoredStateAndStoringItChangesMapTwelve) {
  Workspace w;
  loadMap(w.p, w.s, 8);
  w.s.RoofLayer.at(0, 0) = 9;
  w.s.RoofLayer.at(1, 0) = 8;
  w.s.TileGrid.at(0, 0) = 3;
  w.s.TileGrid.at(1, 0) = 3;
  // Packs both grids back into MapBlock: the first two cells, 3 and 3, become 0x33 in map 8's own
  // bytes, and the roof cells 9 and 8 become 0x98 in its roof bytes.
  ui::storeMap(w.p, w.s, 8);
  EXPECT_EQ(w.s.MapBlock[3188], 0x98);
  EXPECT_EQ(w.s.MapBlock[1638], 0x33);

  w.s.TileGrid.at(0, 0) = 1;  // not stored: loading shows MapBlock's cells
  loadMap(w.p, w.s, 8);
  EXPECT_EQ(w.s.TileGrid.at(0, 0), 3);

  // Map 12's cells start at the same byte 3188 as map 8's roof, so the 0x98 stored above comes
  // back as tiles 9 and 8. Storing one map's roof changes the other map.
  loadMap(w.p, w.s, 12);
  EXPECT_EQ(w.s.TileGrid.at(0, 0), 9);
  EXPECT_EQ(w.s.TileGrid.at(1, 0), 8);
}

TEST(StoreMap, NullMapOverworldAndUnknownNumbersAreRefusedAndPackNothing) {
  for (std::int16_t number : {std::int16_t{0}, std::int16_t{1}, std::int16_t{30}}) {
    Workspace w;
    // Map 5 gives maxX 9, so the last check can show that a refused store leaves the geometry
    // alone too.
    loadMap(w.p, w.s, 5);
    w.s.TileGrid.cells.fill(6);
    const auto before = w.s.MapBlock;
    ui::storeMap(w.p, w.s, number);
    EXPECT_EQ(w.s.MapBlock, before) << number;
    EXPECT_EQ(w.session.soundLog(), testing::playedTune(platform::RefusalTune)) << number;
    EXPECT_EQ(w.s.editor.maxX, 9) << number;
  }
}

TEST(StoreMap, TakesTheGeometryFromTheCatalogue) {
  Workspace w;
  // Wrong extents for map 25: storeMap has to replace them with the catalogue's 14 x 12 cells,
  // which fill 84 bytes, 4524 to 4607.
  w.s.editor.maxX = 29;
  w.s.editor.maxY = 29;
  w.s.TileGrid.cells.fill(0xB);
  ui::storeMap(w.p, w.s, 25);
  EXPECT_EQ(w.s.editor.maxX, 13);
  EXPECT_EQ(w.s.editor.maxY, 11);
  EXPECT_EQ(w.s.MapBlock[4524], 0xBB);
  EXPECT_EQ(w.s.MapBlock[4524 + 83], 0xBB);
  EXPECT_EQ(w.s.MapBlock[4524 + 84], 0);
  EXPECT_EQ(w.session.soundLog(), "");
}

// Changes every cell of the map and of its roof, through the map's history.
void changeEveryCell(ui::Session& s, std::int16_t map) {
  const rom::MapEntry& entry = *rom::findMap(map);
  const document::HistoryId history = document::mapHistory(map);
  for (int y = 0; y < entry.height; ++y) {
    for (int x = 0; x < entry.width; ++x) {
      // XOR with 0xF flips all four bits, 3 becoming 12, so no cell keeps its value and each one
      // enters the history. The index counts in rows of the whole grid, not of the map.
      document::apply(s, history, document::EditTarget::TileGrid,
                      document::cellIndex(x, y, rom::OverworldSize),
                      static_cast<std::int16_t>(s.TileGrid.at(x, y) ^ 0xF));
      if (entry.kind != rom::MapKind::RoofedTown) continue;
      document::apply(s, history, document::EditTarget::RoofLayer,
                      document::cellIndex(x, y, rom::RoofLayerSize),
                      static_cast<std::int16_t>(s.RoofLayer.at(x, y) ^ 0xF));
    }
  }
}

// Every bit of MapBlock differs from the file as read and the map's history names every cell of
// it, so whatever a save writes shows: only the map's own bits may change: whole nibbles of a
// town, the low three bits of a cave's cells, bit 3 of a roof layer's.
TEST(WriteMapBlock, WritesOnlyTheMapsOwnBitsAndItsRoofBits) {
  struct Range {
    std::size_t first;  // inside MapBlock
    std::size_t last;
    // The bits of each byte in the range that a save may change; first and last are both included.
    // Two cells share a byte, so a roof layer's bit 3 gives 0x88 and a cave's low three bits give
    // 0x77.
    std::uint8_t flipped;
  };
  struct Case {
    std::int16_t map;
    std::vector<Range> ranges;
  };
  const Case cases[] = {
      {5, {{850, 899, 0xFF}}},
      {8, {{1638, 2087, 0xFF}, {3188, 3637, 0x88}}},
      {25, {{4524, 4607, 0x77}}},
      {0, {}},
      {1, {}},
  };
  for (rom::RomEdition edition : {rom::RomEdition::DragonWarrior, rom::RomEdition::DragonQuest}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.map);
      Workspace w(edition);
      const auto before = testing::readFile(w.dir.file(RomFile));
      const std::size_t first = edition == rom::RomEdition::DragonWarrior ? 0xC0 : 0x15C6;
      for (std::size_t i = 0; i < w.s.MapBlock.size(); ++i) {
        w.s.MapBlockOnDisk[i] = before[first + i];
        w.s.MapBlock[i] = static_cast<std::uint8_t>(before[first + i] ^ 0xFF);
      }
      changeEveryCell(w.s, c.map);
      document::writeMapBlock(w.s, c.map);
      auto expected = before;
      for (const Range& r : c.ranges) {
        // Only the listed bits take MapBlock's inverted value: a cave byte 0x5A becomes 0x5A ^
        // 0x77 = 0x2D and keeps bits 3 and 7 from the file.
        for (std::size_t i = r.first; i <= r.last; ++i) expected[first + i] ^= r.flipped;
      }
      EXPECT_EQ(testing::changedRanges(expected, testing::readFile(w.dir.file(RomFile))),
                std::vector<ByteRange>{});
      for (const Range& r : c.ranges) {
        // The copy of the file has to follow the merged byte, not MapBlock's: for the cave, bits 3
        // and 7 are still the old ones on disk.
        EXPECT_EQ(w.s.MapBlockOnDisk[r.first], expected[first + r.first]) << "saved as written";
      }
    }
  }
}

// Another program changes one map while this one has the ROM open; saving another map keeps
// that change.
TEST(WriteMapBlock, KeepsAChangeAnotherProgramSavedToAnotherMap) {
  Workspace w;
  auto changedElsewhere = testing::readFile(w.dir.file(RomFile));
  std::copy_n(changedElsewhere.begin() + 0xC0, w.s.MapBlock.size(), w.s.MapBlock.begin());
  // Both copies hold the file as it was before the other program's change, which is written next,
  // so the session knows nothing of it.
  w.s.MapBlockOnDisk = w.s.MapBlock;
  changedElsewhere[0xC0 + 200] ^= 0xFF;  // map 3's first byte
  testing::writeFile(w.dir.file(RomFile), changedElsewhere);
  w.s.editor.currentMap = 5;
  loadMap(w.p, w.s, 5);
  document::apply(w.s, document::mapHistory(5), document::EditTarget::TileGrid, 0,
                  static_cast<std::int16_t>((w.s.TileGrid.at(0, 0) + 1) & 0xF));
  ui::saveCurrentMap(w.p, w.s);
  const auto after = testing::readFile(w.dir.file(RomFile));
  // Cell 0 is in the first byte of map 5, at 850, the one byte that may differ. Had the save
  // written the whole of MapBlock, byte 200 would have gone back to its old value.
  EXPECT_EQ(testing::changedRanges(changedElsewhere, after),
            (std::vector<ByteRange>{{0xC0 + 850, 0xC0 + 850}}));
}

TEST(SaveCurrentMap, StoresTheCurrentMapAndWritesTheBlock) {
  Workspace w;
  w.s.editor.currentMap = 5;
  loadMap(w.p, w.s, 5);
  // Cells (8, 9) and (9, 9) of a map 10 wide are its numbers 98 and 99, which share byte 49: 0xD
  // is the high nibble and 0x2 the low one, giving 0xD2.
  document::apply(w.s, document::mapHistory(5), document::EditTarget::TileGrid,
                  document::cellIndex(8, 9, rom::OverworldSize), 0xD);
  document::apply(w.s, document::mapHistory(5), document::EditTarget::TileGrid,
                  document::cellIndex(9, 9, rom::OverworldSize), 0x2);
  ui::saveCurrentMap(w.p, w.s);
  const auto rom = testing::readFile(w.dir.file(RomFile));
  EXPECT_EQ(rom[0xC0 + 850 + 49], 0xD2);
  EXPECT_EQ(w.session.soundLog(), "");
}

TEST(SaveCurrentMap, RefusedStoreWritesNothing) {
  Workspace w;
  const auto before = testing::readFile(w.dir.file(RomFile));
  // storeMap refuses the overworld, and the save must then stop before it touches the file;
  // MapBlock is filled so that a write would carry it there.
  w.s.editor.currentMap = 1;
  w.s.MapBlock.fill(0x3C);
  w.s.TileGrid.cells.fill(1);
  ui::saveCurrentMap(w.p, w.s);
  EXPECT_EQ(testing::readFile(w.dir.file(RomFile)), before);
  EXPECT_EQ(w.session.soundLog(), testing::playedTune(platform::RefusalTune));
}

// These tests need no ROM: SetUp parks the table entries on map 29, then a test places the few it
// needs, sets the map's extents and calls buildSpecialsLayer.
class SpecialsLayerTest : public ::testing::Test {
 protected:
  Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();

  void SetUp() override {
    // Every table entry points away from the maps under test unless a case says otherwise.
    for (auto& chest : s.TreasureTable) chest = {29, 9, 9, 0};
    for (auto& end : s.StairsDownTable) end = {29, 9, 9};
    for (auto& end : s.StairsUpTable) end = {29, 9, 9};
  }
  void geometry(int map) {
    // buildSpecialsLayer takes the area it clears and marks from maxX and maxY, the last column
    // and row, so this has to run first.
    s.editor.maxX = static_cast<std::int16_t>(rom::findMap(map)->width - 1);
    s.editor.maxY = static_cast<std::int16_t>(rom::findMap(map)->height - 1);
  }
};

// A chest is stored as 4 whatever its index, down end j as 65 + j and up end j as 129 + j, so down
// end 7 reads 72. On a shared cell an up end beats a down end, a down end beats a chest, and a
// fixed marker beats an up end or a chest.
TEST_F(SpecialsLayerTest, LaterKindsWinASharedCellAndTheLowestIndexWinsInATable) {
  s.TreasureTable[3] = {4, 3, 3, 0};  // chest alone
  s.TreasureTable[4] = {4, 5, 5, 0};  // chest under a down end
  s.StairsDownTable[7] = {4, 5, 5};
  s.StairsDownTable[2] = {4, 6, 6};  // down end under an up end of a higher index
  s.StairsUpTable[9] = {4, 6, 6};
  s.StairsDownTable[10] = {4, 7, 7};  // two down ends
  s.StairsDownTable[4] = {4, 7, 7};
  s.StairsUpTable[20] = {4, 10, 10};  // two up ends
  s.StairsUpTable[3] = {4, 10, 10};
  s.StairsUpTable[0] = {4, 24, 1};     // under a fixed entity marker of Tantegel
  s.TreasureTable[5] = {4, 19, 2, 0};  // under another one
  s.TreasureTable[6] = {3, 2, 2, 0};   // another map
  s.SpecialsLayer.at(0, 0) = 99;       // left over from an earlier map
  geometry(4);
  buildSpecialsLayer(s, 4);

  EXPECT_EQ(s.SpecialsLayer.at(3, 3), 4);
  EXPECT_EQ(s.SpecialsLayer.at(5, 5), 65 + 7);
  EXPECT_EQ(s.SpecialsLayer.at(6, 6), 129 + 9);
  EXPECT_EQ(s.SpecialsLayer.at(7, 7), 65 + 4);
  EXPECT_EQ(s.SpecialsLayer.at(10, 10), 129 + 3);
  EXPECT_EQ(s.SpecialsLayer.at(24, 1), 7);
  EXPECT_EQ(s.SpecialsLayer.at(19, 2), 7);
  EXPECT_EQ(s.SpecialsLayer.at(2, 2), 0);
  EXPECT_EQ(s.SpecialsLayer.at(0, 0), 0);
  EXPECT_EQ(s.SpecialsLayer.at(12, 27), 7);
}

TEST_F(SpecialsLayerTest, FixedMarkersOfEachKind) {
  struct Case {
    int map;
    int x;
    int y;
    int value;
  };
  const Case cases[] = {{2, 10, 3, 9},  {3, 18, 12, 9}, {7, 9, 6, 9},  {7, 1, 23, 7},
                        {11, 27, 0, 7}, {11, 0, 26, 7}, {14, 4, 5, 7}, {21, 4, 14, 5}};
  for (const Case& c : cases) {
    geometry(c.map);
    buildSpecialsLayer(s, static_cast<std::int16_t>(c.map));
    EXPECT_EQ(s.SpecialsLayer.at(c.x, c.y), c.value) << "map " << c.map;
  }
  s.SpecialsLayer.cells.fill(0);
  // Lies inside map 15, so the build has to clear it for all 14,400 cells to be 0.
  s.SpecialsLayer.at(19, 19) = 99;
  geometry(15);
  buildSpecialsLayer(s, 15);
  EXPECT_EQ(std::count(s.SpecialsLayer.cells.begin(), s.SpecialsLayer.cells.end(), 0), 120 * 120)
      << "a map without fixed markers or table entries has no marker";
}

TEST_F(SpecialsLayerTest, EntriesOutsideTheMapOrTheGridAreNotMarked) {
  s.TreasureTable[0] = {5, 10, 0, 0};  // one column right of the Throne Room
  s.TreasureTable[1] = {5, 0, 10, 0};  // one row below it
  s.StairsDownTable[0] = {5, 255, 255};
  s.StairsUpTable[50] = {5, 120, 3};
  s.StairsDownTable[50] = {1, 119, 119};  // the overworld's last cell
  s.StairsUpTable[1] = {1, 3, 120};
  s.SpecialsLayer.at(10, 0) = 42;
  s.SpecialsLayer.at(0, 10) = 43;
  geometry(5);
  buildSpecialsLayer(s, 5);
  EXPECT_EQ(s.SpecialsLayer.at(10, 0), 42) << "outside the map's area nothing is cleared or marked";
  EXPECT_EQ(s.SpecialsLayer.at(0, 10), 43);
  EXPECT_EQ(std::count(s.SpecialsLayer.cells.begin(), s.SpecialsLayer.cells.end(), 0),
            120 * 120 - 2 - 5)
      << "only the two canaries and the five fixed entities";

  s.editor.maxX = 119;
  s.editor.maxY = 119;
  // The overworld covers the whole layer, so this build also clears the two canaries and the
  // Throne Room's markers and leaves down end 50, stored as 65 + 50 = 115, as the only mark. Up
  // end 1 at row 120 is past the grid.
  buildSpecialsLayer(s, 1);
  EXPECT_EQ(s.SpecialsLayer.at(119, 119), 65 + 50);
  EXPECT_EQ(std::count(s.SpecialsLayer.cells.begin(), s.SpecialsLayer.cells.end(), 0),
            120 * 120 - 1);
}

// The cursor is at (2, 2) of map 5 and the parked stairs are on maps 28 and 29, so warp finds an
// end only where a test puts one.
struct WarpWorkspace : Workspace {
  WarpWorkspace() {
    for (auto& end : s.StairsDownTable) end = {29, 9, 9};
    for (auto& end : s.StairsUpTable) end = {28, 8, 8};
    s.editor.currentMap = 5;
    s.editor.cursorX = 2;
    s.editor.cursorY = 2;
  }
};

TEST(Warp, FollowsTheStaircaseWithTheLowestIndexToItsOtherEnd) {
  struct Case {
    int downAtCursor;  // index of a StairsDownTable end under the cursor
    int upAtCursor;    // index of a StairsUpTable end under the cursor
    int map;
    int x;
    int y;
  };
  // Up end j leads to down end j and the reverse; the other ends are (11, j, 1) and (7, j, 2).
  const Case cases[] = {{3, 1, 11, 1, 1}, {1, 3, 7, 1, 2}, {0, 50, 7, 0, 2}, {50, 49, 11, 49, 1}};
  for (const Case& c : cases) {
    WarpWorkspace w;
    for (std::int16_t j = 0; j < 51; ++j) {
      w.s.StairsDownTable[static_cast<std::size_t>(j)] = {11, j, 1};
      w.s.StairsUpTable[static_cast<std::size_t>(j)] = {7, j, 2};
    }
    // Both staircases now have an end under the cursor and the lower index decides, whichever
    // table it is in. With down end 3 and up end 1, staircase 1 is taken from its up end to its
    // down end at (11, 1, 1).
    w.s.StairsDownTable[static_cast<std::size_t>(c.downAtCursor)] = {5, 2, 2};
    w.s.StairsUpTable[static_cast<std::size_t>(c.upAtCursor)] = {5, 2, 2};
    warp(w.p, w.s);
    EXPECT_EQ(w.s.editor.currentMap, c.map) << c.downAtCursor << "/" << c.upAtCursor;
    EXPECT_EQ(w.s.editor.cursorX, c.x);
    EXPECT_EQ(w.s.editor.cursorY, c.y);
    EXPECT_EQ(w.session.soundLog(), testing::playedTune(w.s.editor.warpTune));
    const std::string name(rom::findMap(c.map)->name);
    EXPECT_EQ(w.session.textAt(1, 62, static_cast<int>(name.size())), name);
    EXPECT_EQ(w.s.editor.mapKind, rom::findMap(c.map)->kind);
  }
}

TEST(Warp, WorksFromTheOverworldCellUnderTheCursor) {
  WarpWorkspace w;
  w.s.editor.currentMap = 1;
  w.s.editor.cursorX = 60;
  w.s.editor.cursorY = 70;
  w.s.StairsDownTable[12] = {1, 60, 70};
  w.s.StairsUpTable[12] = {4, 11, 29};
  warp(w.p, w.s);
  EXPECT_EQ(w.s.editor.currentMap, 4);
  EXPECT_EQ(w.s.editor.cursorX, 11);
  EXPECT_EQ(w.s.editor.cursorY, 29);
  EXPECT_EQ(w.s.editor.maxX, 29);
  EXPECT_EQ(w.session.textAt(1, 62, 15), "Tantegel Castle");
}

TEST(Warp, WithoutAnEndUnderTheCursorOrWithAnEndLeadingNowhereIsRefused) {
  struct Case {
    const char* what;
    rom::StairRecord down;
    rom::StairRecord up;
    rom::StairRecord laterUp;  // staircase 1, whose other end is map 4
  };
  // In the first row each end agrees with the cursor's (5, 2, 2) in two of its three values, so
  // map, column and row must all match. In the other two, staircase 1 would lead to map 4, but the
  // first staircase under the cursor has decided and warp does not go on to the next.
  const Case cases[] = {
      {"no end under the cursor", {5, 2, 3}, {5, 3, 2}, {6, 2, 2}},
      {"other end on map 30", {5, 2, 2}, {30, 1, 1}, {5, 2, 2}},
      {"other end on map 255", {255, 1, 1}, {5, 2, 2}, {5, 2, 2}},
  };
  for (const Case& c : cases) {
    WarpWorkspace w;
    w.s.StairsDownTable[0] = c.down;
    w.s.StairsUpTable[0] = c.up;
    w.s.StairsDownTable[1] = {4, 1, 1};
    w.s.StairsUpTable[1] = c.laterUp;
    const auto screenBefore = w.session.platform->screen.pixels;
    warp(w.p, w.s);
    EXPECT_EQ(w.session.soundLog(), testing::playedTune(platform::RefusalTune)) << c.what;
    EXPECT_EQ(w.s.editor.currentMap, 5) << c.what;
    EXPECT_EQ(w.s.editor.cursorX, 2) << c.what;
    EXPECT_EQ(w.s.editor.cursorY, 2) << c.what;
    EXPECT_TRUE(w.session.platform->screen.pixels == screenBefore) << c.what;
  }
}

TEST(LoadOverworld, WithoutOffsetFileShowsTheMessageAndThenTheThroneRoom) {
  Workspace w;
  w.s.editor.currentMap = 1;
  w.session.keys("xY");
  EXPECT_EQ(w.session.runOnLoop([&] { loadMap(w.p, w.s, 1); }), testing::ReturnedNormally);
  // Unlike a number without a catalogue row, the failed overworld is replaced as the current map,
  // so number, kind and extents agree again.
  EXPECT_EQ(w.s.editor.currentMap, 5);
  EXPECT_EQ(w.s.editor.mapKind, rom::MapKind::Town);
  EXPECT_EQ(w.s.editor.maxX, 9);
  // The message starts at row 1, column 62 and runs on into the next row; the Throne Room's
  // name and its cells (columns 1 to 20) are drawn over parts of it.
  EXPECT_EQ(w.session.textAt(1, 62, 19), "Throne Roomoffset.d");
  EXPECT_EQ(w.session.textAt(2, 21, 18), "overworld editing.");
  EXPECT_EQ(w.session.textAt(2, 62, 16), "h412-h443, 10x10");
  EXPECT_EQ(w.session.textAt(28, 62, 13), std::string(13, ' ')) << "the prompt is gone";
  EXPECT_EQ(w.session.platform->events, std::deque{platform::characterEvent('Y')})
      << "exactly one key is taken";
}

TEST(LoadOverworld, OffsetFileThatDoesNotFitFallsBackToTheThroneRoom) {
  Workspace w;
  // Fifty row lengths for a map of 120 rows: the file is there but cannot be used, and the message
  // differs from the one for a missing file.
  testing::writeFile(w.dir.file("offset.dw"), std::vector<std::uint8_t>(50, 1));
  w.s.editor.currentMap = 1;
  w.session.keys("x");
  EXPECT_EQ(w.session.runOnLoop([&] { loadMap(w.p, w.s, 1); }), testing::ReturnedNormally);
  EXPECT_EQ(w.s.editor.currentMap, 5);
  EXPECT_EQ(w.s.editor.maxX, 9);
  EXPECT_EQ(w.session.textAt(1, 62, 19), "Throne Roomoffset.d");
  EXPECT_EQ(w.session.textAt(2, 21, 11), " overworld.");
}

// Eight bytes a row, each a run of 16 cells, terrain = row mod 16.
TEST(LoadOverworld, DecodesTheWindowOfTheEditionAndMarksItsStaircases) {
  for (rom::RomEdition edition : {rom::RomEdition::DragonWarrior, rom::RomEdition::DragonQuest}) {
    Workspace w(edition);
    auto rom = testing::makeFixtureRom(edition);
    const auto window = static_cast<std::size_t>(rom::layoutFor(edition).overworldBlock);
    for (std::size_t r = 0; r < 120; ++r) {
      for (std::size_t k = 0; k < 8; ++k) {
        // The high nibble is the terrain and the low nibble the run length less one: row 17 is
        // eight bytes 0x1F, each 16 cells of terrain 1. That makes 128 cells a row, so the last 8
        // go past the 120 columns.
        rom[window + r * 8 + k] = static_cast<std::uint8_t>((r % 16) * 16 + 15);
      }
    }
    testing::writeFile(w.dir.file(RomFile), rom);
    testing::writeFile(w.dir.file("offset.dw"), std::vector<std::uint8_t>(120, 8));
    w.s.TileGrid.cells.fill(99);
    w.s.StairsUpTable[7] = {1, 100, 110};
    w.s.TreasureTable[0] = {1, 3, 4, 0};
    w.s.editor.currentMap = 1;
    w.s.editor.cursorX = 44;
    w.s.editor.cursorY = 55;
    loadMap(w.p, w.s, 1);

    EXPECT_EQ(w.s.editor.mapKind, rom::MapKind::Overworld);
    EXPECT_EQ(w.s.editor.maxX, 119);
    EXPECT_EQ(w.s.editor.maxY, 119);
    EXPECT_EQ(w.s.editor.currentMap, 1);
    EXPECT_EQ(w.s.editor.overworldCursorX, 44);
    EXPECT_EQ(w.s.editor.overworldCursorY, 55);
    for (int y : {0, 1, 17, 119}) {
      EXPECT_EQ(w.s.TileGrid.at(0, y), y % 16) << y;
      EXPECT_EQ(w.s.TileGrid.at(119, y), y % 16) << y;
    }
    EXPECT_EQ(w.s.SpecialsLayer.at(100, 110), 129 + 7);
    EXPECT_EQ(w.s.SpecialsLayer.at(3, 4), 4);
    EXPECT_EQ(w.session.textAt(1, 62, 15), "Alefgard  h1D6E");
    EXPECT_EQ(w.session.textAt(2, 62, 12), "120x120, RLE");
  }
}

}  // namespace
}  // namespace quarvel::ui
