// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Trying the current map in the game before it goes into the ROM.
#pragma once

#include <optional>
#include <string>

#include "document/state.hpp"

namespace quarvel::town {

// Writes MapBlock with the current map packed in, unsaved edits included, into a copy of the ROM
// in a new temporary folder, starts the emulator on the copy as the emulator key does and waits
// for it; then removes the folder with the copy and whatever the emulator saved beside it. The
// ROM file and MapBlock stay as they were. Without an emulator, or when the copy cannot be made
// (reported as a run-time error), plays refusalTune. Draws nothing. Returns the one-line reason
// when no emulator was found or it could not be started or failed, as the emulator key shows it.
std::optional<std::string> testPlay(app::SharedState& s);

}  // namespace quarvel::town
