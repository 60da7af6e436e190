// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/cell_drawing.hpp"

#include <string_view>

#include "draw/palette.hpp"
#include "platform/files/error_numbers.hpp"
#include "rom/overworld_format.hpp"
#include "ui/error_report.hpp"
#include "ui/grid_painter.hpp"

namespace quarvel::ui {
namespace {

// Each picture the drawing could not place is one report, as each placing is one operation.
void reportFailures(ui::Session& s, int failures, std::string_view where) {
  for (int i = 0; i < failures; ++i) {
    ui::reportError(s.platform, platform::error::IllegalFunctionCall, where);
  }
}

// Drawing goes straight into the screen's raster; the presenters learn of it from the revision.
draw::Raster drawingRaster(ui::Session& s) {
  ++ui::screenOf(s).revision;
  return platform::rasterOf(ui::screenOf(s));
}

}  // namespace

void drawCell(ui::Session& s, int x, int y, const draw::TownPictures* pictures) {
  const rom::MapKind kind = s.editor.mapKind;
  if (kind == rom::MapKind::Overworld) {
    drawOverworldCell(s, x, y);
    return;
  }
  const int failures = x == -1 ? draw::drawTownPicture(drawingRaster(s), s,
                                                       draw::cellPicture(kind, s.editor.paintTile),
                                                       PaintSampleX, PaintSampleY, pictures)
                               : paintCell(s, kind, x, y);
  reportFailures(s, failures, "drawCell");
}

bool drawPaintSample(ui::Session& s) {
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

void drawOverworldCell(ui::Session& s, int x, int y, const draw::OverworldPictures* pictures) {
  const int failures =
      x < 0 ? draw::drawOverworldPicture(drawingRaster(s), s, s.editor.paintTile,
                                         OverworldPaintSampleX, OverworldPaintSampleY, pictures)
            : paintCell(s, rom::MapKind::Overworld, x, y);
  reportFailures(s, failures, "drawOverworldCell");
}

void drawSpecialMarker(ui::Session& s, int x, int y) {
  drawSpecialMarker(drawingRaster(s), s, s.editor.mapKind, x, y);
  forgetCell(s, draw::cellSizePx(s.editor.mapKind), x, y);
}

void drawMapCells(ui::Session& s, rom::MapKind kind, int width, int height) {
  // The map is drawn whole before its failures are reported: all alike, and as many as before.
  const bool wholeOverworld = kind == rom::MapKind::Overworld && width == rom::OverworldColumns &&
                              height == rom::OverworldRows;
  const int failures = wholeOverworld ? paintOverworldView(s)
                                      : draw::drawMap(drawingRaster(s), s, kind, width, height);
  // Drawn whole, over whatever lay there: the painter learns the cells as it draws them.
  forgetAllCells(s);
  reportFailures(s, failures, kind == rom::MapKind::Overworld ? "drawOverworldCell" : "drawCell");
}

void drawMapView(ui::Session& s, int maxX, int maxY) {
  platform::drawLine(ui::screenOf(s), DividerX, 0, DividerX, platform::PictureHeightPx - 1,
                     platform::TextColour);
  drawMapCells(s, s.editor.mapKind, maxX + 1, maxY + 1);
}

void drawChangedMapView(ui::Session& s, int maxX, int maxY) {
  platform::drawLine(ui::screenOf(s), DividerX, 0, DividerX, platform::PictureHeightPx - 1,
                     platform::TextColour);
  const rom::MapKind kind = s.editor.mapKind;
  reportFailures(s, paintChangedCells(s, kind, maxX + 1, maxY + 1),
                 kind == rom::MapKind::Overworld ? "drawOverworldCell" : "drawCell");
}

void setGamePalette(ui::Session& s) {
  draw::Palette palette = ui::screenOf(s).palette;
  draw::applyGamePalette(palette);
  platform::setPalette(ui::screenOf(s), palette);
}

}  // namespace quarvel::ui
