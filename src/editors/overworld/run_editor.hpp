// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld editor that works on the run bytes themselves: a cursor on one run of one row,
// keys that change its length or terrain or swap it with the next byte, and E for the super
// editor. No key changes how many bytes a row owns.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// The run editor's cursor: a row, the offset in OverworldBlock of the run byte under the cursor,
// and the column of that run's first cell. Each visit starts at row 0, byte 0, column 0.
struct RunCursor {
  std::int16_t row = 0;
  std::int16_t bytePos = 0;
  std::int16_t column = 0;
};

// Reads offset.dw and the overworld window, edits OverworldBlock and writes it on "S" or when the
// user answers Y on leaving. Returns at once, after a message and one key, when offset.dw is
// missing, empty or does not fit; and without the question when the super editor comes back on
// another map kind.
void runOverworldEditor(platform::Platform& p, ui::Session& s);
// The editor as a screen to open over another; after the message, a wait for one key.
std::unique_ptr<ui::ModalScreen> openOverworldEditor(platform::Platform& p, ui::Session& s);
// The cursor of a screen openOverworldEditor opened, as it stands; none for the message's wait.
const RunCursor* runCursorOf(const ui::ModalScreen& screen);

}  // namespace quarvel::editors
