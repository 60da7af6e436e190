// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/place_labels.hpp"

#include "platform/screen.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/grid_painter.hpp"

namespace quarvel::ui {
namespace {

// Marks places on the overworld with a box and a name, then drops the grid painter's notes.
constexpr int LabelBoxColour = 4;

}  // namespace

void drawPlaceLabel(ui::Session& s, int x, int y, std::string_view name) {
  platform::Screen& scr = ui::screenOf(s);
  constexpr int px = draw::OverworldCellPx;
  platform::drawBox(scr, px * x, px * y, px * x + px - 1, px * y + px - 1, LabelBoxColour);
  // For cell (43, 43) this gives row 12, column 24.
  platform::locate(scr, (y + 1) / 4 + 1, (x + 1) / 2 + 2);
  platform::printText(scr, name);
  platform::newLine(scr);
}

void drawPlaceLabels(ui::Session& s) {
  for (const PlaceLabel& place : PlaceLabels) drawPlaceLabel(s, place.x, place.y, place.name);
  // The labels now cover cells the painter's notes describe; kept notes would leave those cells
  // undrawn.
  forgetAllCells(s);
}

}  // namespace quarvel::ui
