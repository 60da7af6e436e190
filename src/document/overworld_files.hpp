// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld's files: the row lengths in offset.dw and OverworldBlock in the ROM. Failures
// are reported through the run-time error report.
#pragma once

#include <string_view>

#include "document/state.hpp"
#include "rom/overworld_format.hpp"

namespace quarvel::overworld {

// What the callers print, on a line of their own, when loadRowLengths is not Loaded.
constexpr std::string_view MissingRowLengthsMessage =
    "The file, `offset.dw', is required for overworld editing.";
constexpr std::string_view UnusableRowLengthsMessage =
    "The file, `offset.dw', does not fit the overworld.";

// Reads offset.dw (creating an empty one when missing, as the open does) and builds
// OverworldRowStart. Missing: the file is empty. Unusable: as buildRowStarts, or a file that
// cannot be read whole; OverworldRowStart is then left unchanged.
RowLengthsResult loadRowLengths(app::SharedState& s);

// Reads the window and the row pointer table from the ROM. A valid table gives the row starts
// and offset.dw is only compared with it; without one this is loadRowLengths. Unless the result
// is Loaded, OverworldBlock and OverworldRowStart are left as they were.
RowLengthsResult loadOverworldRows(app::SharedState& s);

void readOverworldBlock(app::SharedState& s);
// Writes the window, and after a repack the rest of the row pointer table; false after a
// reported failure.
bool writeOverworldBlock(app::SharedState& s);
// The same into the file `fileName` (a copy of the ROM), leaving the repack mark as it was.
bool writeOverworldBytes(app::SharedState& s, std::string_view fileName);

}  // namespace quarvel::overworld
