// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Which map cells a pointer event reaches. A map view starts at screen pixel (0, 0) with square
// cells; points beyond its last column or row (the panel, the space below a small map) reach none.
#pragma once

#include <optional>
#include <vector>

#include "platform/pointer.hpp"

namespace quarvel::ui {

struct MapView {
  int cellPx;
  int columns;
  int rows;
};

struct MapCell {
  int x;
  int y;
  bool operator==(const MapCell&) const = default;
};

// The cell under a screen point, or nothing off the map.
std::optional<MapCell> cellAt(const MapView& view, platform::ScreenPoint point);

// The cells a click or drag enters, in order: a click its own cell; a drag each cell the pointer
// moves into on its way from `from` to `at`, the cell it started in not counted, except when it
// did not move at all (a stroke coming back onto the screen). Cells off the map are left out.
// Other actions enter no cell.
std::vector<MapCell> cellsEntered(const MapView& view, const platform::PointerEvent& event);

}  // namespace quarvel::ui
