// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Trying the current map in the game before it goes into the ROM.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "rom/start_position.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// What the copy gets of the editor's unsaved edits: the current map packed into MapBlock, or the
// overworld's run bytes as OverworldBlock holds them (with the row pointers after a repack).
enum class PlayEdits { CurrentMap, Overworld };

struct TestPlayResult {
  // The one-line reason when no emulator was found or it could not be started or failed.
  std::optional<std::string> problem;
  // Where the copy's game began, for the bottom rows: "Test play starts at MAP X,Y", or two lines
  // saying it starts from the title and why. Empty when no copy was made.
  std::vector<std::string> startLines;
};

// Writes the edits into a copy of the ROM
// in a new temporary folder, and over the copy's new-game start routine the rewrite for `start`
// when the routine is the known one (or an earlier rewrite; Dragon Warrior only), starts the
// emulator on the copy as the emulator key does and waits for it; then removes the folder with the
// copy and whatever the emulator saved beside it (also when SIGTERM, SIGHUP or SIGINT ends Quarvel
// meanwhile). When the window is closed first, the folder is left to the still running emulator
// and its name is printed on standard error. The ROM file and MapBlock stay as they were.
// Without an emulator, or when the copy cannot be made (reported as a run-time error), plays
// refusalTune, as it does for Dragon Quest, whose start routine is not known. Draws nothing.
TestPlayResult testPlay(platform::Platform& p, ui::Session& s, PlayEdits edits,
                        rom::StartPosition start);

// Prints the result's lines on the bottom rows left of the panel, the last on row 30.
void showTestPlayResult(platform::Platform& p, ui::Session& s, const TestPlayResult& result);

}  // namespace quarvel::editors
