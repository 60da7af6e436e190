// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A refused command: the refusal tune and its reason on the bottom row, left of the panel.
#pragma once

#include <string_view>

#include "document/state.hpp"

namespace quarvel::common {

constexpr int RefusalRow = 30;
constexpr std::size_t RefusalColumns = 60;
constexpr std::string_view NotKnownForEdition = "Not known for this edition";

// Plays refusalTune and writes the reason at row 30, columns 1 to 60, cut or padded with blanks.
void refuse(app::SharedState& s, std::string_view reason);
// Blanks the reason's row left of the panel; the caller redraws the map cells under it.
void clearRefusal(app::SharedState& s);

}  // namespace quarvel::common
