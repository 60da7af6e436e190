// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/cursor_frame.hpp"

#include "platform/screen.hpp"
#include "ui/cell_drawing.hpp"

namespace quarvel::ui {

void drawCursorFrame(document::Session& s, int x, int y, int colour) {
  const int size =
      s.editor.mapKind == rom::MapKind::Overworld ? draw::OverworldCellPx : draw::CellPx;
  platform::drawBox(document::screenOf(s), size * x, size * y, size * x + size - 1,
                    size * y + size - 1, colour);
}

void drawInnerFrame(document::Session& s, int x, int y, int colour) {
  if (s.editor.mapKind == rom::MapKind::Overworld) return;
  platform::drawBox(document::screenOf(s), draw::CellPx * x + 1, draw::CellPx * y + 1,
                    draw::CellPx * x + draw::CellPx - 2, draw::CellPx * y + draw::CellPx - 2,
                    colour);
}

}  // namespace quarvel::ui
