// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Trying the current map in the game before it goes into the ROM.
#pragma once

#include <optional>
#include <string>

#include "app/state.hpp"

namespace quarvel::town {

// Writes MapBlock with the current map packed in, unsaved edits included, into a copy of the ROM
// in a new temporary folder, starts the emulator on the copy as the emulator key does and waits
// for it; then removes the folder with the copy and whatever the emulator saved beside it (also
// when SIGTERM, SIGHUP or SIGINT ends Quarvel meanwhile). When the window is closed first, the
// folder is left to the still running emulator and its name is printed on standard error. The
// ROM file and MapBlock stay as they were. Without an emulator, or when the copy cannot be made
// (reported as a run-time error), plays refusalTune. Draws nothing. Returns the one-line reason
// when no emulator was found or it could not be started or failed, as the emulator key shows it.
std::optional<std::string> testPlay(app::SharedState& s);

}  // namespace quarvel::town
