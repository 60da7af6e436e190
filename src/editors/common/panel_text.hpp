// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Text for the 19 columns of the side panel.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::editors {

constexpr std::size_t PanelColumns = 19;

// The text broken at blanks into rows of at most `width` characters (a longer word keeps a row
// of its own).
std::vector<std::string> wrapText(std::string_view text, std::size_t width = PanelColumns);

}  // namespace quarvel::editors
