// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld editors on data shaped like the game's: rows that end short and read their last
// cells from the next row, a row pointer table after the data, keeping, repacking and saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/overworld_files.hpp"
#include "editors/overworld/cell_editor.hpp"
#include "editors/overworld/run_editor.hpp"
#include "support/overworld_fixture.hpp"

namespace quarvel::editors {
namespace {

using rom::RomEdition;
using testing::ByteRange;
using testing::ReturnedNormally;
using testing::fixture::refusal;
using testing::fixture::repeat;
using testing::fixture::terrainColour;
using testing::fixture::Workspace;

constexpr int ShortRow = 4;        // a short row: 7 cells of water, then land runs to 117
constexpr int TableInWindow = 26;  // the table's first bytes are the window's last

int runEditor(Workspace& w, const std::string& keys) {
  w.s.editor.currentMap = 5;
  w.s.editor.mapKind = rom::MapKind::Overworld;
  w.session.keys(keys);
  return w.session.run([&] { runOverworldEditor(w.p, w.s); });
}

// The run editor's save, then leaving it without a second save.
const std::string SaveAndLeave = "S{ESC}N";

// The colour of the first lit pixel of a text cell.
int glyphColour(const Workspace& w, int row, int column) {
  for (int y = 16 * (row - 1); y < 16 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      if (w.session.pixel(x, y) != 0) return w.session.pixel(x, y);
    }
  }
  return 0;
}

std::vector<ByteRange> allowedAfterRepack(const Workspace& w) {
  const auto window = static_cast<std::size_t>(w.windowOffset());
  const auto table = static_cast<std::size_t>(w.tableOffset());
  return {{window, window + testing::fixture::WindowBytes - 1},
          {table + TableInWindow, table + 239}};
}

bool inside(const ByteRange& changed, const std::vector<ByteRange>& allowed) {
  for (const ByteRange& r : allowed) {
    if (changed.first >= r.first && changed.last <= r.last) return true;
  }
  return false;
}

TEST(ShortRows, TheUntouchedOverworldIsKeptByteForByte) {
  for (RomEdition edition : {RomEdition::DragonWarrior, RomEdition::DragonQuest}) {
    SCOPED_TRACE(static_cast<int>(edition));
    Workspace w(edition);
    w.installGameLike();
    const std::vector<std::uint8_t> before = w.romBytes();

    ASSERT_EQ(runEditor(w, "ES" + SaveAndLeave), ReturnedNormally);

    EXPECT_EQ(w.session.soundLog(), "") << "the keep is not refused";
    EXPECT_EQ(w.romBytes(), before);
    EXPECT_FALSE(std::filesystem::exists(w.dir.file("offset.dw"))) << "no offset.dw is needed";
  }
}

TEST(ShortRows, AOneCellChangeThatFitsIsKeptInTheRowsOwnBytes) {
  Workspace w;
  testing::fixture::GameLikeOverworld g = w.installGameLike();
  const std::vector<std::uint8_t> before = w.romBytes();
  // Water taken from the row's first cell onto its first land cell: the runs stay as many.
  const std::string keys =
      "E" + repeat("{DOWN}", ShortRow) + "{ENTER}" + repeat("{RIGHT}", 7) + " S" + SaveAndLeave;

  ASSERT_EQ(runEditor(w, keys), ReturnedNormally);

  EXPECT_EQ(w.session.soundLog(), "");
  g.cells[ShortRow][7] = testing::fixture::GameLikeWater;
  EXPECT_EQ(w.romRowsAsTheGame(), g.cells);
  const auto row = static_cast<std::size_t>(w.windowOffset() + g.starts[ShortRow]);
  EXPECT_EQ(testing::changedRanges(before, w.romBytes()), (std::vector<ByteRange>{{row, row + 1}}));
  EXPECT_EQ(w.romBytes()[row], 0x47) << "8 cells of water";
  EXPECT_EQ(w.romBytes()[row + 1], 0x2E) << "15 cells of land";
}

TEST(ShortRows, ARowThatOutgrowsItsBytesMakesSOfferARepackAndRRepacks) {
  for (RomEdition edition : {RomEdition::DragonWarrior, RomEdition::DragonQuest}) {
    SCOPED_TRACE(static_cast<int>(edition));
    Workspace w(edition);
    testing::fixture::GameLikeOverworld g = w.installGameLike();
    const std::vector<std::uint8_t> before = w.romBytes();
    // Forest in the middle of the row's first land run: two runs more than the row owns.
    const std::string paint = "E" + repeat("{DOWN}", ShortRow) + repeat("{RIGHT}", 10) + "++++++ ";

    ASSERT_EQ(runEditor(w, paint), platform::KeysExhaustedStatus);
    EXPECT_EQ(w.session.textAt(16, 62, 14), "Masses: 10/8  ");
    EXPECT_EQ(glyphColour(w, 16, 70), 12);

    ASSERT_EQ(runEditor(w, paint + "S"), platform::KeysExhaustedStatus);
    EXPECT_EQ(w.session.soundLog(), "") << "S waits for the answer";
    EXPECT_EQ(w.session.panelText(20, 21), "Rows do not fit.\nRepack them? (Y/N)\n");
    EXPECT_EQ(w.s.editor.overworldCursorY, ShortRow) << "the first row that does not fit";

    ASSERT_EQ(runEditor(w, paint + "SN"), platform::KeysExhaustedStatus);
    EXPECT_EQ(w.session.soundLog(), refusal()) << "N refuses as S did before";
    EXPECT_EQ(w.session.panelText(20, 21), "\n\n");
    EXPECT_EQ(w.session.textAt(13, 62, 14), "R: Repack Rows");

    ASSERT_EQ(runEditor(w, paint + "SNR" + SaveAndLeave), ReturnedNormally);

    EXPECT_EQ(w.session.soundLog(), refusal() + refusal()) << "the S of each run; R is not refused";
    g.cells[ShortRow][10] = 6;
    EXPECT_EQ(w.romRowsAsTheGame(), g.cells);
    const std::vector<std::uint8_t> after = w.romBytes();
    for (const ByteRange& changed : testing::changedRanges(before, after)) {
      EXPECT_TRUE(inside(changed, allowedAfterRepack(w)))
          << "bytes " << changed.first << ".." << changed.last;
    }
    // The rows grew by two bytes; the data area's bytes after them stay.
    const auto window = static_cast<std::size_t>(w.windowOffset());
    const std::size_t dataEnd = window + g.data.size() + 2;
    EXPECT_TRUE(std::equal(after.begin() + static_cast<std::ptrdiff_t>(dataEnd),
                           after.begin() + w.tableOffset(),
                           before.begin() + static_cast<std::ptrdiff_t>(dataEnd)));
    EXPECT_NE(std::vector<std::uint8_t>(after.begin() + w.tableOffset() + TableInWindow,
                                        after.begin() + w.tableOffset() + 240),
              std::vector<std::uint8_t>(before.begin() + w.tableOffset() + TableInWindow,
                                        before.begin() + w.tableOffset() + 240))
        << "the table beyond the window is written too";
    EXPECT_FALSE(std::filesystem::exists(w.dir.file("offset.dw")));
  }
}

// A repack moves the rows, which no step of the run bytes' history can put back: the history
// starts anew from the repacked bytes, which differ from the ROM until they are saved.
TEST(ShortRows, ARepackStartsTheRunBytesHistoryAnewAndUnsaved) {
  const std::string paint = "E" + repeat("{DOWN}", ShortRow) + repeat("{RIGHT}", 10) + "++++++ ";
  // A run byte edit first, so there is a step from before the repack to undo.
  const std::string repacked = "]" + paint + "SNR";
  auto blockAfter = [&](const std::string& keys, std::string* sounds = nullptr) {
    Workspace w;
    w.installGameLike();
    EXPECT_EQ(runEditor(w, keys), platform::KeysExhaustedStatus) << keys;
    if (sounds != nullptr) *sounds = w.session.soundLog();
    EXPECT_TRUE(document::differsFromRom(w.s.journal[document::OverworldBytesHistory])) << keys;
    return w.s.OverworldBlock;
  };

  const auto block = blockAfter(repacked);
  std::string sounds;
  EXPECT_EQ(blockAfter(repacked + "{CTRLZ}", &sounds), block);
  EXPECT_EQ(sounds, refusal() + refusal()) << "the S, then the undo with nothing to undo";
  const auto edited = blockAfter(repacked + "]");
  EXPECT_NE(edited, block);
  EXPECT_EQ(blockAfter(repacked + "]{CTRLZ}"), block);
  EXPECT_EQ(blockAfter(repacked + "]{CTRLZ}{CTRLY}"), edited);
}

TEST(ShortRows, LeavingWithoutSavingARepackWritesNothing) {
  Workspace w;
  w.installGameLike();
  const std::vector<std::uint8_t> before = w.romBytes();
  const std::string paint = "E" + repeat("{DOWN}", ShortRow) + repeat("{RIGHT}", 10) + "++++++ ";

  ASSERT_EQ(runEditor(w, paint + "R{ESC}N"), ReturnedNormally);

  EXPECT_EQ(w.romBytes(), before);
}

TEST(ShortRows, RepackIsRefusedWithoutAValidTableOrWhenTheRowsOutgrowTheDataArea) {
  struct Case {
    const char* what;
    bool table;
    const char* reason;
  };
  for (Case c : {Case{"no table", false, "No row pointers\n\n"},
                 Case{"a table", true, "Too big by 12106\nbytes\n"}}) {
    SCOPED_TRACE(c.what);
    Workspace w;
    if (c.table) w.installGameLike();
    ASSERT_EQ(document::loadOverworldRows(w.s).value, rom::RowLengthsResult::Loaded);
    rom::decodeOverworldRows(w.s, 0, 119);
    // Even rows alternate terrains 1 and 2, odd rows 3 and 4: no row can read cells from the
    // next, so each of the 120 rows takes 120 bytes, 14400 in all.
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x)
        w.s.TileGrid.at(x, y) = static_cast<std::int16_t>(1 + 2 * (y % 2) + x % 2);
    }
    w.s.editor.currentMap = 5;
    const auto block = w.s.OverworldBlock;
    const auto starts = w.s.OverworldRowStart.entries;
    const auto pointers = w.s.OverworldRowPointers.bytes;

    // R, and S when a row does not fit, refuse alike.
    for (const char* key : {"R", "S"}) {
      SCOPED_TRACE(key);
      w.session.platform->screen.pixels.fill(0);
      std::filesystem::remove(w.dir.file("sound.log"));
      w.session.keys(key);
      EXPECT_EQ(w.session.run([&] { runSuperEditor(w.p, w.s); }), platform::KeysExhaustedStatus);

      EXPECT_EQ(w.session.soundLog(), refusal());
      EXPECT_EQ(w.session.panelText(20, 21), c.reason);
      EXPECT_EQ(w.s.OverworldBlock, block);
      EXPECT_EQ(w.s.OverworldRowStart.entries, starts);
      EXPECT_EQ(w.s.OverworldRowPointers.bytes, pointers);
      EXPECT_FALSE(w.s.OverworldRowPointers.repacked);
    }
  }
}

// Answering Y to S's question repacks as R does, and the save writes the same bytes.
TEST(ShortRows, SAnsweredYesRepacksAsRDoes) {
  const std::string paint = "E" + repeat("{DOWN}", ShortRow) + repeat("{RIGHT}", 10) + "++++++ ";
  auto romAfter = [&](const std::string& keys, const std::string& sounds) {
    Workspace w;
    const std::vector<std::uint8_t> before = (w.installGameLike(), w.romBytes());
    EXPECT_EQ(runEditor(w, keys), ReturnedNormally) << keys;
    EXPECT_EQ(w.session.soundLog(), sounds) << keys;
    EXPECT_NE(w.romBytes(), before) << keys;
    return w.romBytes();
  };
  const std::vector<std::uint8_t> byR = romAfter(paint + "SNR" + SaveAndLeave, refusal());
  EXPECT_EQ(romAfter(paint + "SY" + SaveAndLeave, ""), byR);
}

TEST(ShortRows, TheRomsTableIsUsedAndAnOffsetFileThatDiffersIsNoted) {
  struct Case {
    const char* what;
    bool table;
    int offsetFile;  // -1: none, 0: one that agrees, 1: the standard one, which differs
    const char* note;
  };
  for (Case c :
       {Case{"table only", true, -1, ""}, Case{"table and agreeing offset.dw", true, 0, ""},
        Case{"table and differing offset.dw", true, 1, "Using ROM pointers"},
        Case{"offset.dw only", false, 1, ""}}) {
    SCOPED_TRACE(c.what);
    Workspace w;
    int water = 0;
    if (c.table) {
      const testing::fixture::GameLikeOverworld g = w.installGameLike();
      water = testing::fixture::GameLikeWater;
      if (c.offsetFile == 0) {
        std::vector<std::uint8_t> counts;
        for (int r = 0; r < 120; ++r)
          counts.push_back(static_cast<std::uint8_t>(g.starts[static_cast<std::size_t>(r + 1)] -
                                                     g.starts[static_cast<std::size_t>(r)]));
        w.rowLengths(counts);
      }
    }
    if (c.offsetFile == 1)
      w.rowLengths(std::vector<std::uint8_t>(120, testing::fixture::StandardRowBytes));

    ASSERT_EQ(runEditor(w, ""), platform::KeysExhaustedStatus);

    EXPECT_EQ(w.session.panelText(23), c.note);
    // Row 1 of the game-like map starts with water; the standard map's row 1 with terrain 1.
    EXPECT_EQ(w.session.pixel(1, 5), terrainColour(c.table ? water : 1));
  }
}

}  // namespace
}  // namespace quarvel::editors
