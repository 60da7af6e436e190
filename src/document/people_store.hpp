// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people tables between the ROM file and the document (their format is
// rom/people_tables.hpp).
#pragma once

#include "document/file_errors.hpp"
#include "document/rom.hpp"

namespace quarvel::document {

// Reads both pointer tables and the people area into People and PeopleOnDisk; nothing there
// (and PeopleProblem says why) when they are not valid or, for Dragon Quest, not known.
FileErrors loadPeopleTables(Rom& rom);

enum class PeopleSave { Saved, NothingChanged, TooBig, Failed };
// Lays People out again and writes the bytes of the pointer tables and the area that differ
// from the file as last read or saved, in one save. TooBig writes nothing; Failed with the
// failure of the save.
WithErrors<PeopleSave> savePeopleTables(Rom& rom);

}  // namespace quarvel::document
