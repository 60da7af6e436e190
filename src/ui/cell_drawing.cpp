// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/cell_drawing.hpp"

#include <string_view>

#include "draw/palette.hpp"
#include "platform/runtime_error.hpp"

namespace quarvel::screen {
namespace {

// Each picture the drawing could not place is one report, as each placing is one operation.
void reportFailures(app::SharedState& s, int failures, std::string_view where) {
  for (int i = 0; i < failures; ++i) {
    platform::raiseRuntimeError(s.platform, platform::error::IllegalFunctionCall, where);
  }
}

// Drawing goes straight into the screen's raster; the presenters learn of it from the revision.
Raster drawingRaster(app::SharedState& s) {
  ++app::screenOf(s).revision;
  return platform::rasterOf(app::screenOf(s));
}

}  // namespace

void drawCell(app::SharedState& s, int x, int y, const TownPictures* pictures) {
  const rom::MapKind kind = s.editor.mapKind;
  if (kind == rom::MapKind::Overworld) {
    drawOverworldCell(s, x, y);
    return;
  }
  const Raster raster = drawingRaster(s);
  const int failures = x == -1 ? drawTownPicture(raster, s, cellPicture(kind, s.editor.paintTile),
                                                 PaintSampleX, PaintSampleY, pictures)
                               : drawMapCell(raster, s, kind, x, y, pictures);
  reportFailures(s, failures, "drawCell");
}

void drawOverworldCell(app::SharedState& s, int x, int y, const OverworldPictures* pictures) {
  const Raster raster = drawingRaster(s);
  const int failures =
      x < 0 ? drawOverworldPicture(raster, s, s.editor.paintTile, OverworldPaintSampleX,
                                   OverworldPaintSampleY, pictures)
            : drawOverworldMapCell(raster, s, x, y, pictures);
  reportFailures(s, failures, "drawOverworldCell");
}

void drawSpecialMarker(app::SharedState& s, int x, int y) {
  drawSpecialMarker(drawingRaster(s), s, s.editor.mapKind, x, y);
}

void drawMapCells(app::SharedState& s, rom::MapKind kind, int width, int height) {
  // The map is drawn whole before its failures are reported: all alike, and as many as before.
  const int failures = drawMap(drawingRaster(s), s, kind, width, height);
  reportFailures(s, failures, kind == rom::MapKind::Overworld ? "drawOverworldCell" : "drawCell");
}

void drawMapView(app::SharedState& s, int maxX, int maxY) {
  platform::drawLine(app::screenOf(s), DividerX, 0, DividerX, platform::PictureHeightPx - 1,
                     platform::TextColour);
  drawMapCells(s, s.editor.mapKind, maxX + 1, maxY + 1);
}

void setGamePalette(app::SharedState& s) {
  Palette palette = app::screenOf(s).palette;
  applyGamePalette(palette);
  platform::setPalette(app::screenOf(s), palette);
}

}  // namespace quarvel::screen
