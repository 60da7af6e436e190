// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The checks of people, staircase ends and the Throne Room presets, on cells of our own and on
// whole ROM images.
#include "rom/people_checks.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "rom/door_and_people_checks.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "rom/staircase_checks.hpp"
#include "sample/sample_content.hpp"
#include "support/people_fixture.hpp"
#include "support/test_workspace.hpp"

namespace quarvel::app {
namespace {

// Every cell of every map is `fill`, but the ones set.
struct Cells {
  // Returned for cells inside a map that are not in `set`.
  int fill = 0;
  // Keyed by map, x and y.
  std::map<std::tuple<int, int, int>, int> set;
  // The returned function holds a pointer to this object, so the Cells must outlive it; a cell set
  // later is seen by a reader made earlier.
  rom::CellReader reader() const {
    return [this](int map, int x, int y) -> std::optional<int> {
      const rom::MapEntry* entry = rom::findMap(map);
      // An unknown map or a place outside its size has no value at all. This comes before the
      // lookup, so a cell set outside its map is not found either.
      if (entry == nullptr || x < 0 || y < 0 || x >= entry->width || y >= entry->height) {
        return std::nullopt;
      }
      const auto at = set.find({map, x, y});
      return at == set.end() ? fill : at->second;
    };
  }
};

// Puts the kind of each finding in front of its text, so a single comparison covers kind, wording
// and order.
std::vector<std::string> texts(const std::vector<rom::Finding>& findings) {
  std::vector<std::string> out;
  for (const rom::Finding& f : findings)
    out.push_back((f.problem ? "problem: " : "note: ") + f.text);
  return out;
}

TEST(PeopleChecks, PeopleOnBadCellsAndLongListsAreProblems) {
  // One pair for each of the twelve lists: how many walking and how many standing people it gets.
  // Tantegel has two and one, and list 8, the Shrine of Sunlight, has one standing person.
  rom::PeopleTables tables = testing::peopleFixture({{{2, 1},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 1},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0}}});
  Cells cells;
  cells.set[{4, 2, 1}] = 2;                // Tantegel's walking person 2 stands in water
  cells.set[{12, 1, 1}] = 8 + 2;           // the shrine's water: its roof bit is not a force field
  // Both people on a shared cell are reported, so this one change yields two findings.
  tables.blocks[0].standing[0].x = 1;      // on walking person 1
  tables.blocks[0].walking.push_back({});  // at (0, 0)
  // Ten is still allowed; the eleventh person, added after the loop, makes the list too long.
  for (int k = 0; k < 10; ++k) {
    rom::Person p = testing::fixturePerson(11, static_cast<std::size_t>(k));
    tables.blocks[11].walking.push_back(p);
  }
  tables.blocks[11].walking.push_back(testing::fixturePerson(11, 20));
  // Findings come list by list, walking people before standing ones. The list that is too long
  // gives one finding for the whole list, not one for each person.
  EXPECT_EQ(texts(rom::checkPeople(tables, cells.reader())),
            (std::vector<std::string>{
                "problem: Tantegel Castle: walking person 1 at 1,1: On another person",
                "problem: Tantegel Castle: walking person 2 at 2,1: On water: no walking "
                "person can step there",
                "problem: Tantegel Castle: walking person 3 at 0,0: At 0,0: the game takes it "
                "for an empty slot",
                "problem: Tantegel Castle: standing person 1 at 1,1: On another person",
                "problem: Shrine of Sunlight: standing person 1 at 1,1: On water: no walking "
                "person can step there",
                "problem: Tantegel Castle after the Dragonlord's fall: 11 walking people, more "
                "than the 10 the game keeps"}));
  // Lists and people count from 0 here, while the findings count from 1. Person 3 stands well, but
  // every place in a list that is too long gets the reason of the list.
  EXPECT_EQ(rom::personProblem(tables, 11, 3, cells.reader()),
            "Its list holds more than the 10 the game keeps");
  // Index 1 is the "walking person 2" of the findings above.
  EXPECT_EQ(rom::personProblem(tables, 0, 1, cells.reader()),
            "On water: no walking person can step there");
  // List 8 holds one person, so index 1 is past its end and gives no problem rather than an error.
  EXPECT_FALSE(rom::personProblem(tables, 8, 1, cells.reader())) << "past the people";
}

TEST(PeopleChecks, EveryTownBlockBelowTheForceFieldCanBeWalkedOn) {
  rom::PeopleTables tables = testing::peopleFixture({{{1, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0}}});
  // Values 0 to 9 pass except 2 and 4, and from 10 upwards 14 alone does.
  const std::vector<int> walkable = {0, 1, 3, 5, 6, 7, 8, 9, 14};
  for (int nibble = 0; nibble < 16; ++nibble) {
    Cells cells;
    // The whole map gets the value under test, so the person's own position does not affect the
    // outcome.
    cells.fill = nibble;
    const bool expected = std::find(walkable.begin(), walkable.end(), nibble) != walkable.end();
    // An empty result means no problem, so its negation is "can stand here".
    EXPECT_EQ(!rom::personProblem(tables, 0, 0, cells.reader()), expected) << nibble;
  }
}

// Staircase 0 enters from the overworld, 1 takes overworld stairs down into a cave, 2 links two
// town maps, 3 two dungeon floors.
struct StairFixture {
  // Entry j of `entrances` and entry j of `arrivals` are the two ends of staircase j, each given
  // as map, x and y.
  rom::StairsTableData entrances{};
  rom::StairsTableData arrivals{};
  Cells cells;
  StairFixture() {
    entrances[0] = {1, 10, 10};
    arrivals[0] = {4, 11, 29};
    entrances[1] = {1, 20, 20};
    arrivals[1] = {22, 1, 1};
    entrances[2] = {5, 4, 8};
    arrivals[2] = {4, 3, 2};
    entrances[3] = {15, 6, 7};
    arrivals[3] = {16, 1, 1};
    // The other slots name map 200, which is not in the catalogue; the test below expects such
    // slots to give no finding.
    for (std::size_t j = 4; j < rom::StaircaseCount; ++j) {
      entrances[j] = {200, 0, 0};
      arrivals[j] = {200, 0, 0};
    }
    // The value for stairs depends on the kind of map: stairs down are 12 on the overworld, 7 in a
    // town and 3 in a dungeon, and stairs up are 5 in a town and 1 in a dungeon.
    cells.set[{1, 10, 10}] = 9;     // a cave
    cells.set[{4, 11, 29}] = 0;     // grass: left by walking off the map
    cells.set[{1, 20, 20}] = 12;    // stairs down
    cells.set[{22, 1, 1}] = 8 + 1;  // stairs up, roof bit set
    cells.set[{5, 4, 8}] = 7;
    cells.set[{4, 3, 2}] = 5;
    cells.set[{15, 6, 7}] = 3;
    cells.set[{16, 1, 1}] = 1;
    // No end above uses 4, so a check that read the wrong cell would find neither stairs nor an
    // entrance.
    cells.fill = 4;
  }
};

TEST(StaircaseChecks, EachEndMustBeWhatTheGameLooksForThere) {
  StairFixture f;
  // The untouched fixture must pass first, so that a problem in a case below can come from its one
  // changed cell alone.
  EXPECT_TRUE(rom::checkStaircases(f.entrances, f.arrivals, f.cells.reader()).empty());

  // `cell` is the place to change and `value` what to put there; `j` and `arrival` choose the end
  // to ask about, and `problem` is empty where the end is still good.
  struct Case {
    std::string what;
    std::tuple<int, int, int> cell;
    int value;
    std::size_t j;
    bool arrival;
    std::optional<std::string> problem;
  };
  // An arrival is held to "stairs up" only if its entrance is a staircase: staircase 0 starts at a
  // cave the player steps on, so even a wall is accepted at its far end. The roof bit is taken off
  // in dungeons, so 8 + 3 still reads as stairs down, while the town's 7 does not.
  const Case cases[] = {
      {"overworld entrance on grass",
       {1, 10, 10},
       0,
       0,
       false,
       "Not on a town, cave, castle or stairs down"},
      {"overworld entrance on a castle", {1, 10, 10}, 10, 0, false, std::nullopt},
      {"arrival from a stepped-on entrance on a wall", {4, 11, 29}, 4, 0, true, std::nullopt},
      {"cave arrival below overworld stairs on floor", {22, 1, 1}, 2, 1, true, "Not on stairs up"},
      {"town entrance on stairs up", {5, 4, 8}, 5, 2, false, "Not on stairs down"},
      {"town arrival on stairs down", {4, 3, 2}, 7, 2, true, "Not on stairs up"},
      {"dungeon entrance with a roof bit", {15, 6, 7}, 8 + 3, 3, false, std::nullopt},
      {"dungeon entrance on the town stairs-down value",
       {15, 6, 7},
       7,
       3,
       false,
       "Not on stairs down"},
      {"dungeon arrival on stairs down", {16, 1, 1}, 3, 3, true, "Not on stairs up"},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, so changes do not add up.
    StairFixture g;
    g.cells.set[c.cell] = c.value;
    EXPECT_EQ(rom::staircaseEndProblem(g.entrances, g.arrivals, c.j, c.arrival, g.cells.reader()),
              c.problem)
        << c.what;
  }
}

TEST(StaircaseChecks, FindingsNameTheStaircaseItsEndAndItsPlace) {
  StairFixture f;
  // In a dungeon stairs up are 1, so 2 breaks the arrival of staircase index 3, which the text
  // calls Staircase 4.
  f.cells.set[{16, 1, 1}] = 2;
  // Moves the arrival onto the overworld, map 1. That gets its own wording, since no cell there
  // could be right.
  f.arrivals[2] = {1, 5, 5};
  EXPECT_EQ(texts(rom::checkStaircases(f.entrances, f.arrivals, f.cells.reader())),
            (std::vector<std::string>{
                "problem: Staircase 3, arrival at Alefgard 5,5: Not on stairs up: the overworld "
                "has none",
                "problem: Staircase 4, arrival at Dragonlords Cave B2 1,1: Not on stairs up"}));
}

TEST(ThroneRoomChecks, ChestsAndTheDoorMustStayWhereTheGamePreOpensThem) {
  // The game's immediates: chests (4,4), (5,4), (6,1), door (4,7).
  const rom::ThronePresets presets = rom::thronePresetsOf({4, 5, 6, 1, 7});
  // Five numbers describe four cells: the single 4 is both coordinates of the first chest, the row
  // of the second and the column of the door.
  EXPECT_EQ(presets.chests[1], (rom::ThroneCell{5, 4}));
  EXPECT_EQ(presets.door, (rom::ThroneCell{4, 7}));
  rom::TreasureTableData chests{};
  // A chest record is map, x, y and contents.
  chests[0] = {5, 4, 4, 1};
  chests[1] = {5, 5, 4, 2};
  chests[2] = {5, 6, 1, 3};
  chests[3] = {4, 4, 4, 3};  // another map: not the Throne Room's
  Cells cells;
  cells.fill = 6;
  // The map cells must show chests as well as the records naming them, so both are set for the
  // three presets.
  for (auto [x, y] : {std::pair{4, 4}, {5, 4}, {6, 1}}) cells.set[{5, x, y}] = rom::TownChestNibble;
  cells.set[{5, 4, 7}] = rom::TownDoorNibble;
  EXPECT_TRUE(rom::checkThroneRoom(chests, presets, cells.reader()).empty());

  // Chest 2 moves one cell down, to (5, 5). That is two problems: the chest is now off every
  // preset, and the preset at (5, 4) has no chest.
  chests[1] = {5, 5, 5, 2};
  cells.set[{5, 5, 5}] = rom::TownChestNibble;
  // The door has no record of its own, so the map cell decides. For the chest preset it is the
  // record that counts: the chest picture at (5, 4) is still there, yet the preset is reported as
  // empty.
  cells.set[{5, 4, 7}] = 6;
  EXPECT_EQ(texts(rom::checkThroneRoom(chests, presets, cells.reader())),
            (std::vector<std::string>{
                "problem: Chest 2 at Throne Room 5,5: Not where the game pre-opens a chest, so "
                "it can be taken again on every visit",
                "problem: Throne Room 5,4: the game pre-opens a chest there, but none is there, "
                "so the cell reads as brick after the first visit",
                "problem: Throne Room 4,7: the game pre-opens a door there, but none is there, "
                "so the cell reads as brick after the first visit"}));
  // This chest lies at (4, 4) of another map, so the presets do not concern it.
  EXPECT_FALSE(rom::throneChestProblem(chests[3], presets));
}

TEST(RomChecks, TheSampleRomHasNoProblemAndDragonQuestIsNotKnown) {
  const auto dw = sample::sampleRom(rom::RomEdition::DragonWarrior);
  std::vector<std::string> problems;
  for (const rom::Finding& f : rom::checkPeopleAndDoors(dw, rom::RomEdition::DragonWarrior)) {
    // Notes are left out; the sample may have them and still pass.
    if (f.problem) problems.push_back(f.text);
  }
  EXPECT_EQ(problems, std::vector<std::string>{});

  const auto dq = sample::sampleRom(rom::RomEdition::DragonQuest);
  // For an edition whose tables are not known, the single note takes the place of all three
  // checks.
  EXPECT_EQ(texts(rom::checkPeopleAndDoors(dq, rom::RomEdition::DragonQuest)),
            std::vector<std::string>{"note: People, staircase ends and Throne Room presets: not "
                                     "known for this edition"});
}

TEST(RomChecks, AProblemInTheRomsOwnBytesIsFound) {
  auto rom = sample::sampleRom(rom::RomEdition::DragonWarrior);
  // Tantegel's first walking person to (0, 0); the first staircase's arrival facing untouched.
  rom::PeopleTables tables = *rom::readPeopleTables(rom).tables;
  // Cell (0, 0) is how the game marks an empty slot, so a person put there must be reported.
  tables.blocks[0].walking[0].x = 0;
  tables.blocks[0].walking[0].y = 0;
  testing::setPeopleTables(rom, tables);
  // Map 5's first row holds the door at (1, 0): a wall there breaks the door preset.
  rom[static_cast<std::size_t>(rom::layoutFor(rom::RomEdition::DragonWarrior).mapBlock + 850)] =
      0x44;
  // The changed byte holds cells (0, 0) and (1, 0), and 0x44 turns both into walls. Just (1, 0) is
  // reported, because the sample's door preset is there; the presets are read from the ROM, not
  // fixed at the (4, 7) of the test above.
  EXPECT_EQ(texts(rom::checkPeopleAndDoors(rom, rom::RomEdition::DragonWarrior)),
            (std::vector<std::string>{
                "problem: Tantegel Castle: walking person 1 at 0,0: At 0,0: the game takes it "
                "for an empty slot",
                "problem: Throne Room 1,0: the game pre-opens a door there, but none is there, "
                "so the cell reads as brick after the first visit"}));

  // A copy, which still carries the wall from above.
  std::vector<std::uint8_t> broken = rom;
  // Clears the first byte of entry 0, which is enough for the tables not to be read, so the people
  // go unchecked with a note instead of a list of wrong problems.
  broken[static_cast<std::size_t>(rom::PeopleImageOffset)] = 0;
  const auto findings = rom::checkPeopleAndDoors(broken, rom::RomEdition::DragonWarrior);
  // Asserted, because front() needs at least one element.
  ASSERT_FALSE(findings.empty());
  // Compares the first finding alone, since the broken door preset is still in these bytes and can
  // be reported after it.
  EXPECT_EQ(texts({findings.front()}),
            std::vector<std::string>{"note: People not checked: entry 0 points outside the area"});
}

}  // namespace
}  // namespace quarvel::app
