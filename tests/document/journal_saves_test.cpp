// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A save writes what the journal names: the places its history's steps were applied, undone or
// redone over since the last load or save, where they differ from the file as last read or
// saved, merged into the file as it stands. Each case compares the whole ROM file before and
// after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/journal_steps.hpp"
#include "document/map_loader.hpp"
#include "document/overworld_cells.hpp"
#include "document/overworld_files.hpp"
#include "document/specials_tables.hpp"
#include "rom/chest_pictures.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_codec.hpp"
#include "rom/rom_layout.hpp"
#include "rom/staircase_facing.hpp"
#include "support/test_files.hpp"

namespace quarvel::document {
namespace {

using rom::RomEdition;
using testing::ByteRange;

constexpr const char* RomFile = "TEST.NES";
constexpr RomEdition Edition = RomEdition::DragonWarrior;
constexpr std::int16_t ThroneRoom = 5;  // a 10x10 town: a cell is a whole nibble
constexpr std::size_t ThroneRoomAt = 850;
constexpr std::int16_t Breconary = 8;     // a roofed town; its roof's bit 3 lies in map 12's cells
constexpr std::size_t SunlightAt = 3188;  // map 12's first byte, and Breconary's first roof cells
constexpr std::size_t RowBytes = 10;      // every row of the window's overworld
constexpr std::size_t WindowPlace = 100;  // a run byte of row 10

const rom::EditionLayout& layout() {
  return rom::layoutFor(Edition);
}

// Ten runs of 12 cells, terrains r, r + 1, ... (mod 16): 120 cells in exactly ten bytes.
std::vector<std::uint8_t> overworldRow(std::size_t r) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < RowBytes; ++i) {
    bytes.push_back(static_cast<std::uint8_t>((((r + i) % 16) << 4) | 0x0B));
  }
  return bytes;
}

// The open ROM as start-up leaves it, on a fixture ROM in a scratch folder whose overworld rows
// have a valid row pointer table: every row ten bytes, back to back from the window's start.
struct Document {
  testing::ScratchDir dir;
  Rom rom;
  std::vector<std::uint8_t> original = testing::makeFixtureRom(Edition);
  int writes = 0;  // ranges written by the saves that landed

  Document() {
    const auto window = static_cast<std::size_t>(layout().overworldBlock);
    const auto table = static_cast<std::size_t>(layout().overworldRowPointers);
    for (std::size_t r = 0; r < rom::OverworldRows; ++r) {
      const std::vector<std::uint8_t> row = overworldRow(r);
      std::copy(row.begin(), row.end(),
                original.begin() + static_cast<std::ptrdiff_t>(window + r * RowBytes));
      const std::size_t address = window + r * RowBytes - 0x10 + 0x8000;
      original[table + 2 * r] = static_cast<std::uint8_t>(address & 0xFF);
      original[table + 2 * r + 1] = static_cast<std::uint8_t>(address >> 8);
    }
    testing::writeFile(dir.file(RomFile), original);
    rom.romName = RomFile;
    rom.edition = Edition;
    std::copy_n(original.begin() + layout().mapBlock, rom.MapBlock.size(), rom.MapBlock.begin());
    rom.MapBlockOnDisk = rom.MapBlock;
    EXPECT_TRUE(loadSpecialsTables(rom).empty());
    EXPECT_EQ(loadOverworldRows(rom).value, rom::RowLengthsResult::Loaded);
    EXPECT_TRUE(rom.OverworldRowPointers.valid);
    rom::unpackMap(rom, *rom::findMap(ThroneRoom));
    rom.files.afterWrite = [this](const std::string&, std::int64_t, std::size_t) { ++writes; };
  }

  std::vector<std::uint8_t> file() const { return testing::readFile(dir.file(RomFile)); }
  // Another program saves the ROM with byte `at` changed.
  void otherProgramFlips(std::size_t at, std::uint8_t bits) {
    std::vector<std::uint8_t> bytes = file();
    bytes[at] ^= bits;
    testing::writeFile(dir.file(RomFile), bytes);
  }
};

// One kind of place a save writes. Place k is one of four values of it, each in its own byte.
struct Kind {
  const char* name;
  HistoryId history;
  EditTarget target;
  std::function<std::size_t(std::size_t k)> index;     // the value's index in its buffer
  std::function<std::size_t(std::size_t k)> fileByte;  // the byte of the file that holds it
  int shift;                                           // of the value in that byte
  std::function<bool(Document&)> save;
};

bool saveThroneRoom(Document& d) {
  rom::packMap(d.rom, *rom::findMap(ThroneRoom));
  const std::int16_t map = ThroneRoom;
  return saveMaps(d.rom, {&map, 1}).value == platform::SaveResult::Saved;
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"a town's cell", mapHistory(ThroneRoom), EditTarget::TileGrid,
       [](std::size_t k) { return cellIndex(static_cast<int>(2 * k), 0, rom::OverworldSize); },
       [](std::size_t k) { return static_cast<std::size_t>(layout().mapBlock) + ThroneRoomAt + k; },
       4, saveThroneRoom},
      {"a run byte", OverworldBytesHistory, EditTarget::OverworldBlock,
       [](std::size_t k) { return WindowPlace + k; },
       [](std::size_t k) {
         return static_cast<std::size_t>(layout().overworldBlock) + WindowPlace + k;
       },
       0,
       [](Document& d) { return writeOverworldBlock(d.rom).value == platform::SaveResult::Saved; }},
      {"a chest's x", SpecialsHistory, EditTarget::TreasureTable,
       [](std::size_t k) { return ChestRecordFields * k + 1; },
       [](std::size_t k) {
         return static_cast<std::size_t>(layout().treasureTable) + ChestRecordFields * k + 1;
       },
       0, [](Document& d) { return saveSpecialsTables(d.rom).value; }},
      {"a staircase end's y", SpecialsHistory, EditTarget::StairsUpTable,
       [](std::size_t k) { return StairRecordFields * k + 2; },
       [](std::size_t k) {
         return static_cast<std::size_t>(layout().stairsUpTable) + StairRecordFields * k + 2;
       },
       0, [](Document& d) { return saveSpecialsTables(d.rom).value; }},
      {"a staircase's facing", SpecialsHistory, EditTarget::StairFacingTable,
       [](std::size_t k) { return k; },
       [](std::size_t k) { return static_cast<std::size_t>(rom::StairFacingOffset) + k; }, 0,
       [](Document& d) { return saveSpecialsTables(d.rom).value; }},
  };
  return all;
}

std::int16_t valueOf(Document& d, const Kind& kind, std::size_t k) {
  return readValue(d.rom, kind.target, kind.index(k)).value_or(-1);
}

// Changes place k through the journal by flipping `bits` of its value (within 0..3, so a cell's
// nibble and a facing stay what they can hold).
void flip(Document& d, const Kind& kind, std::size_t k, int bits) {
  apply(d.rom, kind.history, kind.target, kind.index(k),
        static_cast<std::int16_t>(valueOf(d, kind, k) ^ bits));
}

// The file with place k holding `value`.
std::vector<std::uint8_t> withValue(std::vector<std::uint8_t> file, const Kind& kind, std::size_t k,
                                    std::int16_t value) {
  std::uint8_t& b = file[kind.fileByte(k)];
  const int mask = kind.shift == 4 ? 0xF0 : 0xFF;
  b = static_cast<std::uint8_t>((b & ~mask) | ((value << kind.shift) & mask));
  return file;
}

// Save, undo past the save, a new edit that drops the saved position, save: the file gets the
// undone place back as it was and the new edit, and nothing else.
TEST(JournalSave, UndoPastASaveThenAnEditWritesTheUndoneValueAndTheEdit) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    Document d;
    flip(d, kind, 0, 1);
    const std::int16_t first = valueOf(d, kind, 0);
    ASSERT_TRUE(kind.save(d));
    EXPECT_EQ(testing::changedRanges(withValue(d.original, kind, 0, first), d.file()),
              std::vector<ByteRange>{});

    EXPECT_FALSE(undo(d.rom, kind.history).empty());
    flip(d, kind, 1, 2);
    EXPECT_FALSE(d.rom.journal[kind.history].saved.has_value()) << "the saved position dropped";
    const std::int16_t second = valueOf(d, kind, 1);
    ASSERT_TRUE(kind.save(d));
    EXPECT_EQ(testing::changedRanges(withValue(d.original, kind, 1, second), d.file()),
              std::vector<ByteRange>{});
  }
}

// A place changed and changed back, or a history back at its saved position, holds what the file
// holds: the save writes nothing and does not even rewrite the file.
TEST(JournalSave, AtTheSavedValuesWritesNothingAndLeavesTheFileAlone) {
  struct Case {
    const char* what;
    std::function<void(Document&, const Kind&)> edits;
  };
  const Case cases[] = {
      {"changed and undone",
       [](Document& d, const Kind& kind) {
         flip(d, kind, 0, 1);
         undo(d.rom, kind.history);
       }},
      {"changed and changed back",
       [](Document& d, const Kind& kind) {
         flip(d, kind, 0, 3);
         flip(d, kind, 0, 3);
       }},
      {"saved, undone and redone",
       [](Document& d, const Kind& kind) {
         flip(d, kind, 0, 1);
         ASSERT_TRUE(kind.save(d));
         d.writes = 0;
         d.original = d.file();
         undo(d.rom, kind.history);
         redo(d.rom, kind.history);
       }},
  };
  for (const Kind& kind : kinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + c.what);
      Document d;
      c.edits(d, kind);
      EXPECT_TRUE(kind.save(d));
      EXPECT_EQ(d.file(), d.original);
      EXPECT_EQ(d.writes, 0) << "not rewritten";
      EXPECT_TRUE(d.rom.journal[kind.history].touched.empty()) << "a save clears what it named";
    }
  }
}

// Another program saves the ROM with a change to a place this one never touched, and to one it
// changed and changed back: both survive this program's save of its own change.
TEST(JournalSave, AnotherProgramsChangesToPlacesNotChangedSurvive) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    Document d;
    flip(d, kind, 0, 1);
    flip(d, kind, 2, 1);
    flip(d, kind, 2, 1);
    const std::int16_t mine = valueOf(d, kind, 0);
    const auto bits = static_cast<std::uint8_t>(kind.shift == 4 ? 0x20 : 0x02);
    d.otherProgramFlips(kind.fileByte(1), bits);
    d.otherProgramFlips(kind.fileByte(2), bits);
    const std::vector<std::uint8_t> other = d.file();
    ASSERT_TRUE(kind.save(d));
    EXPECT_EQ(testing::changedRanges(withValue(other, kind, 0, mine), d.file()),
              std::vector<ByteRange>{});
  }
}

// Row 0 painted one terrain needs two bytes fewer: the repack moves every later row and its
// pointer. The save writes the window and table as the repack left them, and nothing else; with
// another program's change anywhere in the window, even on a byte the repack left as it was, it
// refuses and writes nothing, since the moved rows may lie over any of it.
TEST(JournalSave, ARepackWritesItsRowsAndPointersOrRefusesOverAnyChangedWindowByte) {
  for (bool otherProgram : {false, true}) {
    SCOPED_TRACE(otherProgram);
    Document d;
    decodeOverworldCells(d.rom);
    for (int x = 0; x < rom::OverworldColumns; ++x) {
      apply(d.rom, OverworldCellsHistory, EditTarget::TileGrid, cellIndex(x, 0, rom::OverworldSize),
            1);
    }
    int excess = 0;
    ASSERT_EQ(repackOverworldRows(d.rom, excess), rom::RepackResult::Repacked);
    const auto window = static_cast<std::size_t>(layout().overworldBlock);
    const auto table = static_cast<std::size_t>(layout().overworldRowPointers);
    std::vector<std::uint8_t> expected = d.original;
    std::copy(d.rom.OverworldBlock.begin(), d.rom.OverworldBlock.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(window));
    std::copy(d.rom.OverworldRowPointers.bytes.begin(), d.rom.OverworldRowPointers.bytes.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(table));
    ASSERT_NE(expected[table + 2], d.original[table + 2]) << "row 1 moved";
    const std::size_t unmoved = window + 2000;  // past the rows, where the repack wrote nothing
    ASSERT_EQ(expected[unmoved], d.original[unmoved]);
    if (otherProgram) d.otherProgramFlips(unmoved, 0x01);
    const std::vector<std::uint8_t> before = d.file();

    const platform::SaveResult result = writeOverworldBlock(d.rom).value;
    if (otherProgram) {
      EXPECT_EQ(result, platform::SaveResult::Refused);
      EXPECT_EQ(d.file(), before);
      continue;
    }
    EXPECT_EQ(result, platform::SaveResult::Saved);
    EXPECT_EQ(testing::changedRanges(expected, d.file()), std::vector<ByteRange>{});
    // Saved, the repack is the file's: the next save has nothing to write.
    d.writes = 0;
    ASSERT_EQ(writeOverworldBlock(d.rom).value, platform::SaveResult::Saved);
    EXPECT_EQ(d.writes, 0);
  }
}

// The specials history carries a chest picture through Sunlight's first cell, whose bit 3 is
// Breconary's roof, changed and not yet saved: the specials save writes the cell's picture bits,
// and the roof bit goes out with Breconary's own save.
TEST(JournalSave, ACarriedCellWritesItsPictureBitsAndLeavesAnUnsavedRoofToItsMap) {
  Document d;
  rom::unpackMap(d.rom, *rom::findMap(Breconary));
  apply(d.rom, mapHistory(Breconary), EditTarget::RoofLayer, 0,
        static_cast<std::int16_t>(d.rom.RoofLayer.at(0, 0) ^ 0x8));
  rom::packMap(d.rom, *rom::findMap(Breconary));
  const rom::BlockCell cell{SunlightAt, true};
  const int held = *rom::readBlockCell(d.rom.MapBlock, cell);
  apply(d.rom, SpecialsHistory, EditTarget::MapBlockCell, cell.nibble(),
        static_cast<std::int16_t>(held ^ 0x5));
  const std::size_t at = static_cast<std::size_t>(layout().mapBlock) + SunlightAt;

  ASSERT_TRUE(saveSpecialsTables(d.rom).value);
  std::vector<std::uint8_t> expected = d.original;
  expected[at] ^= 0x50;
  EXPECT_EQ(testing::changedRanges(expected, d.file()), std::vector<ByteRange>{});

  const std::int16_t map = Breconary;
  ASSERT_EQ(saveMaps(d.rom, {&map, 1}).value, platform::SaveResult::Saved);
  expected[at] ^= 0x80;
  EXPECT_EQ(testing::changedRanges(expected, d.file()), std::vector<ByteRange>{});
}

// Saved, a carried cell is the file's: another program's later change to it survives the next
// specials save, which writes only what changed since.
TEST(JournalSave, ACarriedCellChangedByAnotherProgramAfterItsSaveSurvivesTheNextSave) {
  Document d;
  const rom::BlockCell cell{ThroneRoomAt + 3, false};
  const int held = *rom::readBlockCell(d.rom.MapBlock, cell);
  apply(d.rom, SpecialsHistory, EditTarget::MapBlockCell, cell.nibble(),
        static_cast<std::int16_t>(held ^ 0x3));
  ASSERT_TRUE(saveSpecialsTables(d.rom).value);
  const std::size_t at = static_cast<std::size_t>(layout().mapBlock) + cell.byte;
  d.otherProgramFlips(at, 0x0C);
  apply(d.rom, SpecialsHistory, EditTarget::TreasureTable, 1,
        static_cast<std::int16_t>(d.rom.TreasureTable[0].x ^ 0x1));
  std::vector<std::uint8_t> expected = d.file();
  expected[static_cast<std::size_t>(layout().treasureTable) + 1] ^= 0x1;

  ASSERT_TRUE(saveSpecialsTables(d.rom).value);
  EXPECT_EQ(testing::changedRanges(expected, d.file()), std::vector<ByteRange>{});
}

}  // namespace
}  // namespace quarvel::document
