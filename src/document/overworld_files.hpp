// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld's files: the row lengths in offset.dw and OverworldBlock in the ROM. Failures
// are reported through the run-time error report.
#pragma once

#include <string_view>

#include "document/file_errors.hpp"
#include "document/rom.hpp"
#include "platform/files/file_io.hpp"
#include "rom/overworld_format.hpp"

namespace quarvel::document {

// What the callers print, on a line of their own, when loadRowLengths is not Loaded.
constexpr std::string_view MissingRowLengthsMessage =
    "The file, `offset.dw', is required for overworld editing.";
constexpr std::string_view UnusableRowLengthsMessage =
    "The file, `offset.dw', does not fit the overworld.";

// Reads offset.dw (creating an empty one when missing, as the open does) and builds
// OverworldRowStart. Missing: the file is empty. Unusable: as buildRowStarts, or a file that
// cannot be read whole; OverworldRowStart is then left unchanged.
WithErrors<rom::RowLengthsResult> loadRowLengths(Rom& rom);

// Reads the window and the row pointer table from the ROM. A valid table gives the row starts
// and offset.dw is only compared with it; without one this is loadRowLengths. Unless the result
// is Loaded, OverworldBlock and OverworldRowStart are left as they were.
WithErrors<rom::RowLengthsResult> loadOverworldRows(Rom& rom);

// Reads the window, and the row pointer table as the ROM holds it, for writeOverworldBlock.
FileErrors readOverworldBlock(Rom& rom);

// The refusal of a save whose overworld bytes another program changed since they were read.
constexpr std::string_view OverworldChangedMessage =
    "The overworld changed on disk: open the ROM again";

// Writes the run bytes that differ from the ROM as read or last saved, merged into the file's
// current bytes; after a repack the whole window and the whole row pointer table, which nothing
// else writes. Refused, writing nothing, when the file's row pointer table or any byte the save
// would overwrite changed since it was read (another program saved the overworld): the rows
// would no longer fit together. Failed comes with its error.
platform::FileResult<platform::SaveResult> writeOverworldBlock(Rom& rom);
// The window (and after a repack the rest of the row pointer table) whole into the file
// `fileName`, a copy of the ROM.
std::optional<platform::FileError> writeOverworldBytes(Rom& rom, std::string_view fileName);

}  // namespace quarvel::document
