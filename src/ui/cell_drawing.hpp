// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The current map on the screen: its cells drawn as screen/map_drawing.hpp draws them, with every
// picture that cannot be placed reported as "Illegal function call", and the screen's layout
// around the map view.
#pragma once

#include "draw/map_drawing.hpp"
#include "platform/platform.hpp"
#include "platform/screen.hpp"
#include "ui/session.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::ui {

constexpr int DividerX = 483;
constexpr int PanelLeftPx = 488;
// The side panel reaches the right edge and the bottom of the picture screen.
constexpr int PanelRightPx = platform::ScreenWidthPx - 1;
constexpr int PanelBottomPx = platform::PictureHeightPx - 1;
constexpr int PanelColumn = 62;
constexpr int PaintSampleX = 624;
constexpr int PaintSampleY = 304;
constexpr int OverworldPaintSampleX = 568;
constexpr int OverworldPaintSampleY = 228;

// Draws cell (x, y) of the current map with its roof shading and marker, unless the screen shows
// it already (ui/grid_painter.hpp); x = -1 draws the PaintSample instead. Cells outside the grids
// draw nothing. A whole view passes its pictures spread once.
void drawCell(platform::Platform& p, ui::Session& s, int x, int y,
              const draw::TownPictures* pictures = nullptr);
// drawCell(p, s, -1, -1): the PaintSample of the map's kind; false when its picture failed.
bool drawPaintSample(platform::Platform& p, ui::Session& s);
// The same at 4 pixels a cell for the overworld; x < 0 draws the overworld PaintSample.
void drawOverworldCell(platform::Platform& p, ui::Session& s, int x, int y,
                       const draw::OverworldPictures* pictures = nullptr);
void drawSpecialMarker(platform::Platform& p, ui::Session& s, int x, int y);
// Cells (0, 0)..(width - 1, height - 1) of TileGrid as a map of `kind`, each with its roof and
// marker, as drawMap draws them.
void drawMapCells(platform::Platform& p, ui::Session& s, rom::MapKind kind, int width, int height);
// The divider at x = 483 and every cell of the current town or dungeon map.
void drawMapView(platform::Platform& p, ui::Session& s, int maxX, int maxY);
// The screen drawMapView leaves on a cleared screen, drawing only the cells of the view that
// differ from it (ui/grid_painter.hpp); the map must fit the view.
void drawChangedMapView(platform::Platform& p, ui::Session& s, int maxX, int maxY);

// Installs GamePalette into entries 1..10 of the screen's palette.
void setGamePalette(platform::Platform& p);

}  // namespace quarvel::ui
