// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

// Outlines cell (x, y): (16x, 16y)-(16x+15, 16y+15), or the 4-pixel square on the overworld.
void drawCursorFrame(platform::Platform& p, ui::Session& s, int x, int y, int colour);
// The inner outline (16x+1, 16y+1)-(16x+14, 16y+14) of a double frame; nothing on the overworld.
void drawInnerFrame(platform::Platform& p, ui::Session& s, int x, int y, int colour);

}  // namespace quarvel::ui
