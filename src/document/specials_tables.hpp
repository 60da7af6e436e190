// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Reading and writing the treasure and stairs tables of the ROM file (their byte format is in
// rom/specials_records.hpp).
#pragma once

#include "document/file_errors.hpp"
#include "document/rom.hpp"

namespace quarvel::document {

// Reads the three tables, for Dragon Warrior the staircases' arrival facings, and the map cells
// that moving chests carried their pictures through (MapBlock's other cells stay as they are);
// their edit history goes back to its saved position.
FileErrors loadSpecialsTables(Rom& rom);
// Writes the records of the three tables, the facing bytes and the carried map cells that differ
// from the file as last loaded or saved, each field as one byte, in one save; nothing else in the
// file changes. True when the save landed (or there was nothing to write), and then marks the
// history saved.
WithErrors<bool> saveSpecialsTables(Rom& rom);

}  // namespace quarvel::document
