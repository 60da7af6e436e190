// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people editor (key A in the town and dungeon editor): the current map's people from the
// ROM's people tables, selected, moved, added, removed and changed, and written back by S with
// the area packed again. Edits stay in People until S or the Y answer on leaving writes them.
#pragma once

#include <memory>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// On maps 4 to 14 of a Dragon Warrior ROM with valid people tables, runs until ESC (and the
// "Save First?" answer when something changed); otherwise refuses with the reason on the bottom
// row and returns false at once. After a run (true) People holds the ROM's tables again,
// Tantegel Castle shows its castle people, the screen is clear and the caller reloads its map.
bool runPeopleEditor(platform::Platform& p, ui::Session& s);
// The editor as a screen to open over another, or nullptr after the refusal.
std::unique_ptr<ui::ModalScreen> openPeopleEditor(platform::Platform& p, ui::Session& s);

}  // namespace quarvel::editors
