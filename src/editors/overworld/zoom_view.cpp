// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/zoom_view.hpp"

#include <algorithm>

#include "rom/overworld_format.hpp"

namespace quarvel::editors {
namespace {

constexpr int CellPx = draw::OverworldCellPx;
constexpr int LastLeft = rom::OverworldColumns - ZoomCells;

}  // namespace

OverworldZoom zoomWindowAround(int x, int y) {
  const auto corner = [](int v) {
    return static_cast<std::int16_t>(std::clamp(v - ZoomCells / 2, 0, LastLeft));
  };
  return {true, corner(x), corner(y)};
}

// Pictures that cannot be placed were reported when the map was drawn at its own size, so the
// counts the drawing returns are not reported again here.
void drawZoomedView(platform::Platform& p, ui::Session& s, const OverworldZoom& z) {
  draw::RasterBuffer map(rom::OverworldColumns * CellPx, rom::OverworldRows * CellPx);
  static_cast<void>(draw::drawMap(map.raster(), s, rom::MapKind::Overworld, rom::OverworldColumns,
                                  rom::OverworldRows));
  ui::putMagnified(p, s, map,
                   {CellPx * z.left, CellPx * z.top, CellPx * ZoomCells, CellPx * ZoomCells}, 0, 0,
                   ui::OverworldMagnification);
}

void drawZoomedCell(platform::Platform& p, ui::Session& s, const OverworldZoom& z, int x, int y) {
  if (x < z.left || y < z.top || x >= z.left + ZoomCells || y >= z.top + ZoomCells) return;
  // Just big enough to hold the cell where the map view draws it.
  draw::RasterBuffer map(CellPx * (x + 1), CellPx * (y + 1));
  static_cast<void>(draw::drawOverworldMapCell(map.raster(), s, x, y));
  ui::putMagnified(p, s, map, {CellPx * x, CellPx * y, CellPx, CellPx}, ZoomCellPx * (x - z.left),
                   ZoomCellPx * (y - z.top), ui::OverworldMagnification);
}

}  // namespace quarvel::editors
