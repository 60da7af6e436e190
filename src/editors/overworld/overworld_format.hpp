// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld: 120 rows of run bytes in one 2320-byte window of the ROM (0x1D6D Dragon Warrior,
// 0xB4A Dragon Quest). A run byte is terrain * 16 + (length - 1), so 1 to 16 cells of terrain
// 0..15. Row r owns the bytes OverworldRowStart[r] .. OverworldRowStart[r + 1] - 1; the row
// lengths come from offset.dw (one byte per row), never from the ROM. Decoding always yields 120
// cells and carries on into the next row's bytes when a row's runs are short; encoding never
// writes past the row's own bytes. Window bytes after the map data are kept as they are.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/state.hpp"

namespace quarvel::overworld {

constexpr std::string_view RowLengthFileName = "offset.dw";
constexpr int OverworldRows = 120;
constexpr int OverworldColumns = 120;
constexpr int MaxRunCells = 16;

enum class RowLengthsResult { Loaded, Missing, Unusable };

// What the callers print, on a line of their own, when loadRowLengths is not Loaded.
constexpr std::string_view MissingRowLengthsMessage =
    "The file, `offset.dw', is required for overworld editing.";
constexpr std::string_view UnusableRowLengthsMessage =
    "The file, `offset.dw', does not fit the overworld.";

// Reads offset.dw (creating an empty one when missing, as the open does) and builds
// OverworldRowStart. Missing: the file is empty. Unusable: fewer than 120 bytes, a count of 0,
// or counts adding up to more than the window; OverworldRowStart is then left unchanged.
RowLengthsResult loadRowLengths(app::SharedState& s);

void readOverworldBlock(app::SharedState& s);
// Writes the whole window back; false after a reported failure.
bool writeOverworldBlock(app::SharedState& s);

// Cells (0, row)..(119, row) of TileGrid from the row's bytes. Where the data runs out before 120
// cells (the end of OverworldBlock), the rest of the row is terrain 0.
void decodeOverworldRow(app::SharedState& s, int row);
void decodeOverworldRows(app::SharedState& s, int first, int last);
// Row of TileGrid into the row's own bytes of OverworldBlock; never past them.
void encodeOverworldRow(app::SharedState& s, int row);
void encodeOverworld(app::SharedState& s);
// How many run bytes encodeOverworldRow needs for the row; 0 for a row above 119.
std::int16_t countRowRuns(const app::SharedState& s, int row);
// The allocation of a row: OverworldRowStart[row + 1] - OverworldRowStart[row].
int rowAllocation(const app::SharedState& s, int row);

}  // namespace quarvel::overworld
