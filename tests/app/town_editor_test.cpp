// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The town and dungeon editor driven by keys from start-up on, judged by the screen, the shared
// buffers and the ROM file.
#include "editors/town/town_editor.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "app/startup.hpp"
#include "platform/event.hpp"
#include "platform/pointer.hpp"
#include "platform/signal_tunes.hpp"
#include "rom/rom_layout.hpp"
#include "rom/text.hpp"
#include "support/key_help_probe.hpp"
#include "support/people_fixture.hpp"
#include "support/test_workspace.hpp"

namespace quarvel::editors {
namespace {

using rom::RomEdition;
using testing::ByteRange;
using testing::changedRanges;
using testing::readFile;
using testing::ScratchDir;
using testing::Session;

constexpr std::size_t ThroneRoomAt = 0x412;  // file offset of map 5 in a Dragon Warrior ROM
constexpr std::size_t MapBlockAt = 0xC0;

// A fixture ROM with known stair and chest tables, the sample's tile pictures, and a session
// about to run start-up on it.
class TownEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleSideFiles(dir.path());
    rom = testing::makeFixtureRom(RomEdition::DragonWarrior);
    // Every chest and staircase end on map 29 at (0, 0) unless a test says otherwise.
    for (std::size_t i = 0; i < 31; ++i) {
      testing::setChest(rom, RomEdition::DragonWarrior, i, {29, 0, 0, 2});
    }
    for (std::size_t j = 0; j < 51; ++j) setStairs(j, {29, 0, 0}, {29, 0, 0});
    soundLog = dir.file("sound.log");
  }

  void setStairs(std::size_t j, testing::StairBytes down, testing::StairBytes up) {
    testing::setStairEnd(rom, RomEdition::DragonWarrior, testing::StairsTable::Down, j, down);
    testing::setStairEnd(rom, RomEdition::DragonWarrior, testing::StairsTable::Up, j, up);
  }

  // Writes the ROM, runs start-up with the keys, then the events `then` (which no key script
  // needs to name), and returns how the program ended.
  int run(const std::string& keys, const std::vector<platform::Event>& then = {},
          const std::string& commandLine = "GAME") {
    testing::writeFile(dir.file("GAME.NES"), rom);
    session = Session();
    std::ofstream(soundLog, std::ios::trunc);
    session.platform->soundLogPath = soundLog;
    session.keys(keys);
    session.platform->events.insert(session.platform->events.end(), then.begin(), then.end());
    return session.run([&] { app::runStartup(session.p(), session.s(), commandLine); });
  }

  std::unique_ptr<platform::Screen> screenNow() const {
    return std::make_unique<platform::Screen>(session.platform->screen);
  }

  // The screen after `keys` must be the one D then draws afresh, to the pixel and in its text.
  void expectSameAsAFreshRedraw(const std::string& keys) {
    ASSERT_EQ(run(keys), platform::KeysExhaustedStatus) << keys;
    const auto shown = screenNow();
    const std::vector<std::string> shownText = session.screenText();
    ASSERT_EQ(run(keys + "D"), platform::KeysExhaustedStatus) << keys;
    EXPECT_EQ(session.screenText(), shownText) << keys;
    const platform::Screen& now = session.platform->screen;
    EXPECT_TRUE(now.mode == shown->mode && now.pixels == shown->pixels &&
                now.palette == shown->palette)
        << keys;
  }

  std::string panelRow(int row) const { return session.textAt(row, 62); }

  ScratchDir dir;
  Session session;
  std::vector<std::uint8_t> rom;
  std::string soundLog;
};

TEST_F(TownEditor, StartUpOpensTheThroneRoomWithTheKeyPanel) {
  EXPECT_EQ(run(""), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 5);
  const char* expected[] = {"Throne Room        ",
                            "h412-h443, 10x10   ",
                            "Keys:              ",
                            "Pgup/dn: Change Map",
                            "\u2190\u2191\u2193\u2192: Move Box     ",
                            "+/-: Change Tile   ",
                            "S: Save Data       ",
                            "R: Revert A: People",
                            "L: Load new file   ",
                            "ESC: Quit Program  ",
                            "Enter: Get Tile    ",
                            "SPACE: Draw        ",
                            "N: Run Nesticle    ",
                            "W: Warp V: Palette ",
                            "C: Toggle Roof     ",
                            "TAB: ToggleDrawMode",
                            "O: Edit Overworld  ",
                            "T: Edit Specials   ",
                            "X: Test Play ^C^X^V",
                            "(PaintSample row)",
                            "Page=5  X,Y=0,0    ",
                            "grass              ",
                            "P: Page  M: Music  ",
                            "F/G: Fill B: Block ",
                            "                   ",
                            "Specials:          ",
                            "Orange=Treasure   4",
                            "Blue=Entity       7",
                            "Gray=Searchable   9",
                            "Green=Stairs      5"};
  for (int row = 1; row <= 30; ++row) {
    if (row == 20) continue;  // the PaintSample picture shares the row
    EXPECT_EQ(panelRow(row), expected[row - 1]) << "row " << row;
  }
  EXPECT_EQ(panelRow(20).substr(0, 17), "Paint With:   0  ");
  EXPECT_EQ(session.platform->screen.mode, platform::ScreenMode::Picture);
  EXPECT_EQ(session.pixel(483, 0), 15) << "divider";
  EXPECT_EQ(session.pixel(0, 0), 15) << "cursor frame at (0, 0)";
  EXPECT_TRUE(session.soundLog().empty()) << "no tune sounds during start-up";
}

TEST_F(TownEditor, EscWithAnUnsavedMapAsksAndSaveChangesExactlyThePaintedByte) {
  EXPECT_EQ(run("{ESC}"), 0) << "nothing unsaved: ESC quits at once";
  EXPECT_EQ(run("{RIGHT}+++{SPACE}{ESC}N"), 0);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom) << "N saves nothing";

  const std::uint8_t before = rom[ThroneRoomAt];
  EXPECT_EQ(run("{RIGHT}+++{SPACE}S{ESC}"), 0);
  auto after = readFile(dir.file("GAME.NES"));
  EXPECT_EQ(changedRanges(rom, after), (std::vector<ByteRange>{{ThroneRoomAt, ThroneRoomAt}}));
  EXPECT_EQ(after[ThroneRoomAt], (before & 0xF0) | 3) << "cell (1, 0) is the low nibble";
}

TEST_F(TownEditor, RevertDropsEditsAndPageChangesKeepThemAndNeitherWrites) {
  const int original = rom[ThroneRoomAt] >> 4;
  EXPECT_EQ(run("{ENTER}+{SPACE}R"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().TileGrid.at(0, 0), original);
  EXPECT_EQ(run("{ENTER}+{SPACE}{PGDN}{PGUP}{ESC}N"), 0);
  EXPECT_EQ(session.s().TileGrid.at(0, 0), (original + 1) % 16);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
}

TEST_F(TownEditor, DrawModePaintsOnTurningOnAndOnEveryCellEntered) {
  EXPECT_EQ(run("{DOWN}+++++{TAB}{RIGHT}{RIGHT}{TAB}{RIGHT}"), platform::KeysExhaustedStatus);
  const auto& grid = session.s().TileGrid;
  EXPECT_EQ(grid.at(0, 1), 5);
  EXPECT_EQ(grid.at(1, 1), 5);
  EXPECT_EQ(grid.at(2, 1), 5);
  const int untouched = (rom[ThroneRoomAt + 6] & 0x0F);  // cell (3, 1)
  EXPECT_EQ(grid.at(3, 1), untouched) << "draw mode off again";
  EXPECT_EQ(session.s().editor.drawMode, 0);

  EXPECT_EQ(run("{TAB}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.drawMode, -1);
  EXPECT_EQ(session.pixel(0, 0), 2) << "the frame shows colour 2 in draw mode";
}

TEST_F(TownEditor, PaintValueWrapsInSixteenOnTownsAndInItsHalfOnCaves) {
  EXPECT_EQ(run("-"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.paintTile, 15);
  EXPECT_EQ(run("-+"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.paintTile, 0);

  // Map 16 is a cave: the cell under the cursor decides the half the value stays in.
  rom[0xE92] = 0xC0;  // cell (0, 0) of map 16 is 12
  std::string keys = "P16{ENTER}";
  EXPECT_EQ(run(keys + "+++"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.paintTile, 11) << "3 moved into the upper half";
  std::vector<int> seen;
  for (int presses = 1; presses <= 5; ++presses) {
    EXPECT_EQ(run(keys + "+++" + std::string(static_cast<std::size_t>(presses), '+')),
              platform::KeysExhaustedStatus);
    seen.push_back(session.s().editor.paintTile);
  }
  EXPECT_EQ(seen, (std::vector<int>{12, 13, 14, 15, 8}));
}

TEST_F(TownEditor, CursorWrapsAtTheEdgesAndIsClampedOnASmallerMap) {
  EXPECT_EQ(run("{LEFT}{UP}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.cursorX, 9);
  EXPECT_EQ(session.s().editor.cursorY, 9);
  EXPECT_EQ(run("{LEFT}{UP}{RIGHT}{DOWN}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.cursorX, 0);
  EXPECT_EQ(session.s().editor.cursorY, 0);
  // Tantegel Castle (30x30) at (25, 3), then back to the Throne Room (10x10).
  std::string toCorner = "{PGDN}";
  for (int i = 0; i < 25; ++i) toCorner += "{RIGHT}";
  toCorner += "{DOWN}{DOWN}{DOWN}{PGUP}";
  EXPECT_EQ(run(toCorner), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 5);
  EXPECT_EQ(session.s().editor.cursorX, 9);
  EXPECT_EQ(session.s().editor.cursorY, 3);
  EXPECT_EQ(panelRow(21), "Page=5  X,Y=9,3    ");
}

TEST_F(TownEditor, RoofToggleFlipsBitThreeOnRoofedTownsOnly) {
  // Map 8 (roofed) has its roof layer at block offset 3188: make cell (0, 0)'s roof 3.
  rom[MapBlockAt + 3188] = 0x30;
  EXPECT_EQ(run("P8{ENTER}C"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().RoofLayer.at(0, 0), 11);
  EXPECT_EQ(run("P8{ENTER}CC"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().RoofLayer.at(0, 0), 3);
  EXPECT_TRUE(session.soundLog().empty());
  EXPECT_EQ(run("C"), platform::KeysExhaustedStatus);
  EXPECT_NE(session.soundLog().find("play MBMLt255l64o3eo3c"), std::string::npos);
}

TEST_F(TownEditor, PagePromptAcceptsZeroToTwentyEightOnly) {
  struct Case {
    std::string typed;
    int map;
    bool invalid;
  };
  for (const Case& c :
       {Case{"12", 12, false}, Case{"0", 0, false}, Case{"28", 28, false}, Case{"29", 5, true},
        Case{"-1", 5, true}, Case{"", 5, true}, Case{"99999", 5, true}, Case{"1x2", 12, false}}) {
    EXPECT_EQ(run("P" + c.typed + "{ENTER}"), platform::KeysExhaustedStatus) << c.typed;
    if (c.invalid) {
      EXPECT_EQ(session.textAt(2, 1, 13), "Invalid Page!") << c.typed;
      EXPECT_EQ(run("P" + c.typed + "{ENTER}x"), platform::KeysExhaustedStatus);
    }
    EXPECT_EQ(session.s().editor.currentMap, c.map) << c.typed;
  }
  EXPECT_EQ(panelRow(1).substr(0, 11), "Shrine of S") << "the map named last (12) shows";
}

TEST_F(TownEditor, WarpFollowsTheStaircaseUnderTheCursorOrRefuses) {
  setStairs(3, {5, 1, 1}, {4, 10, 12});
  EXPECT_EQ(run("{RIGHT}{DOWN}W"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 4);
  EXPECT_EQ(session.s().editor.cursorX, 10);
  EXPECT_EQ(session.s().editor.cursorY, 12);
  EXPECT_NE(session.soundLog().find("play " + platform::warpTuneText()), std::string::npos);
  EXPECT_EQ(panelRow(1).substr(0, 15), "Tantegel Castle");

  EXPECT_EQ(run("W"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 5);
  EXPECT_NE(session.soundLog().find("play MBMLt255l64o3eo3c"), std::string::npos);
}

TEST_F(TownEditor, EmulatorGetsTheSavedRomAsItsOnlyArgument) {
  std::string script = dir.file("emulator.sh");
  {
    std::ofstream out(script);
    out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << dir.file("args.txt")
        << "\"\ncp \"$1\" \"" << dir.file("seen.NES") << "\"\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ::setenv("QUARVEL_EMULATOR", script.c_str(), 1);
  const int status = run("{ENTER}+{SPACE}N");
  ::unsetenv("QUARVEL_EMULATOR");
  EXPECT_EQ(status, platform::KeysExhaustedStatus);
  std::ifstream args(dir.file("args.txt"));
  std::string count;
  std::string name;
  std::getline(args, count);
  std::getline(args, name);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(name, "GAME.NES");
  EXPECT_EQ(readFile(dir.file("seen.NES")), readFile(dir.file("GAME.NES")))
      << "the map was saved before the emulator started";
  EXPECT_NE(readFile(dir.file("GAME.NES")), rom);
  EXPECT_EQ(panelRow(1).substr(0, 11), "Throne Room");
}

TEST_F(TownEditor, MissingEmulatorPlaysTheRefusalTuneAndCarriesOn) {
  ::setenv("QUARVEL_EMULATOR", "/nonexistent/emulator", 1);
  const int status = run("N");
  ::unsetenv("QUARVEL_EMULATOR");
  EXPECT_EQ(status, platform::KeysExhaustedStatus);
  EXPECT_NE(session.soundLog().find("play MBMLt255l64o3eo3c"), std::string::npos);
  EXPECT_EQ(panelRow(1).substr(0, 11), "Throne Room");
  EXPECT_EQ(panelRow(3), "Keys:              ");
}

TEST_F(TownEditor, LoadingAnotherRomShowsTheSameMapFromTheNewFile) {
  auto other = testing::makeFixtureRom(RomEdition::DragonQuest);
  other[0x1918] = 0xAB;  // map 5's first byte in a Dragon Quest ROM
  testing::writeFile(dir.file("OTHER.NES"), other);
  EXPECT_EQ(run("Lother{ENTER}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().romName, "OTHER.NES") << "the name of the file opened";
  EXPECT_EQ(session.s().edition, RomEdition::DragonQuest);
  EXPECT_EQ(session.s().TileGrid.at(0, 0), 0xA);
  EXPECT_EQ(session.s().TileGrid.at(1, 0), 0xB);
  EXPECT_EQ(panelRow(2).substr(0, 16), "h1918-h1949, 10x");
}

// The file-name field and its questions are screens over the editor: typing, Backspace, ESC and
// its question, then the ROM typed, drawn from the same map; only the loop waits for keys.
TEST_F(TownEditor, LoadAsksForTheNameOverTheEditorWithEditsAndTheAbortQuestion) {
  auto other = testing::makeFixtureRom(RomEdition::DragonWarrior);
  other[ThroneRoomAt] = 0x52;
  testing::writeFile(dir.file("OTHER.NES"), other);

  EXPECT_EQ(run("Lox{BKSP}t{ESC}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(1, 1, 38), "File Name:ot______.NES  Abort program?");
  EXPECT_EQ(session.textAt(2, 1, 45), "     (\"DragonW1.NES\" if no file specified)   ");
  EXPECT_EQ(session.s().romName, "GAME.NES") << "nothing opened yet";

  EXPECT_EQ(run("Lox{BKSP}t{ESC}xNher{ENTER}{RIGHT}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().romName, "OTHER.NES");
  EXPECT_EQ(session.s().TileGrid.at(0, 0), 5);
  EXPECT_EQ(session.s().TileGrid.at(1, 0), 2);
  EXPECT_EQ(session.platform->title, "Quarvel - OTHER.NES - Throne Room");
  EXPECT_EQ(session.textAt(21, 62, 15), "Page=5  X,Y=1,0") << "the editor takes keys again";
  EXPECT_EQ(session.platform->nestedWaits, 0);

  EXPECT_EQ(run("+{SPACE}LN{ESC}Y"), 0) << "Y to the abort question ends the program";
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom) << "the map left unsaved is not written";
  EXPECT_EQ(readFile(dir.file("OTHER.NES")), other);
}

TEST_F(TownEditor, StartUpWithoutARomNameAsksForOneWithTheField) {
  EXPECT_EQ(run("gx{BKSP}ame{ENTER}{DOWN}", {}, ""), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().romName, "GAME.NES");
  EXPECT_EQ(session.s().editor.currentMap, 5);
  EXPECT_EQ(session.textAt(21, 62, 15), "Page=5  X,Y=0,1");
  EXPECT_EQ(session.platform->nestedWaits, 0);

  EXPECT_EQ(run("gam", {}, ""), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(3, 1, 26), "File Name:gam_____.NES    ");
  EXPECT_EQ(session.platform->screen.mode, platform::ScreenMode::Text);
}

// D shows the text screen until a key or for a second; under a key script time does not pass:
// the pause takes the key after D, or ends at once when there is none. Closing the window while
// it lasts ends the program without the question about unsaved maps, as it always did.
TEST_F(TownEditor, DsPauseTakesTheNextKeyOrEndsAtOnceUnderAScript) {
  EXPECT_EQ(run("D"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.platform->screen.mode, platform::ScreenMode::Picture);
  EXPECT_EQ(session.textAt(21, 62, 15), "Page=5  X,Y=0,0");
  EXPECT_EQ(panelRow(1).substr(0, 11), "Throne Room");

  EXPECT_EQ(run("D{RIGHT}{RIGHT}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(21, 62, 15), "Page=5  X,Y=1,0") << "the first arrow ended the pause";
  EXPECT_EQ(session.platform->nestedWaits, 0);

  EXPECT_EQ(run("D{CLOSE}"), 0);
  EXPECT_EQ(run("+{SPACE}D{CLOSE}"), 0);
  EXPECT_EQ(session.screenDump().find("Save changes"), std::string::npos);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
}

// Without a row pointer table or offset.dw the overworld's page says why and waits for a key as a
// screen over the editor; that key only ends the wait, and the Throne Room stands in.
TEST_F(TownEditor, OverworldWithoutRowLengthsSaysWhyAndTheNextKeyShowsTheThroneRoom) {
  std::filesystem::remove(dir.file("offset.dw"));
  EXPECT_EQ(run("{PGUP}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(28, 62, 13), "Press any key");
  EXPECT_EQ(session.textAt(29, 62, 11), "to continue");
  EXPECT_EQ(session.textAt(1, 62, 19), "The file, `offset.d");
  EXPECT_EQ(session.textAt(2, 1, 38), "w', is required for overworld editing.");

  EXPECT_EQ(run("{PGUP}{RIGHT}{RIGHT}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 5);
  EXPECT_EQ(session.s().editor.mapKind, rom::MapKind::Town);
  EXPECT_EQ(session.screenDump().find("Press any key"), std::string::npos);
  EXPECT_EQ(session.textAt(21, 62, 15), "Page=5  X,Y=1,0") << "the first arrow ended the wait";
  EXPECT_EQ(session.platform->title, "Quarvel - GAME.NES - Throne Room");
  EXPECT_EQ(session.platform->nestedWaits, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("offset.dw")));
}

TEST_F(TownEditor, OverworldPageOpensBrowsingAndEscComesBackToTheThroneRoom) {
  EXPECT_EQ(run("{PGUP}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 1);
  EXPECT_EQ(session.s().editor.mapKind, rom::MapKind::Overworld);
  EXPECT_EQ(panelRow(9), "Just browsing...   ");

  EXPECT_EQ(run("{PGDN}{PGDN}{PGUP}{PGUP}{PGUP}{ESC}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 5);
  EXPECT_EQ(panelRow(1).substr(0, 11), "Throne Room");
  EXPECT_EQ(panelRow(3), "Keys:              ");

  EXPECT_EQ(run("P28{ENTER}{PGDN}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 29);
  EXPECT_EQ(run("P28{ENTER}{PGDN}{PGDN}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 1) << "after map 29 comes the overworld";
  EXPECT_EQ(run("P28{ENTER}{PGDN}{PGDN}{ESC}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 5);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
}

TEST_F(TownEditor, HubKeysOpenTheOtherEditorsAndComeBack) {
  // Overworld run editor, left without saving.
  EXPECT_EQ(run("O]]{ESC}N"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 5);
  EXPECT_EQ(panelRow(1).substr(0, 11), "Throne Room");
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);

  // Specials: the first visit shows chest 1, whose map (29) the hub shows afterwards.
  EXPECT_EQ(run("T{ESC}N"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 29);
  EXPECT_EQ(panelRow(1).substr(0, 17), "Erdrick's Cave B2");
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);

  // Music: one step and Enter writes exactly the map's song byte.
  const std::size_t songAt = 0x31BE + 5;
  EXPECT_EQ(run("M{DOWN}{ENTER}"), platform::KeysExhaustedStatus);
  auto after = readFile(dir.file("GAME.NES"));
  EXPECT_EQ(changedRanges(rom, after), (std::vector<ByteRange>{{songAt, songAt}}));
  EXPECT_EQ(after[songAt], static_cast<std::uint8_t>(rom[songAt] + 1));
  EXPECT_EQ(panelRow(3), "Keys:              ") << "the key panel is back";
}

}  // namespace
}  // namespace quarvel::editors

namespace quarvel::editors {
namespace {

bool sameScreen(const platform::Screen& a, const platform::Screen& b) {
  return a.mode == b.mode && a.pixels == b.pixels && a.palette == b.palette;
}

TEST_F(TownEditor, F1ListsEveryKeyOfTheTableAndTheMapComesBackAsItWasDrawn) {
  const std::string edits = "{DOWN}+++{SPACE}{TAB}{RIGHT}";
  ASSERT_EQ(run(edits), platform::KeysExhaustedStatus);
  const auto drawn = screenNow();
  const std::vector<std::string> drawnText = session.screenText();

  ASSERT_EQ(run(edits + "{F1}"), platform::KeysExhaustedStatus);
  const std::string help = session.screenDump();
  EXPECT_EQ(session.textAt(1, 1, 23), "Town and dungeon editor");
  for (const ui::Binding<TownAction>& binding : townBindings()) {
    std::string line = ui::triggerName(binding.trigger);
    line.resize(12, ' ');
    line += binding.help;
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  // The keys the panel leaves out are there.
  for (const char* line : {"D           Reset the display", "Ctrl+Z      Undo", "Ctrl+Y      Redo",
                           "Click       Move the cursor to a cell", "Wheel up    Next paint value",
                           "Shift+drag  Mark a block", "Right click Take the cell's value"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(help.find("Pgup/dn"), std::string::npos) << "the panel is not shown under the help";

  // The key that leaves the help does nothing else (ESC would ask to leave); the next one acts.
  ASSERT_EQ(run(edits + "{F1}{ESC}"), platform::KeysExhaustedStatus);
  EXPECT_TRUE(sameScreen(session.platform->screen, *drawn));
  EXPECT_EQ(session.screenText(), drawnText);
  ASSERT_EQ(run(edits + "{F1}{ESC}{RIGHT}"), platform::KeysExhaustedStatus);
  const auto afterHelp = screenNow();
  const auto grid = session.s().TileGrid;
  ASSERT_EQ(run(edits + "{RIGHT}"), platform::KeysExhaustedStatus);
  EXPECT_TRUE(sameScreen(*afterHelp, session.platform->screen));
  EXPECT_EQ(grid.at(2, 1), 3) << "draw mode went on painting after the help";
  EXPECT_TRUE(session.s().TileGrid.cells == grid.cells);
}

// After each key the panel's status lines redraw only what changed. Whatever came between
// (other maps, other screens, the help, a refusal), the screen must be the one D draws afresh.
TEST_F(TownEditor, StatusLinesAfterAnyKeysMatchAFreshRedraw) {
  const std::string moves = "{RIGHT}{RIGHT}{DOWN}{LEFT}";
  const std::string paints = "+++{SPACE}{RIGHT}-{SPACE}{WHEELUP 40,40}{SPACE}{RCLICK 8,8}";
  // To Tantegel Castle, then the cursor wraps to x = 29 and comes back clamped to the Throne Room.
  const std::string pages = "{PGDN}{LEFT}{UP}++{PGUP}{DOWN}{PGDN}{PGDN}{RIGHT}P5{ENTER}{RIGHT}";
  const std::string drawMode = "{TAB}{RIGHT}{DOWN}{TAB}-{CLICK 70,40}";
  const std::string music = "+{RIGHT}M{ESC}{RIGHT}+";
  const std::string refusal = "{CTRLZ}{CTRLZ}{CTRLZ}{CTRLZ}{CTRLZ}+{RIGHT}";
  const std::string help = "+{RIGHT}{F1}{ESC}{DOWN}-";
  const std::string overworld = "{RIGHT}{PGUP}{ESC}{RIGHT}+";
  for (const std::string& keys :
       {moves, paints, pages, drawMode, music, refusal, help, overworld,
        moves + paints + pages + drawMode + music + refusal + help + overworld + "{DOWN}+"}) {
    expectSameAsAFreshRedraw(keys);
  }
}

// The map view draws only the cells whose look changed and keeps the panel's lines across a page
// change. Whatever came before (other maps, frames, paints and their undoing, the overworld, other
// screens, the help), the screen must be the one D draws afresh.
TEST_F(TownEditor, MapViewAfterAnyKeysMatchesAFreshRedraw) {
  // Tantegel Castle and the roofed towns are 30x30, the Throne Room and the shrines 10x10.
  const std::string pages = "{PGDN}{PGDN}{PGUP}{PGUP}{PGDN}P12{ENTER}P4{ENTER}P21{ENTER}{PGDN}";
  const std::string roofs = "P8{ENTER}C{RIGHT}C{DOWN}C{PGDN}{PGUP}{RIGHT}P9{ENTER}P8{ENTER}";
  const std::string paints =
      "{PGDN}+++{SPACE}{RIGHT}{SPACE}{TAB}{RIGHT}{RIGHT}{DOWN}{TAB}{PGDN}{PGUP}{SPACE}{SPACE}";
  const std::string undoRedo =
      "{PGDN}+{SPACE}{RIGHT}{SPACE}{CTRLZ}{PGDN}{PGUP}{CTRLZ}{CTRLY}{PGUP}{PGDN}{CTRLY}{LEFT}";
  const std::string frames = "{PGDN}B{RIGHT}{RIGHT}{DOWN}{DOWN}{PGUP}{PGDN}{LEFT}{UP}{PGUP}";
  const std::string overworld = "{PGDN}{PGUP}{PGUP}{RIGHT}{DOWN}{ESC}{PGDN}{PGUP}{RIGHT}";
  const std::string cellEditor = "{PGDN}O{RIGHT}+{SPACE}{TAB}{DOWN}{DOWN}{TAB}{CTRLZ}{ESC}{PGUP}";
  const std::string screens = "{PGDN}T{ESC}{PGUP}M{ESC}{PGDN}V{DOWN}{ENTER}{SPACE}{PGUP}{PGDN}";
  const std::string help = "{PGDN}{RIGHT}{F1}{ESC}{PGUP}{PGUP}{F1}{ESC}{ESC}{PGDN}{F1}{ESC}{LEFT}";
  for (const std::string& keys :
       {pages, roofs, paints, undoRedo, frames, overworld, cellEditor, screens, help,
        pages + roofs + paints + undoRedo + frames + overworld + cellEditor + screens + help}) {
    expectSameAsAFreshRedraw(keys);
  }
}

TEST_F(TownEditor, ClosingTheWindowDuringHelpAsksAboutUnsavedMapsAsOnTheMap) {
  EXPECT_EQ(run("{F1}{CLOSE}"), 0) << "nothing unsaved: the program ends";
  EXPECT_EQ(run("+{SPACE}{F1}{CLOSE}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(30, 1, 30), "Save changes to Throne Room? (");
  EXPECT_EQ(run("+{SPACE}{F1}{CLOSE}N"), 0);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
}

// The fault binding tables exist for: a key the editor acts on that its panel and help omit.
// Every key without a row must leave the map, the screen and the file as they were, and
// no two rows may share a key (the second would never be reached).
TEST_F(TownEditor, EveryKeyTheEditorActsOnHasARowOfItsTable) {
  const auto table = townBindings();
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      EXPECT_FALSE(table[i].trigger == table[j].trigger) << ui::triggerName(table[i].trigger);
    }
  }
  const auto bound = [&](const platform::Event& event) {
    return ui::findBinding(table, event) != nullptr;
  };
  std::vector<platform::Event> unbound;
  for (int c = 1; c < 128; ++c) {
    // A binding takes a letter in either case: a small letter is its capital's key.
    const platform::Event event = platform::eventOfCharacter(static_cast<char>(c));
    if (std::islower(c) == 0 && !bound(event)) unbound.push_back(event);
  }
  for (int k = 0; k < static_cast<int>(platform::Key::Pointer); ++k) {
    const platform::Event event = platform::keyEvent(static_cast<platform::Key>(k));
    const bool sentByACharacter = std::find(unbound.begin(), unbound.end(), event) != unbound.end();
    if (event.key != platform::Key::Character && !bound(event) && !sentByACharacter) {
      unbound.push_back(event);
    }
  }
  // Every character key but the table's rows, and the keys Home, End, Insert and Delete.
  ASSERT_GT(unbound.size(), 60u);
  // Pointer actions: the table has a row for each of them.
  for (const auto action : {platform::PointerAction::Click, platform::PointerAction::Drag,
                            platform::PointerAction::ShiftDrag, platform::PointerAction::RightClick,
                            platform::PointerAction::WheelUp, platform::PointerAction::WheelDown}) {
    EXPECT_TRUE(bound(platform::pointerEvent({action, {8, 8}, {8, 8}}))) << int(action);
  }

  const std::string edits = "{DOWN}+++{SPACE}{RIGHT}B";
  ASSERT_EQ(run(edits), platform::KeysExhaustedStatus);
  const auto drawn = screenNow();
  const auto grid = session.s().TileGrid;
  ASSERT_EQ(run(edits, unbound), platform::KeysExhaustedStatus);
  EXPECT_TRUE(sameScreen(session.platform->screen, *drawn));
  EXPECT_TRUE(session.s().TileGrid.cells == grid.cells);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
}

}  // namespace
}  // namespace quarvel::editors

namespace quarvel::editors {
namespace {

// The screens the town editor opens, and the small modes inside them: F1 shows their keys, leaving
// the help leaves the screen as drawn, and every key the help does not name does nothing there.
TEST_F(TownEditor, F1OnTheScreensItOpensNamesEveryKeyTheyActOn) {
  struct Case {
    std::string title;
    std::string keys;  // to the screen, with something changed on it
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"Chests and staircases",
       "T{DOWN}",
       {"Up", "Down", "Left", "Right", "PgUp", "PgDn", "Enter", "Z", "F", "L", "S", "Ctrl+Z",
        "Ctrl+Y", "Esc", "F1"}},
      {"Music editor", "M{DOWN}{DOWN}", {"Up", "Down", "PgUp", "PgDn", "Enter", "Esc", "F1"}},
      {"People editor",
       "A{DOWN}+",
       {"Up", "Down", "Enter", "+", "=", "-", "F", "[", "]", "W", "X", "N", "Tab", "S", "Ctrl+Z",
        "Ctrl+Y", "Esc", "F1", "Click"}},
      {"Enemy group", "OYU{DOWN}+", {"Up", "Down", "+", "=", "-", "S", "Esc", "F1"}},
      {"Staircases", "T{RIGHT}L{DOWN}", {"Up", "Down", "Enter", "Esc", "F1"}},
      {"Tile palette", "V{DOWN}", {"Up", "Down", "Enter", "Esc", "F1", "Click"}},
      {"Placing the object",
       "T{ENTER}{RIGHT}",
       {"Up", "Down", "Left", "Right", "Enter", "Esc", "F1", "Click", "Drag", "Right click"}},
      {"Placing the person",
       "A{ENTER}{RIGHT}",
       {"Up", "Down", "Left", "Right", "Enter", "Esc", "F1", "Click", "Drag", "Right click"}},
      {"Enemy zones",
       "OY{RIGHT}+",
       {"Up", "Down", "Left", "Right", "+", "=", "-", "S", "U", "Y", "Esc", "F1"}},
  };
  testing::setPeopleTables(rom, testing::peopleFixture());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_EQ(run(c.keys), platform::KeysExhaustedStatus);
    const auto drawn = screenNow();

    ASSERT_EQ(run(c.keys + "{F1}"), platform::KeysExhaustedStatus);
    EXPECT_EQ(session.textAt(1, 1, static_cast<int>(c.title.size())), c.title);
    const std::set<std::string> names = testing::helpKeyNames(session);
    EXPECT_EQ(names, std::set<std::string>(c.names.begin(), c.names.end()));

    ASSERT_EQ(run(c.keys + "{F1}+"), platform::KeysExhaustedStatus);
    EXPECT_TRUE(sameScreen(session.platform->screen, *drawn));

    ASSERT_EQ(run(c.keys, testing::keysNotNamed(names)), platform::KeysExhaustedStatus);
    EXPECT_TRUE(sameScreen(session.platform->screen, *drawn));
  }
  // The enemy group screen's key lines, drawn from its table.
  ASSERT_EQ(run("OYU"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(11, 3, 41), "Up/Down: Choose an enemy   +/-: Change it");
  EXPECT_EQ(session.textAt(12, 3, 38), "S: Write the group         ESC: Return");
  // The people editor's key lines, drawn from its table.
  ASSERT_EQ(run("A"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.panelText(18, 29),
            "\u2191\u2193: Select person\nEnter: Move person\n+/-: Type\nF: Facing\n[/]: Talk\n"
            "W: Walking/standing\nX: Remove\nN: Add at cursor\nTAB: Tantegel set\nS: Save people\n"
            "^Z/^Y: Undo/redo\nESC: Exit\n");
  // The enemy zones' key lines, drawn from theirs.
  ASSERT_EQ(run("OY"), platform::KeysExhaustedStatus);
  EXPECT_EQ(
      session.panelText(3, 8),
      "Keys:\nArrows: Move\n+/-: Change Zone\nS: Write Zones\nU: Enemy Group\nY/ESC: Return\n");
}

}  // namespace
}  // namespace quarvel::editors
