// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/cursor_frame.hpp"

#include "platform/screen.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/grid_painter.hpp"

namespace quarvel::ui {

// Outlines map cells and then drops the painter's note of each framed cell, so the next drawCell
// there paints it afresh and removes the frame. With the note kept, that call could skip the cell.
void drawCursorFrame(platform::Platform& p, ui::Session& s, int x, int y, int colour) {
  const int size =
      s.editor.mapKind == rom::MapKind::Overworld ? draw::OverworldCellPx : draw::CellPx;
  platform::drawBox(p.screen, size * x, size * y, size * x + size - 1, size * y + size - 1, colour);
  forgetCell(s, size, x, y);
}

void drawInnerFrame(platform::Platform& p, ui::Session& s, int x, int y, int colour) {
  if (s.editor.mapKind == rom::MapKind::Overworld) return;
  // Cell 2 runs from 33 to 46, one pixel inside the outer frame's 32 to 47.
  platform::drawBox(p.screen, draw::CellPx * x + 1, draw::CellPx * y + 1,
                    draw::CellPx * x + draw::CellPx - 2, draw::CellPx * y + draw::CellPx - 2,
                    colour);
  forgetCell(s, draw::CellPx, x, y);
}

}  // namespace quarvel::ui
