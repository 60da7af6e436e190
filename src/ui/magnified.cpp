// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/magnified.hpp"

#include "draw/map_drawing.hpp"
#include "ui/grid_painter.hpp"

namespace quarvel::ui {

void putMagnified(platform::Platform& p, ui::Session& s, const draw::RasterBuffer& source,
                  PixelArea from, int x, int y, int scale) {
  platform::Screen& out = p.screen;
  ++out.revision;
  forgetAllCells(s);
  const draw::Raster raster = platform::rasterOf(out);
  for (int sy = 0; sy < from.height; ++sy) {
    for (int sx = 0; sx < from.width; ++sx) {
      const int px = from.x + sx;
      const int py = from.y + sy;
      if (px < 0 || py < 0 || px >= source.width || py >= source.height) continue;
      const int left = x + sx * scale;
      const int top = y + sy * scale;
      draw::fillBox(raster, left, top, left + scale - 1, top + scale - 1, source.at(px, py));
    }
  }
}

void drawMagnifiedOverworldPicture(platform::Platform& p, ui::Session& s, int v, int x, int y) {
  draw::RasterBuffer picture(draw::OverworldCellPx, draw::OverworldCellPx);
  // A picture missing from the sheet leaves its square black, as the map view leaves it.
  static_cast<void>(draw::drawOverworldPicture(picture.raster(), s, v, 0, 0));
  putMagnified(p, s, picture, {0, 0, draw::OverworldCellPx, draw::OverworldCellPx}, x, y,
               OverworldMagnification);
}

}  // namespace quarvel::ui
