// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/pointer_cells.hpp"

#include <cstdlib>

namespace quarvel::ui {

// Turns pointer positions into map cells: one function divides a point by the cell size, the other
// walks a drag pixel by pixel through it and records where the cell changes.
std::optional<MapCell> cellAt(const MapView& view, platform::ScreenPoint point) {
  // Integer division rounds toward zero, so x = -1 would otherwise land in column 0.
  if (point.x < 0 || point.y < 0 || view.cellPx <= 0) return std::nullopt;
  const MapCell cell{point.x / view.cellPx, point.y / view.cellPx};
  if (cell.x >= view.columns || cell.y >= view.rows) return std::nullopt;
  return cell;
}

std::vector<MapCell> cellsEntered(const MapView& view, const platform::PointerEvent& event) {
  using platform::PointerAction;
  std::vector<MapCell> cells;
  if (event.action == PointerAction::Click ||
      (event.action == PointerAction::Drag && event.from == event.at)) {
    if (auto cell = cellAt(view, event.at)) cells.push_back(*cell);
    return cells;
  }
  if (event.action != PointerAction::Drag) return cells;

  // Every pixel of the line from `from` to `at` (Bresenham), each change of cell noted once.
  platform::ScreenPoint p = event.from;
  const int dx = std::abs(event.at.x - p.x);
  const int dy = -std::abs(event.at.y - p.y);
  const int stepX = p.x < event.at.x ? 1 : -1;
  const int stepY = p.y < event.at.y ? 1 : -1;
  // From (0, 0) to (3, 1) the error starts at 2 and the walk visits (1, 0), (2, 1) and (3, 1).
  int error = dx + dy;
  std::optional<MapCell> last = cellAt(view, p);
  while (!(p == event.at)) {
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      p.y += stepY;
    }
    const std::optional<MapCell> cell = cellAt(view, p);
    if (cell && cell != last) cells.push_back(*cell);
    // Updated off the map too, so a drag that leaves a cell and returns to it enters it again.
    last = cell;
  }
  return cells;
}

}  // namespace quarvel::ui
