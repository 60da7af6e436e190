// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The info panel that describes the specials editor's active object (text rows 13 to 20) and the
// chooser that steps a chest's contents code.
#pragma once

#include <memory>
#include <string_view>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// An index into a table of `count` records, wrapping both ways (-1 is the last record, `count`
// the first). Every selection index goes through it, so no stored value can reach outside its
// table.
constexpr int wrapIndex(int value, int count) {
  return ((value % count) + count) % count;
}

// The staircase end at the other side of the active one: StairsUpTable's record for the
// StairsDown tool, StairsDownTable's for StairsUp.
const rom::StairRecord& partnerStair(const ui::Session& s);

// Rows 13 to 20 from column 62, for the tool of SpecialsSelection. The position shown is
// currentMap, cursorX and cursorY, which hold the active object's while the editor runs; a
// chest's contents are SpecialsSelection.contents.
void drawSpecialsInfo(platform::Platform& p, ui::Session& s);

// Rows 22 to 29 from column 62: `notice` (what the last key did, may be empty), then the active
// object's problem in the game, if it has one, word-wrapped to the panel's width.
void drawSpecialsNotes(platform::Platform& p, ui::Session& s, std::string_view notice);

// Steps SpecialsSelection.contents through 0..23 with Up and Down until Enter keeps it or ESC
// puts back the value it started with. The caller writes the result into the chest.
void chooseChestContents(platform::Platform& p, ui::Session& s);
// The same chooser as a screen to open over the specials editor.
std::unique_ptr<ui::ModalScreen> openChestContentsChooser(platform::Platform& p, ui::Session& s);

}  // namespace quarvel::editors
