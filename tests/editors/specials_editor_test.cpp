// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_editor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "document/specials_tables.hpp"
#include "platform/backends.hpp"
#include "platform/screen.hpp"
#include "platform/signal_tunes.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "rom/text.hpp"
#include "support/test_session.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::editors {
namespace {

using rom::RomEdition;
using testing::ByteRange;
using testing::ReturnedNormally;

constexpr const char* RomFile = "GAME.NES";
// Result of a run whose keys ran out while the editor was still open, the usual end of the tests
// below that look at the screen.
constexpr int Exhausted = platform::KeysExhaustedStatus;
constexpr int SelectionColour = 2;
constexpr int PictureColour = 1;
constexpr int ChestMarkerColour = 4;
// A colour that none of the other constants here uses, so a pixel still showing it has not been
// drawn over.
constexpr int CanaryColour = 13;

// Panel rows 3 to 11 while the treasure tool is chosen.
const std::string TreasureKeyRows =
    "Keys:\n"
    "Pgup/dn:Move Object\n"
    "    to another page\n"
    "\u2191\u2193: Change Active\n"
    "\u2190\u2192: Change Tool\n"
    "S: Save Changes\n"
    "Enter: Move Object\n"
    "Z: Change Contents\n"
    "ESC: Exit w/nosave\n";

// The fields stand in the order of a treasure table record, 4 bytes; the stair struct below
// matches a 3-byte record in the same way. Tests use this order for byte offsets: 1 is x, 3 is the
// contents.
struct ChestBytes {
  std::uint8_t map, x, y, contents;
};
struct StairBytes {
  std::uint8_t map, x, y;
};

// Chests and staircase ends spread over the town and dungeon maps, with a few placed on purpose.
std::array<ChestBytes, 31> fixtureChests() {
  std::array<ChestBytes, 31> chests{};
  for (int n = 0; n < 31; ++n) {
    // Spreads the maps over 2 to 29 and keeps both coordinates below 10. Chest 10, for example,
    // gets map 2 + 50 % 28 = 24, position (0, 0) and contents 10. The assignments after the loop
    // replace the records that tests rely on by number.
    chests[static_cast<std::size_t>(n)] = {
        static_cast<std::uint8_t>(2 + n * 5 % 28), static_cast<std::uint8_t>(n % 10),
        static_cast<std::uint8_t>(n * 3 % 10), static_cast<std::uint8_t>(n % 0x20)};
  }
  chests[0] = {4, 3, 5, 0x0E};
  chests[1] = {4, 7, 2, 0x02};  // same map as chest 0
  chests[2] = {9, 1, 1, 0x05};
  chests[3] = {4, 25, 25, 0x03};
  chests[4] = {5, 0, 0, 0x04};
  chests[5] = {200, 200, 250, 0x06};  // names no map and lies outside every grid
  chests[6] = {5, 9, 9, 0x07};
  chests[7] = {5, 25, 25, 0x08};  // beyond the edge of its 10x10 map
  chests[8] = {4, 35, 5, 0x09};   // beyond the map view, under the panel
  chests[9] = {4, 45, 5, 0x0A};   // off the screen
  chests[30] = {12, 4, 4, 0x40};
  return chests;
}

// Builds one of the two tables. Entry j of the down table and entry j of the up table are the two
// ends of one staircase, so entry 0 joins map 5 at (2, 3) with map 4 at (12, 7). The formulas
// differ between the tables so that showing the wrong end is noticed.
std::array<StairBytes, 51> fixtureStairs(bool up) {
  std::array<StairBytes, 51> ends{};
  for (int j = 0; j < 51; ++j) {
    ends[static_cast<std::size_t>(j)] =
        up ? StairBytes{static_cast<std::uint8_t>(2 + j * 11 % 28),
                        static_cast<std::uint8_t>((j + 1) % 10),
                        static_cast<std::uint8_t>(j * 3 % 10)}
           : StairBytes{static_cast<std::uint8_t>(2 + j * 7 % 28),
                        static_cast<std::uint8_t>(j % 10), static_cast<std::uint8_t>((j + 4) % 10)};
  }
  ends[0] = up ? StairBytes{4, 12, 7} : StairBytes{5, 2, 3};
  ends[50] = up ? StairBytes{16, 8, 8} : StairBytes{15, 1, 1};
  return ends;
}

// Solid pictures: colour 1 for town pictures, 3 for overworld ones.
void solidTileSheet(ui::Session& s) {
  for (int n = 0; n < rom::TownPictureCount; ++n) {
    const std::size_t w = rom::townPictureWord(n);
    s.TileSheet[w] = 16;
    s.TileSheet[w + 1] = 16;
    // A row of 16 pixels takes four words, one for each bit plane. Setting the first alone gives
    // colour 1.
    for (std::size_t row = 0; row < 16; ++row) s.TileSheet[w + 2 + row * 4] = 0xFFFF;
  }
  for (int n = 0; n < rom::OverworldPictureCount; ++n) {
    const std::size_t w = rom::overworldPictureWord(n);
    s.TileSheet[w] = 4;
    s.TileSheet[w + 1] = 4;
    // A 4-pixel row uses the top half of one byte for each plane; 0xF0F0 sets the first two
    // planes, 1 + 2 = colour 3.
    for (std::size_t row = 0; row < 4; ++row) s.TileSheet[w + 2 + row * 2] = 0xF0F0;
  }
}

// A display that lets a test act on the screen just before the editor takes a key.
class HookDisplay final : public platform::Display {
 public:
  // Runs each time the editor pumps events, which can be more than once for a key, so a hook that
  // must act once has to keep its own flag.
  std::function<void()> beforeKey;
  void present(const platform::Screen&) override {}
  void pumpEvents(std::deque<platform::Event>&) override {
    if (beforeKey) beforeKey();
  }
  // The display supplies no keys of its own; the run is driven by the keys queued on the session
  // and ends when they are used up.
  bool hasLiveKeys() const override { return false; }
};

// A cell of a town or dungeon map with a value.
struct MapCell {
  int map, x, y, value;
};

// Two cells share a byte and rows follow each other without gaps. On a map 10 cells wide, (3, 5)
// is byte 5 * 5 + 1 = 26 after the map's offset. The map number must be in the catalogue, since
// the result of findMap is used unchecked; chest 5's map 200 must not come here.
std::size_t cellByte(const MapCell& c) {
  const rom::MapEntry& e = *rom::findMap(c.map);
  return static_cast<std::size_t>(e.blockOffset + c.y * (e.width / 2) + c.x / 2);
}

// The cell's value in bytes laid out as MapBlock.
int cellOf(std::span<const std::uint8_t> block, const MapCell& c) {
  const std::uint8_t byte = block[cellByte(c)];
  // The even column of a pair is in the high four bits, the odd one in the low four.
  return c.x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

// A fixture ROM with the tables above, and a session as start-up leaves it on the Throne Room.
struct Workspace {
  testing::ScratchDir dir;
  testing::Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();
  RomEdition edition;
  std::array<ChestBytes, 31> chests = fixtureChests();
  std::array<StairBytes, 51> down = fixtureStairs(false);
  std::array<StairBytes, 51> up = fixtureStairs(true);
  std::vector<std::uint8_t> original;

  explicit Workspace(RomEdition ed = RomEdition::DragonWarrior) : edition(ed) {
    original = testing::makeFixtureRom(edition);
    const rom::EditionLayout& at = layout();
    for (std::size_t n = 0; n < chests.size(); ++n) {
      const ChestBytes& c = chests[n];
      // Records go into the image at the edition's own table offsets, so the same fixture serves
      // both Dragon Warrior and Dragon Quest.
      std::copy_n(std::array<std::uint8_t, 4>{c.map, c.x, c.y, c.contents}.begin(), 4,
                  original.begin() + at.treasureTable + static_cast<std::ptrdiff_t>(4 * n));
    }
    for (std::size_t j = 0; j < 51; ++j) {
      const std::array<std::uint8_t, 3> d = {down[j].map, down[j].x, down[j].y};
      const std::array<std::uint8_t, 3> u = {up[j].map, up[j].x, up[j].y};
      std::copy_n(d.begin(), 3,
                  original.begin() + at.stairsDownTable + static_cast<std::ptrdiff_t>(3 * j));
      std::copy_n(u.begin(), 3,
                  original.begin() + at.stairsUpTable + static_cast<std::ptrdiff_t>(3 * j));
    }
    // The file has to be complete before loadSpecialsTables below, which fills the session's
    // tables from it, and romName and edition have to be set by then as well.
    testing::writeFile(dir.file(RomFile), original);

    s.romName = RomFile;
    s.edition = edition;
    readMapBlock();
    session.platform->soundLogPath = dir.file("sound.log");
    platform::setScreenMode(session.platform->screen, platform::ScreenMode::Picture);
    solidTileSheet(s);
    document::loadSpecialsTables(s);
    // Map 5 is the Throne Room. No default chest that the editor opens on is there, so a test can
    // see the editor move to the active object's map.
    s.editor.currentMap = 5;
  }

  const rom::EditionLayout& layout() const { return rom::layoutFor(edition); }
  // File offset of one byte of a chest's record: field 0 is the map, 1 and 2 are x and y, 3 the
  // contents.
  std::size_t chestByte(std::size_t chest, std::size_t field) const {
    return static_cast<std::size_t>(layout().treasureTable) + 4 * chest + field;
  }

  // Chooses what the editor opens on; call it before run. The stair index is shared by both
  // staircase tools, and the indices count from 0 while the panel counts from 1.
  void select(std::int16_t tool, std::int16_t chest, std::int16_t stair) {
    s.editor.specialsSelection.tool = tool;
    s.editor.specialsSelection.chestIndex = chest;
    s.editor.specialsSelection.stairIndex = stair;
  }

  // Feeds the keys to the editor and returns how it ended. After an Exhausted run the tables, the
  // map cells and the undo history stay in the session, so a test can call run again to go on from
  // there, for example with S or an undo key.
  int run(const std::string& keys) {
    session.keys(keys);
    return session.run([&] { runSpecialsEditor(p, s); });
  }

  // Sets cells of town and dungeon maps in the ROM file, in MapBlock and in `original`.
  void putCells(const std::vector<MapCell>& cells) {
    for (const MapCell& c : cells) {
      const std::size_t at = static_cast<std::size_t>(layout().mapBlock) + cellByte(c);
      const int shift = c.x % 2 == 0 ? 4 : 0;
      original[at] =
          static_cast<std::uint8_t>((original[at] & ~(0x0F << shift)) | (c.value << shift));
    }
    testing::writeFile(dir.file(RomFile), original);
    readMapBlock();
  }
  // MapBlock as the ROM's opening reads it.
  void readMapBlock() {
    std::copy_n(original.begin() + layout().mapBlock, rom::MapBlockBytes, s.MapBlock.begin());
    // Both copies start equal, so the editor sees a map block without unsaved changes.
    s.MapBlockOnDisk = s.MapBlock;
  }
  // The cell's value in a file image.
  int cellIn(const std::vector<std::uint8_t>& file, const MapCell& c) const {
    // The image is cut at the start of the map block because cellByte counts from there, not from
    // the start of the file.
    return cellOf(std::span(file).subspan(static_cast<std::size_t>(layout().mapBlock)), c);
  }

  // Differences between the file now and `original`, as ranges whose two ends are both included.
  // An empty result means that the file is as the fixture wrote it.
  std::vector<ByteRange> fileChanges() const {
    return testing::changedRanges(original, testing::readFile(dir.file(RomFile)));
  }
};

// Both outlines of the selection frame on a 16-pixel cell are colour 2.
void expectSelectionFrame(const Workspace& w, int x, int y) {
  const int px = 16 * x;
  const int py = 16 * y;
  for (auto [dx, dy] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}, {7, 0}, {0, 9}}) {
    EXPECT_EQ(w.session.pixel(px + dx, py + dy), SelectionColour) << "outer " << dx << "," << dy;
  }
  for (auto [dx, dy] : {std::pair{1, 1}, {14, 1}, {1, 14}, {14, 14}, {7, 14}}) {
    EXPECT_EQ(w.session.pixel(px + dx, py + dy), SelectionColour) << "inner " << dx << "," << dy;
  }
}

// No selection is made beforehand, so this shows the defaults: chest 0, fixture record {4, 3, 5,
// 0x0E}. The map, the cursor, the contents line and the frame must all come from that one record.
TEST(SpecialsEditor, FirstVisitOpensOnTheFirstChestWithTheTreasureTool) {
  Workspace w;
  ASSERT_EQ(w.run(""), Exhausted);

  EXPECT_EQ(w.s.editor.currentMap, 4) << "the chest's map, not the Throne Room";
  EXPECT_EQ(w.s.editor.cursorX, 3);
  EXPECT_EQ(w.s.editor.cursorY, 5);
  EXPECT_EQ(w.s.editor.specialsSelection.contents, 0x0E);
  EXPECT_EQ(w.session.panelText(1), "Tantegel Castle");
  const std::string chestRows =
      "L: List Staircases\n"
      "Treasure Editor\n"
      "Chest 1/31\n"
      "\n"
      "Pg=4  X,Y=3,5\n"
      "\n"
      "Inside Chest:\n"
      "E- GP: 100-130\n"
      "\n";
  EXPECT_EQ(w.session.panelText(3, 20), TreasureKeyRows + chestRows);
  expectSelectionFrame(w, 3, 5);
  for (int y : {0, 240, 479}) EXPECT_EQ(w.session.pixel(483, y), 15) << "divider at y " << y;
}

TEST(SpecialsEditor, RefusalsSayWhyOnTheBottomRowUntilTheNextKey) {
  struct Case {
    const char* keys;
    const char* reason;
  };
  // The first two keys find an empty history. In the third, Right leaves the treasure tool for a
  // staircase tool, where Z has no chest to work on.
  for (const Case& c : {Case{"{CTRLZ}", "Nothing to undo"}, Case{"{CTRLY}", "Nothing to redo"},
                        Case{"{RIGHT}Z", "Only a chest has contents"}}) {
    SCOPED_TRACE(c.keys);
    Workspace w;
    ASSERT_EQ(w.run(c.keys), Exhausted);
    EXPECT_EQ(w.session.textAt(30, 1, 60), rom::padText(c.reason, 60));
    EXPECT_EQ(w.session.soundLog(), testing::playedTune(platform::RefusalTune));
    Workspace next;
    ASSERT_EQ(next.run(std::string(c.keys) + "{DOWN}"), Exhausted);
    Workspace plain;
    // Control run without the refused key. Right is kept for the Z case because it is itself
    // accepted and changes the tool; otherwise the two bottom rows would be compared under
    // different tools.
    ASSERT_EQ(plain.run(std::string(c.keys).starts_with("{RIGHT}") ? "{RIGHT}{DOWN}" : "{DOWN}"),
              Exhausted);
    EXPECT_EQ(next.session.textAt(30, 1, 60), plain.session.textAt(30, 1, 60))
        << "the next key clears it";
  }
}

// Up and Down wrap within the active table, 0 to 30 for chests and 0 to 50 for staircases, while
// Left and Right go round the three tools. A tool change must keep both indices, so that going
// back finds the same object.
TEST(SpecialsEditor, ArrowKeysWrapTheActiveObjectAndTheTool) {
  struct Case {
    const char* what;
    std::int16_t tool, chest, stair;
    const char* keys;
    std::int16_t newTool, newChest, newStair;
    const char* title;
    const char* index;
    const char* toolKey;
  };
  const Case cases[] = {
      {"Up from chest 1", ui::Treasure, 0, 0, "{UP}", ui::Treasure, 30, 0, "Treasure Editor",
       "Chest 31/31", "Z: Change Contents"},
      {"Down from chest 31", ui::Treasure, 30, 0, "{DOWN}", ui::Treasure, 0, 0, "Treasure Editor",
       "Chest 1/31", "Z: Change Contents"},
      {"Up from staircase 1", ui::StairsDown, 0, 0, "{UP}", ui::StairsDown, 0, 50,
       "Stairs Down Editor", "Staircase 51/51", "\u2192: Warp"},
      {"Down from staircase 51", ui::StairsUp, 0, 50, "{DOWN}", ui::StairsUp, 0, 0,
       "Stairs Up Editor", "Staircase 1/51", "\u2190: Warp"},
      {"Left from Treasure", ui::Treasure, 4, 7, "{LEFT}", ui::StairsUp, 4, 7, "Stairs Up Editor",
       "Staircase 8/51", "\u2190: Warp"},
      {"Right from StairsUp", ui::StairsUp, 4, 7, "{RIGHT}", ui::Treasure, 4, 7, "Treasure Editor",
       "Chest 5/31", "Z: Change Contents"},
      {"Right from StairsDown", ui::StairsDown, 4, 7, "{RIGHT}", ui::StairsUp, 4, 7,
       "Stairs Up Editor", "Staircase 8/51", "\u2190: Warp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    w.select(c.tool, c.chest, c.stair);
    ASSERT_EQ(w.run(c.keys), Exhausted);
    const ui::SpecialsSelection& sel = w.s.editor.specialsSelection;
    EXPECT_EQ(sel.tool, c.newTool);
    EXPECT_EQ(sel.chestIndex, c.newChest);
    EXPECT_EQ(sel.stairIndex, c.newStair);

    // The expected position is taken from the fixture tables, not from the session, so a wrong
    // load or a mixed-up table would show.
    std::uint8_t map = 0, x = 0, y = 0;
    if (c.newTool == ui::Treasure) {
      const ChestBytes& chest = w.chests[static_cast<std::size_t>(c.newChest)];
      std::tie(map, x, y) = std::tuple{chest.map, chest.x, chest.y};
      EXPECT_EQ(sel.contents, chest.contents);
    } else {
      const auto& table = c.newTool == ui::StairsDown ? w.down : w.up;
      const StairBytes& end = table[static_cast<std::size_t>(c.newStair)];
      std::tie(map, x, y) = std::tuple{end.map, end.x, end.y};
    }
    EXPECT_EQ(w.s.editor.currentMap, map);
    EXPECT_EQ(w.s.editor.cursorX, x);
    EXPECT_EQ(w.s.editor.cursorY, y);
    EXPECT_EQ(w.session.panelText(13), c.title);
    EXPECT_EQ(w.session.panelText(14), c.index);
    EXPECT_EQ(w.session.panelText(10), c.toolKey);
    // The map number is padded to three places before the position: "Pg=4  X,Y" but "Pg=15 X,Y".
    EXPECT_EQ(w.session.panelText(16), "Pg=" + std::to_string(map) +
                                           std::string(map < 10 ? 2 : 1, ' ') +
                                           "X,Y=" + std::to_string(x) + "," + std::to_string(y));
    expectSelectionFrame(w, x, y);
  }
}

// Right switches from the down end to the up end of staircase 0. The main position then shows map
// 4, and the lower panel rows show the partner on map 5.
TEST(SpecialsEditor, StaircaseToolsShowTheOtherEndOfTheSameStaircase) {
  Workspace w;
  w.select(ui::StairsDown, 0, 0);
  ASSERT_EQ(w.run("{RIGHT}"), Exhausted);
  EXPECT_EQ(w.s.editor.currentMap, 4) << "StairsUp end 0";
  EXPECT_EQ(w.session.panelText(18, 20), "Other Stairs:\n\nPg=5  X,Y=2,3\n")
      << "its StairsDown partner";
}

// A canary painted on the map before the key shows whether the map was cleared and drawn again.
TEST(SpecialsEditor, OnlyAnotherMapOrAnotherToolReloadsTheMap) {
  struct Case {
    const char* what;
    std::int16_t tool, chest;
    const char* keys;
    bool reloaded;
  };
  // Chests 0 and 1 are both on map 4 and chest 2 is on map 9. Up end 0 is on map 4 too, so the
  // last case shows that a change of tool alone is enough for a reload.
  const Case cases[] = {
      {"next chest on the same map", ui::Treasure, 0, "{DOWN}", false},
      {"previous chest on the same map", ui::Treasure, 1, "{UP}", false},
      {"next chest on another map", ui::Treasure, 1, "{DOWN}", true},
      {"tool change to an end on the same map", ui::Treasure, 0, "{LEFT}", true},
  };
  // The centre of cell (20, 20), away from the cells of the objects used here, so that redrawing a
  // single cell or a frame cannot cover it.
  constexpr int CanaryX = 16 * 20 + 8;
  constexpr int CanaryY = 16 * 20 + 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    w.select(c.tool, c.chest, 0);
    auto display = std::make_unique<HookDisplay>();
    bool painted = false;
    platform::Screen& screen = w.session.platform->screen;
    display->beforeKey = [&] {
      // The first call comes after the opening draw and before the first key is taken. Painting
      // again on a later call would put the canary back after a reload and hide it.
      if (painted) return;
      platform::setPixel(screen, CanaryX, CanaryY, CanaryColour);
      painted = true;
    };
    w.session.platform->display = std::move(display);
    // Taken before the run: the cell that was framed first, where the frame must be gone
    // afterwards.
    const ChestBytes before = w.chests[static_cast<std::size_t>(c.chest)];

    ASSERT_EQ(w.run(c.keys), Exhausted);
    EXPECT_EQ(w.session.pixel(CanaryX, CanaryY) == CanaryColour, !c.reloaded);
    if (!c.reloaded) {
      // Corner pixels of both outlines belong to the chest marker once the frame is gone; a
      // leftover frame would show the selection colour here.
      EXPECT_EQ(w.session.pixel(16 * before.x, 16 * before.y), ChestMarkerColour)
          << "the old frame is erased by drawing its cell again";
      EXPECT_EQ(w.session.pixel(16 * before.x + 1, 16 * before.y + 1), ChestMarkerColour);
    }
    expectSelectionFrame(w, w.s.editor.cursorX, w.s.editor.cursorY);
  }
}

TEST(SpecialsEditor, PlaceModeShowsTheMovingCursorAndItsPosition) {
  Workspace w;
  // The chest starts at (3, 5), so the keys take the cursor to (4, 6), whose pixels run from (64,
  // 96) to (79, 111). The run ends without a second Enter, while the move is still open.
  ASSERT_EQ(w.run("{ENTER}{RIGHT}{DOWN}"), Exhausted);
  EXPECT_EQ(w.session.panelText(4, 16),
            "Enter: Place Object\n"
            "ESC: Cancel\n"
            "\n\n\n\n\n\n\n"
            "Treasure Editor\n"
            "Chest 1/31\n"
            "\n"
            "Pg=4  X,Y=4,6\n");
  EXPECT_EQ(w.session.pixel(64, 96), 15) << "white frame on the new cell";
  EXPECT_EQ(w.session.pixel(79, 111), 15);
  EXPECT_EQ(w.session.pixel(65, 97), PictureColour) << "a single outline";
  EXPECT_EQ(w.session.pixel(48, 80), ChestMarkerColour) << "the chest's own cell is drawn again";
  EXPECT_EQ(w.s.TreasureTable[0].x, 3) << "the chest moves only when place mode ends";
}

// Map 5 is 10 by 10. Chests 4 and 6 stand in its first and last corners. Chest 7 is recorded at
// (25, 25), which place mode first brings to (9, 9) and then steps from: Down wraps y to 0, Up
// gives (9, 8) and Left (8, 9).
TEST(SpecialsEditor, PlaceModeWrapsAtTheMapEdges) {
  struct Case {
    const char* what;
    std::int16_t chest;
    const char* key;
    std::int16_t x, y;
  };
  const Case cases[] = {
      {"left from column 0", 4, "{LEFT}", 9, 0},
      {"up from row 0", 4, "{UP}", 0, 9},
      {"right from the last column", 6, "{RIGHT}", 0, 9},
      {"down from the last row", 6, "{DOWN}", 9, 0},
      {"down from beyond the edges", 7, "{DOWN}", 9, 0},
      {"up from beyond the edges", 7, "{UP}", 9, 8},
      {"left from beyond the edges", 7, "{LEFT}", 8, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    w.select(ui::Treasure, c.chest, 0);
    ASSERT_EQ(w.run(std::string("{ENTER}") + c.key + "{ENTER}"), Exhausted);
    EXPECT_EQ(w.s.TreasureTable[static_cast<std::size_t>(c.chest)].x, c.x);
    EXPECT_EQ(w.s.TreasureTable[static_cast<std::size_t>(c.chest)].y, c.y);
    EXPECT_EQ(w.s.editor.cursorX, c.x);
    EXPECT_EQ(w.s.editor.cursorY, c.y);
  }
}

TEST(SpecialsEditor, EscInPlaceModeLeavesTheObjectAndRedrawsTheMap) {
  Workspace w;
  ASSERT_EQ(w.run("{ENTER}{RIGHT}{RIGHT}{DOWN}{ESC}"), Exhausted);
  EXPECT_EQ(w.s.TreasureTable[0].x, 3);
  EXPECT_EQ(w.s.TreasureTable[0].y, 5);
  EXPECT_EQ(w.s.editor.cursorX, 3);
  EXPECT_EQ(w.s.editor.cursorY, 5);
  // Pixel (80, 96) is the corner of cell (5, 6), where the cursor stood when ESC was pressed.
  EXPECT_EQ(w.session.pixel(80, 96), PictureColour) << "no white frame is left on the last cell";
  EXPECT_EQ(w.session.panelText(4), "Pgup/dn:Move Object") << "the key panel is back";
  expectSelectionFrame(w, 3, 5);
}

// Compares the complete file with the fixture image plus the listed bytes, so a write at the wrong
// table offset, to the other edition's place or to a map cell would fail. A cancelled chooser
// followed by S must give back the identical file.
TEST(SpecialsEditor, SavingWritesExactlyTheEditedTableBytes) {
  struct Case {
    const char* what;
    RomEdition edition;
    std::int16_t tool, chest, stair;
    const char* keys;
    // Offset in the active record (the treasure table) or in the stairs-down table, new byte.
    std::vector<std::pair<std::int32_t, std::uint8_t>> written;
    bool stairsDown;
  };
  // Page keys follow the editor's own order of maps, not the numbers: Page Down from map 4 gives 8
  // and Page Up gives 5. Chest 3 at (25, 25) is clamped to (9, 9) on map 5, hence three changed
  // bytes. Contents 0x0E goes up twice to 0x10.
  const Case cases[] = {
      {"place mode",
       RomEdition::DragonWarrior,
       ui::Treasure,
       0,
       0,
       "{ENTER}{RIGHT}{RIGHT}{DOWN}{ENTER}S",
       {{1, 5}, {2, 6}},
       false},
      {"place mode, Dragon Quest",
       RomEdition::DragonQuest,
       ui::Treasure,
       0,
       0,
       "{ENTER}{RIGHT}{RIGHT}{DOWN}{ENTER}S",
       {{1, 5}, {2, 6}},
       false},
      {"Page Down from map 4",
       RomEdition::DragonWarrior,
       ui::Treasure,
       3,
       0,
       "{PGDN}S",
       {{0, 8}},
       false},
      {"Page Up from map 4 to a smaller one, Dragon Quest",
       RomEdition::DragonQuest,
       ui::Treasure,
       3,
       0,
       "{PGUP}S",
       {{0, 5}, {1, 9}, {2, 9}},
       false},
      {"contents chooser",
       RomEdition::DragonWarrior,
       ui::Treasure,
       0,
       0,
       "Z{DOWN}{DOWN}{ENTER}S",
       {{3, 0x10}},
       false},
      {"contents chooser cancelled",
       RomEdition::DragonWarrior,
       ui::Treasure,
       0,
       0,
       "Z{DOWN}{DOWN}{ESC}S",
       {},
       false},
      {"staircase end, Dragon Quest",
       RomEdition::DragonQuest,
       ui::StairsDown,
       0,
       50,
       "{ENTER}{LEFT}{ENTER}{PGDN}S",
       {{150, 16}, {151, 0}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w(c.edition);
    w.select(c.tool, c.chest, c.stair);
    ASSERT_EQ(w.run(c.keys), Exhausted);
    const std::int32_t table = c.stairsDown ? w.layout().stairsDownTable : w.layout().treasureTable;
    std::vector<std::uint8_t> expected = w.original;
    // Treasure offsets count within the chest's record, staircase offsets from the start of the
    // table. Staircase 50 therefore starts at 3 * 50 = 150 for its map, with x at 151.
    std::size_t base = static_cast<std::size_t>(table) +
                       (c.stairsDown ? 0u : 4u * static_cast<std::size_t>(c.chest));
    for (auto [offset, value] : c.written)
      expected[base + static_cast<std::size_t>(offset)] = value;
    EXPECT_EQ(testing::readFile(w.dir.file(RomFile)), expected);
  }
}

TEST(SpecialsEditor, PageKeysClampThePositionToTheNewMap) {
  Workspace w;
  w.select(ui::Treasure, 3, 0);
  ASSERT_EQ(w.run("{PGUP}"), Exhausted);
  EXPECT_EQ(w.s.editor.currentMap, 5);
  EXPECT_EQ(w.s.TreasureTable[3].map, 5);
  EXPECT_EQ(w.s.TreasureTable[3].x, 9);
  EXPECT_EQ(w.s.TreasureTable[3].y, 9);
  EXPECT_EQ(w.s.editor.maxX, 9);
  EXPECT_EQ(w.session.panelText(1), "Throne Room");
  EXPECT_EQ(w.session.panelText(16), "Pg=5  X,Y=9,9");
  expectSelectionFrame(w, 9, 9);

  // Paging on from there clamps from where the object stood before the first Page key.
  Workspace on;
  on.select(ui::Treasure, 3, 0);
  // Goes from map 4 to 5, back to 4 and on to 8. Had the position clamped on map 5 been kept, the
  // chest would end at (9, 9); it must still be at (25, 25).
  ASSERT_EQ(on.run("{PGUP}{PGDN}{PGDN}"), Exhausted);
  EXPECT_EQ(on.s.editor.currentMap, 8);
  EXPECT_EQ(on.s.TreasureTable[3].x, 25);
  EXPECT_EQ(on.s.TreasureTable[3].y, 25);
}

TEST(SpecialsEditor, ContentsChooserChangesTheActiveChest) {
  Workspace w;
  ASSERT_EQ(w.run("Z{DOWN}{DOWN}{ENTER}"), Exhausted);
  EXPECT_EQ(w.s.TreasureTable[0].contents, 0x10);
  EXPECT_EQ(w.session.panelText(19), "10-Staff of Rain");
  EXPECT_EQ(w.session.panelText(10), "Z: Change Contents") << "the key panel is drawn again";

  Workspace cancelled;
  // The chooser goes from 0x0E to 0x0F and down again to 0x0C before ESC, so the old contents must
  // come back from the record and not from where the chooser stood.
  ASSERT_EQ(cancelled.run("Z{DOWN}{UP}{UP}{UP}{ESC}"), Exhausted);
  EXPECT_EQ(cancelled.s.TreasureTable[0].contents, 0x0E);
  EXPECT_EQ(cancelled.session.panelText(19), "E- GP: 100-130");

  Workspace tablet;
  tablet.select(ui::Treasure, 30, 0);
  // Contents 0x40 lie beyond the run of numbered items and must still be shown by name. The second
  // run goes on in the same session with the chest still selected.
  ASSERT_EQ(tablet.run(""), Exhausted);
  EXPECT_EQ(tablet.session.panelText(19), "40-Tablet");
  ASSERT_EQ(tablet.run("Z{DOWN}{ENTER}"), Exhausted);
  EXPECT_EQ(tablet.s.TreasureTable[30].contents, 0) << "Down from past the tablet gives 0";
}

TEST(SpecialsEditor, ZWithAStaircaseToolIsRefused) {
  Workspace idle;
  idle.select(ui::StairsDown, 0, 9);
  ASSERT_EQ(idle.run(""), Exhausted);

  Workspace w;
  w.select(ui::StairsDown, 0, 9);
  // If Z had opened a chooser, it would have taken the Down. Because it is refused, Down reaches
  // the main loop and moves from staircase index 9 to 10.
  ASSERT_EQ(w.run("Z{DOWN}{ENTER}"), Exhausted) << "the keys after Z are the main loop's";
  EXPECT_EQ(w.session.soundLog(), testing::playedTune(platform::RefusalTune));
  EXPECT_EQ(w.s.editor.specialsSelection.stairIndex, 10) << "Down moved to the next staircase";

  Workspace z;
  z.select(ui::StairsDown, 0, 9);
  ASSERT_EQ(z.run("Z"), Exhausted);
  // Only the bottom row differs: it says why.
  constexpr std::size_t BottomRowFirstPixel = 29 * 16 * 640;
  const auto& shown = z.session.platform->screen.pixels;
  const auto& before = idle.session.platform->screen.pixels;
  EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + BottomRowFirstPixel, before.begin()));
  EXPECT_EQ(z.session.textAt(30, 1, 25), "Only a chest has contents");
  EXPECT_EQ(z.s.StairsDownTable[9].map, idle.s.StairsDownTable[9].map);
  EXPECT_EQ(z.s.editor.specialsSelection.contents, idle.s.editor.specialsSelection.contents);
}

TEST(SpecialsEditor, LeavingAsksWhetherToSaveFirst) {
  Workspace w;
  ASSERT_EQ(w.run("{ESC}"), Exhausted);
  EXPECT_EQ(w.session.panelText(1, 30), "Save First?\nY/N\n" + std::string(28, '\n'));
}

TEST(SpecialsEditor, LeavingRereadsTheTablesSoOnlySavedEditsRemain) {
  struct Case {
    const char* answer;
    std::vector<ByteRange> changed;
    std::int16_t map, x, contents;
  };
  // Offsets are for Dragon Warrior, the edition that Workspace uses by default.
  const auto t = static_cast<std::size_t>(rom::layoutFor(RomEdition::DragonWarrior).treasureTable);
  // The keys change chest 0 from {4, 3, 5, 0x0E} to {8, 4, 5, 0x0F}. With Y the changed bytes are
  // map and x together and the contents alone, since y stays 5. With N the tables must hold the
  // file's old values again.
  const Case cases[] = {
      {"N", {}, 4, 3, 0x0E},
      {"Y", {{t, t + 1}, {t + 3, t + 3}}, 8, 4, 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Workspace w;
    // The x before the answer checks that the question ignores other keys and goes on waiting for
    // Y or N.
    ASSERT_EQ(w.run(std::string("{PGDN}{ENTER}{RIGHT}{ENTER}Z{DOWN}{ENTER}{ESC}x") + c.answer),
              ReturnedNormally);
    EXPECT_EQ(w.fileChanges(), c.changed);
    EXPECT_EQ(w.s.TreasureTable[0].map, c.map);
    EXPECT_EQ(w.s.TreasureTable[0].x, c.x);
    EXPECT_EQ(w.s.TreasureTable[0].y, 5);
    EXPECT_EQ(w.s.TreasureTable[0].contents, c.contents);
    // The editor's map and cursor stay where the object was last shown, even after N has put its
    // record back on map 4.
    EXPECT_EQ(w.s.editor.currentMap, 8) << "the map of the last active object";
    EXPECT_EQ(w.s.editor.cursorX, 4);
    const auto& pixels = w.session.platform->screen.pixels;
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; }))
        << "the screen is cleared";
  }
}

TEST(SpecialsEditor, AnObjectOutsideEveryMapIsShownAndEditable) {
  Workspace w;
  w.select(ui::Treasure, 5, 0);
  ASSERT_EQ(w.run(""), Exhausted);
  EXPECT_EQ(w.s.editor.currentMap, 200);
  EXPECT_EQ(w.session.panelText(1), "Null Map!") << "the map view falls back to map 0";
  // A three-digit map number uses up the padding, so the X follows it directly.
  EXPECT_EQ(w.session.panelText(16), "Pg=200X,Y=200,250");

  // Page Down finds no place for map 200 and does nothing, and Down and Up go to the next chest
  // and back. In place mode (200, 250) is first brought to the last cell (3, 3) of the 4 by 4 map
  // shown; Right wraps x to 0 and Up makes y 2.
  ASSERT_EQ(w.run("{PGDN}{DOWN}{UP}{ENTER}{RIGHT}{UP}{ENTER}S"), Exhausted);
  EXPECT_EQ(w.s.editor.currentMap, 200) << "no page follows a map outside the order";
  const std::size_t t = w.chestByte(5, 0);
  EXPECT_EQ(w.fileChanges(), (std::vector<ByteRange>{{t + 1, t + 2}}));
  std::vector<std::uint8_t> file = testing::readFile(w.dir.file(RomFile));
  EXPECT_EQ(file[t + 1], 0) << "right from beyond the 4x4 map shown wraps to 0";
  EXPECT_EQ(file[t + 2], 2) << "up from beyond it steps from its last row";
}

// With 16-pixel cells, column 35 starts at x 560, inside the panel, and column 45 at x 720, beyond
// the 640-pixel screen. The keys visit chest 9 and come back to 8, so both positions are tried
// without spoiling the panel text.
TEST(SpecialsEditor, CellsBeyondTheMapViewAreNeitherDrawnNorFramed) {
  Workspace w;
  w.select(ui::Treasure, 8, 0);
  ASSERT_EQ(w.run("{DOWN}{UP}"), Exhausted);
  EXPECT_EQ(w.s.editor.specialsSelection.chestIndex, 8);
  EXPECT_EQ(w.s.editor.cursorX, 35);
  EXPECT_EQ(w.s.editor.cursorY, 5);
  EXPECT_EQ(w.session.panelText(3, 11), TreasureKeyRows)
      << "no frame over the panel and no error report";
}

TEST(SpecialsEditor, ObjectsOnTheOverworldGetTheSmallFrame) {
  Workspace w;
  // The overworld needs its row lengths from this file: 120 rows of 19 bytes, 2280 in all.
  testing::writeFile(w.dir.file("offset.dw"), std::vector<std::uint8_t>(120, 19));
  // Placed straight into the session's table after loading, so the ROM file still holds the old
  // record; this test does not save.
  w.s.TreasureTable[0] = {1, 50, 60, 2};
  ASSERT_EQ(w.run(""), Exhausted);
  ASSERT_EQ(w.s.editor.mapKind, rom::MapKind::Overworld);
  EXPECT_EQ(w.s.editor.currentMap, 1);
  // Overworld cells are 4 pixels wide, so (50, 60) covers x 200 to 203 and y 240 to 243, and the
  // frame is a single outline.
  for (auto [x, y] : {std::pair{200, 240}, {203, 240}, {200, 243}, {203, 243}, {201, 240}}) {
    EXPECT_EQ(w.session.pixel(x, y), SelectionColour) << x << "," << y;
  }
  EXPECT_NE(w.session.pixel(201, 241), SelectionColour) << "no inner outline on 4-pixel cells";
  EXPECT_EQ(w.session.panelText(16), "Pg=1  X,Y=50,60");
}

// The chest's picture goes with it: the old cell takes what the new one showed, the new cell the
// chest of its map's kind, bit 3 kept on maps 12-29. One step undoes both, and S writes both with
// the record.
TEST(SpecialsEditor, AMovingChestTakesItsPictureAlong) {
  struct Case {
    const char* what;
    std::int16_t chest;
    ChestBytes record;
    const char* keys;
    // The value members hold the cells before the move; fromAfter and toAfter are what the same
    // cells must hold afterwards.
    MapCell from, to;  // values before the move
    int fromAfter, toAfter;
    ChestBytes moved;
    const char* panel = "\n\n\n";  // rows 22 to 24
  };
  // On towns the whole value moves. On maps 12 to 29 bit 3 belongs to the cell and stays: 0xA on
  // map 15 is 8 + 2, so the town cell gets 2 and the dungeon cell 8 + 4 = 0xC. Between shrines 0xB
  // and 0x5 become 8 + 5 = 0xD and 3. Neighbours (2, 5) and (3, 5) share a byte, 0xE3 before and
  // 0x3E after, so neither write may undo the other.
  const Case cases[] = {
      {"place mode on a town",
       0,
       {4, 3, 5, 2},
       "{ENTER}{RIGHT}{RIGHT}{DOWN}{ENTER}",
       {4, 3, 5, 3},
       {4, 5, 6, 0xA},
       0xA,
       3,
       {4, 5, 6, 2}},
      {"neighbours in one byte",
       0,
       {4, 3, 5, 2},
       "{ENTER}{LEFT}{ENTER}",
       {4, 3, 5, 3},
       {4, 2, 5, 0xE},
       0xE,
       3,
       {4, 2, 5, 2}},
      {"town to dungeon, roof bit kept",
       0,
       {2, 6, 7, 2},
       "{PGDN}",
       {2, 6, 7, 3},
       {15, 6, 7, 0xA},
       2,
       0xC,
       {15, 6, 7, 2}},
      {"shrine to shrine, roof bits kept",
       0,
       {12, 1, 2, 2},
       "{PGDN}",
       {12, 1, 2, 0xB},
       {13, 1, 2, 0x5},
       0xD,
       3,
       {13, 1, 2, 2}},
      {"onto a smaller map",
       3,
       {4, 25, 25, 3},
       "{PGUP}",
       {4, 25, 25, 3},
       {5, 9, 9, 6},
       6,
       3,
       {5, 9, 9, 3},
       "Problem:\nchest 7 stands on\nits cell too\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    // The record goes into the image first, then putCells writes the image to the file, and then
    // the tables are loaded again. In another order the editor would work on the constructor's
    // record.
    w.chests[static_cast<std::size_t>(c.chest)] = c.record;
    const std::size_t t = w.chestByte(static_cast<std::size_t>(c.chest), 0);
    std::copy_n(std::array<std::uint8_t, 4>{c.record.map, c.record.x, c.record.y, c.record.contents}
                    .begin(),
                4, w.original.begin() + static_cast<std::ptrdiff_t>(t));
    w.putCells({c.from, c.to});
    document::loadSpecialsTables(w.s);
    w.select(ui::Treasure, c.chest, 0);

    ASSERT_EQ(w.run(std::string(c.keys) + "S"), Exhausted);
    std::vector<std::uint8_t> expected = w.original;
    expected[t] = c.moved.map;
    expected[t + 1] = c.moved.x;
    expected[t + 2] = c.moved.y;
    const std::vector<std::uint8_t> file = testing::readFile(w.dir.file(RomFile));
    EXPECT_EQ(w.cellIn(file, c.from), c.fromAfter);
    EXPECT_EQ(w.cellIn(file, c.to), c.toAfter);
    // Applied one after the other to the same image, so that when both cells share a byte the
    // second keeps what the first has set.
    for (const MapCell& cell : {MapCell{c.from.map, c.from.x, c.from.y, c.fromAfter},
                                MapCell{c.to.map, c.to.x, c.to.y, c.toAfter}}) {
      const std::size_t at = static_cast<std::size_t>(w.layout().mapBlock) + cellByte(cell);
      const int shift = cell.x % 2 == 0 ? 4 : 0;
      expected[at] =
          static_cast<std::uint8_t>((expected[at] & ~(0x0F << shift)) | (cell.value << shift));
    }
    EXPECT_EQ(file, expected) << "the record and the two cells, nothing else";
    EXPECT_EQ(w.session.panelText(22, 24), c.panel) << "no notice; the problem of the fixture";

    // A new run after the save: undo must reach back over S and restore the record and both cells
    // in one step. The file is not looked at again, because undo works on the session.
    ASSERT_EQ(w.run("{CTRLZ}"), Exhausted);
    const std::vector<std::uint8_t> before(
        w.original.begin() + w.layout().mapBlock,
        w.original.begin() + w.layout().mapBlock + static_cast<std::ptrdiff_t>(rom::MapBlockBytes));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), w.s.MapBlock.begin()))
        << "one undo step puts both cells back";
    EXPECT_EQ(w.s.TreasureTable[static_cast<std::size_t>(c.chest)].map, c.record.map);
    EXPECT_EQ(w.s.TreasureTable[static_cast<std::size_t>(c.chest)].x, c.record.x);
    ASSERT_EQ(w.run("{CTRLY}"), Exhausted);
    EXPECT_EQ(cellOf(w.s.MapBlock, c.from), c.fromAfter) << "redo moves the picture again";
    EXPECT_EQ(cellOf(w.s.MapBlock, c.to), c.toAfter);
  }
}

// Chest 0 stands on map 4 at (3, 5); the cells it may pass hold values that are no chest.
struct PictureWorkspace : Workspace {
  std::vector<std::uint8_t> block() const {
    return {original.begin() + layout().mapBlock,
            original.begin() + layout().mapBlock + static_cast<std::ptrdiff_t>(rom::MapBlockBytes)};
  }
  bool blockUnchanged() const {
    // Compares with the image, not with MapBlockOnDisk, so it holds whatever the editor does to
    // its own copy.
    const std::vector<std::uint8_t> before = block();
    return std::equal(before.begin(), before.end(), s.MapBlock.begin());
  }
  explicit PictureWorkspace(int chestCell) {
    putCells({{4, 3, 5, chestCell}, {4, 4, 5, 0}, {8, 3, 5, 0xB}, {9, 3, 5, 0x6}});
  }
};

TEST(SpecialsEditor, AChestOffAPictureMovesAloneAndThePanelSaysSo) {
  PictureWorkspace w(0);
  ASSERT_EQ(w.run("{ENTER}{RIGHT}{ENTER}"), Exhausted);
  // The notice about the move stands above the standing problem. Once the notice is cleared by the
  // next key, the problem moves up to row 22, as the second check expects.
  EXPECT_EQ(w.session.panelText(22, 27),
            "No chest picture\nhere\n\nProblem:\nno chest picture\nunder it\n");
  EXPECT_TRUE(w.blockUnchanged());
  ASSERT_EQ(w.run("S"), Exhausted);
  EXPECT_EQ(w.session.panelText(22, 24), "Problem:\nno chest picture\nunder it\n")
      << "the next key clears the notice";
  const std::size_t t = w.chestByte(0, 0);
  EXPECT_EQ(w.fileChanges(), (std::vector<ByteRange>{{t + 1, t + 1}})) << "the record alone";
}

TEST(SpecialsEditor, PagingPastMapsLeavesThemAsTheyWere) {
  PictureWorkspace w(3);
  // Pages from map 4 over 8 to 9 at (3, 5). The picture has to be exchanged between maps 4 and 9
  // directly: exchanging at each page would leave map 8 changed and put its 0xB on map 4.
  ASSERT_EQ(w.run("{PGDN}{PGDN}"), Exhausted);
  EXPECT_EQ(w.s.editor.currentMap, 9);
  EXPECT_EQ(cellOf(w.s.MapBlock, {8, 3, 5, 0}), 0xB) << "map 8 was only passed";
  EXPECT_EQ(cellOf(w.s.MapBlock, {9, 3, 5, 0}), 3);
  EXPECT_EQ(cellOf(w.s.MapBlock, {4, 3, 5, 0}), 6) << "the old cell takes what the new one had";
  ASSERT_EQ(w.run("{CTRLZ}"), Exhausted);
  EXPECT_TRUE(w.blockUnchanged()) << "the Page keys in a row are one step";
  EXPECT_EQ(w.s.TreasureTable[0].map, 4);

  PictureWorkspace back(3);
  // Paging there and back must end with no difference at all: the block, the record and the
  // journal agree with the ROM, and S has nothing to change in the file.
  ASSERT_EQ(back.run("{PGDN}{PGDN}{PGUP}{PGUP}S"), Exhausted);
  EXPECT_TRUE(back.blockUnchanged());
  EXPECT_EQ(back.s.TreasureTable[0].map, 4);
  EXPECT_FALSE(document::differsFromRom(back.s.journal[document::SpecialsHistory]));
  EXPECT_EQ(back.fileChanges(), std::vector<ByteRange>{});
}

TEST(SpecialsEditor, LeavingWithoutSavingPutsTheCellsBack) {
  struct Case {
    const char* answer;
    int oldCell, newCell;
  };
  // Right takes the chest from (3, 5) to (4, 5), whose cell held 0. N must restore both cells in
  // memory as well as leave them in the file; Y keeps the exchange, 0 in the old cell and 3 in the
  // new.
  for (const Case& c : {Case{"N", 3, 0}, Case{"Y", 0, 3}}) {
    SCOPED_TRACE(c.answer);
    PictureWorkspace w(3);
    ASSERT_EQ(w.run(std::string("{ENTER}{RIGHT}{ENTER}{ESC}") + c.answer), ReturnedNormally);
    EXPECT_EQ(cellOf(w.s.MapBlock, {4, 3, 5, 0}), c.oldCell);
    EXPECT_EQ(cellOf(w.s.MapBlock, {4, 4, 5, 0}), c.newCell);
    const std::vector<std::uint8_t> file = testing::readFile(w.dir.file(RomFile));
    EXPECT_EQ(w.cellIn(file, {4, 3, 5, 0}), c.oldCell);
    EXPECT_EQ(w.cellIn(file, {4, 4, 5, 0}), c.newCell);
  }
}

TEST(SpecialsEditor, ThePanelNamesTheActiveObjectsProblem) {
  struct Case {
    const char* what;
    std::int16_t tool, chest, stair;
    std::string rows;  // 22 to 25
  };
  // Chest 7 is at (25, 25) on a 10 by 10 map. Up end 17 comes from the formula: map 2 + 187 % 28 =
  // 21, position (8, 1), and column 8 does not exist on a map 6 wide. Chest 0 stands on its
  // picture, because the workspace is built with cell value 3, so its rows stay blank.
  const Case cases[] = {
      {"a chest beyond its map", ui::Treasure, 7, 0, "Problem:\noutside its 10x10\nmap\n\n"},
      {"a chest on no map", ui::Treasure, 5, 0, "Problem:\non map 200, which\ndoes not exist\n\n"},
      {"a chest on its picture", ui::Treasure, 0, 0, "\n\n\n\n"},
      {"a staircase end beyond its map", ui::StairsUp, 0, 17,
       "Problem:\noutside its 6x30\nmap\n\n"},
      // Inside its map, but on a cell that is not stairs down: the game would not find it.
      {"a staircase end inside its map", ui::StairsDown, 0, 0,
       "Problem:\nNot on stairs down\n\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureWorkspace w(3);
    w.select(c.tool, c.chest, c.stair);
    ASSERT_EQ(w.run(""), Exhausted);
    EXPECT_EQ(w.session.panelText(22, 25), c.rows);
  }
}

}  // namespace
}  // namespace quarvel::editors
