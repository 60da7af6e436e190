// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people tables read and saved by the document (document/people_store), with the failures
// shown in the error report.
#pragma once

#include "document/people_store.hpp"
#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// Reads both pointer tables and the people area into People and PeopleOnDisk; nothing there
// (and PeopleProblem says why) when they are not valid or, for Dragon Quest, not known.
void loadPeopleTables(platform::Platform& p, ui::Session& s);

// Writes the changed bytes of People laid out again; Failed after the failure was reported.
document::PeopleSave savePeopleTables(platform::Platform& p, ui::Session& s);

}  // namespace quarvel::editors
