// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/overworld_format.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "overworld_fixture.hpp"

namespace quarvel::overworld {
namespace {

using app::RomEdition;
using fixture::Workspace;
using testing::ByteRange;

// Checks how overworld rows travel between the ROM file, the byte block in memory and the grid of
// cells. Row lengths come from offset.dw and become a table of row starts, which tells the decoder
// and the encoder where a row begins, so tests that decode or encode load the lengths first. A
// byte holds a terrain in its high four bits and a run length less one in its low four. The tests
// then cover rows too short or too long for their bytes, run counting, refused length files and
// the exact file range that is read and written.
constexpr std::uint8_t Canary = 0xC5;

std::vector<int> rowCells(const app::SharedState& s, int row) {
  std::vector<int> cells;
  for (int x = 0; x < OverworldColumns; ++x) cells.push_back(s.TileGrid.at(x, row));
  return cells;
}

// cells needs at least 120 entries, as the loop reads one for every column.
void setRowCells(app::SharedState& s, int row, const std::vector<int>& cells) {
  for (int x = 0; x < OverworldColumns; ++x) {
    s.TileGrid.at(x, row) = static_cast<std::int16_t>(cells[static_cast<std::size_t>(x)]);
  }
}

// Row lengths in memory through offset.dw, as the editors get them.
void loadCounts(Workspace& w, const std::vector<std::uint8_t>& counts) {
  w.rowLengths(counts);
  // ASSERT_EQ returns from this helper only: the test is marked as failed, but its body runs on.
  ASSERT_EQ(loadRowLengths(w.s), RowLengthsResult::Loaded);
}

// Fills up to 120 counts: {1, 8} with rest 10 gives rows of 1 and 8 bytes, then 118 rows of 10,
// 1189 bytes in all.
std::vector<std::uint8_t> countsWithFirst(std::vector<std::uint8_t> first, std::uint8_t rest) {
  first.resize(fixture::Rows, rest);
  return first;
}

TEST(OverworldDecode, ShortRowTakesItsLastCellsFromTheNextRowsBytes) {
  Workspace w;
  loadCounts(w, countsWithFirst({1, 8}, 10));
  // Row 0 owns just 0x5F, 16 cells of terrain 5. The next seven bytes belong to row 1 and supply
  // the other 104 cells; the ninth byte, 0xAF, must not show up.
  const std::vector<std::uint8_t> bytes = {0x5F, 0x2F, 0x3F, 0x4F, 0x6F, 0x7F, 0x8F, 0x9F, 0xAF};
  std::copy(bytes.begin(), bytes.end(), w.s.OverworldBlock.begin());

  decodeOverworldRow(w.s, 0);

  std::vector<int> expected;
  for (int terrain : {5, 2, 3, 4, 6, 7, 8, 9}) expected.insert(expected.end(), 16, terrain);
  // Eight runs of 16 make 128 cells, so the last one is cut and terrain 9 keeps 8 cells.
  expected.resize(OverworldColumns);
  EXPECT_EQ(rowCells(w.s, 0), expected);
}

TEST(OverworldDecode, RowCutShortByTheWindowEndFillsWithTerrainZero) {
  Workspace w;
  // Row 0 owns 240 bytes: the row-start table right behind the block in memory then holds the
  // byte 0xF0, which a read past the block would decode as terrain 15.
  std::vector<std::uint8_t> counts(fixture::Rows, 17);
  counts[0] = 240;
  counts[1] = 81;
  counts[119] = 10;  // 2320 bytes in all; the last row's ten bytes cover 20 cells
  loadCounts(w, counts);
  ASSERT_EQ(w.s.OverworldRowStart[120], fixture::WindowBytes);
  const int last = w.s.OverworldRowStart[119];
  // 0x91 is two cells of terrain 9, so the ten bytes from 2310 to the end of the block give
  // columns 0 to 19.
  std::fill(w.s.OverworldBlock.begin() + last, w.s.OverworldBlock.end(), std::uint8_t{0x91});
  // The old 7s show whether the decoder really writes the zeros: a cell it merely skipped would
  // keep its 7.
  for (int x = 0; x < OverworldColumns; ++x) w.s.TileGrid.at(x, 119) = 7;

  decodeOverworldRow(w.s, 119);

  const int covered = 2 * counts[119];
  for (int x = 0; x < OverworldColumns; ++x) {
    EXPECT_EQ(w.s.TileGrid.at(x, 119), x < covered ? 9 : 0) << "column " << x;
  }
}

struct EncodeCase {
  const char* what;
  std::vector<int> cells;
  // Bytes owned by row 1, the row under test. Row 0 always gets 3, so row 1 starts at block offset
  // 3.
  std::uint8_t allocation;
  std::vector<std::uint8_t> expectedRow;  // the whole allocation afterwards
};

TEST(OverworldEncode, WritesRunsIntoTheRowsOwnBytesOnly) {
  std::vector<int> forty(OverworldColumns, 7);
  std::fill(forty.begin(), forty.begin() + 40, 3);
  std::vector<int> alternating(OverworldColumns);
  for (int x = 0; x < OverworldColumns; ++x) alternating[static_cast<std::size_t>(x)] = 1 + x % 2;
  std::vector<int> seventeen(OverworldColumns, 4);
  std::fill(seventeen.begin() + 17, seventeen.end(), 6);

  // Run lengths are stored less one: 40 cells of terrain 3 split into 16, 16 and 8, giving 0x3F,
  // 0x3F, 0x37. In the third case the 103 cells of terrain 6 split into six runs of 16 and one of
  // 7, ending in 0x66.
  const std::vector<EncodeCase> cases = {
      {"40 cells of 3, then 80 of 7; two spare bytes kept",
       forty,
       10,
       {0x3F, 0x3F, 0x37, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, Canary, Canary}},
      {"a row needing 120 runs cut to its 3 bytes", alternating, 3, {0x10, 0x20, 0x10}},
      {"17 equal cells split 16 + 1",
       seventeen,
       9,
       {0x4F, 0x40, 0x6F, 0x6F, 0x6F, 0x6F, 0x6F, 0x6F, 0x66}},
      {"120 equal cells in exactly 8 bytes",
       std::vector<int>(OverworldColumns, 12),
       8,
       {0xCF, 0xCF, 0xCF, 0xCF, 0xCF, 0xCF, 0xCF, 0xC7}},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    loadCounts(w, countsWithFirst({3, c.allocation}, 10));
    // No run expected in the cases encodes to the canary value, so a canary found afterwards is a
    // byte the encoder left alone.
    w.s.OverworldBlock.fill(Canary);
    setRowCells(w.s, 1, c.cells);

    encodeOverworldRow(w.s, 1);

    const auto& block = w.s.OverworldBlock;
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 3, block.begin() + 3 + c.allocation),
              c.expectedRow);
    EXPECT_EQ(block[2], Canary) << "the previous row's last byte";
    EXPECT_EQ(block[3 + c.allocation], Canary) << "the next row's first byte";
    EXPECT_TRUE(std::all_of(block.begin() + 4 + c.allocation, block.end(),
                            [](std::uint8_t b) { return b == Canary; }));
  }
}

TEST(OverworldEncode, RowsThatFitDecodeBackToTheSameCells) {
  Workspace w;
  // The fixed seed gives the same rows on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < fixture::Rows; ++r) {
    // Long stretches with a few changes, so some runs pass 16 cells and some rows leave spare
    // bytes after their runs.
    std::vector<int> cells;
    int terrain = static_cast<int>(random() % 16);
    while (cells.size() < OverworldColumns) {
      cells.insert(cells.end(), 1 + random() % 40, terrain);
      terrain = static_cast<int>(random() % 16);
    }
    // The last stretch may run past column 119, so the row is trimmed to 120 cells.
    cells.resize(OverworldColumns);
    rows.push_back(cells);
    setRowCells(w.s, r, cells);
  }
  std::vector<std::uint8_t> counts;
  for (int r = 0; r < fixture::Rows; ++r) {
    // The lengths are taken from the cells already in the grid, so the grid has to be filled
    // first. Adding r % 3 leaves 0, 1 or 2 spare bytes, which decoding must not turn into cells.
    counts.push_back(static_cast<std::uint8_t>(countRowRuns(w.s, r) + r % 3));
  }
  loadCounts(w, counts);

  encodeOverworld(w.s);
  // With the grid emptied, matching cells can only have come back from the encoded block.
  w.s.TileGrid = {};
  decodeOverworldRows(w.s, 0, 119);

  for (int r = 0; r < fixture::Rows; ++r) {
    EXPECT_EQ(rowCells(w.s, r), rows[static_cast<std::size_t>(r)]) << "row " << r;
  }
}

TEST(OverworldCount, RunsSplitEvery16EqualCells) {
  struct Case {
    int odd;  // column painted with another terrain, -1 for none
    int expected;
  };
  // 120 equal cells make seven runs of 16 and one of 8. An odd cell at 16 falls on a run boundary:
  // 1 run, the odd cell, then 103 cells in 7 runs, 9 in all. At 20 it splits a run: 2 + 1 + 7 =
  // 10.
  for (Case c : {Case{-1, 8}, Case{0, 9}, Case{16, 9}, Case{20, 10}, Case{119, 9}, Case{112, 9},
                 Case{113, 10}}) {
    Workspace w;
    std::vector<int> cells(OverworldColumns, 5);
    if (c.odd >= 0) cells[static_cast<std::size_t>(c.odd)] = 6;
    setRowCells(w.s, 4, cells);
    EXPECT_EQ(countRowRuns(w.s, 4), c.expected) << "odd cell at " << c.odd;
  }
  Workspace w;
  // Rows outside 0 to 119 count as having no runs.
  EXPECT_EQ(countRowRuns(w.s, 120), 0);
  EXPECT_EQ(countRowRuns(w.s, -1), 0);
}

struct RowLengthCase {
  const char* what;
  std::optional<std::vector<std::uint8_t>> file;  // nothing: no file at all
  RowLengthsResult expected;
};

TEST(OverworldRowLengths, OnlyAFileOf120NonZeroCountsThatFitTheWindowIsUsed) {
  std::vector<std::uint8_t> zeroCount(fixture::Rows, 10);
  zeroCount[60] = 0;
  // 119 rows of 19 bytes make 2261, so a first row of 60 is one byte too many for the 2320-byte
  // window and 59 fits exactly.
  std::vector<std::uint8_t> tooMany(fixture::Rows, 19);  // 2280 bytes
  tooMany[0] = 60;                                       // 2321 bytes
  std::vector<std::uint8_t> exact = tooMany;
  exact[0] = 59;  // 2320 bytes
  std::vector<std::uint8_t> longer(fixture::Rows + 4, 10);
  // As row lengths these extra bytes would be refused, two as zero and 255 for the total, so
  // loading succeeds only if they are ignored.
  longer[fixture::Rows] = 0;
  longer[fixture::Rows + 1] = 0;
  longer[fixture::Rows + 2] = 255;

  const std::vector<RowLengthCase> cases = {
      {"no file", std::nullopt, RowLengthsResult::Missing},
      {"empty file", std::vector<std::uint8_t>{}, RowLengthsResult::Missing},
      {"one byte", std::vector<std::uint8_t>{10}, RowLengthsResult::Unusable},
      {"119 bytes", std::vector<std::uint8_t>(119, 10), RowLengthsResult::Unusable},
      {"a row of 0 bytes", zeroCount, RowLengthsResult::Unusable},
      {"2321 bytes in all", tooMany, RowLengthsResult::Unusable},
      {"2320 bytes in all", exact, RowLengthsResult::Loaded},
      {"bytes after the 120th", longer, RowLengthsResult::Loaded},
  };
  for (const RowLengthCase& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    // The Workspace constructor has already written an offset.dw, which must go before the case
    // without a file can be tested.
    std::filesystem::remove(w.dir.file("offset.dw"));
    if (c.file) w.rowLengths(*c.file);
    // Recognisable values, so that a refused file can be shown to leave the whole table as it was.
    for (std::size_t i = 0; i < w.s.OverworldRowStart.entries.size(); ++i) {
      w.s.OverworldRowStart.entries[i] = static_cast<std::int16_t>(1000 + i);
    }
    const auto before = w.s.OverworldRowStart.entries;

    EXPECT_EQ(loadRowLengths(w.s), c.expected);

    ASSERT_EQ(std::filesystem::exists(w.dir.file("offset.dw")), c.file.has_value())
        << "a missing offset.dw is never made";
    if (c.file) {
      EXPECT_EQ(testing::readFile(w.dir.file("offset.dw")), *c.file) << "offset.dw is only read";
    }
    if (c.expected != RowLengthsResult::Loaded) {
      EXPECT_EQ(w.s.OverworldRowStart.entries, before);
      continue;
    }
    EXPECT_EQ(w.s.OverworldRowStart[-1], 0);
    int start = 0;
    // Entry 120 is included: it is one past the last row and holds the total length.
    for (int r = 0; r <= fixture::Rows; ++r) {
      EXPECT_EQ(w.s.OverworldRowStart[r], start) << "row " << r;
      if (r < fixture::Rows) start += (*c.file)[static_cast<std::size_t>(r)];
    }
  }
}

TEST(OverworldWindow, ReadAndWriteTouchExactlyTheEditionsWindow) {
  struct Case {
    RomEdition edition;
    std::size_t first;
    std::size_t last;
  };
  for (Case c : {Case{RomEdition::DragonWarrior, 0x1D6D, 0x267C},
                 Case{RomEdition::DragonQuest, 0x0B4A, 0x1459}}) {
    SCOPED_TRACE(c.first);
    Workspace w(c.edition);
    const std::vector<std::uint8_t> before = w.romBytes();

    readOverworldBlock(w.s);
    EXPECT_EQ(std::vector<std::uint8_t>(w.s.OverworldBlock.begin(), w.s.OverworldBlock.end()),
              std::vector<std::uint8_t>(before.begin() + static_cast<std::ptrdiff_t>(c.first),
                                        before.begin() + static_cast<std::ptrdiff_t>(c.last) + 1));

    // Inverting changes every byte, so the changed range must be the whole window. A byte not
    // written would split or shorten it.
    for (auto& b : w.s.OverworldBlock) b = static_cast<std::uint8_t>(~b);
    writeOverworldBlock(w.s);
    EXPECT_EQ(testing::changedRanges(before, w.romBytes()),
              (std::vector<ByteRange>{{c.first, c.last}}));
  }
}

}  // namespace
}  // namespace quarvel::overworld
