// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The enemy zones over the overworld: the 8x8 grid of 15x15-cell zones in colour 15 with each
// zone's number. Arrows move the overworld cursor, + and - change the zone under it through the
// overworld's rows 0-13, S writes the changed bytes of the grid, U opens the zone's enemy group,
// Y or ESC returns (asking first when the grid differs from the ROM).
#pragma once

#include <memory>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// Draws the overworld from TileGrid with the zones over it and runs until Y or ESC; the caller
// draws its own screen again. For an edition whose zones are not known, or a file too short to
// hold them, plays refusalTune, says so on the bottom row and returns false at once.
bool runZoneView(platform::Platform& p, ui::Session& s);
// The view as a screen to open over another, or nullptr after the refusal.
std::unique_ptr<ui::ModalScreen> openZoneView(platform::Platform& p, ui::Session& s);

// The bottom row left of the panel, where the editors say why something was refused.
constexpr int ReasonRow = 30;
constexpr std::size_t ReasonColumns = 60;
// Plays refusalTune and writes `reason` on the bottom row, cut to the map's width.
void refuseWithReason(platform::Platform& p, ui::Session& s, std::string_view reason);

}  // namespace quarvel::editors
