// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld zoomed in (Z in the super editor): a window of 30x30 cells at 16 pixels a cell,
// the 4-pixel view of each cell, marker included, drawn four times larger. The window follows
// the cursor, centred on it as far as the map's edges allow.
#pragma once

#include <cstdint>

#include "draw/map_drawing.hpp"
#include "platform/platform.hpp"
#include "ui/magnified.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

constexpr int ZoomCells = 30;
constexpr int ZoomCellPx = draw::OverworldCellPx * ui::OverworldMagnification;

// The overworld zoomed in: a window of cells at 16 pixels a cell, its top-left cell as shown.
struct OverworldZoom {
  bool on = false;
  std::int16_t left = 0;
  std::int16_t top = 0;
};

// The window's top-left cell for a cursor on (x, y).
OverworldZoom zoomWindowAround(int x, int y);

// Every cell of the window `zoom` names.
void drawZoomedView(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom);
// Cell (x, y) of TileGrid where the window shows it; nothing for a cell outside the window.
void drawZoomedCell(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom, int x, int y);

}  // namespace quarvel::editors
