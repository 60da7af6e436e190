// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld editor that works on the run bytes themselves: a cursor on one run of one row,
// keys that change its length or terrain or swap it with the next byte, and E for the super
// editor. No key changes how many bytes a row owns.
#pragma once

#include "ui/session.hpp"

namespace quarvel::editors {

// Reads offset.dw and the overworld window, edits OverworldBlock and writes it on "S" or when the
// user answers Y on leaving. Returns at once, after a message and one key, when offset.dw is
// missing, empty or does not fit; and without the question when the super editor comes back on
// another map kind.
void runOverworldEditor(ui::Session& s);

}  // namespace quarvel::editors
