// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/cell_drawing.hpp"

#include <string_view>

#include "draw/palette.hpp"
#include "platform/runtime_error.hpp"

namespace quarvel::ui {
namespace {

// Each picture the drawing could not place is one report, as each placing is one operation.
void reportFailures(document::Session& s, int failures, std::string_view where) {
  for (int i = 0; i < failures; ++i) {
    platform::raiseRuntimeError(s.platform, platform::error::IllegalFunctionCall, where);
  }
}

// Drawing goes straight into the screen's raster; the presenters learn of it from the revision.
draw::Raster drawingRaster(document::Session& s) {
  ++document::screenOf(s).revision;
  return platform::rasterOf(document::screenOf(s));
}

}  // namespace

void drawCell(document::Session& s, int x, int y, const draw::TownPictures* pictures) {
  const rom::MapKind kind = s.editor.mapKind;
  if (kind == rom::MapKind::Overworld) {
    drawOverworldCell(s, x, y);
    return;
  }
  const draw::Raster raster = drawingRaster(s);
  const int failures =
      x == -1 ? draw::drawTownPicture(raster, s, draw::cellPicture(kind, s.editor.paintTile),
                                      PaintSampleX, PaintSampleY, pictures)
              : draw::drawMapCell(raster, s, kind, x, y, pictures);
  reportFailures(s, failures, "drawCell");
}

bool drawPaintSample(document::Session& s) {
  const rom::MapKind kind = s.editor.mapKind;
  const bool overworld = kind == rom::MapKind::Overworld;
  const draw::Raster raster = drawingRaster(s);
  const int failures =
      overworld ? draw::drawOverworldPicture(raster, s, s.editor.paintTile, OverworldPaintSampleX,
                                             OverworldPaintSampleY, nullptr)
                : draw::drawTownPicture(raster, s, draw::cellPicture(kind, s.editor.paintTile),
                                        PaintSampleX, PaintSampleY, nullptr);
  reportFailures(s, failures, overworld ? "drawOverworldCell" : "drawCell");
  return failures == 0;
}

void drawOverworldCell(document::Session& s, int x, int y,
                       const draw::OverworldPictures* pictures) {
  const draw::Raster raster = drawingRaster(s);
  const int failures =
      x < 0 ? draw::drawOverworldPicture(raster, s, s.editor.paintTile, OverworldPaintSampleX,
                                         OverworldPaintSampleY, pictures)
            : draw::drawOverworldMapCell(raster, s, x, y, pictures);
  reportFailures(s, failures, "drawOverworldCell");
}

void drawSpecialMarker(document::Session& s, int x, int y) {
  drawSpecialMarker(drawingRaster(s), s, s.editor.mapKind, x, y);
}

void drawMapCells(document::Session& s, rom::MapKind kind, int width, int height) {
  // The map is drawn whole before its failures are reported: all alike, and as many as before.
  const int failures = draw::drawMap(drawingRaster(s), s, kind, width, height);
  reportFailures(s, failures, kind == rom::MapKind::Overworld ? "drawOverworldCell" : "drawCell");
}

void drawMapView(document::Session& s, int maxX, int maxY) {
  platform::drawLine(document::screenOf(s), DividerX, 0, DividerX, platform::PictureHeightPx - 1,
                     platform::TextColour);
  drawMapCells(s, s.editor.mapKind, maxX + 1, maxY + 1);
}

void setGamePalette(document::Session& s) {
  draw::Palette palette = document::screenOf(s).palette;
  draw::applyGamePalette(palette);
  platform::setPalette(document::screenOf(s), palette);
}

}  // namespace quarvel::ui
