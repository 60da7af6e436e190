// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/cursor_frame.hpp"

#include "platform/screen.hpp"
#include "ui/cell_drawing.hpp"

namespace quarvel::screen {

void drawCursorFrame(app::SharedState& s, int x, int y, int colour) {
  const int size = s.editor.mapKind == app::MapKind::Overworld ? OverworldCellPx : CellPx;
  platform::drawBox(app::screenOf(s), size * x, size * y, size * x + size - 1, size * y + size - 1,
                    colour);
}

void drawInnerFrame(app::SharedState& s, int x, int y, int colour) {
  if (s.editor.mapKind == app::MapKind::Overworld) return;
  platform::drawBox(app::screenOf(s), CellPx * x + 1, CellPx * y + 1, CellPx * x + CellPx - 2,
                    CellPx * y + CellPx - 2, colour);
}

}  // namespace quarvel::screen
