// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/overworld_format.hpp"

#include <algorithm>
#include <array>

#include "platform/files.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::overworld {
namespace {

// Converts the overworld between packed run bytes and the cell grid, one row at a time. Loading
// the row lengths fills the row start table, which decoding, encoding and the allocation count all
// index, so it has to succeed before any of them is used. The ROM window is then read into
// OverworldBlock, decoded into TileGrid for editing, encoded back into the same block and written
// out whole.
constexpr int WindowBytes = static_cast<int>(app::OverworldBlockBytes);

constexpr int runTerrain(std::uint8_t b) {
  return b >> 4;
}
constexpr int runCells(std::uint8_t b) {
  return (b & 0x0F) + 1;
}

// Terrain is masked to four bits but extra is not, so callers must keep extra within 0..15 or it
// would spill into the terrain. Terrain 5 with extra 3, four cells, gives 0x53.
std::uint8_t runByte(int terrain, int extra) {
  return static_cast<std::uint8_t>(((terrain & 0x0F) << 4) | extra);
}

bool validRow(int row) {
  return row >= 0 && row < OverworldRows;
}

}  // namespace

RowLengthsResult loadRowLengths(app::SharedState& s) {
  constexpr std::string_view where = "loadRowLengths";
  std::array<std::uint8_t, OverworldRows> counts{};
  {
    // A missing file is reported by the caller and never made.
    if (platform::checkFile(RowLengthFileName).kind == platform::FileKind::Missing) {
      return RowLengthsResult::Missing;
    }
    platform::File file = platform::openFile(s.platform, RowLengthFileName, where);
    const std::int64_t length = platform::fileLength(s.platform, file, where);
    if (length == 0) return RowLengthsResult::Missing;
    // A longer file is accepted; bytes after the first 120 are not read.
    if (length < OverworldRows) return RowLengthsResult::Unusable;
    if (platform::readBlock(s.platform, file, 0, counts, where) != counts.size()) {
      return RowLengthsResult::Unusable;
    }
  }

  // Checked whole before the table changes, so a bad file leaves the old row starts in place.
  int total = 0;
  for (std::uint8_t count : counts) {
    // A run byte covers at least one cell, so a row without bytes could not hold any data of its
    // own.
    if (count == 0) return RowLengthsResult::Unusable;
    total += count;
  }
  if (total > WindowBytes) return RowLengthsResult::Unusable;

  s.OverworldRowStart[-1] = 0;
  s.OverworldRowStart[0] = s.OverworldRowStart[-1];
  // Running sum of the counts: lengths 3 and 5 give starts 0, 3 and 8. The loop includes entry
  // 120, the end of the last row, which lets row + 1 be looked up for row 119.
  for (int r = 1; r <= OverworldRows; ++r) {
    s.OverworldRowStart[r] = static_cast<std::int16_t>(s.OverworldRowStart[r - 1] +
                                                       counts[static_cast<std::size_t>(r - 1)]);
  }
  return RowLengthsResult::Loaded;
}

void readOverworldBlock(app::SharedState& s) {
  constexpr std::string_view where = "readOverworldBlock";
  platform::File rom = platform::openFile(s.platform, s.editor.romName, where);
  platform::readBlock(s.platform, rom, rom::layoutFor(s.editor.edition).overworldBlock,
                      s.OverworldBlock, where);
}

void writeOverworldBlock(app::SharedState& s) {
  constexpr std::string_view where = "writeOverworldBlock";
  const platform::ByteWrite write{rom::layoutFor(s.editor.edition).overworldBlock,
                                  s.OverworldBlock};
  platform::writeRanges(s.platform, s.editor.romName, {&write, 1}, where);
}

void decodeOverworldRow(app::SharedState& s, int row) {
  if (!validRow(row)) return;
  // A row of TileGrid is contiguous, so each run is one fill.
  std::int16_t* cells = &s.TileGrid.at(0, row);
  int p = s.OverworldRowStart[row];
  int x = 0;
  while (x < OverworldColumns) {
    if (p < 0 || p >= WindowBytes) {
      // The window ends before the row is complete.
      std::fill(cells + x, cells + OverworldColumns, std::int16_t{0});
      return;
    }
    const std::uint8_t b = s.OverworldBlock[static_cast<std::size_t>(p)];
    // A run reaching beyond column 119 is cut there, so the fill cannot spill into the next row of
    // the grid.
    const int n = std::min(runCells(b), OverworldColumns - x);
    std::fill_n(cells + x, n, static_cast<std::int16_t>(runTerrain(b)));
    x += n;
    ++p;
  }
}

void decodeOverworldRows(app::SharedState& s, int first, int last) {
  for (int row = first; row <= last; ++row) decodeOverworldRow(s, row);
}

// Stops when the row is complete or its bytes are used up. In the second case the remaining cells
// are dropped, so compare countRowRuns with rowAllocation first. If fewer bytes are needed, the
// leftover ones keep their old values, which decoding does not reach because it stops at 120
// cells.
void encodeOverworldRow(app::SharedState& s, int row) {
  if (!validRow(row)) return;
  int p = s.OverworldRowStart[row];
  const int end = std::min<int>(s.OverworldRowStart[row + 1], WindowBytes);
  if (p < 0) return;
  auto put = [&](int terrain, int extra) {
    s.OverworldBlock[static_cast<std::size_t>(p++)] = runByte(terrain, extra);
  };

  int current = s.TileGrid.at(0, row);
  int extra = 0;
  for (int x = 1; p < end; ++x) {
    if (x == OverworldColumns) {
      put(current, extra);
      return;
    }
    const int next = s.TileGrid.at(x, row);
    // The increment happens only for an equal cell. Eighteen cells of terrain 1 write 0x1F at the
    // 17th cell, then 0x11 for the last two.
    if (next == current && ++extra == MaxRunCells) {
      // A 17th equal cell: the first 16 make a full run and cell x opens the next one.
      put(current, MaxRunCells - 1);
      extra = 0;
    } else if (next != current) {
      put(current, extra);
      extra = 0;
      current = next;
    }
  }
}

void encodeOverworld(app::SharedState& s) {
  for (int row = 0; row < OverworldRows; ++row) encodeOverworldRow(s, row);
}

std::int16_t countRowRuns(const app::SharedState& s, int row) {
  if (!validRow(row)) return 0;
  // No decoded terrain is -1, so the first cell counts as a new run.
  int current = -1;
  int extra = 0;
  std::int16_t count = 0;
  for (int x = 0; x < OverworldColumns; ++x) {
    const int g = s.TileGrid.at(x, row);
    if (g == current) ++extra;
    // Mirrors the splitting in encodeOverworldRow: 16 equal cells count as one run, 17 as two.
    if (extra == MaxRunCells || g != current) {
      current = g;
      ++count;
      extra = 0;
    }
  }
  return count;
}

int rowAllocation(const app::SharedState& s, int row) {
  if (!validRow(row)) return 0;
  return s.OverworldRowStart[row + 1] - s.OverworldRowStart[row];
}

}  // namespace quarvel::overworld
