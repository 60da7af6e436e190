// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The zone view of the overworld editors and the enemy group screen, driven by keys through the
// whole program and judged by the ROM file they leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "platform/signal_tunes.hpp"
#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::readFile;

// File offsets. The grid packs 64 zones two to a byte, eight to a row, so zone z sits in byte z /
// 2, even zones in the high nibble. Its 32 bytes end where DungeonRowsAt begins: 0xF532 + 32 =
// 0xF552.
constexpr std::size_t ZoneGridAt = 0xF532;
// Rows of five enemy ids: slot k of row r is at GroupsAt + 5r + k.
constexpr std::size_t GroupsAt = 0xF55F;
constexpr std::size_t DungeonRowsAt = 0xF552;

std::string repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

class EnemyZonesEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleSideFiles(dir.path());
    rom = testing::makeFixtureRom(RomEdition::DragonWarrior);
    // Zone byte i holds zones (i % 14) and ((i + 5) % 14); group row r, slot k holds id 2r + k.
    for (std::size_t i = 0; i < 32; ++i) {
      // Byte 0 becomes 0x05 and byte 31 becomes 0x38. The two nibbles of a byte always differ, so
      // an edit to the wrong half shows up.
      rom[ZoneGridAt + i] = static_cast<std::uint8_t>(((i % 14) << 4) | ((i + 5) % 14));
    }
    for (std::size_t i = 0; i < 100; ++i) {
      rom[GroupsAt + i] = static_cast<std::uint8_t>((i / 5) * 2 + i % 5);
    }
    // Row 16 starts at GroupsAt + 80 and row 12 at GroupsAt + 60; the group tests count on these
    // two values.
    rom[DungeonRowsAt] = 16;  // map 15
    rom[0xCEED] = 12;         // map 2
  }

  struct Run {
    std::vector<std::uint8_t> after;
    std::string soundLog;
    std::string text;
  };

  // Every run starts from a fresh copy of `rom`, so one case's saves never reach the next. The
  // exit status is dropped because many key scripts simply run out while an editor is still open.
  Run run(const std::string& keys) {
    testing::writeFile(dir.file("GAME.NES"), rom);
    testing::Session session;
    session.platform->soundLogPath = dir.file("sound.log");
    // The log path is shared by all runs of a test; emptying it keeps an earlier refusal tune from
    // being taken for this run's.
    std::ofstream(dir.file("sound.log"), std::ios::trunc);
    session.keys(keys);
    session.run([&] { app::runStartup(session.p(), session.s(), "GAME"); });
    return {readFile(dir.file("GAME.NES")), session.soundLog(), session.screenDump()};
  }

  // The whole file is compared with this, so a stray write anywhere fails the case; an empty map
  // means the ROM must be untouched.
  std::vector<std::uint8_t> changed(const std::map<std::size_t, std::uint8_t>& bytes) const {
    std::vector<std::uint8_t> expected = rom;
    for (auto [offset, value] : bytes) expected[offset] = value;
    return expected;
  }

  testing::ScratchDir dir;
  std::vector<std::uint8_t> rom;
};

TEST_F(EnemyZonesEditor, ZoneChangesWriteOnlyTheirBytes) {
  struct Case {
    const char* what;
    std::string keys;
    std::map<std::size_t, std::uint8_t> bytes;
  };
  // Fifteen steps cross one zone, so 15 times right goes from zone 0 to zone 1, and 15 times down
  // to zone 8, the high nibble of byte 4: 0x49 plus two is 0x69. In zone 1, nine steps up from 5
  // pass 13 and end on 0.
  const std::vector<Case> cases = {
      {"+ on zone 0, the high nibble", "OY+S", {{ZoneGridAt, 0x15}}},
      {"- wraps from 0 to 13", "OY-S", {{ZoneGridAt, 0xD5}}},
      {"zone 1 is the low nibble", "OY" + repeat("{RIGHT}", 15) + "+S", {{ZoneGridAt, 0x06}}},
      {"13 wraps to 0", "OY" + repeat("{RIGHT}", 15) + repeat("+", 9) + "S", {{ZoneGridAt, 0x00}}},
      {"the bottom-left zone, 56", "OY{UP}+S", {{ZoneGridAt + 28, 0x15}}},
      {"the bottom-right zone, 63", "OY{UP}{LEFT}-S", {{ZoneGridAt + 31, 0x37}}},
      {"two zones in two bytes",
       "OY+" + repeat("{DOWN}", 15) + "++S",
       {{ZoneGridAt, 0x15}, {ZoneGridAt + 4, 0x69}}},
      {"a change taken back writes nothing", "OY+-S", {}},
      {"from the cell editor", "OEY" + repeat("{DOWN}", 16) + "++S", {{ZoneGridAt + 4, 0x69}}},
      {"leaving asks, and yes writes", "OY+{ESC}Y", {{ZoneGridAt, 0x15}}},
      {"leaving asks, and no writes nothing", "OY+YN", {}},
      {"unwritten until asked", "OY+", {}},
  };
  for (const Case& c : cases) {
    const Run r = run(c.keys);
    EXPECT_EQ(r.after, changed(c.bytes)) << c.what;
  }
}

TEST_F(EnemyZonesEditor, GroupChangesWriteTheirFiveBytes) {
  struct Case {
    const char* what;
    std::string keys;
    std::map<std::size_t, std::uint8_t> bytes;
  };
  // Expected ids follow from 2r + k. Raising zone 0 from 0 to 1 makes U open row 1, where slot 2
  // goes from 4 to 3; S there writes the group alone, and the zone change stays unwritten. Row 16
  // slot 0 goes from 0x20 to 0x21.
  const std::vector<Case> cases = {
      {"U opens zone 0's row 0", "OYU{DOWN}+S", {{GroupsAt + 1, 0x02}}},
      {"ids wrap from 0 to 0x27", "OYU-S", {{GroupsAt, 0x27}}},
      {"Up wraps to the fifth", "OYU{UP}+S", {{GroupsAt + 4, 0x05}}},
      {"the row of the zone as changed, unwritten",
       "OY+U{DOWN}{DOWN}-S",
       {{GroupsAt + 5 + 2, 0x03}}},
      {"ESC asks, and yes writes", "OYU+{ESC}Y", {{GroupsAt, 0x01}}},
      {"ESC asks, and no writes nothing", "OYU+{ESC}N", {}},
      {"a dungeon's row from its table", "P15{ENTER}U+S", {{GroupsAt + 80, 0x21}}},
      {"map 2's fixed row", "P2{ENTER}U{DOWN}-S", {{GroupsAt + 60 + 1, 0x18}}},
  };
  for (const Case& c : cases) {
    const Run r = run(c.keys);
    EXPECT_EQ(r.after, changed(c.bytes)) << c.what;
    // A refused key would play this tune, so its absence shows that U and the edits were accepted.
    EXPECT_EQ(r.soundLog.find(testing::playedTune(platform::RefusalTune)), std::string::npos)
        << c.what;
  }
}

TEST_F(EnemyZonesEditor, TheTownPanelNamesTheGroupRowOfMapsWithFights) {
  EXPECT_NE(run("P15{ENTER}").text.find("U: Enemy group 16"), std::string::npos);
  EXPECT_NE(run("P2{ENTER}").text.find("U: Enemy group 12"), std::string::npos);
  // Map 4 has no group row: the panel offers none, and U is answered with the refusal tune.
  const Run town = run("P4{ENTER}U");
  EXPECT_EQ(town.text.find("Enemy group"), std::string::npos);
  EXPECT_NE(town.soundLog.find(testing::playedTune(platform::RefusalTune)), std::string::npos);
  EXPECT_EQ(town.after, rom);
}

TEST_F(EnemyZonesEditor, DragonQuestIsRefusedAndNothingIsWritten) {
  // Replaces the ROM built in SetUp; run() writes whatever `rom` holds, so the program now opens
  // this edition.
  rom = testing::makeFixtureRom(RomEdition::DragonQuest);
  // Anything the keys after the refusal could write is left unwritten.
  for (const std::string keys : {"OY+", "OEY+", "P15{ENTER}U+"}) {
    const Run r = run(keys);
    EXPECT_EQ(r.after, rom) << keys;
    EXPECT_NE(r.soundLog.find(testing::playedTune(platform::RefusalTune)), std::string::npos)
        << keys;
    EXPECT_NE(r.text.find("Not known for this edition"), std::string::npos) << keys << r.text;
  }
}

}  // namespace
}  // namespace quarvel
