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
void reportFailures(platform::Platform& p, int failures, std::string_view where) {
  // Each pass waits for its box to be answered, so 3 failures ask three times in a row and 0 asks
  // nothing.
  for (int i = 0; i < failures; ++i) {
    ui::reportError(p, platform::error::IllegalFunctionCall, where);
  }
}

// Drawing goes straight into the screen's raster; the presenters learn of it from the revision.
draw::Raster drawingRaster(platform::Platform& p) {
  // Goes up as the raster is handed out, even if the caller then places no picture.
  ++p.screen.revision;
  return platform::rasterOf(p.screen);
}

}  // namespace

void drawCell(platform::Platform& p, ui::Session& s, int x, int y,
              const draw::TownPictures* pictures) {
  const rom::MapKind kind = s.editor.mapKind;
  // drawOverworldCell reports its own failures, so returning here keeps them from being reported
  // twice. The town pictures do not apply there and are not passed on.
  if (kind == rom::MapKind::Overworld) {
    drawOverworldCell(p, s, x, y);
    return;
  }
  // Only -1 picks the sample here; -2 would go to paintCell as a cell. The sample lies right of
  // the 480-pixel view, so the painter keeps no note of it and it is drawn on each call.
  const int failures = x == -1 ? draw::drawTownPicture(drawingRaster(p), s,
                                                       draw::cellPicture(kind, s.editor.paintTile),
                                                       PaintSampleX, PaintSampleY, pictures)
                               : paintCell(p, s, kind, x, y);
  reportFailures(p, failures, "drawCell");
}

bool drawPaintSample(platform::Platform& p, ui::Session& s) {
  const rom::MapKind kind = s.editor.mapKind;
  const bool overworld = kind == rom::MapKind::Overworld;
  const draw::Raster raster = drawingRaster(p);
  const int failures =
      overworld ? draw::drawOverworldPicture(raster, s, s.editor.paintTile, OverworldPaintSampleX,
                                             OverworldPaintSampleY, nullptr)
                : draw::drawTownPicture(raster, s, draw::cellPicture(kind, s.editor.paintTile),
                                        PaintSampleX, PaintSampleY, nullptr);
  // The boxes are answered before the result goes back, so a caller that gets false has already
  // had the failure shown.
  reportFailures(p, failures, overworld ? "drawOverworldCell" : "drawCell");
  return failures == 0;
}

void drawOverworldCell(platform::Platform& p, ui::Session& s, int x, int y,
                       const draw::OverworldPictures* pictures) {
  // Any negative x picks the sample here, where drawCell's town branch takes just -1. Other cells
  // go through paintCell, which skips a cell already noted as showing the same look and then
  // returns 0 failures.
  const int failures =
      x < 0 ? draw::drawOverworldPicture(drawingRaster(p), s, s.editor.paintTile,
                                         OverworldPaintSampleX, OverworldPaintSampleY, pictures)
            : paintCell(p, s, rom::MapKind::Overworld, x, y);
  reportFailures(p, failures, "drawOverworldCell");
}

void drawSpecialMarker(platform::Platform& p, ui::Session& s, int x, int y) {
  drawSpecialMarker(drawingRaster(p), s, s.editor.mapKind, x, y);
  // The marker changed pixels behind the painter's back. With the old note kept, a later drawCell
  // could take the cell as unchanged and leave the marker standing.
  forgetCell(s, draw::cellSizePx(s.editor.mapKind), x, y);
}

void drawMapCells(platform::Platform& p, ui::Session& s, rom::MapKind kind, int width, int height) {
  // The map is drawn whole before its failures are reported: all alike, and as many as before.
  const bool wholeOverworld = kind == rom::MapKind::Overworld && width == rom::OverworldColumns &&
                              height == rom::OverworldRows;
  // The full overworld may be copied from the pixels kept of its last clean drawing, provided
  // grid, markers and tile sheet are unchanged; other sizes are drawn cell by cell through
  // drawMap.
  const int failures = wholeOverworld ? paintOverworldView(p, s)
                                      : draw::drawMap(drawingRaster(p), s, kind, width, height);
  // Drawn whole, over whatever lay there: the painter learns the cells as it draws them.
  forgetAllCells(s);
  reportFailures(p, failures, kind == rom::MapKind::Overworld ? "drawOverworldCell" : "drawCell");
}

void drawMapView(platform::Platform& p, ui::Session& s, int maxX, int maxY) {
  platform::drawLine(p.screen, DividerX, 0, DividerX, platform::PictureHeightPx - 1,
                     platform::TextColour);
  // The limits are the last cell's coordinates, so a maxX of 29 becomes a width of 30 cells, or
  // 480 pixels at 16 each. That ends left of the divider, which the cells cannot overwrite.
  drawMapCells(p, s, s.editor.mapKind, maxX + 1, maxY + 1);
}

void drawChangedMapView(platform::Platform& p, ui::Session& s, int maxX, int maxY) {
  platform::drawLine(p.screen, DividerX, 0, DividerX, platform::PictureHeightPx - 1,
                     platform::TextColour);
  const rom::MapKind kind = s.editor.mapKind;
  // The notes stay in force here, unlike in drawMapCells: they are what lets the painter pass over
  // unchanged cells.
  reportFailures(p, paintChangedCells(p, s, kind, maxX + 1, maxY + 1),
                 kind == rom::MapKind::Overworld ? "drawOverworldCell" : "drawCell");
}

void setGamePalette(platform::Platform& p) {
  // Works on a copy, so entries that the game palette does not set keep their present colours when
  // the whole palette is put back.
  draw::Palette palette = p.screen.palette;
  draw::applyGamePalette(palette);
  platform::setPalette(p.screen, palette);
}

}  // namespace quarvel::ui
