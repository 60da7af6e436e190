// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The document's edits: apply, undo and redo write the buffers and say what they changed, strokes
// join changes into one step, and a step puts back only the bits it changed.
#include "document/edit_changes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/journal_steps.hpp"
#include "document/overworld_cells.hpp"
#include "document/overworld_files.hpp"
#include "rom/chest_pictures.hpp"
#include "support/overworld_fixture.hpp"

namespace quarvel::document {

bool operator==(const ChangedValue& a, const ChangedValue& b) {
  return a.target == b.target && a.index == b.index && a.value == b.value;
}

void PrintTo(const ChangedValue& v, std::ostream* out) {
  *out << "{target " << static_cast<int>(v.target) << ", index " << v.index << ", value " << v.value
       << "}";
}

namespace {

using testing::fixture::Workspace;
using Values = std::vector<ChangedValue>;

constexpr std::int16_t Town = 5;
constexpr std::int16_t RoofedTown = 8;

// One value of each target, the history it belongs to and a value other than what it holds.
struct TargetCase {
  const char* what;
  HistoryId history;
  EditTarget target;
  std::uint16_t index;
  std::int16_t value;
};

constexpr TargetCase TargetCases[] = {
    {"a town cell", mapHistory(Town), EditTarget::TileGrid, cellIndex(3, 2, 120), 9},
    {"a roof cell", mapHistory(RoofedTown), EditTarget::RoofLayer, cellIndex(7, 5, 64), 8},
    {"an overworld run byte", OverworldBytesHistory, EditTarget::OverworldBlock, 301, 0x4C},
    {"a chest's contents", SpecialsHistory, EditTarget::TreasureTable, 4 * 6 + 3, 17},
    {"a down staircase's y", SpecialsHistory, EditTarget::StairsDownTable, 3 * 4 + 2, 11},
    {"an up staircase's map", SpecialsHistory, EditTarget::StairsUpTable, 3 * 9, 21},
    {"a staircase's facing", SpecialsHistory, EditTarget::StairFacingTable, 12, 3},
    {"a MapBlock cell", SpecialsHistory, EditTarget::MapBlockCell, 2 * 900 + 1, 6},
};

TEST(DocumentEdits, EachTargetSaysWhatApplyUndoAndRedoChanged) {
  for (const TargetCase& c : TargetCases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    const std::int16_t before = readValue(w.s, c.target, c.index).value();
    ASSERT_NE(before, c.value);

    const EditChanges applied = apply(w.s, c.history, c.target, c.index, c.value);
    EXPECT_EQ(applied.history, c.history);
    EXPECT_EQ(applied.values, (Values{{c.target, c.index, c.value}}));
    EXPECT_EQ(readValue(w.s, c.target, c.index), c.value);

    // The same value again changes nothing: no record, no step.
    EXPECT_TRUE(apply(w.s, c.history, c.target, c.index, c.value).empty());
    EXPECT_EQ(w.s.journal[c.history].steps.size(), 1u);

    const EditChanges undone = undo(w.s, c.history);
    EXPECT_EQ(undone.history, c.history);
    EXPECT_EQ(undone.values, (Values{{c.target, c.index, before}}));
    EXPECT_EQ(readValue(w.s, c.target, c.index), before);
    EXPECT_TRUE(undo(w.s, c.history).empty()) << "nothing left to undo";

    EXPECT_EQ(redo(w.s, c.history).values, applied.values);
    EXPECT_EQ(readValue(w.s, c.target, c.index), c.value);
    EXPECT_TRUE(redo(w.s, c.history).empty()) << "nothing left to redo";
  }
}

TEST(DocumentEdits, AnIndexOutsideItsBufferChangesNothing) {
  struct Case {
    const char* what;
    EditTarget target;
    std::size_t index;
  };
  const Case cases[] = {
      {"past TileGrid", EditTarget::TileGrid, 120 * 120},
      {"past the window", EditTarget::OverworldBlock, rom::OverworldBlockBytes},
      {"past the chests", EditTarget::TreasureTable, 4 * rom::TreasureCount},
      {"past MapBlock", EditTarget::MapBlockCell, 2 * rom::MapBlockBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    EXPECT_TRUE(apply(w.s, SpecialsHistory, c.target, c.index, 1).empty());
    EXPECT_TRUE(w.s.journal[SpecialsHistory].steps.empty());
  }
}

TEST(DocumentEdits, AStrokeIsOneStepAndUndoAndRedoSayTheSameCells) {
  Workspace w;
  const HistoryId h = mapHistory(Town);
  const auto cell = [](int x, int y) { return cellIndex(x, y, 120); };
  const std::int16_t first = w.s.TileGrid.at(1, 1);
  const std::int16_t second = w.s.TileGrid.at(2, 1);
  const std::int16_t third = w.s.TileGrid.at(3, 1);

  beginStroke(w.s, h);
  apply(w.s, h, EditTarget::TileGrid, cell(1, 1), 12);
  beginStroke(w.s, h);  // begun again while going on: carries on
  apply(w.s, h, EditTarget::TileGrid, cell(2, 1), 13);
  apply(w.s, h, EditTarget::TileGrid, cell(1, 1), 14);  // the same cell twice in a stroke
  endStroke(w.s, h);
  apply(w.s, h, EditTarget::TileGrid, cell(3, 1), 15);  // after the stroke: a step of its own
  ASSERT_EQ(w.s.journal[h].steps.size(), 2u);

  EXPECT_EQ(undo(w.s, h).values, (Values{{EditTarget::TileGrid, cell(3, 1), third}}));
  // Undo walks the stroke backwards, so the cell changed twice ends at its first value.
  const Values strokeUndone{{EditTarget::TileGrid, cell(1, 1), 12},
                            {EditTarget::TileGrid, cell(2, 1), second},
                            {EditTarget::TileGrid, cell(1, 1), first}};
  EXPECT_EQ(undo(w.s, h).values, strokeUndone);
  EXPECT_EQ(w.s.TileGrid.at(1, 1), first);
  EXPECT_EQ(w.s.TileGrid.at(2, 1), second);

  const Values strokeRedone{{EditTarget::TileGrid, cell(1, 1), 12},
                            {EditTarget::TileGrid, cell(2, 1), 13},
                            {EditTarget::TileGrid, cell(1, 1), 14}};
  EXPECT_EQ(redo(w.s, h).values, strokeRedone);
  EXPECT_EQ(w.s.TileGrid.at(1, 1), 14);
}

TEST(DocumentEdits, AChangeAfterAnUndoInAStrokeStartsAStepOfItsOwn) {
  Workspace w;
  const HistoryId h = OverworldCellsHistory;
  w.s.TileGrid.cells.fill(0);
  beginStroke(w.s, h);
  apply(w.s, h, EditTarget::TileGrid, 10, 1);
  apply(w.s, h, EditTarget::TileGrid, 11, 1);
  undo(w.s, h);
  // The stroke goes on (draw mode is still on), but its undone step is not joined again.
  apply(w.s, h, EditTarget::TileGrid, 12, 1);
  apply(w.s, h, EditTarget::TileGrid, 13, 1);
  endStroke(w.s, h);
  ASSERT_EQ(w.s.journal[h].steps.size(), 1u);
  EXPECT_EQ(undo(w.s, h).values,
            (Values{{EditTarget::TileGrid, 13, 0}, {EditTarget::TileGrid, 12, 0}}));
}

// A roofed town's roof bit and a shrine's or cave's low three bits share one nibble: two
// histories change one value, and each undoes and redoes only its own bits.
TEST(DocumentEdits, BitsSharingAValueUndoAndRedoEachOnTheirOwn) {
  struct Case {
    const char* what;
    EditTarget target;
    std::uint16_t index;
  };
  const Case cases[] = {
      {"a cell", EditTarget::TileGrid, cellIndex(4, 4, 120)},
      {"a MapBlock nibble", EditTarget::MapBlockCell, 2 * 700},
  };
  constexpr HistoryId Roof = 8;
  constexpr HistoryId Shrine = 13;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    if (c.target == EditTarget::TileGrid) {
      w.s.TileGrid.cells[c.index] = 0x2;
    } else {
      rom::writeBlockCell(w.s.MapBlock, rom::blockCellOfNibble(c.index), 0x2);
    }
    apply(w.s, Roof, c.target, c.index, 0xA);    // the roof bit
    apply(w.s, Shrine, c.target, c.index, 0xD);  // the low bits, 2 to 5

    EXPECT_EQ(undo(w.s, Roof).values, (Values{{c.target, c.index, 0x5}}));
    EXPECT_EQ(readValue(w.s, c.target, c.index), 0x5) << "the shrine's bits stay";
    EXPECT_EQ(undo(w.s, Shrine).values, (Values{{c.target, c.index, 0x2}}));
    EXPECT_EQ(redo(w.s, Roof).values, (Values{{c.target, c.index, 0xA}}));
    EXPECT_EQ(redo(w.s, Shrine).values, (Values{{c.target, c.index, 0xD}}));
  }
}

TEST(DocumentEdits, ASongChangeIsAStepWhoseUndoAndRedoGiveTheValueToWrite) {
  Workspace w;
  recordSongChange(w.s, Town, 4, 4);
  EXPECT_TRUE(w.s.journal[mapHistory(Town)].steps.empty()) << "the same song is no change";
  recordSongChange(w.s, Town, 4, 9);
  EXPECT_EQ(undo(w.s, mapHistory(Town)).values, (Values{{EditTarget::SongByte, 0, 4}}));
  EXPECT_EQ(redo(w.s, mapHistory(Town)).values, (Values{{EditTarget::SongByte, 0, 9}}));
}

// The painting history goes on over the run bytes it was kept into, and only over them.
TEST(OverworldCells, KeepingIsARunBytesStepAndThePaintingHistoryFollowsTheBytes) {
  Workspace w;
  ASSERT_EQ(loadOverworldRows(w.s).value, rom::RowLengthsResult::Loaded);
  decodeOverworldCells(w.s);
  const auto cell = cellIndex(5, 0, rom::OverworldColumns);
  const std::int16_t painted = w.s.TileGrid.cells[cell] == 2 ? 3 : 2;
  apply(w.s, OverworldCellsHistory, EditTarget::TileGrid, cell, painted);
  EXPECT_TRUE(differsFromRom(w.s.journal[OverworldCellsHistory]));

  const auto before = w.s.OverworldBlock;
  const EditChanges kept = keepOverworldCells(w.s);
  EXPECT_EQ(kept.history, OverworldBytesHistory);
  ASSERT_FALSE(kept.empty());
  for (const ChangedValue& v : kept.values) {
    EXPECT_NE(before[v.index], w.s.OverworldBlock[v.index]);
    EXPECT_EQ(v.value, w.s.OverworldBlock[v.index]);
  }
  EXPECT_FALSE(differsFromRom(w.s.journal[OverworldCellsHistory]));
  EXPECT_TRUE(differsFromRom(w.s.journal[OverworldBytesHistory]));

  // Decoded again from the same bytes: the painting step can still be undone.
  decodeOverworldCells(w.s);
  EXPECT_EQ(w.s.TileGrid.cells[cell], painted);
  EXPECT_FALSE(undo(w.s, OverworldCellsHistory).empty());
  redo(w.s, OverworldCellsHistory);

  // Bytes changed in their own history: the painting history starts anew.
  apply(w.s, OverworldBytesHistory, EditTarget::OverworldBlock, 0,
        static_cast<std::int16_t>(w.s.OverworldBlock[0] ^ 0x10));
  decodeOverworldCells(w.s);
  EXPECT_TRUE(undo(w.s, OverworldCellsHistory).empty());

  // A save makes the run bytes' present position the saved one; a load goes back to it.
  ASSERT_EQ(writeOverworldBlock(w.s).value, platform::SaveResult::Saved);
  EXPECT_FALSE(differsFromRom(w.s.journal[OverworldBytesHistory]));
  undo(w.s, OverworldBytesHistory);
  EXPECT_TRUE(differsFromRom(w.s.journal[OverworldBytesHistory]));
  ASSERT_EQ(loadOverworldRows(w.s).value, rom::RowLengthsResult::Loaded);
  EXPECT_FALSE(differsFromRom(w.s.journal[OverworldBytesHistory]));
  EXPECT_TRUE(redo(w.s, OverworldBytesHistory).empty());
}

TEST(OverworldCells, ARepackStartsTheRunBytesHistoryAnewAsUnsaved) {
  Workspace w;
  w.installGameLike();
  ASSERT_EQ(loadOverworldRows(w.s).value, rom::RowLengthsResult::Loaded);
  decodeOverworldCells(w.s);
  ASSERT_FALSE(apply(w.s, OverworldBytesHistory, EditTarget::OverworldBlock, 0,
                     static_cast<std::int16_t>(w.s.OverworldBlock[0] ^ 0x01))
                   .empty());
  int excess = 0;
  ASSERT_EQ(repackOverworldRows(w.s, excess), rom::RepackResult::Repacked);
  EXPECT_TRUE(w.s.journal[OverworldBytesHistory].steps.empty());
  EXPECT_TRUE(differsFromRom(w.s.journal[OverworldBytesHistory]));
  EXPECT_FALSE(differsFromRom(w.s.journal[OverworldCellsHistory]));
  EXPECT_TRUE(undo(w.s, OverworldBytesHistory).empty());
}

}  // namespace
}  // namespace quarvel::document
