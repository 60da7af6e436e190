// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/specials_tables.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "document/journal_steps.hpp"
#include "platform/runtime_error.hpp"
#include "rom/specials_records.hpp"
#include "support/test_session.hpp"

namespace quarvel::document {
namespace {

using rom::RomEdition;
using testing::ByteRange;

constexpr const char* RomFile = "TEST.NES";

struct Offsets {
  RomEdition edition;
  std::size_t treasure;
  std::size_t stairsDown;
  std::size_t stairsUp;
};
constexpr Offsets Editions[] = {{RomEdition::DragonWarrior, 0x5DDD, 0xF3D8, 0xF471},
                                {RomEdition::DragonQuest, 0xF09E, 0xF11A, 0xF1B3}};

struct Workspace {
  testing::ScratchDir dir;
  testing::Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();
  std::vector<std::uint8_t> rom;

  explicit Workspace(RomEdition edition) : rom(testing::makeFixtureRom(edition)) {
    testing::writeFile(dir.file(RomFile), rom);
    s.romName = RomFile;
    s.edition = edition;
  }
  std::vector<std::uint8_t> file() const { return testing::readFile(dir.file(RomFile)); }
};

// Sets field `field` of record `record` of a table through the specials history, as the editor
// does.
void setField(ui::Session& s, EditTarget table, std::size_t record, std::size_t field, int value) {
  const std::size_t fields =
      table == EditTarget::TreasureTable ? ChestRecordFields : StairRecordFields;
  apply(s, SpecialsHistory, table, record * fields + field, static_cast<std::int16_t>(value));
}

void expectTablesMatch(const ui::Session& s, const std::vector<std::uint8_t>& rom,
                       const Offsets& at) {
  for (std::size_t n = 0; n < rom::TreasureCount; ++n) {
    const rom::ChestRecord& c = s.TreasureTable[n];
    const std::size_t b = at.treasure + 4 * n;
    EXPECT_EQ(c.map, rom[b]) << "chest " << n;
    EXPECT_EQ(c.x, rom[b + 1]) << "chest " << n;
    EXPECT_EQ(c.y, rom[b + 2]) << "chest " << n;
    EXPECT_EQ(c.contents, rom[b + 3]) << "chest " << n;
  }
  for (std::size_t n = 0; n < rom::StaircaseCount; ++n) {
    const rom::StairRecord& down = s.StairsDownTable[n];
    const rom::StairRecord& up = s.StairsUpTable[n];
    const std::size_t d = at.stairsDown + 3 * n;
    const std::size_t u = at.stairsUp + 3 * n;
    EXPECT_EQ(down.map, rom[d]) << "down " << n;
    EXPECT_EQ(down.x, rom[d + 1]) << "down " << n;
    EXPECT_EQ(down.y, rom[d + 2]) << "down " << n;
    EXPECT_EQ(up.map, rom[u]) << "up " << n;
    EXPECT_EQ(up.x, rom[u + 1]) << "up " << n;
    EXPECT_EQ(up.y, rom[u + 2]) << "up " << n;
  }
}

// The fixture ROM holds a different byte pattern at every offset, so a table read from the
// wrong place or with its fields in the wrong order shows.
TEST(SpecialsTables, LoadReadsEachFieldFromItsByteAtTheEditionsOffsets) {
  for (const Offsets& at : Editions) {
    Workspace w(at.edition);
    w.rom[at.treasure + 4 * 30 + 3] = 0xF7;  // bytes above 127 stay unsigned
    testing::writeFile(w.dir.file(RomFile), w.rom);
    loadSpecialsTables(w.s);
    expectTablesMatch(w.s, w.rom, at);
    EXPECT_EQ(w.s.TreasureTable[30].contents, 0xF7);
  }
}

TEST(SpecialsTables, SavingWithoutEditsLeavesTheFileUnchanged) {
  for (const Offsets& at : Editions) {
    Workspace w(at.edition);
    loadSpecialsTables(w.s);
    saveSpecialsTables(w.s);
    EXPECT_EQ(w.file(), w.rom) << static_cast<int>(at.edition);
  }
}

// Every field edited so every table byte changes: the file must change in exactly the three
// tables (the stairs tables touch, and in Dragon Quest the treasure table touches them too).
TEST(SpecialsTables, SaveWritesExactlyTheThreeTablesAndReloadsAsEdited) {
  for (const Offsets& at : Editions) {
    Workspace w(at.edition);
    loadSpecialsTables(w.s);
    for (std::size_t n = 0; n < rom::TreasureCount; ++n) {
      const rom::ChestRecord c = w.s.TreasureTable[n];
      setField(w.s, EditTarget::TreasureTable, n, 0, c.map ^ 0xFF);
      setField(w.s, EditTarget::TreasureTable, n, 1, c.x ^ 0xFF);
      setField(w.s, EditTarget::TreasureTable, n, 2, c.y ^ 0xFF);
      setField(w.s, EditTarget::TreasureTable, n, 3, c.contents ^ 0x1FF);
    }
    for (EditTarget table : {EditTarget::StairsDownTable, EditTarget::StairsUpTable}) {
      for (std::size_t n = 0; n < rom::StaircaseCount; ++n) {
        const rom::StairRecord e =
            table == EditTarget::StairsDownTable ? w.s.StairsDownTable[n] : w.s.StairsUpTable[n];
        setField(w.s, table, n, 0, e.map ^ 0xFF);
        setField(w.s, table, n, 1, e.x ^ 0xFF);
        setField(w.s, table, n, 2, e.y ^ 0xFF);
      }
    }
    saveSpecialsTables(w.s);
    const auto after = w.file();

    std::vector<ByteRange> expected;
    if (at.edition == RomEdition::DragonWarrior) {
      expected = {{at.treasure, at.treasure + 123}, {at.stairsDown, at.stairsUp + 152}};
    } else {
      expected = {{at.treasure, at.stairsUp + 152}};
    }
    EXPECT_EQ(testing::changedRanges(w.rom, after), expected);
    EXPECT_EQ(after[at.treasure + 3], static_cast<std::uint8_t>(w.rom[at.treasure + 3] ^ 0xFF))
        << "a field above 255 is written as its low byte";

    testing::Session fresh;
    fresh.s().romName = RomFile;
    fresh.s().edition = at.edition;
    loadSpecialsTables(fresh.s());
    expectTablesMatch(fresh.s(), after, at);
    for (std::size_t n = 0; n < rom::TreasureCount; ++n) {
      EXPECT_EQ(fresh.s().TreasureTable[n].contents, w.s.TreasureTable[n].contents & 0xFF) << n;
    }
    for (std::size_t n = 0; n < rom::StaircaseCount; ++n) {
      EXPECT_EQ(fresh.s().StairsUpTable[n].y, w.s.StairsUpTable[n].y) << n;
      EXPECT_EQ(fresh.s().StairsDownTable[n].map, w.s.StairsDownTable[n].map) << n;
    }
  }
}

TEST(SpecialsTables, ShortRomLeavesTheFieldsItDoesNotHold) {
  Workspace w(RomEdition::DragonWarrior);
  const Offsets& at = Editions[0];
  w.rom.resize(at.stairsUp + 30);  // ten whole up-table records
  testing::writeFile(w.dir.file(RomFile), w.rom);
  for (auto& e : w.s.StairsUpTable) e = {777, 778, 779};
  loadSpecialsTables(w.s);
  EXPECT_EQ(w.s.StairsUpTable[9].y, w.rom[at.stairsUp + 29]);
  EXPECT_EQ(w.s.StairsUpTable[10].map, 777);
  EXPECT_EQ(w.s.StairsUpTable[50].y, 779);
  EXPECT_EQ(w.s.StairsDownTable[50].y, w.rom[at.stairsDown + 152]);
}

// Another program moves chest 2 and staircase 5 after this one loaded the tables; this one moves
// chest 1 and the up end of staircase 3 and saves. Only its two records are written, so the
// other program's changes stay.
TEST(SpecialsTables, SaveWritesOnlyChangedRecordsAndKeepsOtherWritersChanges) {
  for (const Offsets& at : Editions) {
    Workspace w(at.edition);
    loadSpecialsTables(w.s);
    std::vector<std::uint8_t> other = w.rom;
    other[at.treasure + 4 * 1 + 1] ^= 0x0F;
    other[at.stairsDown + 3 * 5 + 2] ^= 0x0F;
    testing::writeFile(w.dir.file(RomFile), other);

    setField(w.s, EditTarget::TreasureTable, 0, 1, w.s.TreasureTable[0].x ^ 0x03);
    setField(w.s, EditTarget::StairsUpTable, 3, 0, w.s.StairsUpTable[3].map ^ 0x01);
    // A field changed only above its low byte writes the same byte: no change to save.
    setField(w.s, EditTarget::StairsDownTable, 7, 2, w.s.StairsDownTable[7].y + 0x100);
    saveSpecialsTables(w.s);

    std::vector<std::uint8_t> expected = other;
    expected[at.treasure + 1] ^= 0x03;
    expected[at.stairsUp + 3 * 3] ^= 0x01;
    EXPECT_EQ(testing::changedRanges(expected, w.file()), std::vector<ByteRange>{})
        << static_cast<int>(at.edition);

    // Saved records count as on disk now: saving again writes nothing, even over a newer file.
    std::vector<std::uint8_t> newer = w.file();
    newer[at.treasure] ^= 0x40;
    testing::writeFile(w.dir.file(RomFile), newer);
    saveSpecialsTables(w.s);
    EXPECT_EQ(w.file(), newer);
  }
}

}  // namespace
}  // namespace quarvel::document

namespace quarvel::document {
namespace {

// Every read of a ROM that went away fails on its own, in the order the reads come, and leaves
// what it would have read as it was; a save into it writes nothing and keeps the edits unsaved.
TEST(SpecialsTables, VanishedRomGivesEachReadsFailureInOrderAndASaveKeepsTheEdits) {
  const platform::FileError load{platform::error::FileNotFound, "loadSpecialsTables"};
  const platform::FileError save{platform::error::FileNotFound, "saveSpecialsTables"};
  struct Case {
    RomEdition edition;
    FileErrors loadErrors;  // three tables, then Dragon Warrior's facings and throne presets
  };
  for (const Case& c : {Case{RomEdition::DragonWarrior, {load, load, load, load, load}},
                        Case{RomEdition::DragonQuest, {load, load, load}}}) {
    SCOPED_TRACE(static_cast<int>(c.edition));
    Workspace w(c.edition);
    ASSERT_TRUE(loadSpecialsTables(w.s).empty());
    const rom::TreasureTableData loaded = w.s.TreasureTable;
    const auto loadedBytes = rom::encodeSpecialsTable(loaded);
    std::filesystem::remove(w.dir.file(RomFile));

    EXPECT_EQ(loadSpecialsTables(w.s), c.loadErrors);
    EXPECT_EQ(rom::encodeSpecialsTable(w.s.TreasureTable), loadedBytes);

    setField(w.s, EditTarget::TreasureTable, 7, 3, loaded[7].contents ^ 0x0F);
    const WithErrors<bool> saved = saveSpecialsTables(w.s);
    EXPECT_FALSE(saved.value);
    EXPECT_EQ(saved.errors, FileErrors{save});
    EXPECT_EQ(rom::encodeSpecialsTable(w.s.TreasureTableOnDisk), loadedBytes)
        << "still to be saved";
    EXPECT_FALSE(std::filesystem::exists(w.dir.file(RomFile)));
  }
}

}  // namespace
}  // namespace quarvel::document
