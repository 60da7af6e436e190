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
// is Loaded, OverworldBlock and OverworldRowStart are left as they were. Loaded, the run bytes'
// history stands at its saved position.
WithErrors<rom::RowLengthsResult> loadOverworldRows(Rom& rom);

// Reads the window, and the row pointer table as the ROM holds it, for writeOverworldBlock.
FileErrors readOverworldBlock(Rom& rom);

// The refusal of a save whose overworld bytes another program changed since they were read.
constexpr std::string_view OverworldChangedMessage =
    "The overworld changed on disk: open the ROM again";

// Writes the run bytes and row pointers that the run bytes' history went over since the last load
// or save (a repack goes over all of them) and that differ from the ROM as read or last saved,
// merged into the file's current bytes. Refused, writing nothing, when the file's row pointer
// table or any byte the save would overwrite changed since it was read (another program saved
// the overworld): the rows would no longer fit together. After a repack the rows may lie over any
// byte of the window, so it is refused when any of them changed. Failed comes with its error.
// Saved, the run bytes' history's present position is the saved one.
platform::FileResult<platform::SaveResult> writeOverworldBlock(Rom& rom);
// The window (and after an unsaved repack the rest of the row pointer table) whole into the file
// `fileName`, a copy of the ROM.
std::optional<platform::FileError> writeOverworldBytes(Rom& rom, std::string_view fileName);

}  // namespace quarvel::document
