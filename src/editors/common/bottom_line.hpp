// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The bottom row left of the panel, where a refusal says why and the town and dungeon editor asks
// whether to save: a refusal is heard and read, so it is understood without sound as well.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

constexpr int BottomRow = 30;
constexpr std::size_t BottomColumns = 60;

// Plays the refusal tune and writes the reason on the bottom row, cut to its 60 columns.
void refuse(platform::Platform& p, ui::Session& s, std::string_view reason);
// Writes the text on the bottom row without a tune; it stays until clearBottomLine.
void sayOnBottomLine(platform::Platform& p, ui::Session& s, std::string_view text);
// Blanks the bottom row when something stands on it. True when it did: the caller draws again
// what lay under the row.
bool clearBottomLine(platform::Platform& p, ui::Session& s);

// "1 byte", "2 bytes".
std::string countText(int count, std::string_view one, std::string_view many);

}  // namespace quarvel::editors
