// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/place_labels.hpp"

#include "platform/screen.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/grid_painter.hpp"

namespace quarvel::ui {
namespace {

// Draws boxes and names over the overworld view.
constexpr int LabelBoxColour = 4;

}  // namespace

void drawPlaceLabel(platform::Platform& p, int x, int y, std::string_view name) {
  platform::Screen& scr = p.screen;
  constexpr int px = draw::OverworldCellPx;
  platform::drawBox(scr, px * x, px * y, px * x + px - 1, px * y + px - 1, LabelBoxColour);
  // Kol at (104, 10) gets row 11 / 4 + 1 = 3 and column 105 / 2 + 2 = 54.
  platform::locate(scr, (y + 1) / 4 + 1, (x + 1) / 2 + 2);
  platform::printText(scr, name);
  platform::newLine(scr);
}

void drawPlaceLabels(platform::Platform& p, ui::Session& s) {
  for (const PlaceLabel& place : PlaceLabels) drawPlaceLabel(p, place.x, place.y, place.name);
  // Without this, the cell painter could skip cells now covered by labels.
  forgetAllCells(s);
}

}  // namespace quarvel::ui
