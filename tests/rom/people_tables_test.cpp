// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people tables on bytes alone: reading them as the game does, refusing tables the game
// would misread, and laying them out again packed with both pointer tables rewritten.
#include "rom/people_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/people_fixture.hpp"

namespace quarvel::rom {
namespace {

using testing::peopleFixture;

// An image is the walking pointers, then the standing pointers, then the lists themselves, so the
// area starts after two tables of equal size.
constexpr std::size_t AreaAt = 2 * PeoplePointerTableBytes;

// Pointers are stored low byte first: 0x63, 0x97 is the address 0x9763.
int addressAt(const PeopleImage& image, std::size_t at) {
  return image[at] | (image[at + 1] << 8);
}

int walkingAddress(const PeopleImage& image, std::size_t index) {
  return addressAt(image, 2 * index);
}

int standingAddress(const PeopleImage& image, std::size_t index) {
  return addressAt(image, PeoplePointerTableBytes + 2 * index);
}

// The tables hold processor addresses, while the tests name places by file offset. The two differ
// by one constant within the bank.
constexpr int cpuOf(int fileOffset) {
  return fileOffset + Bank0CpuMinusFile;
}

TEST(PeopleTables, TheFullAreaFixtureFillsAll432BytesInTheGamesBlockOrder) {
  const PeopleTables tables = peopleFixture();
  // The fixture leaves no byte free. Other tests rely on this: removing one person frees exactly 3
  // bytes.
  EXPECT_EQ(peopleBytesUsed(tables), PeopleAreaBytes);
  const auto image = layOutPeople(tables);
  ASSERT_TRUE(image);
  // Tantegel Castle (index 0) first at 0x1774, the throne room right after its 62 bytes, then
  // the cellar (index 8), as the game's ROM lays them.
  EXPECT_EQ(walkingAddress(*image, 0), cpuOf(0x1774));
  // Ten walking people of 3 bytes and one end byte take 31 bytes, and the standing list follows at
  // once. A block is always these two lists together.
  EXPECT_EQ(standingAddress(*image, 0), cpuOf(0x1774 + 31));
  EXPECT_EQ(walkingAddress(*image, 1), cpuOf(0x1774 + 62));
  // The throne room's block is 17 bytes: five people of 3 bytes and two end bytes. Index 8 comes
  // next, so blocks don't lie in index order.
  EXPECT_EQ(walkingAddress(*image, 8), cpuOf(0x1774 + 62 + 17));
  EXPECT_EQ(walkingAddress(*image, 5), cpuOf(0x1774 + 432 - 47)) << "Garinham last";
  // Person 0 of index 0: type 0, x 1; facing 0, y 1; talk 0x10.
  EXPECT_EQ((*image)[AreaAt], 0x01);
  EXPECT_EQ((*image)[AreaAt + 1], 0x01);
  EXPECT_EQ((*image)[AreaAt + 2], 0x10);
  EXPECT_EQ((*image)[AreaAt + 30], PeopleListEnd) << "after 10 walking people";
  EXPECT_EQ(image->back(), PeopleListEnd) << "Garinham's standing list ends the area";
}

TEST(PeopleTables, ReadingALaidOutImageGivesTheSameTablesAndEveryField) {
  PeopleTables tables = peopleFixture();
  Person& p = tables.blocks[7].standing[2];
  // Replaces a person instead of adding one, so the full area still fits. High values in the
  // fields that share bytes would show a field cut short or spilling into its neighbour.
  p = {7, 30, 29, 3, 0xFE, true};
  const auto image = layOutPeople(tables);
  ASSERT_TRUE(image);
  const PeopleRead read = decodePeopleTables(*image);
  ASSERT_TRUE(read.tables) << read.problem;
  EXPECT_EQ(*read.tables, tables);
  EXPECT_EQ(read.tables->blocks[7].standing[2], (Person{7, 30, 29, 3, 0xFE, true}));
  // Compares the images byte by byte, so reading and laying out again must not move a block or
  // change a pointer.
  EXPECT_EQ(layOutPeople(*read.tables), image) << "laying out again changes nothing";
}

TEST(PeopleTables, TablesTheGameWouldMisreadAreNotValid) {
  const auto good = *layOutPeople(peopleFixture());
  struct Case {
    std::string what;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
    std::string problem;
  };
  const std::size_t lastByte = PeopleImageBytes - 1;
  // The area runs from 0x9764 to 0x9913, so 0x9763 and 0x9914 each miss it by one byte. Index 0's
  // standing list belongs at 0x9764 + 31 = 0x9783, and 0x9784 is one too far. The last case
  // overwrites the final end mark, so the list would run out of the area.
  const Case cases[] = {
      {"a walking address before the area", 2 * 3, {0x63, 0x97}, "entry 3 points outside the area"},
      {"a standing address past the area",
       PeoplePointerTableBytes + 2 * 11,
       {0x14, 0x99},
       "entry 11 points outside the area"},
      {"a standing list that does not follow its walking list",
       PeoplePointerTableBytes,
       {0x84, 0x97},
       "entry 0: standing list misplaced"},
      {"the last list running off the area's end",
       lastByte,
       {0x01},
       "entry 5: standing list has no end"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so the problem text can come from its own change alone.
    auto image = good;
    std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(c.at));
    const PeopleRead read = decodePeopleTables(image);
    EXPECT_FALSE(read.tables) << c.what;
    EXPECT_EQ(read.problem, c.problem) << c.what;
  }
  EXPECT_FALSE(decodePeopleTables(std::span(good).first(PeopleImageBytes - 1)).tables);
  // The area ends at file offset 0x1774 + 432 = 0x1924, beyond the 0x1900 bytes given, so the read
  // must be refused instead of running past the end.
  EXPECT_FALSE(readPeopleTables(std::vector<std::uint8_t>(0x1900)).tables) << "a short ROM";
}

TEST(PeopleTables, RemovingAndAddingRepacksTheBlocksAndKeepsEveryOtherList) {
  const PeopleTables original = peopleFixture();
  PeopleTables tables = original;
  // Cantlin (index 6) loses its first walking person: every block after it moves 3 bytes back.
  tables.blocks[6].walking.erase(tables.blocks[6].walking.begin());
  const auto image = layOutPeople(tables);
  ASSERT_TRUE(image);
  const auto before = *layOutPeople(original);
  // These are the indices whose blocks lie before Cantlin's, in block order. Index numbers alone
  // would not tell: 8 to 11 come before 6.
  for (std::size_t i : {0u, 1u, 8u, 11u, 2u, 9u, 10u}) {
    EXPECT_EQ(walkingAddress(*image, i), walkingAddress(before, i)) << "before Cantlin: " << i;
  }
  // Cantlin's block starts where it did, but its walking list is one person shorter, so its
  // standing list moves back 3 bytes.
  EXPECT_EQ(standingAddress(*image, 6), standingAddress(before, 6) - 3);
  for (std::size_t i : {7u, 4u, 3u, 5u}) {
    EXPECT_EQ(walkingAddress(*image, i), walkingAddress(before, i) - 3) << "after Cantlin: " << i;
    EXPECT_EQ(standingAddress(*image, i), standingAddress(before, i) - 3) << i;
  }
  // The three freed bytes gather at the end of the area and are filled, so no remains of the old
  // last list stay there.
  EXPECT_EQ(std::vector(image->end() - 3, image->end()), std::vector<std::uint8_t>(3, 0xFF))
      << "the free end is 0xFF";
  const PeopleRead read = decodePeopleTables(*image);
  ASSERT_TRUE(read.tables);
  for (std::size_t i = 0; i < PeopleIndexCount; ++i) {
    EXPECT_EQ(read.tables->blocks[i], tables.blocks[i]) << "index " << i;
  }
  // The area is full again with one person more, and one more does not fit.
  tables.blocks[9].standing.push_back(testing::fixturePerson(9, 5));
  // The new person goes to another index than the one removed. Space belongs to the whole area,
  // not to a block: 429 + 3 is 432 again, and the next person would make 435, so no image is
  // returned.
  EXPECT_EQ(peopleBytesUsed(tables), PeopleAreaBytes);
  EXPECT_TRUE(layOutPeople(tables));
  tables.blocks[9].standing.push_back(testing::fixturePerson(9, 6));
  EXPECT_FALSE(layOutPeople(tables));
}

TEST(PeopleTables, BlocksThatShareTheirBytesStaySharedWhileTheyAreEqual) {
  PeopleTables tables = peopleFixture({{{1, 1},
                                        {1, 1},
                                        {0, 1},
                                        {0, 0},
                                        {0, 0},
                                        {0, 0},
                                        {0, 0},
                                        {0, 0},
                                        {0, 0},
                                        {0, 0},
                                        {0, 0},
                                        {1, 1}}});
  auto image = *layOutPeople(tables);
  // Index 11 points at index 0's block, as a ROM may do.
  for (std::size_t table : {std::size_t{0}, PeoplePointerTableBytes}) {
    // Index 11's pointer is at bytes 22 and 23 of each table. Both tables are changed, since a
    // standing list must follow its own walking list. Index 11's former bytes stay in the area,
    // but nothing points at them now.
    image[table + 22] = image[table];
    image[table + 23] = image[table + 1];
  }
  const PeopleRead read = decodePeopleTables(image);
  ASSERT_TRUE(read.tables) << read.problem;
  EXPECT_EQ(read.tables->sharedWith[11], 0);
  // Reading gives index 11 its own copy of the people and notes in sharedWith whose block it was.
  // It can then be edited without changing index 0.
  EXPECT_EQ(read.tables->blocks[11], read.tables->blocks[0]);
  const std::size_t shared = peopleBytesUsed(*read.tables);
  PeopleTables edited = *read.tables;
  edited.blocks[11].walking[0].talk = 0x20;
  // Sharing holds only while both copies are equal. One changed talk byte makes the whole block
  // count again: a walking person, a standing person and two end marks, 8 bytes. An edit that adds
  // nobody can therefore still overfill the area.
  EXPECT_EQ(peopleBytesUsed(edited), shared + edited.blocks[11].bytes())
      << "a changed copy takes bytes of its own";
  const auto laid = layOutPeople(edited);
  ASSERT_TRUE(laid);
  const PeopleRead again = decodePeopleTables(*laid);
  ASSERT_TRUE(again.tables);
  // The edit must reach index 11 alone. Writing it into the shared bytes would have changed index
  // 0 as well.
  EXPECT_EQ(again.tables->blocks[0], read.tables->blocks[0]);
  EXPECT_EQ(again.tables->blocks[11].walking[0].talk, 0x20);
}

TEST(PeopleTables, MapsFourToFourteenHaveAnIndexAndTantegelASecondSet) {
  EXPECT_FALSE(peopleIndex(3));
  EXPECT_FALSE(peopleIndex(15));
  // The index is the map number less 4, so map 4 gives 0 and map 14 gives 10. Maps outside 4..14
  // give no value.
  EXPECT_EQ(peopleIndex(4), 0u);
  EXPECT_EQ(peopleIndex(4, true), AfterDragonlordIndex);
  // The second set exists for map 4 alone; on map 14 the flag changes nothing. Going back,
  // peopleMap gives 4 for the extra index too.
  EXPECT_EQ(peopleIndex(14, true), 10u);
  EXPECT_EQ(peopleMap(AfterDragonlordIndex), 4);

  const PeopleTables tables = peopleFixture();
  const auto kol = peopleOnMap(tables, 7);
  // Map 7 is index 3. Walking people come first and standing ones follow, with one numbering from
  // 0 through both: 0 to 8 walk, and number 9 is the first in the standing list.
  ASSERT_EQ(kol.size(), 16u);
  EXPECT_TRUE(kol[8].walking);
  EXPECT_FALSE(kol[9].walking);
  EXPECT_EQ(kol[9].number, 9u);
  EXPECT_EQ(kol[9].person, tables.blocks[3].standing[0]);
  EXPECT_EQ(peopleOnMap(tables, 4, true).size(), 16u);
  // A map without an index gives an empty list, so callers need no check of their own.
  EXPECT_TRUE(peopleOnMap(tables, 2).empty());
}

TEST(PeopleTables, TalkBytesAreToldByWhatTheyDo) {
  // The pairs are the first and last byte of each kind: shop to 0x15, text to 0x5D, yes/no to
  // 0x61, story to 0x72 and nobody from 0x73 up. A limit moved by one would fail here.
  const std::pair<std::uint8_t, std::string_view> cases[] = {
      {0x00, "shop"},   {0x15, "shop"},  {0x16, "text"},  {0x5D, "text"},   {0x5E, "yes/no"},
      {0x61, "yes/no"}, {0x62, "story"}, {0x72, "story"}, {0x73, "nobody"}, {0xFF, "nobody"}};
  // The byte is widened to int for the message, as a stream would print it as a character.
  for (auto [talk, kind] : cases) EXPECT_EQ(talkKind(talk), kind) << int{talk};
}

}  // namespace
}  // namespace quarvel::rom
