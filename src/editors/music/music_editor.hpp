// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The music editor: the song byte of the current map, stepped through all 256 values and written
// straight into the ROM file on Enter.
#pragma once

#include "document/state.hpp"

namespace quarvel::music {

// Works on the byte of currentMap in the edition's music table (map 1 is the overworld's). A map
// number outside the catalogue (0..29), which only the ROM's own tables can bring, has no byte:
// the refusal tune plays and nothing is read or written. Enter writes that one byte, ESC writes
// nothing. On return the panel below row 3, (488, 48)-(639, 479), is clear.
void runMusicEditor(app::SharedState& s);

}  // namespace quarvel::music
