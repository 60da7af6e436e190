// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The list of the 51 staircases (key L in the specials editor), one a line: its number, then each
// end's map and cell, as in "5 Alefgard 43,43 <-> Tantegel Castle 11,29".
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// The line of staircase j (from 0; numbered from 1 on screen).
std::string staircaseLine(const ui::Session& s, std::size_t j);

// The list as a screen, from staircase `first` until Enter picks one (into `chosen`, which must
// outlive the screen) or ESC leaves it (`chosen` empty). Leaves the screen clear.
std::unique_ptr<ui::ModalScreen> openStaircaseList(platform::Platform& p, std::size_t first,
                                                   std::optional<std::size_t>& chosen);

}  // namespace quarvel::editors
