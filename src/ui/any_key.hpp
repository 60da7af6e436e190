// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include "ui/session.hpp"

namespace quarvel::ui {

// "Press any key" / "to continue" at rows 28 and 29, column 62; waits for one key (an extended
// key counts as one), then blanks those 13 and 11 cells.
void promptAnyKey(ui::Session& s);

}  // namespace quarvel::ui
