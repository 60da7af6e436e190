// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --check: the findings on fixture ROMs whose chest pictures, tables and overworld rows the test
// lays out, the exit status, and that checking changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "rom/chest_pictures.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_checks.hpp"
#include "rom/rom_layout.hpp"
#include "rom/staircase_checks.hpp"
#include "support/people_fixture.hpp"
#include "support/test_workspace.hpp"
#include "support/verb_fixtures.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;
using testing::setChest;
using testing::setStairEnd;
using testing::StairsTable;
using testing::writeFile;
using Bytes = std::vector<std::uint8_t>;

// Builds ROM images in memory, writes them to a scratch directory, runs the program with --check
// and compares the printed lines and the exit status. cleanRom gives an image without findings,
// and the damaged Dragon Warrior images start from it, so that a finding can be traced to one
// change. Two tests bypass the program and hand small buffers to rom::overworldRowFindings to pin
// its limits. File offsets and CPU addresses both occur here: address = offset - 0x10 + 0x8000.
constexpr RomEdition Dw = RomEdition::DragonWarrior;
// File offset of the overworld's row pointers, two bytes per row. The map data ends where they
// begin, which is what row 119 of brokenRom runs into.
constexpr std::size_t RowPointers = 0x2663;
constexpr std::uint8_t ThroneRoom = 5;
// An overworld run of 16 towns.
constexpr std::uint8_t OverworldTowns = rom::OverworldTownNibble << 4 | 0x0F;

// A cell outside the map block fails the test, but ASSERT_TRUE returns from this helper alone, so
// the caller carries on with the cell unwritten. The value is the whole nibble, roof bit included:
// 0xB is 8 + 3.
void setCell(Bytes& rom, int map, int x, int y, int value) {
  const auto cell = rom::blockCell(map, x, y);
  ASSERT_TRUE(cell);
  rom::writeBlockCell(std::span(rom).subspan(static_cast<std::size_t>(rom::layoutFor(Dw).mapBlock),
                                             rom::MapBlockBytes),
                      *cell, value);
}

// The low byte comes first: row 118 set to 0xC300 puts 0x00 at 0x274F and 0xC3 at 0x2750.
void pointRow(Bytes& rom, std::size_t row, int cpuAddress) {
  rom[RowPointers + 2 * row] = static_cast<std::uint8_t>(cpuAddress & 0xFF);
  rom[RowPointers + 2 * row + 1] = static_cast<std::uint8_t>(cpuAddress >> 8);
}

// Every map cell grass or stone, chest k on its picture on map 4 at (k, 0) (chest 31 at (0, 1))
// but for chests 28 to 30, which stand where the game pre-opens the Throne Room's chests, beside
// its door; staircases 1 to 14 entered from overworld towns, the others from stairs down to stairs
// up on map 4; valid people tables with every list full, everyone on grass; and 120 full overworld
// rows.
Bytes cleanRom() {
  Bytes rom = testing::makeFixtureRom(Dw);
  const auto block = static_cast<std::size_t>(rom::layoutFor(Dw).mapBlock);
  // Clears two cells per byte, so that no chest picture or stairs of the fixture survives to add a
  // finding of its own.
  std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(block), rom::MapBlockBytes, 0);
  for (std::uint8_t k = 0; k < rom::TreasureCount; ++k) {
    // Map 4 is 30 cells wide, so k = 30 wraps to (0, 1). k counts from 0, while the findings
    // number chests from 1.
    const std::uint8_t x = k < 30 ? k : 0;
    const std::uint8_t y = k < 30 ? 0 : 1;
    setChest(rom, Dw, k, {4, x, y, 2});
    setCell(rom, 4, x, y, 3);
  }
  // The game's operands: chests (4, 4), (5, 4), (6, 1) and the door (4, 7).
  constexpr std::array<std::uint8_t, 5> Presets = {4, 5, 6, 1, 7};
  // Five operands serve eight coordinates, because the value 4 is shared by two chests and the
  // door.
  for (std::size_t k = 0; k < Presets.size(); ++k) {
    rom[static_cast<std::size_t>(rom::ThronePresetOffsets[k])] = Presets[k];
  }
  for (auto [k, x, y] : {std::tuple{27, 4, 4}, {28, 5, 4}, {29, 6, 1}}) {
    // The first loop drew a picture at (k, 0) for this chest. Left there without its chest, it
    // would be reported as a note.
    setCell(rom, 4, k, 0, 0);
    setChest(rom, Dw, static_cast<std::size_t>(k),
             {ThroneRoom, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 2});
    setCell(rom, ThroneRoom, x, y, rom::TownChestNibble);
  }
  setCell(rom, ThroneRoom, 4, 7, rom::TownDoorNibble);
  constexpr std::uint8_t FirstStairsDown = 14;
  for (std::uint8_t j = 0; j < rom::StaircaseCount; ++j) {
    const auto x = static_cast<std::uint8_t>(j % 30);
    const auto y = static_cast<std::uint8_t>(j / 30);
    if (j < FirstStairsDown) {
      // Map 1 is the overworld. Columns 0 to 13 of row 0 lie within the run of 16 towns written
      // below, so these staircases need no stairs picture at either end.
      setStairEnd(rom, Dw, StairsTable::Down, j, {1, j, 0});
    } else {
      // Down ends fill rows 20 and 21 of map 4 and up ends rows 10 and 11, clear of the chests: j
      // = 50 goes down at (20, 21) and arrives at (20, 11).
      setStairEnd(rom, Dw, StairsTable::Down, j, {4, x, static_cast<std::uint8_t>(20 + y)});
      setCell(rom, 4, x, 20 + y, rom::TownStairsDownNibble);
      setCell(rom, 4, x, 10 + y, rom::TownStairsUpNibble);
    }
    setStairEnd(rom, Dw, StairsTable::Up, j, {4, x, static_cast<std::uint8_t>(10 + y)});
  }
  testing::setPeopleTables(rom, testing::peopleFixture());
  auto rows = testing::plainOverworldRows();
  // The high nibble is the terrain and the low nibble the run length less one, so this byte covers
  // columns 0 to 15.
  rows[0][0] = OverworldTowns;
  testing::layOutOverworld(rom, Dw, rows);
  return rom;
}

// One of each finding; chests moved away leave no picture behind.
Bytes brokenRom() {
  Bytes rom = cleanRom();
  setCell(rom, 4, 0, 0, 0);  // chest 1 off its picture
  // This one change gives two findings: the cell is outside the 10x10 map, and it is not one the
  // game pre-opens in the Throne Room.
  setChest(rom, Dw, 1, {5, 12, 3, 2});
  // Index 2 already stands at (2, 0). The lower index is found first, so the complaint is about
  // chest 4 and not chest 3.
  setChest(rom, Dw, 3, {4, 2, 0, 2});  // onto chest 3
  setChest(rom, Dw, 4, {12, 1, 2, 2});
  setCell(rom, 12, 1, 2, 0xB);  // a shrine chest with its roof bit: no finding
  setChest(rom, Dw, 5, {1, 10, 10, 2});
  setChest(rom, Dw, 6, {200, 0, 0, 2});
  // Clears the pictures the five moved chests left on map 4. Column 0 was cleared above, and
  // column 2 keeps its picture for chest 3.
  for (int x : {1, 3, 4, 5, 6}) setCell(rom, 4, x, 0, 0);
  // 0xC is 8 + 4. The expected note shows that the cell still counts as a chest picture with the
  // top bit set.
  setCell(rom, 16, 3, 3, 0xC);  // a cave's decoration, roof bit set
  // Map 21 is 6 cells wide, so its last column is 5 and x = 6 is the first value outside.
  setStairEnd(rom, Dw, StairsTable::Down, 7, {21, 6, 0});
  setStairEnd(rom, Dw, StairsTable::Up, 50, {0, 20, 11});
  // 0xC300 is file offset 0x4310, well past the map data, so the row is noted and its cells are
  // not counted.
  pointRow(rom, 118, 0xC300);
  // Row 119: three runs of 16 cells just before the pointer table.
  pointRow(rom, 119, 0x2660 - 0x10 + 0x8000);
  // 0x0F is a run of 16, and three of them give the 48 cells in the message. The other rows are
  // stored from the front of the data area and do not reach these bytes.
  for (std::size_t p = 0x2660; p < 0x2663; ++p) rom[p] = 0x0F;
  setCell(rom, 4, 2, 1, 2);           // water under Tantegel's second walking person
  // Index 19 arrives at (19, 10), where cleanRom had drawn stairs up.
  setCell(rom, 4, 19, 10, 6);         // brick under staircase 20's arrival
  setCell(rom, ThroneRoom, 4, 7, 4);  // stone where the game pre-opens the Throne Room's door
  return rom;
}

// getline drops the line ends, so a final newline adds no empty entry, while a blank line in the
// middle would show up as an empty string.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(RomCheck, ACleanRomHasNoFindingsAndExitsWithZero) {
  ScratchDir dir;
  writeFile("GAME.NES", cleanRom());
  EXPECT_EQ(runQuarvel({"--check", "GAME.NES"}, "out.txt"), 0);
  EXPECT_EQ(readText("out.txt"), "0 problems, 0 notes\n");
}

// The order is part of the expectation: chests, pictures without chests, staircases, overworld
// rows, then people, arrivals and the pre-opened cells. Chests and staircases are numbered from 1,
// rows and maps from 0.
TEST(RomCheck, EachFindingIsOneLineThenTheCounts) {
  ScratchDir dir;
  const Bytes rom = brokenRom();
  writeFile("GAME.NES", rom);
  EXPECT_EQ(runQuarvel({"--check", "GAME.NES"}, "out.txt"), 1);
  EXPECT_EQ(lines(readText("out.txt")),
            (std::vector<std::string>{
                "problem: chest 1 (map 4 at 0,0): no chest picture under it",
                "problem: chest 2 (map 5 at 12,3): outside its 10x10 map",
                "problem: chest 4 (map 4 at 2,0): on the cell of chest 3, which the game finds "
                "first, so it can never be taken",
                "problem: chest 6 (map 1 at 10,10): no chest picture under it",
                "problem: chest 7 (map 200 at 0,0): on map 200, which does not exist",
                "note: map 16 at 3,3 (Dragonlords Cave B2): a chest picture with no chest, "
                "nothing to take there",
                "problem: staircase 8, down end (map 21 at 6,0): outside its 6x30 map",
                "problem: staircase 51, up end (map 0 at 20,11): on map 0, which the game never "
                "loads",
                "note: overworld row 118 is stored outside the map data (CPU address 0xC300); not "
                "followed",
                "problem: overworld row 119: the game reads past the end of the map data "
                "(0x2663); the bytes from 0x2660 on give 48 of its 120 cells",
                "problem: Tantegel Castle: walking person 2 at 2,1: On water: no walking person "
                "can step there",
                "problem: Staircase 20, arrival at Tantegel Castle 19,10: Not on stairs up",
                "problem: Chest 2 at Throne Room 12,3: Not where the game pre-opens a chest, so "
                "it can be taken again on every visit",
                "problem: Throne Room 4,7: the game pre-opens a door there, but none is there, so "
                "the cell reads as brick after the first visit",
                "12 problems, 2 notes",
            }));
  // Compares the file with the bytes written before the run, so a check that rewrote even one of
  // them would fail.
  EXPECT_EQ(readFile("GAME.NES"), rom) << "checking changes nothing";
}

TEST(RomCheck, NotesAloneLeaveTheStatusZero) {
  ScratchDir dir;
  Bytes rom = cleanRom();
  // (19, 19) is the last cell of the 20x20 map, so the search for pictures has to reach the far
  // corner.
  setCell(rom, 9, 19, 19, 3);
  writeFile("GAME.NES", rom);
  EXPECT_EQ(runQuarvel({"--check", "GAME.NES"}, "out.txt"), 0);
  EXPECT_EQ(lines(readText("out.txt")),
            (std::vector<std::string>{"note: map 9 at 19,19 (Town of Garinham): a chest picture "
                                      "with no chest, nothing to take there",
                                      "0 problems, 1 note"}));
}

TEST(RomCheck, PeopleTablesThatCannotBeReadAreANote) {
  ScratchDir dir;
  Bytes rom = cleanRom();
  // Pointers are stored low byte first, so this is the high byte of entry 0. The unreadable tables
  // cost one note in place of findings about persons, and the status stays 0.
  rom[rom::PeopleImageOffset + 1] = 0x20;  // Tantegel's walking list far outside the people area
  writeFile("GAME.NES", rom);
  EXPECT_EQ(runQuarvel({"--check", "GAME.NES"}, "out.txt"), 0);
  EXPECT_EQ(lines(readText("out.txt")),
            (std::vector<std::string>{"note: People not checked: entry 0 points outside the area",
                                      "0 problems, 1 note"}));
}

TEST(RomCheck, AnOverworldRowIsAProblemOnlyWhenItsCellsRunPastTheData) {
  // Rows read from byte 3 of an 11-byte data area: eight runs of 15 cells end exactly at its end.
  struct Case {
    const char* what;
    std::uint8_t lastRun;
    bool problem;
  };
  // Seven runs of 15 give 105 cells. The last run adds 15, 14 or 16, for 120, 119 or 121; cells
  // beyond 120 are no problem.
  for (const Case& c : {Case{"120 cells", 0x0E, false}, Case{"119 cells", 0x0D, true},
                        Case{"more than 120", 0x0F, false}}) {
    SCOPED_TRACE(c.what);
    Bytes data(11, 0x0E);
    data.back() = c.lastRun;
    Bytes pointers(240, 0);
    constexpr int Window = 0x100;
    // All 120 rows share one start, so a short run is reported once per row, hence 120 findings or
    // none.
    for (std::size_t r = 0; r < 120; ++r) {
      // 0x100 + 3 - 0x10 + 0x8000 is 0x80F3. The data ends at 0x100 + 11 = 0x10B, the limit named
      // in the message.
      const int cpu = Window + 3 - 0x10 + 0x8000;
      pointers[2 * r] = static_cast<std::uint8_t>(cpu & 0xFF);
      pointers[2 * r + 1] = static_cast<std::uint8_t>(cpu >> 8);
    }
    const auto findings = rom::overworldRowFindings(data, pointers, Window);
    EXPECT_EQ(findings.size(), c.problem ? 120u : 0u);
    if (!findings.empty()) {
      EXPECT_EQ(findings[0].text,
                "overworld row 0: the game reads past the end of the map data (0x10B); the bytes "
                "from 0x103 on give 119 of its 120 cells");
    }
  }
}

TEST(RomCheck, OverworldValuesTheGameNeverUsesAreProblems) {
  // One row from byte 0: 30 cells of grass, then 90 of value 13, 14 or 15.
  for (const int terrain : {13, 14, 15}) {
    SCOPED_TRACE(terrain);
    Bytes data = {0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E};
    // Runs of 15 and 14 cells come first, so the odd value starts at column 29 and fills 16 cells.
    // Five more runs of 15 bring the row to 120, which keeps the length check quiet.
    data[2] = static_cast<std::uint8_t>(terrain << 4 | 0x0F);
    data[1] = 0x0D;
    Bytes pointers(2, 0);
    constexpr int Window = 0x100;
    const int cpu = Window - 0x10 + 0x8000;
    pointers[0] = static_cast<std::uint8_t>(cpu & 0xFF);
    pointers[1] = static_cast<std::uint8_t>(cpu >> 8);
    const auto findings = rom::overworldRowFindings(data, pointers, Window);
    // The 16 cells share one finding, placed at the first of them.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(findings[0].problem);
    EXPECT_EQ(findings[0].text, "overworld row 0, column 29: value " + std::to_string(terrain) +
                                    " is not a tile of the game");
  }
  const Bytes grass(8, 0x0E);
  // 0x80F0 is the start of the data, as above. The same layout in plain grass gives nothing, so
  // the finding came from the value alone.
  Bytes pointers = {0xF0, 0x80};
  EXPECT_TRUE(rom::overworldRowFindings(grass, pointers, 0x100).empty());
}

TEST(RomCheck, RefusalsAreOneLineWithStatusOne) {
  ScratchDir dir;
  writeFile("DQ.NES", testing::makeFixtureRom(RomEdition::DragonQuest));
  Bytes shortRom = cleanRom();
  // 0xF000 is 61440 bytes, 1290 fewer than the 62730 the message asks for.
  shortRom.resize(0xF000);
  writeFile("SHORT.NES", shortRom);
  std::filesystem::create_directory("FOLDER.NES");
  const struct {
    std::string rom;
    std::string said;
  } cases[] = {
      {"FOLDER.NES", "quarvel: FOLDER.NES is not a regular file"},
      {"/dev/null", "quarvel: /dev/null is not a regular file"},
      {"NONE.NES", "quarvel: cannot read NONE.NES: No such file or directory"},
      {"DQ.NES", "quarvel: DQ.NES: what these checks read is not known for Dragon Quest"},
      {"SHORT.NES",
       "quarvel: SHORT.NES: the ROM is 61440 bytes, too short to check (62730 "
       "needed)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runQuarvel({"--check", c.rom}, "err.txt"), 1) << c.rom;
    // Comparing the whole list also rules out a second line of output. Status 1 is shared with a
    // ROM that has problems, so the text is what tells a refusal apart.
    EXPECT_EQ(lines(readText("err.txt")), std::vector<std::string>{c.said});
  }
}

TEST(RomCheck, BadUsageExitsWithTwo) {
  ScratchDir dir;
  // The ROM is clean, so a status of 2 can come only from the arguments: no file, one too many, a
  // second verb, or --json.
  writeFile("GAME.NES", cleanRom());
  const std::vector<std::vector<std::string>> cases = {
      {"--check"},
      {"--check", "GAME.NES", "EXTRA.NES"},
      {"--check", "GAME.NES", "--info", "GAME.NES"},
      {"--check", "GAME.NES", "--json"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(runQuarvel(args, "err.txt"), 2) << args.back();
    EXPECT_FALSE(readText("err.txt").empty());
  }
}

}  // namespace
}  // namespace quarvel
