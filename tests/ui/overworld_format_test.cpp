// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "document/journal_steps.hpp"
#include "document/overworld_files.hpp"
#include "support/overworld_fixture.hpp"

namespace quarvel::document {
namespace {

using rom::RomEdition;
using testing::ByteRange;
using testing::fixture::Workspace;

// Fills bytes that a call must leave alone, so that a write where none belongs shows up.
constexpr std::uint8_t Canary = 0xC5;

std::vector<int> rowCells(const ui::Session& s, int row) {
  std::vector<int> cells;
  for (int x = 0; x < rom::OverworldColumns; ++x) cells.push_back(s.TileGrid.at(x, row));
  return cells;
}

// The cells must number at least OverworldColumns, since the index into them is not checked.
void setRowCells(ui::Session& s, int row, const std::vector<int>& cells) {
  for (int x = 0; x < rom::OverworldColumns; ++x) {
    s.TileGrid.at(x, row) = static_cast<std::int16_t>(cells[static_cast<std::size_t>(x)]);
  }
}

// Row lengths in memory through offset.dw, as the editors get them.
void loadCounts(Workspace& w, const std::vector<std::uint8_t>& counts) {
  w.rowLengths(counts);
  // A failed assertion here leaves only this helper; the calling test runs on with whatever row
  // starts the session holds.
  ASSERT_EQ(loadRowLengths(w.s).value, rom::RowLengthsResult::Loaded);
}

// Pads the given counts to one per row: {1, 8} with 10 gives 1, 8 and then 118 tens, 1189 bytes in
// all.
std::vector<std::uint8_t> countsWithFirst(std::vector<std::uint8_t> first, std::uint8_t rest) {
  first.resize(testing::fixture::Rows, rest);
  return first;
}

// A row is read until 120 cells are filled, not until its own bytes end. Row 0 owns only 0x5F, 16
// cells of terrain 5, so its other 104 cells come from the seven bytes behind it, which belong to
// row 1.
TEST(OverworldDecode, ShortRowTakesItsLastCellsFromTheNextRowsBytes) {
  Workspace w;
  loadCounts(w, countsWithFirst({1, 8}, 10));
  // The high four bits of a byte are the terrain, the low four the run length less one. The ninth
  // byte, 0xAF, must not be reached.
  const std::vector<std::uint8_t> bytes = {0x5F, 0x2F, 0x3F, 0x4F, 0x6F, 0x7F, 0x8F, 0x9F, 0xAF};
  std::copy(bytes.begin(), bytes.end(), w.s.OverworldBlock.begin());

  rom::decodeOverworldRow(w.s, 0);

  std::vector<int> expected;
  for (int terrain : {5, 2, 3, 4, 6, 7, 8, 9}) expected.insert(expected.end(), 16, terrain);
  // Eight runs of 16 make 128 cells, so the run of terrain 9 is cut to its first eight.
  expected.resize(rom::OverworldColumns);
  EXPECT_EQ(rowCells(w.s, 0), expected);
}

TEST(OverworldDecode, RowCutShortByTheWindowEndFillsWithTerrainZero) {
  Workspace w;
  // Row 0 owns 240 bytes: the row-start table right behind the block in memory then holds the
  // byte 0xF0, which a read past the block would decode as terrain 15.
  std::vector<std::uint8_t> counts(testing::fixture::Rows, 17);
  counts[0] = 240;
  counts[1] = 81;
  counts[119] = 10;  // 2320 bytes in all; the last row's ten bytes cover 20 cells
  loadCounts(w, counts);
  // Makes sure the last row ends exactly where the block does; reading on for its missing 100
  // cells would leave the block.
  ASSERT_EQ(w.s.OverworldRowStart[120], testing::fixture::WindowBytes);
  const int last = w.s.OverworldRowStart[119];
  std::fill(w.s.OverworldBlock.begin() + last, w.s.OverworldBlock.end(), std::uint8_t{0x91});
  // Neither the bytes nor the zero fill give a 7, so a column the decoder skipped would be
  // noticed.
  for (int x = 0; x < rom::OverworldColumns; ++x) w.s.TileGrid.at(x, 119) = 7;

  rom::decodeOverworldRow(w.s, 119);

  const int covered = 2 * counts[119];
  for (int x = 0; x < rom::OverworldColumns; ++x) {
    EXPECT_EQ(w.s.TileGrid.at(x, 119), x < covered ? 9 : 0) << "column " << x;
  }
}

struct EncodeCase {
  const char* what;
  std::vector<int> cells;
  std::uint8_t allocation;
  std::vector<std::uint8_t> expectedRow;  // the whole allocation afterwards
};

// A run holds at most 16 cells, so 40 cells of terrain 3 become 16 + 16 + 8, written 0x3F 0x3F
// 0x37, and 80 cells of 7 become five times 0x7F. Those eight bytes leave two of the ten
// allocated, which keep what they held. A row that needs more than its allocation is cut, never
// continued into the next row.
TEST(OverworldEncode, WritesRunsIntoTheRowsOwnBytesOnly) {
  std::vector<int> forty(rom::OverworldColumns, 7);
  std::fill(forty.begin(), forty.begin() + 40, 3);
  std::vector<int> alternating(rom::OverworldColumns);
  for (int x = 0; x < rom::OverworldColumns; ++x)
    alternating[static_cast<std::size_t>(x)] = 1 + x % 2;
  std::vector<int> seventeen(rom::OverworldColumns, 4);
  std::fill(seventeen.begin() + 17, seventeen.end(), 6);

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
       std::vector<int>(rom::OverworldColumns, 12),
       8,
       {0xCF, 0xCF, 0xCF, 0xCF, 0xCF, 0xCF, 0xCF, 0xC7}},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    // Three bytes for row 0 put the start of row 1 at offset 3, with a neighbour on either side
    // that a stray write would hit.
    loadCounts(w, countsWithFirst({3, c.allocation}, 10));
    w.s.OverworldBlock.fill(Canary);
    setRowCells(w.s, 1, c.cells);

    rom::encodeOverworldRow(w.s, 1);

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
  // The standard fixes this generator's sequence for a given seed, so each run tests the same
  // rows.
  std::mt19937 random(1234);
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < testing::fixture::Rows; ++r) {
    // Long stretches with a few changes, so some runs pass 16 cells and some rows leave spare
    // bytes after their runs.
    std::vector<int> cells;
    int terrain = static_cast<int>(random() % 16);
    while (cells.size() < rom::OverworldColumns) {
      // A stretch may run past 120 cells, which the resize below cuts off, and neighbouring
      // stretches may draw the same terrain and so merge into one.
      cells.insert(cells.end(), 1 + random() % 40, terrain);
      terrain = static_cast<int>(random() % 16);
    }
    cells.resize(rom::OverworldColumns);
    rows.push_back(cells);
    setRowCells(w.s, r, cells);
  }
  std::vector<std::uint8_t> counts;
  for (int r = 0; r < testing::fixture::Rows; ++r) {
    // The runs are counted from the grid, so this works before any row lengths are loaded. The
    // remainder adds 0, 1 or 2 spare bytes; with fewer bytes than runs a row would be cut and
    // could not come back whole.
    counts.push_back(static_cast<std::uint8_t>(rom::countRowRuns(w.s, r) + r % 3));
  }
  loadCounts(w, counts);

  rom::encodeOverworld(w.s);
  // Empties the grid so that the cells compared below can only have come from the block.
  w.s.TileGrid = {};
  rom::decodeOverworldRows(w.s, 0, 119);

  for (int r = 0; r < testing::fixture::Rows; ++r) {
    EXPECT_EQ(rowCells(w.s, r), rows[static_cast<std::size_t>(r)]) << "row " << r;
  }
}

// A run ends at a change of terrain or after 16 cells, so it matters where the odd cell sits. At
// column 16 the parts are 16, 1 and 103 cells, which take 1 + 1 + 7 = 9 runs; at column 20 they
// are 20, 1 and 99, which take 2 + 1 + 7 = 10.
TEST(OverworldCount, RunsSplitEvery16EqualCells) {
  struct Case {
    int odd;  // column painted with another terrain, -1 for none
    int expected;
  };
  for (Case c : {Case{-1, 8}, Case{0, 9}, Case{16, 9}, Case{20, 10}, Case{119, 9}, Case{112, 9},
                 Case{113, 10}}) {
    Workspace w;
    std::vector<int> cells(rom::OverworldColumns, 5);
    if (c.odd >= 0) cells[static_cast<std::size_t>(c.odd)] = 6;
    setRowCells(w.s, 4, cells);
    EXPECT_EQ(rom::countRowRuns(w.s, 4), c.expected) << "odd cell at " << c.odd;
  }
  Workspace w;
  // Rows just outside 0 to 119 count as having no runs.
  EXPECT_EQ(rom::countRowRuns(w.s, 120), 0);
  EXPECT_EQ(rom::countRowRuns(w.s, -1), 0);
}

struct RowLengthCase {
  const char* what;
  std::optional<std::vector<std::uint8_t>> file;  // nothing: no file at all
  rom::RowLengthsResult expected;
};

TEST(OverworldRowLengths, OnlyAFileOf120NonZeroCountsThatFitTheWindowIsUsed) {
  // The other 119 rows come to 1190 bytes, well within the window, so the zero alone gets this
  // file refused.
  std::vector<std::uint8_t> zeroCount(testing::fixture::Rows, 10);
  zeroCount[60] = 0;
  std::vector<std::uint8_t> tooMany(testing::fixture::Rows, 19);  // 2280 bytes
  tooMany[0] = 60;                                                // 2321 bytes
  std::vector<std::uint8_t> exact = tooMany;
  exact[0] = 59;  // 2320 bytes
  // Only the first 120 bytes are row lengths. The zeros behind them would get the file refused if
  // they were read as lengths too.
  std::vector<std::uint8_t> longer(testing::fixture::Rows + 4, 10);
  longer[testing::fixture::Rows] = 0;
  longer[testing::fixture::Rows + 1] = 0;
  longer[testing::fixture::Rows + 2] = 255;

  const std::vector<RowLengthCase> cases = {
      {"no file", std::nullopt, rom::RowLengthsResult::Missing},
      {"empty file", std::vector<std::uint8_t>{}, rom::RowLengthsResult::Missing},
      {"one byte", std::vector<std::uint8_t>{10}, rom::RowLengthsResult::Unusable},
      {"119 bytes", std::vector<std::uint8_t>(119, 10), rom::RowLengthsResult::Unusable},
      {"a row of 0 bytes", zeroCount, rom::RowLengthsResult::Unusable},
      {"2321 bytes in all", tooMany, rom::RowLengthsResult::Unusable},
      {"2320 bytes in all", exact, rom::RowLengthsResult::Loaded},
      {"bytes after the 120th", longer, rom::RowLengthsResult::Loaded},
  };
  for (const RowLengthCase& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    std::filesystem::remove(w.dir.file("offset.dw"));
    if (c.file) w.rowLengths(*c.file);
    // Recognisable values in each entry show that a refused file leaves the row starts wholly as
    // they were, not half filled.
    for (std::size_t i = 0; i < w.s.OverworldRowStart.entries.size(); ++i) {
      w.s.OverworldRowStart.entries[i] = static_cast<std::int16_t>(1000 + i);
    }
    const auto before = w.s.OverworldRowStart.entries;

    EXPECT_EQ(loadRowLengths(w.s).value, c.expected);

    ASSERT_EQ(std::filesystem::exists(w.dir.file("offset.dw")), c.file.has_value())
        << "a missing offset.dw is never made";
    if (c.file) {
      EXPECT_EQ(testing::readFile(w.dir.file("offset.dw")), *c.file) << "offset.dw is only read";
    }
    if (c.expected != rom::RowLengthsResult::Loaded) {
      EXPECT_EQ(w.s.OverworldRowStart.entries, before);
      continue;
    }
    // The table also has an entry before row 0, which holds 0. Entry 120 closes the last row, so
    // row r owns the bytes from entry r up to, but not including, entry r + 1.
    EXPECT_EQ(w.s.OverworldRowStart[-1], 0);
    int start = 0;
    for (int r = 0; r <= testing::fixture::Rows; ++r) {
      EXPECT_EQ(w.s.OverworldRowStart[r], start) << "row " << r;
      if (r < testing::fixture::Rows) start += (*c.file)[static_cast<std::size_t>(r)];
    }
  }
}

// Both bounds are inclusive: 0x267C - 0x1D6D + 1 is 2320 bytes, and 0x1459 - 0x0B4A + 1 is the
// same.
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

    // Flipping all eight bits makes each byte differ from the ROM's. A byte that kept its value
    // would split the changed range or shorten it, and the comparison below expects one range.
    for (std::size_t i = 0; i < w.s.OverworldBlock.size(); ++i) {
      apply(w.s, OverworldBytesHistory, EditTarget::OverworldBlock, i,
            static_cast<std::int16_t>(w.s.OverworldBlock[i] ^ 0xFF));
    }
    writeOverworldBlock(w.s);
    EXPECT_EQ(testing::changedRanges(before, w.romBytes()),
              (std::vector<ByteRange>{{c.first, c.last}}));
  }
}

constexpr int DwWindow = 0x1D6D;

// The data area of the game-like fixture: its rows, then a pattern up to the table.
std::vector<std::uint8_t> gameLikeDataArea(const testing::fixture::GameLikeOverworld& g) {
  std::vector<std::uint8_t> area(rom::OverworldDataBytes);
  for (std::size_t i = 0; i < area.size(); ++i) area[i] = static_cast<std::uint8_t>(i * 37 + 11);
  // The rows overwrite the front of the pattern, so they must not be longer than the data area.
  std::copy(g.data.begin(), g.data.end(), area.begin());
  return area;
}

// Each row has two bytes in the table, low byte first: 0x9D5D is stored as 0x5D, 0x9D.
void setPointer(std::vector<std::uint8_t>& table, int row, int address) {
  table[static_cast<std::size_t>(2 * row)] = static_cast<std::uint8_t>(address & 0xFF);
  table[static_cast<std::size_t>(2 * row + 1)] = static_cast<std::uint8_t>(address >> 8);
}

// The first pointer must be the window's own address, each later one must be higher than the one
// before it, and the last must still lie in the data area. That area ends at offset 2294, so a
// last row may start at 2293 but not at 2294.
TEST(OverworldRowPointers, OnlyATableThatPointsIntoTheDataAreaInOrderGivesRowStarts) {
  const testing::fixture::GameLikeOverworld g = testing::fixture::gameLikeOverworld();
  const std::vector<std::uint8_t> area = gameLikeDataArea(g);
  const std::vector<std::uint8_t> table = testing::fixture::rowPointerTable(g.starts, DwWindow);
  constexpr int first = 0x9D5D;  // 0x1D6D - 0x10 + 0x8000
  ASSERT_EQ(table[0] | (table[1] << 8), first);

  struct Case {
    const char* what;
    int row;      // the entry changed, -1 for none
    int address;  // its new CPU address
    bool valid;
  };
  const int data = static_cast<int>(g.data.size());
  for (Case c : {Case{"the fixture's own table", -1, 0, true},
                 Case{"first entry past the window's start", 0, first + 1, false},
                 Case{"two equal entries", 50, first + g.starts[49], false},
                 Case{"an entry below the one before", 80, first + g.starts[79] - 1, false},
                 Case{"the last row on the data area's last byte", 119, first + 2293, true},
                 Case{"the last row at the table's start", 119, first + 2294, false},
                 Case{"an entry far past the data area", 119, 0xFFFF, false}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> changed = table;
    if (c.row >= 0) setPointer(changed, c.row, c.address);

    const std::optional<rom::RowStarts> starts =
        rom::rowStartsFromPointers(changed, area, DwWindow);

    ASSERT_EQ(starts.has_value(), c.valid);
    if (!starts) continue;
    // Row 119 is left out because one of the valid cases moves it.
    for (int r = 0; r < 119; ++r)
      EXPECT_EQ((*starts)[static_cast<std::size_t>(r)], g.starts[static_cast<std::size_t>(r)]);
    if (c.row < 0) {
      // The table has no entry for the end of row 119, so the end is found by reading runs until
      // 120 cells are filled.
      EXPECT_EQ((*starts)[120], data) << "the last row ends with the byte that completes it";
    } else {
      EXPECT_EQ((*starts)[119], 2293);
      // One byte holds at most 16 cells, so a row starting at 2293 cannot reach 120 before the
      // area ends.
      EXPECT_EQ((*starts)[120], 2294) << "a last row whose runs never complete ends at the table";
    }
  }
  // One byte short of 120 two-byte entries.
  EXPECT_FALSE(rom::rowStartsFromPointers(std::span(table).first(239), area, DwWindow));

  std::vector<std::uint8_t> written(rom::RowPointerBytes, Canary);
  // The first case has already asserted that this table gives row starts, so the optional holds a
  // value. Writing them back also checks the start of row 119, which that case did not compare.
  rom::writeRowPointers(written, *rom::rowStartsFromPointers(table, area, DwWindow), DwWindow);
  EXPECT_EQ(written, table);
}

std::vector<std::int16_t> cellsOf(std::initializer_list<std::pair<int, int>> stretches) {
  std::vector<std::int16_t> cells;
  for (auto [terrain, count] : stretches)
    cells.insert(cells.end(), static_cast<std::size_t>(count), static_cast<std::int16_t>(terrain));
  return cells;
}

// The game's reading of a row whose bytes are followed by the next row, written one byte a cell.
std::vector<int> readWithNext(std::vector<std::uint8_t> own,
                              const std::vector<std::int16_t>& next) {
  // A terrain shifted into the high four bits leaves a run length of one, so the next row can be
  // borrowed cell by cell. For the last row nothing is added.
  for (std::int16_t t : next) own.push_back(static_cast<std::uint8_t>(t << 4));
  return testing::fixture::readRowAsTheGame(own, 0);
}

// A row may own fewer than 120 cells if the next row begins with the ones it lacks. The 117 grass
// cells take eight bytes, 7 x 16 + 5, and the 3 water cells are read from the next row's water.
// With no next row, or one that starts with other terrain, the water needs a ninth byte.
TEST(OverworldFit, ARowFitsWhenItsOwnBytesReadAsTheGameReadsThemGiveItsCells) {
  std::vector<std::int16_t> sixteenCycle;
  for (int j = 0; j < rom::OverworldColumns; ++j)
    sixteenCycle.push_back(static_cast<std::int16_t>(j % 16));
  // Five single cells and then the next row's first 115, so five bytes are enough. Ten bytes are
  // not: they would all be read first, and as no two neighbouring cells match they hold exactly
  // ten cells. The next row would then have to begin with terrain 5, but it begins with 0.
  std::vector<std::int16_t> copiesTheNext = cellsOf({{1, 1}, {2, 1}, {1, 1}, {2, 1}, {1, 1}});
  copiesTheNext.insert(copiesTheNext.end(), sixteenCycle.begin(), sixteenCycle.begin() + 115);

  struct Case {
    const char* what;
    std::vector<std::int16_t> cells;
    std::vector<std::int16_t> next;  // empty for the last row
    int needed;
    int allocation;
    bool fits;
  };
  const auto grassThenWater = cellsOf({{1, 117}, {4, 3}});
  const auto waterThenForest = cellsOf({{4, 10}, {6, 110}});
  // Twenty single cells need twenty bytes and the water can all be borrowed. In 24 bytes the last
  // four must each carry some water too, which works because the next row's water supplies
  // whatever is left.
  const auto mixedThenWater = cellsOf({{1, 1}, {2, 1}, {1, 1}, {2, 1}, {1, 1}, {2, 1}, {1, 1},
                                       {2, 1}, {1, 1}, {2, 1}, {1, 1}, {2, 1}, {1, 1}, {2, 1},
                                       {1, 1}, {2, 1}, {1, 1}, {2, 1}, {1, 1}, {2, 1}, {4, 100}});
  const std::vector<Case> cases = {
      {"grass borrowing the next row's water", grassThenWater, waterThenForest, 8, 8, true},
      {"the same in one byte less", grassThenWater, waterThenForest, 8, 7, false},
      {"the same as the last row: all 120 cells itself", grassThenWater, {}, 9, 8, false},
      {"the last row with room for all its runs", grassThenWater, {}, 9, 9, true},
      {"a next row that starts otherwise", grassThenWater, cellsOf({{6, 120}}), 9, 8, false},
      {"fewer cells split to fill a larger allocation", mixedThenWater, cellsOf({{4, 120}}), 20, 24,
       true},
      {"fewer cells than the allocation and no longer borrow", copiesTheNext, sixteenCycle, 5, 10,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.cells.size(), 120u);
    EXPECT_EQ(rom::fewestRowBytes(c.cells, c.next), c.needed);
    EXPECT_EQ(rom::rowFitsIn(c.allocation, c.cells, c.next), c.fits);

    std::vector<std::uint8_t> own(static_cast<std::size_t>(c.allocation), Canary);
    EXPECT_EQ(rom::encodeRowInto(own, c.cells, c.next), c.fits);
    if (!c.fits) {
      EXPECT_EQ(own, std::vector<std::uint8_t>(own.size(), Canary)) << "nothing written";
      continue;
    }
    EXPECT_TRUE(rom::rowReadsAs(own, c.cells, c.next));
    // Reads the bytes back with the fixture's own reader as well, so the result does not rest on
    // rowReadsAs alone.
    EXPECT_EQ(readWithNext(own, c.next), std::vector<int>(c.cells.begin(), c.cells.end()));

    const std::vector<std::uint8_t> fewest = rom::encodeRowFewest(c.cells, c.next);
    EXPECT_EQ(static_cast<int>(fewest.size()), c.needed);
    EXPECT_EQ(readWithNext(fewest, c.next), std::vector<int>(c.cells.begin(), c.cells.end()));
  }
}

// A short row leaves its last cells to the next row. Counting all 120 cells gives one run more
// than the bytes it owns, while rowBytesNeeded takes the borrowing into account and matches them
// exactly.
TEST(OverworldFit, GameLikeShortRowsNeedOneByteMoreWhenAll120CellsAreCounted) {
  Workspace w;
  const testing::fixture::GameLikeOverworld g = w.installGameLike();
  ASSERT_EQ(loadOverworldRows(w.s).value, rom::RowLengthsResult::Loaded);
  rom::decodeOverworldRows(w.s, 0, 119);
  int shortRows = 0;
  for (int r = 0; r < testing::fixture::Rows; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rowCells(w.s, r), g.cells[static_cast<std::size_t>(r)]);
    const int owned = rom::rowAllocation(w.s, r);
    EXPECT_EQ(owned,
              g.starts[static_cast<std::size_t>(r + 1)] - g.starts[static_cast<std::size_t>(r)]);
    EXPECT_EQ(rom::countRowRuns(w.s, r), testing::fixture::gameLikeShortRow(r) ? owned + 1 : owned);
    EXPECT_EQ(rom::rowBytesNeeded(w.s, r), owned);
    EXPECT_TRUE(rom::rowFits(w.s, r));
    shortRows += testing::fixture::gameLikeShortRow(r);
  }
  // Shows that the loop really met short rows; without any, the checks on borrowing would prove
  // nothing.
  EXPECT_EQ(shortRows, 31);
}

TEST(OverworldRepack, PackingTheGameLikeRowsGivesBackTheirOwnBytes) {
  const testing::fixture::GameLikeOverworld g = testing::fixture::gameLikeOverworld();
  // packRows takes the cells of all rows in one list, row after row, so it can compare each row
  // with the one that follows.
  std::vector<std::int16_t> grid;
  for (const std::vector<int>& row : g.cells) grid.insert(grid.end(), row.begin(), row.end());

  const rom::PackedRows packed = rom::packRows(grid);

  EXPECT_EQ(packed.bytes, g.data);
  EXPECT_EQ(std::vector<int>(packed.starts.begin(), packed.starts.end()), g.starts);
}

}  // namespace
}  // namespace quarvel::document
