// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Reading and writing the treasure and stairs tables of the ROM file (their byte format is in
// rom/specials_records.hpp).
#pragma once

#include "app/state.hpp"

namespace quarvel::specials {

// Reads the three tables; their edit history goes back to its saved position. Tables outside the
// ROM's PRG-ROM are not read: they are left holding records on no map.
void loadSpecialsTables(app::SharedState& s);
// Writes the records of the three tables that differ from the file as last loaded or saved, each
// field as one byte, in one save; nothing else in the file changes. Returns true when the save
// landed (or there was nothing to write), and then marks the history saved. Tables outside the
// PRG-ROM are never written: false.
bool saveSpecialsTables(app::SharedState& s);

}  // namespace quarvel::specials
