// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people tables between the ROM file and the shared state (their format is
// core/rom/people_tables.hpp).
#pragma once

#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// Reads both pointer tables and the people area into People and PeopleOnDisk; nothing there
// (and PeopleProblem says why) when they are not valid or, for Dragon Quest, not known.
void loadPeopleTables(platform::Platform& p, ui::Session& s);

enum class PeopleSave { Saved, NothingChanged, TooBig, Failed };
// Lays People out again and writes the bytes of the pointer tables and the area that differ
// from the file as last read or saved, in one save. TooBig writes nothing; Failed after a
// reported failure of the save.
PeopleSave savePeopleTables(platform::Platform& p, ui::Session& s);

}  // namespace quarvel::editors
