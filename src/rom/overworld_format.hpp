// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld: 120 rows of run bytes in one 2320-byte window of the ROM (0x1D6D Dragon Warrior,
// 0xB4A Dragon Quest). A run byte is terrain * 16 + (length - 1), so 1 to 16 cells of terrain
// 0..15. Row r owns the bytes OverworldRowStart[r] .. OverworldRowStart[r + 1] - 1. Decoding always
// yields 120 cells and carries on into the next row's bytes when a row's runs are short, as the
// game reads them; encoding never writes past the row's own bytes. Window bytes after the map
// data are kept as they are.
//
// The row starts come from the ROM's row pointer table when it is valid, otherwise from
// offset.dw (one byte count per row). The table follows the map data:
//
//   offset (from the table)  size     contents
//   2r                       2 bytes  CPU address of row r, little-endian (r = 0..119)
//
// A CPU address is the file offset - 0x10 + 0x8000. The map data area runs from the window's
// start up to the table, 2294 bytes in both editions; the table's first 26 bytes are the last 26
// of the window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rom/rom_layout.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

constexpr std::string_view RowLengthFileName = "offset.dw";
constexpr int OverworldRows = 120;
constexpr int OverworldColumns = 120;
constexpr int MaxRunCells = 16;

constexpr int RowPointerBytes = 2 * OverworldRows;
constexpr int OverworldDataBytes = 2294;

enum class RowLengthsResult { Loaded, Missing, Unusable };

// --- Rows as bytes and cells, with no state: what the editors below are built on. ---

// 120 cells of one row, column 0 first.
using RowCells = std::span<const std::int16_t>;
// Row starts from the window's start: entries 0..119, then entry 120, the end of the map data.
using RowStarts = std::array<std::int16_t, OverworldRows + 1>;

constexpr int cpuAddressOf(int fileOffset) {
  return fileOffset - 0x10 + 0x8000;
}

// How many bytes from data[start] on the game reads for one row: up to the byte that completes
// its 120 cells, or to the end of data.
int rowReadBytes(std::span<const std::uint8_t> data, int start);

// The row starts a pointer table gives, when it is valid: the first entry points at the window's
// start, the entries strictly increase, and each points inside `dataArea` (the bytes from the
// window's start up to the table). The last row ends where the game stops reading it.
std::optional<RowStarts> rowStartsFromPointers(std::span<const std::uint8_t> table,
                                               std::span<const std::uint8_t> dataArea,
                                               int windowOffset);
// The table entries of the rows starting at `starts`.
void writeRowPointers(std::span<std::uint8_t> table, const RowStarts& starts, int windowOffset);

// Whether a row's own bytes, read as the game reads them, give `cells`: either they cover all
// 120 cells, or the cells they leave out equal the first cells of `next`, the next row's cells.
// The last row has no next row (an empty `next`) and must cover its cells itself.
bool rowReadsAs(std::span<const std::uint8_t> own, RowCells cells, RowCells next);
// The fewest run bytes a row can be written in by that reading.
int fewestRowBytes(RowCells cells, RowCells next);
// Whether the row can be written in exactly `allocation` bytes by that reading (all 120 cells
// in at most that many runs, or fewer cells in exactly that many).
bool rowFitsIn(int allocation, RowCells cells, RowCells next);
// Writes the row into `own` when it fits there and returns true; otherwise writes nothing. A row
// that covers its 120 cells in fewer bytes leaves the rest of `own` as it was.
bool encodeRowInto(std::span<std::uint8_t> own, RowCells cells, RowCells next);
// The row in its fewest bytes.
std::vector<std::uint8_t> encodeRowFewest(RowCells cells, RowCells next);

struct PackedRows {
  std::vector<std::uint8_t> bytes;
  RowStarts starts{};
};
// All 120 rows of a 120x120 grid (row after row), each in its fewest bytes, back to back.
PackedRows packRows(std::span<const std::int16_t> grid);

// The bytes of map data an edition has room for: from the window's start up to the table.
int dataAreaBytes(const rom::EditionLayout& layout);
// How many of the table's first bytes are the window's last ones.
int pointersInWindow(const rom::EditionLayout& layout);

// --- The shared overworld buffers. ---

// Builds OverworldRowStart from the byte count of each row (offset.dw's first 120 bytes).
// Unusable: fewer than 120 counts, a count of 0, or counts adding up to more than the window;
// OverworldRowStart is then left unchanged.
RowLengthsResult buildRowStarts(std::span<const std::uint8_t> counts, rom::RowStartTable& starts);
// OverworldRowStart from row starts a pointer table gave.
void setRowStarts(rom::RowStartTable& table, const RowStarts& starts);

// Cells (0, row)..(119, row) of TileGrid from the row's bytes. Where the data runs out before 120
// cells (the end of OverworldBlock), the rest of the row is terrain 0.
void decodeOverworldRow(rom::SharedBuffers& s, int row);
void decodeOverworldRows(rom::SharedBuffers& s, int first, int last);
// Row of TileGrid into the row's own bytes of OverworldBlock; never past them. A row whose
// bytes already read as its cells keeps them; one that does not fit gets its first runs only.
void encodeOverworldRow(rom::SharedBuffers& s, int row);
void encodeOverworld(rom::SharedBuffers& s);
// How many runs all 120 cells of the row take; 0 for a row above 119.
std::int16_t countRowRuns(const rom::SharedBuffers& s, int row);
// The runs the row of TileGrid needs in its own bytes: all of its runs when they fit its
// allocation, otherwise the fewest it can be written in. And whether encodeOverworldRow can write
// it into its allocation (or keeps it as it is).
int rowBytesNeeded(const rom::SharedBuffers& s, int row);
bool rowFits(const rom::SharedBuffers& s, int row);

enum class RepackResult { Repacked, NoRowPointers, TooBig };
// Without a valid row pointer table, or when the rows in their fewest bytes outgrow the data
// area (by `excessBytes`), changes nothing. Otherwise writes every row of TileGrid back to back
// from the window's start and updates the table and OverworldRowStart.
RepackResult repackOverworld(rom::SharedBuffers& s, rom::RomEdition edition, int& excessBytes);
// The allocation of a row: OverworldRowStart[row + 1] - OverworldRowStart[row].
int rowAllocation(const rom::SharedBuffers& s, int row);

}  // namespace quarvel::rom
