// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/zoom_view.hpp"

#include <algorithm>

#include "rom/overworld_format.hpp"

namespace quarvel::overworld {
namespace {

constexpr int CellPx = screen::OverworldCellPx;
constexpr int LastLeft = OverworldColumns - ZoomCells;

}  // namespace

app::OverworldZoom zoomWindowAround(int x, int y) {
  const auto corner = [](int v) {
    return static_cast<std::int16_t>(std::clamp(v - ZoomCells / 2, 0, LastLeft));
  };
  return {true, corner(x), corner(y)};
}

// Pictures that cannot be placed were reported when the map was drawn at its own size, so the
// counts the drawing returns are not reported again here.
void drawZoomedView(app::SharedState& s) {
  const app::OverworldZoom& z = s.editor.overworldZoom;
  screen::RasterBuffer map(OverworldColumns * CellPx, OverworldRows * CellPx);
  static_cast<void>(
      screen::drawMap(map.raster(), s, rom::MapKind::Overworld, OverworldColumns, OverworldRows));
  screen::putMagnified(s, map,
                       {CellPx * z.left, CellPx * z.top, CellPx * ZoomCells, CellPx * ZoomCells}, 0,
                       0, screen::OverworldZoom);
}

void drawZoomedCell(app::SharedState& s, int x, int y) {
  const app::OverworldZoom& z = s.editor.overworldZoom;
  if (x < z.left || y < z.top || x >= z.left + ZoomCells || y >= z.top + ZoomCells) return;
  // Just big enough to hold the cell where the map view draws it.
  screen::RasterBuffer map(CellPx * (x + 1), CellPx * (y + 1));
  static_cast<void>(screen::drawOverworldMapCell(map.raster(), s, x, y));
  screen::putMagnified(s, map, {CellPx * x, CellPx * y, CellPx, CellPx}, ZoomCellPx * (x - z.left),
                       ZoomCellPx * (y - z.top), screen::OverworldZoom);
}

}  // namespace quarvel::overworld
