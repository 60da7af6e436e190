// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The list of the 51 staircases (key L in the specials editor), one a line: its number, then each
// end's map and cell, as in "5 Alefgard 43,43 <-> Tantegel Castle 11,29".
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ui/session.hpp"

namespace quarvel::editors {

// The line of staircase j (from 0; numbered from 1 on screen).
std::string staircaseLine(const ui::Session& s, std::size_t j);

// Shows the list from staircase `first` until Enter picks one (returned) or ESC leaves it
// (nothing). Leaves the screen clear.
std::optional<std::size_t> chooseStaircase(ui::Session& s, std::size_t first);

}  // namespace quarvel::editors
