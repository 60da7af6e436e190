// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --info: the facts of a ROM as lines and as JSON, read from fixture ROMs whose tables, songs and
// overworld the test sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "rom/map_catalogue.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_facts.hpp"
#include "rom/rom_layout.hpp"
#include "support/people_fixture.hpp"
#include "support/test_workspace.hpp"
#include "support/verb_fixtures.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::layOutOverworld;
using testing::makeFixtureRom;
using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;
using testing::setChest;
using testing::setStairEnd;
using testing::StairsTable;
using testing::writeFile;
using Bytes = std::vector<std::uint8_t>;

// Checks what --info reports, as text lines and as JSON, against ROM images whose facts are set by
// factsRom. Most tests write such an image to a scratch directory, run the program and compare
// exact values; infoLines does the run and the splitting for the text form. The RomFacts tests
// call the row-start functions directly to pin which pointer tables and row-length files are
// accepted. Several cases spoil one byte or one pointer of a good image, so the expected refusal
// has one cause.
constexpr std::uint8_t NoMap = 0xFF;

// A fixture ROM whose chests and staircases are only the ones set here, with songs 0..29, an
// overworld of 8-byte rows where row 5 holds 7 bytes and so borrows from row 6, and (Dragon
// Warrior) people tables filling the whole area.
Bytes factsRom(RomEdition edition) {
  Bytes rom = makeFixtureRom(edition);
  // 0xFF is no map of the catalogue, so chests and staircase ends parked there count for no map,
  // and the totals come from the entries set below.
  for (std::size_t k = 0; k < rom::TreasureCount; ++k) setChest(rom, edition, k, {NoMap, 0, 0, 0});
  for (std::size_t k = 0; k < rom::StaircaseCount; ++k) {
    setStairEnd(rom, edition, StairsTable::Down, k, {NoMap, 0, 0});
    setStairEnd(rom, edition, StairsTable::Up, k, {NoMap, 0, 0});
  }
  setChest(rom, edition, 0, {4, 1, 1, 2});
  // Index 30 is the last chest. With chest 0 it makes two on map 4, so a count that stopped one
  // entry early would show.
  setChest(rom, edition, 30, {4, 2, 1, 3});
  setChest(rom, edition, 7, {9, 2, 1, 3});
  setStairEnd(rom, edition, StairsTable::Down, 50, {4, 5, 5});
  // The two ends of staircase 50 lie on different maps and are counted separately: one for map 4
  // and one for map 1.
  setStairEnd(rom, edition, StairsTable::Up, 50, {1, 5, 5});
  const auto music = static_cast<std::size_t>(rom::layoutFor(edition).musicTable);
  // Each map gets its own number as its song, so a song read from a neighbour's byte shows up at
  // once.
  for (std::size_t m = 0; m < rom::MapCount; ++m) rom[music + m] = static_cast<std::uint8_t>(m);
  auto rows = testing::plainOverworldRows();
  // 120 rows of 8 bytes less this one make 959 bytes in use. Row 5 is now too short for its 120
  // cells and has to read on into row 6.
  rows[5].pop_back();
  layOutOverworld(rom, edition, rows);
  if (edition == RomEdition::DragonWarrior) testing::setPeopleTables(rom, testing::peopleFixture());
  return rom;
}

std::vector<std::string> infoLines(const std::vector<std::string>& args) {
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. After a failed run the lines are still returned for the caller to compare.
  EXPECT_EQ(runQuarvel(args, "info.txt"), 0);
  std::vector<std::string> lines;
  std::istringstream in(readText("info.txt"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(RomInfo, PrintsEditionSizeMapsSpecialsAndOverworldOnePerLine) {
  ScratchDir dir;
  writeFile("GAME.NES", factsRom(RomEdition::DragonWarrior));
  const auto lines = infoLines({"--info", "GAME.NES"});
  // Two lines for the file, one per map and six for overworld and people, so map n is at index 2 +
  // n.
  ASSERT_EQ(lines.size(), 2 + 30 + 6u);
  EXPECT_EQ(lines[0], "edition: Dragon Warrior");
  EXPECT_EQ(lines[1], "file size: 81936 bytes");
  // Two cells share a byte: 4x4 cells take 8 bytes, 2739 to 2746. The file range adds the block's
  // offset 0xC0, and 0xC0 + 2739 is 0xB73.
  EXPECT_EQ(lines[2],
            "map 0: Null Map!, 4x4, block 2739-2746, file 0xB73-0xB7A, song 0 (No music), "
            "chests 0, staircase ends 0");
  // The overworld is not part of the map block, so its line has no block range. Its file range is
  // 2320 bytes long and takes in the start of the row pointers.
  EXPECT_EQ(lines[3],
            "map 1: Alefgard, 120x120, file 0x1D6D-0x267C, song 1 (Title Fanfare), "
            "chests 0, staircase ends 1");
  EXPECT_EQ(lines[6],
            "map 4: Tantegel Castle, 30x30, block 400-849, file 0x250-0x411, "
            "song 4 (Town Theme), chests 2, staircase ends 1");
  EXPECT_EQ(lines[11],
            "map 9: Town of Garinham, 20x20, block 2538-2737, file 0xAAA-0xB71, "
            "song 9 (Cave 4), chests 1, staircase ends 0");
  EXPECT_EQ(lines[31],
            "map 29: Erdrick's Cave B2, 10x10, block 4658-4707, file 0x12F2-0x1323, "
            "song 29 (Sound Effect), chests 0, staircase ends 0");
  // Used and free bytes add up to 2294, the space before the row pointers at 0x2663. The people
  // are on 11 maps although there are 12 lists, as Tantegel Castle has two.
  const std::vector<std::string> overworld(lines.begin() + 32, lines.end());
  EXPECT_EQ(overworld, (std::vector<std::string>{
                           "overworld rows from: row pointer table",
                           "overworld bytes used: 959",
                           "overworld bytes free: 1335",
                           "overworld rows that borrow: 5",
                           "row pointer table: valid",
                           "people: 136 on 11 maps, 432/432 bytes",
                       }));
}

TEST(RomInfo, JsonHoldsTheSameFacts) {
  ScratchDir dir;
  writeFile("GAME.NES", factsRom(RomEdition::DragonQuest));
  ASSERT_EQ(runQuarvel({"--info", "GAME.NES", "--json"}, "info.json"), 0);
  // The document is const, so a key must exist before [] reads it: nlohmann does not add a null
  // for a missing one here.
  const auto doc = nlohmann::json::parse(readText("info.json"));
  EXPECT_EQ(doc["edition"], "Dragon Quest");
  EXPECT_EQ(doc["fileBytes"], 81936);
  ASSERT_EQ(doc["maps"].size(), 30u);
  const auto& tantegel = doc["maps"][4];
  EXPECT_EQ(tantegel["name"], "Tantegel Castle");
  EXPECT_EQ(tantegel["width"], 30);
  EXPECT_EQ(tantegel["blockFirst"], 400);
  EXPECT_EQ(tantegel["blockLast"], 849);
  // The block starts at 0x15C6 in this edition, while the position inside the block, 400, is the
  // same as in the text test for Dragon Warrior.
  EXPECT_EQ(tantegel["fileFirst"], 0x15C6 + 400);
  EXPECT_EQ(tantegel["song"], 4);
  EXPECT_EQ(tantegel["songName"], "Town Theme");
  EXPECT_EQ(tantegel["chests"], 2);
  EXPECT_EQ(tantegel["staircaseEnds"], 1);
  // The key is present but null, because the overworld has a place in the file and none in the map
  // block.
  EXPECT_EQ(doc["maps"][1]["blockFirst"], nullptr);
  EXPECT_EQ(doc["maps"][1]["fileFirst"], 0xB4A);
  const auto& overworld = doc["overworld"];
  EXPECT_EQ(overworld["rowSource"], "row pointer table");
  EXPECT_EQ(overworld["bytesUsed"], 959);
  EXPECT_EQ(overworld["bytesFree"], 1335);
  EXPECT_EQ(overworld["borrowingRows"], nlohmann::json::array({5}));
  EXPECT_EQ(overworld["rowPointerTableValid"], true);
}

TEST(RomInfo, JsonListsThePeopleOfEveryTableEntryWhenTheTablesAreValid) {
  ScratchDir dir;
  writeFile("GAME.NES", factsRom(RomEdition::DragonWarrior));
  ASSERT_EQ(runQuarvel({"--info", "GAME.NES", "--json"}, "info.json"), 0);
  const auto doc = nlohmann::json::parse(readText("info.json"));
  EXPECT_EQ(doc["peopleTables"], "valid");
  const auto& people = doc["people"];
  EXPECT_EQ(people["bytesUsed"], 432);
  EXPECT_EQ(people["bytesTotal"], 432);
  const auto& lists = people["lists"];
  ASSERT_EQ(lists.size(), rom::PeopleIndexCount);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    SCOPED_TRACE(i);
    // Entries 0 to 10 belong to maps 4 to 14. Entry 11 goes back to map 4 for its people after the
    // Dragonlord's fall.
    EXPECT_EQ(lists[i]["map"], i == 11 ? 4 : 4 + i);
    EXPECT_EQ(lists[i]["afterDragonlordsFall"], i == 11);
    EXPECT_EQ(lists[i]["walking"].size(), testing::FullAreaLengths[i].walking);
    EXPECT_EQ(lists[i]["standing"].size(), testing::FullAreaLengths[i].standing);
  }
  // The Throne Room's people: person k is of kind 1 + k, at (1 + k, 2), facing k % 4, talk 23 + k.
  const auto& throne = lists[1];
  EXPECT_EQ(throne["name"], "Throne Room");
  EXPECT_EQ(throne["walking"], nlohmann::json::parse(R"([{"index": 0, "x": 1, "y": 2, "kind": 1,
      "kindName": "Fighter", "facing": 0, "facingName": "Up", "talk": 23, "talkKind": "text"}])"));
  // The index runs on from the walking list to the standing one: after one walking person,
  // standing[3] is person 4, at x = 5 with talk 23 + 4 = 27.
  EXPECT_EQ(throne["standing"][3], nlohmann::json::parse(R"({"index": 4, "x": 5, "y": 2,
      "kind": 5, "kindName": "Wizard", "facing": 0, "facingName": "Up", "talk": 27,
      "talkKind": "text"})"));
  // Talk bytes 16 + k on Tantegel, 93 + k after the fall: every kind of talk.
  EXPECT_EQ(lists[0]["walking"][5]["talkKind"], "shop");
  // Person 5 has talk byte 21 and person 6 has 22, so these two lines hold the border between shop
  // and text.
  EXPECT_EQ(lists[0]["walking"][6]["talkKind"], "text");
  EXPECT_EQ(lists[11]["walking"][1]["talkKind"], "yes/no");
  // 0x6C is 108 = 93 + 15, so this is person 15 of the list, and 15 % 4 = 3 is the facing named
  // Left.
  EXPECT_EQ(lists[11]["standing"][8]["talk"], 0x6C);
  EXPECT_EQ(lists[11]["standing"][8]["talkKind"], "story");
  EXPECT_EQ(lists[11]["standing"][8]["facingName"], "Left");
  EXPECT_EQ(lists[11]["standing"][8]["kindName"], "Guard");
  EXPECT_EQ(lists[11]["name"], "Tantegel Castle");
}

TEST(RomInfo, PeopleAreNullWithTheReasonForDragonQuestAndInvalidTables) {
  ScratchDir dir;
  // Makes a fresh image for each case and changes one byte, so the cases do not affect each other.
  // at() throws if the offset is outside the image.
  const auto withByte = [](std::size_t at, std::uint8_t value) {
    Bytes rom = factsRom(RomEdition::DragonWarrior);
    rom.at(at) = value;
    return rom;
  };
  constexpr auto Walking = static_cast<std::size_t>(rom::PeopleImageOffset);
  // The standing pointers follow directly after the walking ones, two bytes per entry, so Standing
  // + 2 * 3 is the low byte of entry 3.
  constexpr std::size_t Standing = Walking + rom::PeoplePointerTableBytes;
  const struct {
    std::string what;
    Bytes rom;
    std::string reason;
  } cases[] = {
      {"Dragon Quest", factsRom(RomEdition::DragonQuest), "Not known for this edition"},
      {"a walking list far outside the area", withByte(Walking + 1, 0x20),
       "not valid: entry 0 points outside the area"},
      {"a standing list elsewhere in the area", withByte(Standing + 2 * 3, 0),
       "not valid: entry 3: standing list misplaced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("GAME.NES", c.rom);
    ASSERT_EQ(runQuarvel({"--info", "GAME.NES", "--json"}, "info.json"), 0);
    const auto doc = nlohmann::json::parse(readText("info.json"));
    EXPECT_EQ(doc["peopleTables"], c.reason);
    EXPECT_EQ(doc["people"], nullptr);
    // The text form ends with the people line and must give the same reason as the JSON.
    EXPECT_EQ(infoLines({"--info", "GAME.NES"}).back(), "people: " + c.reason);
  }
}

TEST(RomInfo, WithoutAValidPointerTableTheRowsComeFromOffsetDwOrAreUnknown) {
  ScratchDir dir;
  Bytes rom = factsRom(RomEdition::DragonWarrior);
  // Equal starts would leave row 6 with no bytes, which makes the table invalid. With no offset.dw
  // yet there is no other source, so the lines on used, free and borrowed bytes are missing.
  rom[0x2663 + 2 * 7] = rom[0x2663 + 2 * 6];  // rows 6 and 7 start together
  rom[0x2663 + 2 * 7 + 1] = rom[0x2663 + 2 * 6 + 1];
  writeFile("GAME.NES", rom);
  auto lines = infoLines({"--info", "GAME.NES"});
  ASSERT_EQ(lines.size(), 2 + 30 + 3u);
  EXPECT_EQ(lines[32], "overworld rows from: unknown");
  EXPECT_EQ(lines[33], "row pointer table: not valid");

  Bytes rowLengths(120, 8);
  rowLengths[5] = 7;
  // 118 rows of 8, one of 7 and one of 30 add up to 981. That differs from the 959 of the ROM's
  // own rows, so the figure proves which source was used.
  rowLengths[119] = 30;
  writeFile("offset.dw", rowLengths);
  lines = infoLines({"--info", "GAME.NES"});
  ASSERT_EQ(lines.size(), 2 + 30 + 6u);
  EXPECT_EQ(lines[32], "overworld rows from: offset.dw");
  EXPECT_EQ(lines[33], "overworld bytes used: 981");
  EXPECT_EQ(lines[35], "overworld rows that borrow: 5");
  EXPECT_EQ(lines[36], "row pointer table: not valid");
}

TEST(RomFacts, ThePointerTableIsValidOnlyFromTheWindowStartUpwardsInsideTheDataArea) {
  const Bytes good = factsRom(RomEdition::DragonWarrior);
  ASSERT_TRUE(rom::rowStartsFromPointers(good, RomEdition::DragonWarrior));
  // There is one start more than there are rows: entry 120 is the end of the last row, here the
  // number of bytes in use.
  EXPECT_EQ((*rom::rowStartsFromPointers(good, RomEdition::DragonWarrior))[120], 959);
  constexpr std::size_t Table = 0x2663;
  const struct {
    std::string name;
    std::size_t entry;
    int address;
  } cases[] = {
      {"first entry past the window start", 0, 0x9D5E},
      {"an entry going back", 60, 0x9D5D + 8},
      {"an entry on the table itself", 119, 0xA653},
      {"an entry before the window", 119, 0x9D5C},
  };
  for (const auto& c : cases) {
    Bytes rom = good;
    rom[Table + 2 * c.entry] = static_cast<std::uint8_t>(c.address & 0xFF);
    rom[Table + 2 * c.entry + 1] = static_cast<std::uint8_t>(c.address >> 8);
    EXPECT_FALSE(rom::rowStartsFromPointers(rom, RomEdition::DragonWarrior)) << c.name;
  }
}

TEST(RomFacts, ARowLengthFileNeeds120NonZeroCountsThatFitTheWindow) {
  const struct {
    std::string name;
    Bytes file;
    // Empty when the file must be refused, otherwise the sum of its 120 counts.
    std::optional<int> mapBytes;
  } cases[] = {
      {"120 counts", Bytes(120, 19), 120 * 19},
      {"bytes past the 120th ignored",
       [] {
         Bytes b(130, 19);
         // A zero count is refused, so this one proves that byte 125 is not looked at.
         b[125] = 0;
         return b;
       }(),
       120 * 19},
      {"the whole window",
       [] {
         Bytes b(120, 19);
         // 120 * 19 is 2280, so the first row takes the remaining 40 as well: 59 + 119 * 19 =
         // 2320. One more, in the next case, is too many.
         b[0] = 19 + 2320 - 120 * 19;
         return b;
       }(),
       2320},
      {"one byte past the window",
       [] {
         Bytes b(120, 19);
         b[0] = 19 + 2320 - 120 * 19 + 1;
         return b;
       }(),
       std::nullopt},
      {"119 counts", Bytes(119, 1), std::nullopt},
      {"a count of 0",
       [] {
         Bytes b(120, 1);
         b[60] = 0;
         return b;
       }(),
       std::nullopt},
  };
  for (const auto& c : cases) {
    const auto starts = rom::rowStartsFromLengths(c.file);
    EXPECT_EQ(starts.has_value(), c.mapBytes.has_value()) << c.name;
    if (starts && c.mapBytes) {
      // Starts are running sums from 0, so start 1 is the first count and start 120 the total.
      EXPECT_EQ((*starts)[120], *c.mapBytes) << c.name;
      EXPECT_EQ((*starts)[1], c.file[0]) << c.name;
    }
  }
}

TEST(RomInfo, ARomTooShortForItsTablesIsRefused) {
  ScratchDir dir;
  Bytes rom = factsRom(RomEdition::DragonWarrior);
  rom.resize(0xF000);
  writeFile("GAME.NES", rom);
  // rfind with position 0 tests only the beginning of the message, leaving the number of bytes
  // needed open.
  EXPECT_EQ(runQuarvel({"--info", "GAME.NES"}, "err.txt"), 1);
  EXPECT_EQ(readText("err.txt").rfind("quarvel: GAME.NES: the ROM is 61440 bytes, too short", 0),
            0u)
      << readText("err.txt");
  EXPECT_EQ(runQuarvel({"--info", "NONE.NES"}, "err.txt"), 1);
}

}  // namespace
}  // namespace quarvel
