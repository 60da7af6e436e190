// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The specials editor: browses the 31 treasure chests and the two ends of the 51 staircases,
// moves them to other cells and maps and changes what the chests hold. Edits stay in the
// in-memory tables until S or the Y answer on leaving writes them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// Why the editor cannot run on the open ROM ("Not known for this edition" when the chest and
// staircase tables lie outside its PRG-ROM), or nothing when it can.
std::optional<std::string> specialsRefusal(const ui::Session& s);

// Does nothing when specialsRefusal gives a reason. Otherwise runs until ESC and the "Save First?"
// answer. On return the screen is clear, the tables hold the ROM's contents again (unsaved edits
// are gone) and currentMap, cursorX and cursorY are those of the last active object.
void runSpecialsEditor(platform::Platform& p, ui::Session& s);
// The editor as a screen to open over another, or nullptr when specialsRefusal gives a reason.
std::unique_ptr<ui::ModalScreen> openSpecialsEditor(platform::Platform& p, ui::Session& s);

// The key panel (rows 3 to 11, column 62), the divider, then the info panel.
void drawSpecialsKeys(platform::Platform& p, ui::Session& s);

// Place mode: moves cursorX and cursorY with the arrows, wrapping at the map's edges. Enter keeps
// the new cell, ESC puts back the one it started on.
std::unique_ptr<ui::ModalScreen> openPlaceMode(platform::Platform& p, ui::Session& s);

}  // namespace quarvel::editors
