// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Turning the cells of the current map into pixels: 16x16 pictures for town and dungeon maps,
// 4x4 for the overworld, roof shading and the markers of SpecialsLayer.
#pragma once

#include <array>
#include <cstdint>

#include "app/state.hpp"
#include "platform/screen.hpp"
#include "screen/tile_sheet.hpp"

namespace quarvel::screen {

constexpr int CellPx = 16;
constexpr int OverworldCellPx = 4;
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

// Cave cell values modulo 8 to picture numbers; 19 is a solid black square.
constexpr std::array<int, 8> CavePictureTable = {4, 5, 6, 7, 3, 11, 16, 19};

// The picture of a cell value for the current map kind: v for towns, v MOD 8 for shrines, the
// cave table for caves.
int cellPicture(app::MapKind kind, int v);

// Draws cell (x, y) with its roof shading and marker; x = -1 draws the PaintSample instead.
// Cells outside the grids draw nothing. A whole view passes its pictures spread once.
void drawCell(app::SharedState& s, int x, int y, const TownPictures* pictures = nullptr);
// The same at 4 pixels a cell for the overworld; x < 0 draws the overworld PaintSample.
void drawOverworldCell(app::SharedState& s, int x, int y,
                       const OverworldPictures* pictures = nullptr);
void drawSpecialMarker(app::SharedState& s, int x, int y);
// The divider at x = 483 and every cell of the current town or dungeon map.
void drawMapView(app::SharedState& s, int maxX, int maxY);

}  // namespace quarvel::screen
