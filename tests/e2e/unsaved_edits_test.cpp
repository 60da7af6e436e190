// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Nothing the user did is lost: a map's unsaved edits stay with it wherever the user goes, a save
// writes exactly the bits its user changed (merged with another program's saves), undo takes
// back only its own bits, leaving with unsaved maps asks first, and every refusal says why.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "document/edit_journal.hpp"
#include "platform/keyboard.hpp"
#include "rom/rom_layout.hpp"
#include "support/environment_variable.hpp"
#include "support/fault_library.hpp"
#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using rom::RomEdition;
using testing::ByteRange;
using testing::changedRanges;
using testing::readFile;
using testing::ScratchDir;
using testing::Session;

constexpr std::size_t MapBlockAt = 0xC0;
constexpr std::size_t ThroneRoomAt = MapBlockAt + 850;  // map 5, 10x10
constexpr std::size_t TantegelAt = MapBlockAt + 400;    // map 4, 30x30
constexpr std::size_t SunlightAt = MapBlockAt + 3188;   // map 12, and map 8's first roof cells
constexpr std::size_t ErdrickB1At = MapBlockAt + 4608;  // map 28
constexpr int BottomRow = 30;

using testing::EnvironmentVariable;
using testing::faultPreload;

class UnsavedEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleSideFiles(dir.path());
    rom = testing::makeFixtureRom(RomEdition::DragonWarrior);
    // Every staircase end and chest away from the maps under test.
    for (std::size_t i = 0; i < 31; ++i) {
      testing::setChest(rom, RomEdition::DragonWarrior, i, {29, 9, 9, 2});
    }
    for (std::size_t j = 0; j < 51; ++j) {
      testing::setStairEnd(rom, RomEdition::DragonWarrior, testing::StairsTable::Down, j,
                           {29, 9, 9});
      testing::setStairEnd(rom, RomEdition::DragonWarrior, testing::StairsTable::Up, j, {29, 9, 9});
    }
    // Known cells: Throne Room (0, 0) = 2, (1, 0) = 5; Sunlight's (0, 0) = 4 with bit 3, which is
    // Breconary's roof cell (0, 0), clear; Tantegel's and Erdrick's Cave B1's (0, 0) = 0.
    rom[ThroneRoomAt] = 0x25;
    rom[SunlightAt] = 0x46;
    rom[TantegelAt] = 0x00;
    rom[ErdrickB1At] = 0x00;
  }

  // Writes the ROM, runs start-up with the keys and returns how the program ended.
  int run(const std::string& keys) {
    testing::writeFile(dir.file("GAME.NES"), rom);
    return runOnDisk(keys);
  }

  // The same on the ROM as the file stands now.
  int runOnDisk(const std::string& keys) {
    session = Session();
    firstSave.reset();
    // A save reports its ranges once the whole save landed: what the file holds at its first
    // report shows what one save wrote.
    session.s().files.afterWrite = [this](const std::string& name, std::int64_t, std::size_t) {
      if (name.ends_with("GAME.NES") && !firstSave) firstSave = onDisk();
    };
    std::ofstream(dir.file("sound.log"), std::ios::trunc);
    session.platform->soundLogPath = dir.file("sound.log");
    session.keys(keys);
    return session.run([&] { app::runStartup(session.p(), session.s(), "GAME"); });
  }

  std::vector<std::uint8_t> onDisk() const { return readFile(dir.file("GAME.NES")); }
  std::vector<std::uint8_t> romWith(std::size_t at, std::uint8_t value) const {
    auto changed = rom;
    changed[at] = value;
    return changed;
  }
  std::string bottomLine() const { return session.textAt(BottomRow, 1, 60); }
  static std::string padded(std::string text) {
    text.resize(60, ' ');
    return text;
  }
  bool titleMarksUnsaved() const { return session.platform->title.ends_with(" *"); }
  static int Exhausted() { return platform::KeysExhaustedStatus; }

  ScratchDir dir;
  Session session;
  std::vector<std::uint8_t> rom;
  std::optional<std::vector<std::uint8_t>> firstSave;
};

// ---------------------------------------------------------------------------------------------
// Edits stay with their map until saved or given up on purpose.

TEST_F(UnsavedEdits, StayWithTheirMapWhereverTheUserGoesAndSaveThen) {
  struct Case {
    const char* away;  // keys that leave the Throne Room and come back to it
  };
  const Case cases[] = {
      {"{PGDN}{PGUP}"},
      {"{PGUP}{PGDN}"},  // through the overworld's browse
      {"P12{ENTER}P5{ENTER}"},
      {"{PGDN}+{SPACE}{PGUP}"},  // an edit of another map on the way
      {"M{ESC}"},
      {"Dx"},                // the display's reset takes the key after it
      {"T{ESC}NP5{ENTER}"},  // the specials editor ends on its last object's map
      {"O{ESC}N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away);
    // Paint Throne Room (0, 0) with 3 (the cursor starts there with paint value 0).
    const std::string paint = "+++{SPACE}";
    EXPECT_EQ(run(paint + c.away), platform::KeysExhaustedStatus);
    EXPECT_EQ(session.s().editor.currentMap, 5);
    EXPECT_EQ(session.s().TileGrid.at(0, 0), 3) << "the edit is shown again";
    EXPECT_TRUE(titleMarksUnsaved()) << session.platform->title;
    EXPECT_EQ(onDisk(), rom) << "nothing saved yet";

    EXPECT_EQ(run(paint + c.away + "S"), platform::KeysExhaustedStatus);
    EXPECT_EQ(changedRanges(rom, onDisk()), (std::vector<ByteRange>{{ThroneRoomAt, ThroneRoomAt}}));
    EXPECT_EQ(onDisk()[ThroneRoomAt], 0x35);
  }
}

TEST_F(UnsavedEdits, WarpsKeepTheEditsOfBothEnds) {
  // A staircase from Throne Room (2, 0) to Tantegel (0, 0) and back.
  testing::setStairEnd(rom, RomEdition::DragonWarrior, testing::StairsTable::Down, 0, {5, 2, 0});
  testing::setStairEnd(rom, RomEdition::DragonWarrior, testing::StairsTable::Up, 0, {4, 0, 0});
  EXPECT_EQ(run("+++{SPACE}{RIGHT}{RIGHT}W+{SPACE}WS"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().editor.currentMap, 5);
  EXPECT_EQ(session.s().TileGrid.at(0, 0), 3);
  EXPECT_TRUE(titleMarksUnsaved()) << "Tantegel's edit is still unsaved";
  EXPECT_EQ(onDisk(), romWith(ThroneRoomAt, 0x35)) << "S saved the Throne Room only";
}

TEST_F(UnsavedEdits, RevertGoesBackToTheRomAsOneStepThatUndoTakesBack) {
  EXPECT_EQ(run("+++{SPACE}{RIGHT}{SPACE}R"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().TileGrid.at(0, 0), 2);
  EXPECT_EQ(session.s().TileGrid.at(1, 0), 5);
  EXPECT_FALSE(titleMarksUnsaved());
  EXPECT_EQ(run("+++{SPACE}{RIGHT}{SPACE}R{CTRLZ}S"), platform::KeysExhaustedStatus);
  EXPECT_EQ(onDisk(), romWith(ThroneRoomAt, 0x33));
  EXPECT_EQ(run("+++{SPACE}{PGDN}{PGUP}R{PGDN}{PGUP}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.s().TileGrid.at(0, 0), 2) << "a revert stays reverted";
}

TEST_F(UnsavedEdits, TitleMarksAnyMapThatDiffersFromTheRom) {
  EXPECT_EQ(run("{PGDN}+{SPACE}{PGUP}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.platform->title, "Quarvel - GAME.NES - Throne Room *");
  EXPECT_EQ(run("{PGDN}+{SPACE}{PGUP}{PGDN}S{PGUP}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.platform->title, "Quarvel - GAME.NES - Throne Room");
  EXPECT_EQ(run("+{SPACE}{CTRLZ}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.platform->title, "Quarvel - GAME.NES - Throne Room")
      << "painted and undone: nothing differs";
}

// Paint and save, undo that paint, paint the next cell, page away and back, redo (nothing left to
// redo: the new paint dropped it) and save: the ROM has the second paint and the first cell's
// old value.
TEST_F(UnsavedEdits, UndoPastASaveThenANewPaintSurvivesAPageChange) {
  EXPECT_EQ(run("+{SPACE}S{CTRLZ}{RIGHT}{SPACE}{PGDN}{PGUP}{CTRLY}S{ESC}"), 0);
  EXPECT_EQ(onDisk(), romWith(ThroneRoomAt, 0x21));
}

// ---------------------------------------------------------------------------------------------
// Histories and the bits they own.

TEST_F(UnsavedEdits, EveryMapHasAHistoryOfItsOwn) {
  for (std::size_t map = 0; map < document::MapHistoryCount; ++map) {
    for (std::size_t other = 0; other < map; ++other) {
      EXPECT_NE(document::mapHistory(static_cast<int>(map)),
                document::mapHistory(static_cast<int>(other)));
    }
  }
  EXPECT_EQ(document::MapHistoryCount, 30u);
  EXPECT_EQ(run("P0{ENTER}+++{SPACE}P28{ENTER}{PGDN}{CTRLY}S{ESC}"), 0);
  EXPECT_EQ(onDisk(), rom);
  // A paint of map 28 cannot be redone on map 29, which is what map 28's history would do if it
  // were shared.
  EXPECT_EQ(run("P28{ENTER}+++{SPACE}{CTRLZ}{PGDN}{CTRLY}S{ESC}"), 0);
  EXPECT_EQ(session.s().editor.currentMap, 29);
  EXPECT_EQ(bottomLine(), padded("")) << "the ESC key cleared the refusal";
  EXPECT_EQ(onDisk(), rom);
  EXPECT_EQ(run("P28{ENTER}+++{SPACE}{CTRLZ}{PGDN}{CTRLY}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(bottomLine(), padded("Nothing to redo"));
}

// Breconary's roof cell (0, 0) is bit 3 of Sunlight's cell (0, 0): each history takes back only
// its own bits, whichever was saved first.
TEST_F(UnsavedEdits, UndoTakesBackOnlyTheBitsItsStepChanged) {
  struct Case {
    const char* keys;
    std::uint8_t expected;
  };
  const Case cases[] = {
      // Roof on, saved; Sunlight painted 1, saved; the roof undone and saved.
      {"P8{ENTER}CSP12{ENTER}+{SPACE}SP8{ENTER}{CTRLZ}S{ESC}", 0x16},
      // Sunlight painted 1, saved; roof on, saved; Sunlight's paint undone and saved.
      {"P12{ENTER}+{SPACE}SP8{ENTER}CSP12{ENTER}{CTRLZ}S{ESC}", 0xC6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(run(c.keys), 0);
    EXPECT_EQ(onDisk(), romWith(SunlightAt, c.expected));
  }
}

// ---------------------------------------------------------------------------------------------
// Saves write only what their user changed, merged with what another program saved meanwhile.

// While this editor waits for its emulator, the stand-in emulator runs a second Quarvel on the
// same ROM that paints and saves; this editor then saves its own edits.
class SavesBesideAnotherProgram : public UnsavedEdits {
 protected:
  void otherProgramRuns(const std::string& keys) {
    std::ofstream(emulator) << "#!/bin/sh\n"
                            << "cd '" << dir.path().string() << "' && '" << QUARVEL_BINARY
                            << "' --headless --keys '" << keys << "' GAME.NES >/dev/null 2>&1\n";
    fs::permissions(emulator, fs::perms::owner_all);
  }
  int runBeside(const std::string& keys) {
    EnvironmentVariable chosen("QUARVEL_EMULATOR", emulator);
    return run(keys);
  }
  std::string emulator = dir.file("emulator.sh");
};

TEST_F(SavesBesideAnotherProgram, BothProgramsCellsSurviveInOneByte) {
  struct Case {
    const char* other;  // the second program's keys
    const char* mine;   // this editor's keys; X runs the emulator without saving
    std::size_t at;
    std::uint8_t expected;
  };
  const Case cases[] = {
      // Two cells of one Throne Room byte: mine (0, 0), the other's (1, 0).
      {"{RIGHT}+{SPACE}S{ESC}", "+++{SPACE}X{PGDN}{PGUP}S{ESC}", ThroneRoomAt, 0x31},
      // A roof bit and a shrine cell of one nibble, the shrine painted by the other program.
      {"P12{ENTER}+{SPACE}S{ESC}", "P8{ENTER}CXS{ESC}", SunlightAt, 0x96},
      // The same the other way round.
      {"P8{ENTER}CS{ESC}", "P12{ENTER}+{SPACE}XS{ESC}", SunlightAt, 0x96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mine);
    otherProgramRuns(c.other);
    EXPECT_EQ(runBeside(c.mine), 0);
    EXPECT_EQ(onDisk(), romWith(c.at, c.expected));
  }
}

TEST_F(UnsavedEdits, AFailedSaveLeavesTheMapUnsaved) {
  testing::writeFile(dir.file("GAME.NES"), rom);
  EnvironmentVariable preload("LD_PRELOAD", faultPreload());
  EnvironmentVariable file("QUARVEL_FAULT_FILE", "GAME.NES");
  EnvironmentVariable failure("QUARVEL_FAULT_WRITE_ERRNO", "ENOSPC");
  EnvironmentVariable times("QUARVEL_FAULT_TIMES", "1");
  EnvironmentVariable after("QUARVEL_FAULT_AFTER_BYTES", "0");
  // "Disk full", Y to go on; ESC then finds the map still unsaved and asks.
  EXPECT_EQ(testing::runQuarvel({"--headless", "--keys", "+++{SPACE}SY{ESC}", "--screen-text",
                                 "screen.txt", "GAME"},
                                "output.txt"),
            platform::KeysExhaustedStatus);
  EXPECT_NE(testing::readText(dir.file("screen.txt")).find("Save changes to Throne Room? (Y/N)"),
            std::string::npos)
      << testing::readText(dir.file("screen.txt"));
  EXPECT_EQ(onDisk(), rom);
}

// ---------------------------------------------------------------------------------------------
// Leaving with unsaved maps asks first.

TEST_F(UnsavedEdits, LeavingWithUnsavedMapsAsksAndEachAnswerDoesWhatItSays) {
  const auto throneSaved = romWith(ThroneRoomAt, 0x35);
  auto bothSaved = throneSaved;
  bothSaved[TantegelAt] = 0x40;  // the paint value 3 went on to 4
  struct Case {
    std::string keys;
    int status;
    std::string bottomLine;  // as the program ended
    std::vector<std::uint8_t> expected;
    bool saves;
  };
  const std::string one = "+++{SPACE}";
  const std::string two = one + "{PGDN}+{SPACE}{PGUP}";
  const std::string askOne = "Save changes to Throne Room? (Y/N)";
  const std::string askTwo = "Save changes to 2 maps? (Y/N)";
  constexpr int Exhausted = platform::KeysExhaustedStatus;
  const Case cases[] = {
      {"{ESC}", 0, "", rom, false},
      {"{CLOSE}", 0, "", rom, false},
      {one + "S{ESC}", 0, "", throneSaved, true},
      {one + "{ESC}", Exhausted, askOne, rom, false},
      {one + "{ESC}Y", 0, askOne, throneSaved, true},
      {one + "{ESC}N", 0, askOne, rom, false},
      {one + "{ESC}{ESC}", Exhausted, "", rom, false},
      {one + "{ESC}{ESC}{ESC}Y", 0, askOne, throneSaved, true},
      {one + "{CLOSE}", Exhausted, askOne, rom, false},
      {one + "{CLOSE}N", 0, askOne, rom, false},
      {two + "{CLOSE}Y", 0, askTwo, bothSaved, true},
      {two + "{ESC}Y", 0, askTwo, bothSaved, true},
      {one + "L", Exhausted, askOne, rom, false},
      {one + "L{ESC}", Exhausted, "", rom, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(run(c.keys), c.status);
    EXPECT_EQ(bottomLine(), padded(c.bottomLine));
    EXPECT_EQ(changedRanges(c.expected, onDisk()), std::vector<ByteRange>{});
    EXPECT_EQ(firstSave.has_value(), c.saves);
    if (firstSave) {
      EXPECT_EQ(*firstSave, c.expected) << "all of it in one write";
    }
  }
  // Y to the question L asks saves, then the next ROM is asked for; N asks for it at once.
  EXPECT_EQ(run(one + "LY"), Exhausted);
  EXPECT_EQ(onDisk(), throneSaved);
  EXPECT_NE(session.screenDump().find("File Name:"), std::string::npos);
  EXPECT_EQ(run(one + "LN"), Exhausted);
  EXPECT_EQ(onDisk(), rom);
  EXPECT_NE(session.screenDump().find("File Name:"), std::string::npos);
  // ESC keeps the edit: it is still there to save.
  EXPECT_EQ(run(one + "{CLOSE}{ESC}"), Exhausted);
  EXPECT_EQ(session.s().TileGrid.at(0, 0), 3);
}

TEST_F(UnsavedEdits, TheOtherEditorsKeepTheirOwnQuestionAndAskNothingMore) {
  // The music editor writes at once and its ESC leaves it; the map's edit is asked about only
  // when the town and dungeon editor is left.
  EXPECT_EQ(run("+++{SPACE}M{ESC}"), Exhausted());
  EXPECT_EQ(bottomLine(), padded(""));
  // The run editor asks "Save First?" as it always did, with nothing changed as well.
  EXPECT_EQ(run("O{ESC}"), Exhausted());
  EXPECT_NE(session.screenDump().find("Save First?"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The music editor's song change is a step of its map's history.

TEST_F(UnsavedEdits, UndoAndRedoWriteTheSongByteBackAndAgain) {
  const auto songAt = static_cast<std::size_t>(rom::songOffset(RomEdition::DragonWarrior, 5));
  const std::uint8_t old = rom[songAt];
  const auto chosen = static_cast<std::uint8_t>(old + 1);
  struct Case {
    const char* keys;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"M{DOWN}{ENTER}", chosen},
      {"M{DOWN}{ENTER}{CTRLZ}", old},
      {"M{DOWN}{ENTER}{CTRLZ}{CTRLY}", chosen},
      {"M{DOWN}{ENTER}{PGDN}{PGUP}{CTRLZ}", old},
      {"+{SPACE}M{DOWN}{ENTER}{CTRLZ}", old},  // the song is the later step
      {"M{DOWN}{ESC}{CTRLZ}", old},            // ESC wrote nothing, so there is nothing to undo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    run(c.keys);
    const auto disk = onDisk();
    EXPECT_EQ(disk[songAt], c.expected);
    auto others = disk;
    others[songAt] = rom[songAt];
    others[ThroneRoomAt] = rom[ThroneRoomAt];
    EXPECT_EQ(others, rom) << "nothing else is written";
  }
  EXPECT_EQ(bottomLine(), padded("Nothing to undo"));
}

// ---------------------------------------------------------------------------------------------
// Refusals say why, on the bottom row, until the next key.

TEST_F(UnsavedEdits, EveryRefusalSaysWhyOnTheBottomRowUntilTheNextKey) {
  struct Case {
    const char* keys;
    const char* reason;
  };
  const Case cases[] = {
      {"{CTRLZ}", "Nothing to undo"},
      {"{CTRLY}", "Nothing to redo"},
      {"P0{ENTER}+{SPACE}", "Map 0 is part of Rimuldar: it cannot be painted"},
      {"P0{ENTER}S", "Map 0 is part of Rimuldar: save map 11"},
      {"C", "Only the roofed towns, maps 8 to 11, have roofs"},
      {"W", "No staircase starts under the cursor"},
      {"{CTRLZ}{RIGHT}", ""},
      {"{CTRLZ}+", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(run(c.keys), platform::KeysExhaustedStatus);
    EXPECT_EQ(bottomLine(), padded(c.reason));
    EXPECT_NE(session.soundLog(), "") << "the refusal tune plays as well";
  }
  EXPECT_EQ(onDisk(), rom);
}

TEST_F(UnsavedEdits, PageQuestionListsEveryPageWithItsMapsName) {
  EXPECT_EQ(run("P"), platform::KeysExhaustedStatus);
  const std::string screen = session.screenDump();
  EXPECT_EQ(session.textAt(1, 1, 6), "Page? ");
  for (const char* line : {" 0 Null Map!", " 1 Alefgard", " 5 Throne Room", "12 Shrine of Sunlight",
                           "28 Erdrick's Cave B1"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(screen.find("29 "), std::string::npos) << "the question takes 0 to 28";
}

}  // namespace
}  // namespace quarvel
