// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Reading and writing the treasure and stairs tables of the ROM file (their byte format is in
// rom/specials_records.hpp).
#pragma once

#include "document/file_errors.hpp"
#include "document/rom.hpp"

namespace quarvel::document {

// Reads the three tables, for Dragon Warrior the staircases' arrival facings, and the own bits of
// the map cells that moving chests carried their pictures through since the last load or save
// (MapBlock's other cells and bits stay as they are); their edit history goes back to its saved
// position.
FileErrors loadSpecialsTables(Rom& rom);
// Writes what the specials history went over since the last load or save and that differs from
// the file as last loaded or saved: the records of the three tables (whole, each field as one
// byte), the facing bytes, and the own bits of the carried map cells, merged into the file's
// bytes under its lock in one save; nothing else in the file changes. True when the save landed
// (or there was nothing to write), and then marks the history saved.
WithErrors<bool> saveSpecialsTables(Rom& rom);

}  // namespace quarvel::document
