// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/overworld_view.hpp"

#include "editors/overworld/overworld_format.hpp"
#include "platform/screen.hpp"
#include "screen/cell_drawing.hpp"
#include "screen/palette.hpp"

namespace quarvel::overworld {

void drawOverworldView(app::SharedState& s) {
  platform::drawLine(app::screenOf(s), screen::DividerX, 0, screen::DividerX,
                     platform::PictureHeightPx - 1, screen::CursorColour);
  for (int y = 0; y < OverworldRows; ++y) {
    for (int x = 0; x < OverworldColumns; ++x) screen::drawOverworldCell(s, x, y);
  }
}

}  // namespace quarvel::overworld
