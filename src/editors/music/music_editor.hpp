// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The music editor: the song byte of the current map, stepped through all 256 values and written
// straight into the ROM file on Enter.
#pragma once

#include <memory>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// Works on the byte of currentMap in the edition's music table (map 1 is the overworld's). A map
// number outside the catalogue (0..29), which only the ROM's own tables can bring, has no byte:
// the refusal tune plays and nothing is read or written. Enter writes that one byte, ESC writes
// nothing. On return the panel below row 3, (488, 48)-(639, 479), is clear. A song that was
// written becomes a step of the map's history (document::EditTarget::SongByte): undoing it writes
// the old byte back, redoing it the new one again.
void runMusicEditor(platform::Platform& p, ui::Session& s);
// The editor as a screen to open over another, or nullptr after the refusal.
std::unique_ptr<ui::ModalScreen> openMusicEditor(platform::Platform& p, ui::Session& s);

// Writes `value` as the song byte of `map` into the ROM file, as undo and redo of a song step do;
// false after a reported failure, or for a map with no song byte.
bool writeSongByte(platform::Platform& p, ui::Session& s, std::int16_t map, std::int16_t value);

}  // namespace quarvel::editors
