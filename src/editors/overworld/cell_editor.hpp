// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld as cells, with the markers of map 1 and a one-cell cursor. With currentMap above
// 1 it paints TileGrid and, on "S", encodes it back into OverworldBlock when every row still fits
// its bytes; with currentMap 1 it only browses (warps, pages, music); with map 0 only the keys
// common to both work.
#pragma once

#include <memory>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// The caller has drawn the overworld view. Returns with the screen cleared (ESC, accepted "S") or
// with another map loaded and drawn (a warp or a page key in browse mode).
void runSuperEditor(platform::Platform& p, ui::Session& s);
// The editor as a screen to open over another.
std::unique_ptr<ui::ModalScreen> openCellEditor(platform::Platform& p, ui::Session& s);

}  // namespace quarvel::editors
