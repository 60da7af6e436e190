// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/overworld_format.hpp"

#include <algorithm>
#include <array>

#include "rom/rom_layout.hpp"

namespace quarvel::rom {
namespace {

// Turns rows of 120 terrain cells into run bytes and back, under the game's habit of reading on
// into the next row's bytes when a row's own runs stop short. The functions on spans decide what
// fits, what is shortest and which bytes to write; the ones on SharedBuffers apply those answers
// to TileGrid, OverworldBlock and OverworldRowStart. Row starts must be set, by buildRowStarts or
// setRowStarts, before a row is decoded or encoded. Encoding a row stays inside bytes it already
// owns, while repackOverworld moves rows and so updates the starts and the pointer table too.
constexpr int WindowBytes = static_cast<int>(rom::OverworldBlockBytes);
constexpr int FirstBorrow = 1;  // a row owns at least one byte, so at least one cell

constexpr int runTerrain(std::uint8_t b) {
  return b >> 4;
}
constexpr int runCells(std::uint8_t b) {
  return (b & 0x0F) + 1;
}

// `extra` is the length less one and must be 0..15: it is not masked, and 16 would change the
// terrain bits.
std::uint8_t runByte(int terrain, int extra) {
  return static_cast<std::uint8_t>(((terrain & 0x0F) << 4) | extra);
}

bool validRow(int row) {
  return row >= 0 && row < OverworldRows;
}

struct Run {
  int terrain;
  int cells;
};

// The first `k` cells as runs, a stretch of equal cells costing one run per 16 cells.
std::vector<Run> cellRuns(RowCells cells, int k) {
  std::vector<Run> runs;
  for (int x = 0; x < k;) {
    const std::int16_t terrain = cells[static_cast<std::size_t>(x)];
    int n = 1;
    while (x + n < k && n < MaxRunCells && cells[static_cast<std::size_t>(x + n)] == terrain) ++n;
    runs.push_back({terrain, n});
    x += n;
  }
  return runs;
}

// The same walk as cellRuns without building the list. The two must agree, since rowFitsIn judges
// by this count what encodeRowInto writes from those runs.
int runCount(RowCells cells, int k) {
  int count = 0;
  for (int x = 0; x < k; ++count) {
    const std::int16_t terrain = cells[static_cast<std::size_t>(x)];
    int n = 1;
    while (x + n < k && n < MaxRunCells && cells[static_cast<std::size_t>(x + n)] == terrain) ++n;
    x += n;
  }
  return count;
}

// Whether a row whose own bytes cover its first k cells reads the rest from the next row.
bool borrowsRest(RowCells cells, RowCells next, int k) {
  if (next.size() < OverworldColumns) return false;
  // Reading goes on at the next row's first byte, so cell k + j comes out as the next row's cell
  // j: with k = 100, cells 100..119 must equal its cells 0..19.
  for (int j = 0; k + j < OverworldColumns; ++j) {
    if (cells[static_cast<std::size_t>(k + j)] != next[static_cast<std::size_t>(j)]) return false;
  }
  return true;
}

// Splits runs until there are `count` of them; needs at least `count` cells.
void splitRuns(std::vector<Run>& runs, std::size_t count) {
  // Works back from the last run, so inserting does not shift the runs still to visit. The cells
  // stay the same: one run of 5 split into 3 runs becomes 3, 1, 1.
  for (std::size_t i = runs.size(); runs.size() < count && i-- > 0;) {
    while (runs.size() < count && runs[i].cells > 1) {
      --runs[i].cells;
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, Run{runs[i].terrain, 1});
    }
  }
}

void putRuns(std::span<std::uint8_t> out, const std::vector<Run>& runs) {
  const std::size_t n = std::min(out.size(), runs.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = runByte(runs[i].terrain, runs[i].cells - 1);
}

int pointerAt(std::span<const std::uint8_t> table, int row) {
  const auto at = static_cast<std::size_t>(2 * row);
  return table[at] | (table[at + 1] << 8);
}

// Row 120 gives an empty span, which is how the callers tell the row functions that row 119 has no
// next row.
RowCells gridRow(const rom::SharedBuffers& s, int row) {
  if (!validRow(row)) return {};
  return RowCells(s.TileGrid.cells)
      .subspan(static_cast<std::size_t>(row * OverworldColumns), OverworldColumns);
}

// The bytes a row owns, cut to the window.
std::span<const std::uint8_t> ownBytes(const rom::SharedBuffers& s, int row) {
  const int begin = std::clamp<int>(s.OverworldRowStart[row], 0, WindowBytes);
  const int end = std::clamp<int>(s.OverworldRowStart[row + 1], begin, WindowBytes);
  return std::span<const std::uint8_t>(s.OverworldBlock)
      .subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace

int dataAreaBytes(const rom::EditionLayout& layout) {
  return layout.overworldRowPointers - layout.overworldBlock;
}

// Where the window and the table overlap: the table's first bytes are the window's last.
int pointersInWindow(const rom::EditionLayout& layout) {
  // 2320 - 2294 = 26 bytes, the pointers of rows 0..12, are held twice, so a change to the table
  // has to go into both copies.
  return layout.overworldBlock + WindowBytes - layout.overworldRowPointers;
}

int rowReadBytes(std::span<const std::uint8_t> data, int start) {
  int p = start;
  for (int x = 0; x < OverworldColumns && p >= 0 && p < static_cast<int>(data.size()); ++p) {
    x += runCells(data[static_cast<std::size_t>(p)]);
  }
  return p - start;
}

std::optional<RowStarts> rowStartsFromPointers(std::span<const std::uint8_t> table,
                                               std::span<const std::uint8_t> dataArea,
                                               int windowOffset) {
  if (table.size() < static_cast<std::size_t>(RowPointerBytes)) return std::nullopt;
  const int first = cpuAddressOf(windowOffset);
  const int end = first + static_cast<int>(dataArea.size());
  RowStarts starts{};
  int previous = -1;
  for (int r = 0; r < OverworldRows; ++r) {
    const int address = pointerAt(table, r);
    // One bad entry rejects the whole table. Strictly rising addresses leave each row at least one
    // byte. For offset 0x1D6D row 0 must be at 0x9D5D, and 0x9D65 gives start 8.
    if ((r == 0 && address != first) || address <= previous || address < first || address >= end) {
      return std::nullopt;
    }
    starts[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(address - first);
    previous = address;
  }
  // No pointer follows row 119, so its end is found by reading the row.
  const int last = starts[OverworldRows - 1];
  starts[OverworldRows] = static_cast<std::int16_t>(last + rowReadBytes(dataArea, last));
  return starts;
}

void writeRowPointers(std::span<std::uint8_t> table, const RowStarts& starts, int windowOffset) {
  if (table.size() < static_cast<std::size_t>(RowPointerBytes)) return;
  for (int r = 0; r < OverworldRows; ++r) {
    const int address = cpuAddressOf(windowOffset) + starts[static_cast<std::size_t>(r)];
    table[static_cast<std::size_t>(2 * r)] = static_cast<std::uint8_t>(address & 0xFF);
    table[static_cast<std::size_t>(2 * r + 1)] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
  }
}

bool rowReadsAs(std::span<const std::uint8_t> own, RowCells cells, RowCells next) {
  if (cells.size() < OverworldColumns) return false;
  int x = 0;
  for (std::uint8_t b : own) {
    for (int n = runCells(b); n > 0; --n, ++x) {
      // The row is complete, perhaps in the middle of a run; what is left of the run and of `own`
      // is not read.
      if (x == OverworldColumns) return true;
      if (cells[static_cast<std::size_t>(x)] != runTerrain(b)) return false;
    }
  }
  return x >= OverworldColumns || borrowsRest(cells, next, x);
}

int fewestRowBytes(RowCells cells, RowCells next) {
  if (cells.size() < OverworldColumns) return 0;
  // The first k that borrows is the cheapest. When this row and the next are both all one terrain,
  // k = 1 already works and the row takes 1 byte instead of 8.
  for (int k = FirstBorrow; k < OverworldColumns; ++k) {
    if (borrowsRest(cells, next, k)) return runCount(cells, k);
  }
  return runCount(cells, OverworldColumns);
}

bool rowFitsIn(int allocation, RowCells cells, RowCells next) {
  if (cells.size() < OverworldColumns) return false;
  if (runCount(cells, OverworldColumns) <= allocation) return true;
  // Fewer cells must fill the allocation exactly, or the next bytes of the row's own would be
  // read before the next row's. More cells never take fewer runs, so the walk stops early.
  for (int k = FirstBorrow; k < OverworldColumns; ++k) {
    if (!borrowsRest(cells, next, k)) continue;
    if (runCount(cells, k) > allocation) return false;
    // k cells can be cut into any number of runs from their fewest up to k, so 20 equal cells, 2
    // runs at least, can fill 3 bytes. An allocation above k needs a larger k.
    if (allocation <= k) return true;
  }
  return false;
}

bool encodeRowInto(std::span<std::uint8_t> own, RowCells cells, RowCells next) {
  if (cells.size() < OverworldColumns) return false;
  const std::size_t allocation = own.size();
  std::vector<Run> runs = cellRuns(cells, OverworldColumns);
  if (runs.size() <= allocation) {
    putRuns(own, runs);
    return true;
  }
  for (int k = FirstBorrow; k < OverworldColumns; ++k) {
    if (!borrowsRest(cells, next, k)) continue;
    runs = cellRuns(cells, k);
    if (runs.size() > allocation) return false;
    if (allocation <= static_cast<std::size_t>(k)) {
      splitRuns(runs, allocation);
      putRuns(own, runs);
      return true;
    }
  }
  return false;
}

std::vector<std::uint8_t> encodeRowFewest(RowCells cells, RowCells next) {
  if (cells.size() < OverworldColumns) return {};
  // Picks the same k as fewestRowBytes, or 120 when nothing can be borrowed. The result holds only
  // while the next row's bytes follow directly, as packRows lays them.
  int k = FirstBorrow;
  while (k < OverworldColumns && !borrowsRest(cells, next, k)) ++k;
  const std::vector<Run> runs = cellRuns(cells, k);
  std::vector<std::uint8_t> bytes(runs.size());
  putRuns(bytes, runs);
  return bytes;
}

PackedRows packRows(std::span<const std::int16_t> grid) {
  PackedRows packed;
  constexpr auto rowCells = static_cast<std::size_t>(OverworldColumns);
  if (grid.size() < rowCells * OverworldRows) return packed;
  for (int r = 0; r < OverworldRows; ++r) {
    packed.starts[static_cast<std::size_t>(r)] =
        static_cast<std::int16_t>(std::min<std::size_t>(packed.bytes.size(), INT16_MAX));
    const RowCells cells = grid.subspan(rowCells * static_cast<std::size_t>(r), rowCells);
    const RowCells next = r + 1 < OverworldRows
                              ? grid.subspan(rowCells * static_cast<std::size_t>(r + 1), rowCells)
                              : RowCells{};
    const std::vector<std::uint8_t> bytes = encodeRowFewest(cells, next);
    packed.bytes.insert(packed.bytes.end(), bytes.begin(), bytes.end());
  }
  packed.starts[OverworldRows] =
      static_cast<std::int16_t>(std::min<std::size_t>(packed.bytes.size(), INT16_MAX));
  return packed;
}

RowLengthsResult buildRowStarts(std::span<const std::uint8_t> counts, rom::RowStartTable& starts) {
  if (counts.size() < OverworldRows) return RowLengthsResult::Unusable;
  counts = counts.first(OverworldRows);
  // Checked whole before the table changes, so bad counts leave the old row starts in place.
  int total = 0;
  for (std::uint8_t count : counts) {
    if (count == 0) return RowLengthsResult::Unusable;
    total += count;
  }
  if (total > WindowBytes) return RowLengthsResult::Unusable;

  starts[-1] = 0;
  starts[0] = starts[-1];
  for (int r = 1; r <= OverworldRows; ++r) {
    // A running sum: counts 5, 3, 7 give starts 0, 5, 8 and 15, and entry 120 is the total.
    starts[r] = static_cast<std::int16_t>(starts[r - 1] + counts[static_cast<std::size_t>(r - 1)]);
  }
  return RowLengthsResult::Loaded;
}

void setRowStarts(rom::RowStartTable& table, const RowStarts& starts) {
  table[-1] = 0;
  for (int r = 0; r <= OverworldRows; ++r) table[r] = starts[static_cast<std::size_t>(r)];
}

void decodeOverworldRow(rom::SharedBuffers& s, int row) {
  if (!validRow(row)) return;
  // A row of TileGrid is contiguous, so each run is one fill.
  std::int16_t* cells = &s.TileGrid.at(0, row);
  // Only the start is looked up; the row's end is ignored, which is what lets a short row read on
  // into the next one's bytes.
  int p = s.OverworldRowStart[row];
  int x = 0;
  while (x < OverworldColumns) {
    if (p < 0 || p >= WindowBytes) {
      // The window ends before the row is complete.
      std::fill(cells + x, cells + OverworldColumns, std::int16_t{0});
      return;
    }
    const std::uint8_t b = s.OverworldBlock[static_cast<std::size_t>(p)];
    // The last run is cut to the row: at x = 112 a run of 16 fills 8 cells, and the other 8 would
    // land in the next row.
    const int n = std::min(runCells(b), OverworldColumns - x);
    std::fill_n(cells + x, n, static_cast<std::int16_t>(runTerrain(b)));
    x += n;
    ++p;
  }
}

void decodeOverworldRows(rom::SharedBuffers& s, int first, int last) {
  for (int row = first; row <= last; ++row) decodeOverworldRow(s, row);
}

void encodeOverworldRow(rom::SharedBuffers& s, int row) {
  if (!validRow(row)) return;
  const RowCells cells = gridRow(s, row);
  const RowCells next = gridRow(s, row + 1);
  const std::span<const std::uint8_t> own = ownBytes(s, row);
  // An unedited row keeps its bytes even if encodeRowInto would choose other runs. The test
  // includes the next row's cells, so editing row r + 1 can change how row r must be written.
  if (rowReadsAs(own, cells, next)) return;
  const auto begin = static_cast<std::size_t>(own.data() - s.OverworldBlock.data());
  const std::span<std::uint8_t> out =
      std::span<std::uint8_t>(s.OverworldBlock).subspan(begin, own.size());
  if (encodeRowInto(out, cells, next)) return;
  // What does not fit keeps its first runs; the super editor never asks for that.
  putRuns(out, cellRuns(cells, OverworldColumns));
}

void encodeOverworld(rom::SharedBuffers& s) {
  // Any order gives the same bytes, since a row is checked against the next row's cells and not
  // its bytes.
  for (int row = 0; row < OverworldRows; ++row) encodeOverworldRow(s, row);
}

std::int16_t countRowRuns(const rom::SharedBuffers& s, int row) {
  if (!validRow(row)) return 0;
  int current = -1;
  int extra = 0;
  std::int16_t count = 0;
  for (int x = 0; x < OverworldColumns; ++x) {
    const int g = s.TileGrid.at(x, row);
    if (g == current) ++extra;
    // `extra` leaves out the run's first cell, so it reaches 16 at the 17th equal cell, which
    // opens a new run: 20 equal cells count as 2.
    if (extra == MaxRunCells || g != current) {
      current = g;
      ++count;
      extra = 0;
    }
  }
  return count;
}

int rowBytesNeeded(const rom::SharedBuffers& s, int row) {
  if (!validRow(row)) return 0;
  const RowCells cells = gridRow(s, row);
  const int allRuns = runCount(cells, OverworldColumns);
  if (allRuns <= rowAllocation(s, row)) return allRuns;
  // This can be below the allocation for a row that still cannot fill it exactly, so ask rowFits
  // whether the row fits.
  return fewestRowBytes(cells, gridRow(s, row + 1));
}

bool rowFits(const rom::SharedBuffers& s, int row) {
  if (!validRow(row)) return false;
  const RowCells cells = gridRow(s, row);
  const RowCells next = gridRow(s, row + 1);
  return rowReadsAs(ownBytes(s, row), cells, next) || rowFitsIn(rowAllocation(s, row), cells, next);
}

RepackResult repackOverworld(rom::SharedBuffers& s, rom::RomEdition edition, int& excessBytes) {
  excessBytes = 0;
  rom::RowPointerState& pointers = s.OverworldRowPointers;
  if (!pointers.valid) return RepackResult::NoRowPointers;
  const rom::EditionLayout& layout = rom::layoutFor(edition);
  const PackedRows packed = packRows(s.TileGrid.cells);
  // Measured against the data area and not the window, whose last bytes belong to the pointer
  // table.
  const int excess = static_cast<int>(packed.bytes.size()) - dataAreaBytes(layout);
  if (excess > 0) {
    excessBytes = excess;
    return RepackResult::TooBig;
  }
  std::copy(packed.bytes.begin(), packed.bytes.end(), s.OverworldBlock.begin());
  writeRowPointers(pointers.bytes, packed.starts, layout.overworldBlock);
  // The table must be written first, as its opening bytes are copied from it over the window's
  // tail.
  const auto inWindow = static_cast<std::size_t>(pointersInWindow(layout));
  std::copy_n(pointers.bytes.begin(), inWindow,
              s.OverworldBlock.end() - static_cast<std::ptrdiff_t>(inWindow));
  setRowStarts(s.OverworldRowStart, packed.starts);
  pointers.repacked = true;
  return RepackResult::Repacked;
}

int rowAllocation(const rom::SharedBuffers& s, int row) {
  if (!validRow(row)) return 0;
  return s.OverworldRowStart[row + 1] - s.OverworldRowStart[row];
}

}  // namespace quarvel::rom
