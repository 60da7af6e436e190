// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Chest and staircase tables of a ROM changed by other tools may point anywhere: to cells far
// beyond a map's edges and to map numbers the catalogue does not have. What the editors take
// from them must keep the town editor's cursor on its map and the song byte inside the music
// table. (Found by the whole-program fuzzer; its regression inputs are in fuzz/corpus.)
#include <gtest/gtest.h>

#include <fstream>

#include "app/startup.hpp"
#include "platform/signal_tunes.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::StairsTable;

constexpr const char* RomFile = "GAME.NES";

struct Workspace {
  testing::ScratchDir dir;
  testing::Session session;
  std::vector<std::uint8_t> rom = testing::makeFixtureRom(RomEdition::DragonWarrior);

  Workspace() {
    testing::writeSampleSideFiles(dir.path());
    // Every chest and staircase end on map 29 at (0, 0) unless a case says otherwise.
    for (std::size_t i = 0; i < rom::TreasureCount; ++i) {
      testing::setChest(rom, RomEdition::DragonWarrior, i, {29, 0, 0, 2});
    }
    for (std::size_t j = 0; j < rom::StaircaseCount; ++j) {
      testing::setStairEnd(rom, RomEdition::DragonWarrior, StairsTable::Down, j, {29, 0, 0});
      testing::setStairEnd(rom, RomEdition::DragonWarrior, StairsTable::Up, j, {29, 0, 0});
    }
  }

  int run(const std::string& keys) {
    testing::writeFile(dir.file(RomFile), rom);
    session.platform->soundLogPath = dir.file("sound.log");
    std::ofstream(session.platform->soundLogPath, std::ios::trunc);
    session.keys(keys);
    return session.run([&] { app::runStartup(session.p(), session.s(), "GAME"); });
  }
};

TEST(RomTableReach, TheTownCursorStaysOnTheMapAfterAFarWarpOrSpecialsVisit) {
  struct Case {
    const char* what;
    testing::StairBytes farEnd;  // the Up end of staircase 0, whose Down end is map 5 at (0, 0)
    testing::ChestBytes chest;   // chest 0, the specials editor's first object
    const char* keys;
    std::int16_t map;
    std::int16_t cursorX;
    std::int16_t cursorY;
  };
  const Case cases[] = {
      {"a warp to (250, 240) of Tantegel Castle", {4, 250, 240}, {29, 0, 0, 2}, "W", 4, 29, 29},
      {"a warp to (130, 5) of the Throne Room", {5, 130, 5}, {29, 0, 0, 2}, "W", 5, 9, 5},
      {"leaving the specials editor on a chest at (240, 230) of Kol",
       {29, 0, 0},
       {7, 240, 230, 3},
       "T{ESC}N",
       7,
       23,
       23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    testing::setStairEnd(w.rom, RomEdition::DragonWarrior, StairsTable::Down, 0, {5, 0, 0});
    testing::setStairEnd(w.rom, RomEdition::DragonWarrior, StairsTable::Up, 0, c.farEnd);
    testing::setChest(w.rom, RomEdition::DragonWarrior, 0, c.chest);
    // Then take the cell under the cursor and paint it with the next value.
    ASSERT_EQ(w.run(std::string(c.keys) + "{ENTER}+{SPACE}"), platform::KeysExhaustedStatus);
    const ui::Session& s = w.session.s();
    EXPECT_EQ(s.editor.currentMap, c.map);
    EXPECT_EQ(s.editor.cursorX, c.cursorX);
    EXPECT_EQ(s.editor.cursorY, c.cursorY);
    EXPECT_EQ(w.session.panelText(21), "Page=" + std::to_string(c.map) +
                                           "  X,Y=" + std::to_string(c.cursorX) + "," +
                                           std::to_string(c.cursorY));
    EXPECT_EQ(s.TileGrid.at(c.cursorX, c.cursorY), s.editor.paintTile)
        << "the painted cell is the one under the cursor";
  }
}

TEST(RomTableReach, TheMusicEditorRefusesAPageTheCatalogueDoesNotHave) {
  Workspace w;
  testing::setChest(w.rom, RomEdition::DragonWarrior, 0, {200, 3, 3, 1});
  // The specials editor leaves the town editor on chest 0's page, 200; then a song is chosen.
  ASSERT_EQ(w.run("T{ESC}NM{DOWN}{ENTER}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.session.s().editor.currentMap, 200);
  EXPECT_EQ(testing::changedRanges(w.rom, testing::readFile(w.dir.file(RomFile))),
            std::vector<testing::ByteRange>{})
      << "the byte 200 past the music table is not a song byte";
  const std::string log = w.session.soundLog();
  EXPECT_NE(log.rfind(testing::playedTune(platform::RefusalTune)), std::string::npos);
}

}  // namespace
}  // namespace quarvel
