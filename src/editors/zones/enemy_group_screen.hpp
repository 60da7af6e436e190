// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// One row of the enemy group table: its five enemies by name, chosen with Up/Down and changed
// with + and -; S writes the five bytes, ESC returns (asking first when they differ from the
// ROM). Opened from the zone view and from the town and dungeon editor.
#pragma once

#include <memory>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// Clears the screen and runs until ESC; the caller draws its own screen again. A row the ROM
// does not hold plays refusalTune and returns at once.
void runEnemyGroupScreen(platform::Platform& p, ui::Session& s, int row);
// The screen to open over another, or nullptr after the refusal.
std::unique_ptr<ui::ModalScreen> openEnemyGroupScreen(platform::Platform& p, ui::Session& s,
                                                      int row);

}  // namespace quarvel::editors
