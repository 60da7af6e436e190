// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "screen/cell_drawing.hpp"

#include <algorithm>
#include <optional>

#include "platform/screen.hpp"
#include "screen/tile_sheet.hpp"

namespace quarvel::screen {
namespace {

using app::MapKind;

// Shrine and cave values repeat every 8, and cellPicture uses the remainder as an index into
// CavePictureTable, so this number must not exceed the table's size.
constexpr int ShrinePictures = 8;
// RoofPicture (18) lies just past this limit, so a cell value of 18 draws nothing; that picture
// reaches the screen only through shadeUnderRoof.
constexpr int LastTownPicture = 17;
// Both ends are included: RoofLayer values 8 to 15 shade the cell, and other values leave it as
// drawn.
constexpr int RoofMarkFirst = 8;
constexpr int RoofMarkLast = 15;
constexpr int StairsColour = 5;
constexpr int LastPlainMarker = 15;
// Letter markers: the ends of staircase j are 65 + j (left half) and 129 + j (right half). The
// letters skip the six codes between "Z" and "a".
constexpr int LeftLetterFirst = 65;
// Value 128 lies between the two letter ranges and gets no letter.
constexpr int LeftLetterLast = 127;
constexpr int RightLetterFirst = 129;
constexpr int RightLetterLast = 254;
constexpr int LetterZ = 90;
constexpr int LetterGap = 6;

bool translatesCells(MapKind kind) {
  return kind == MapKind::Shrine || kind == MapKind::Cave;
}

// Places TownPicture n, from `pictures` when a whole view spread them.
void placeTownPicture(app::SharedState& s, int n, int px, int py, platform::PutMode mode,
                      const TownPictures* pictures) {
  // Both branches draw the same picture and report failures under the same name; n indexes the
  // array unchecked, so callers keep it within 0..18.
  if (pictures != nullptr) {
    placePicture(s, px, py, (*pictures)[static_cast<std::size_t>(n)], mode, "drawCell");
  } else {
    placePicture(s, px, py, townPictureWord(n), mode, "drawCell");
  }
}

// Draws picture number v (0..17 a TownPicture, 19 a black square) with its top-left at (px, py).
void drawTownPicture(app::SharedState& s, int v, int px, int py, const TownPictures* pictures) {
  if (v >= 0 && v <= LastTownPicture) {
    placeTownPicture(s, v, px, py, platform::PutMode::Replace, pictures);
  } else if (v == BlackSquarePicture) {
    platform::fillBox(app::screenOf(s), px, py, px + CellPx - 1, py + CellPx - 1, 0);
  }
}

// The cell's own picture must already be on the screen. The checkered fill goes over it, and Or
// then merges RoofPicture with what is left; Replace would wipe out the town picture underneath.
void shadeUnderRoof(app::SharedState& s, int px, int py, const TownPictures* pictures) {
  platform::fillCheckered(app::screenOf(s), px, py, px + CellPx - 1, py + CellPx - 1, 0);
  placeTownPicture(s, RoofPicture, px, py, platform::PutMode::Or, pictures);
}

// Without a letter the marker is a bare frame, and rightHalf has no effect.
struct MarkerLook {
  int colour;
  std::optional<int> letter;
  bool rightHalf;
};

// Both ends of a staircase get the same letter: for j = 0, 65 and 129 both give 65, "A"; for j =
// 26, 91 becomes 97 and 155 becomes 91 and then 97, "a". Values that fit no range, such as 16 to
// 64, get a frame in colour 0.
MarkerLook markerLook(int m) {
  if (m >= 0 && m <= LastPlainMarker) return {m, std::nullopt, false};
  if (m >= LeftLetterFirst && m <= LeftLetterLast) {
    return {StairsColour, m <= LetterZ ? m : m + LetterGap, false};
  }
  if (m >= RightLetterFirst && m <= RightLetterLast) {
    const int code = m - 64;
    return {StairsColour, code > LetterZ ? code + LetterGap : code, true};
  }
  return {0, std::nullopt, false};
}

}  // namespace

// Shrine value 10 gives picture 2; cave value 12 gives table entry 4, picture 3, and 15 gives
// entry 7, the black square. Town values pass through unchecked, because drawTownPicture ignores
// numbers it has no picture for.
int cellPicture(MapKind kind, int v) {
  if (!translatesCells(kind)) return v;
  // In C++ a negative v leaves a negative remainder, which would be a huge table index once cast;
  // -1 makes drawTownPicture draw nothing.
  if (v < 0) return -1;
  if (kind == MapKind::Shrine) return v % ShrinePictures;
  return CavePictureTable[static_cast<std::size_t>(v % ShrinePictures)];
}

// The order matters: the picture replaces the whole cell, the roof shading works on that picture,
// and the marker goes on top so that neither covers it.
void drawCell(app::SharedState& s, int x, int y, const TownPictures* pictures) {
  const MapKind kind = s.editor.mapKind;
  if (kind == MapKind::Overworld) {
    drawOverworldCell(s, x, y);
    return;
  }
  // The sample has no place in the grids, so this comes before the bounds test and skips roof and
  // marker. Other negative x values fail that test and draw nothing.
  if (x == -1) {
    drawTownPicture(s, cellPicture(kind, s.editor.paintTile), PaintSampleX, PaintSampleY, pictures);
    return;
  }
  if (!s.TileGrid.contains(x, y)) return;
  const int px = CellPx * x;
  const int py = CellPx * y;
  drawTownPicture(s, cellPicture(kind, s.TileGrid.at(x, y)), px, py, pictures);
  if (kind == MapKind::RoofedTown && s.RoofLayer.contains(x, y)) {
    const int roof = s.RoofLayer.at(x, y);
    if (roof >= RoofMarkFirst && roof <= RoofMarkLast) shadeUnderRoof(s, px, py, pictures);
  }
  if (s.SpecialsLayer.at(x, y) > 0) drawSpecialMarker(s, x, y);
}

void drawOverworldCell(app::SharedState& s, int x, int y, const OverworldPictures* pictures) {
  auto place = [&](int px, int py, int n) {
    if (pictures != nullptr) {
      placePicture(s, px, py, (*pictures)[static_cast<std::size_t>(n)], platform::PutMode::Replace,
                   "drawOverworldCell");
    } else {
      placePicture(s, px, py, overworldPictureWord(n), platform::PutMode::Replace,
                   "drawOverworldCell");
    }
  };
  if (x < 0) {
    const int v = s.editor.paintTile;
    if (v >= 0 && v < OverworldPictureCount) {
      place(OverworldPaintSampleX, OverworldPaintSampleY, v);
    }
    return;
  }
  if (!s.TileGrid.contains(x, y)) return;
  const int v = s.TileGrid.at(x, y);
  // A value outside 0..15 places no picture, but the cell can still get its marker below.
  if (v >= 0 && v < OverworldPictureCount) {
    place(OverworldCellPx * x, OverworldCellPx * y, v);
  }
  if (s.SpecialsLayer.at(x, y) > 0) drawSpecialMarker(s, x, y);
}

// Reads the marker value itself and does not ask for one above 0: called directly on a cell
// holding 0, it draws a frame in colour 0. The cell drawing functions test for that before they
// call.
void drawSpecialMarker(app::SharedState& s, int x, int y) {
  if (!s.SpecialsLayer.contains(x, y)) return;
  platform::Screen& screen = app::screenOf(s);
  const int m = s.SpecialsLayer.at(x, y);
  if (s.editor.mapKind == MapKind::Overworld) {
    // Overworld markers carry no letter, so the values above 15 all share the staircase colour.
    const int colour = m < 0 ? 0 : (m <= LastPlainMarker ? m : StairsColour);
    const int px = OverworldCellPx * x;
    const int py = OverworldCellPx * y;
    platform::drawBox(screen, px, py, px + OverworldCellPx - 1, py + OverworldCellPx - 1, colour);
    return;
  }
  const MarkerLook look = markerLook(m);
  const int px = CellPx * x;
  const int py = CellPx * y;
  const int right = px + CellPx - 1;
  const int bottom = py + CellPx - 1;
  platform::drawBox(screen, px, py, right, bottom, look.colour);
  // A second box one pixel further in makes the frame two pixels thick.
  platform::drawBox(screen, px + 1, py + 1, right - 1, bottom - 1, look.colour);
  if (!look.letter) return;
  // Text positions count from 1, and a 16-pixel cell is two characters wide: at x = 3 the left
  // half is column 7 and the right half column 8.
  platform::drawGlyph(screen, y + 1, 2 * x + (look.rightHalf ? 2 : 1),
                      static_cast<std::uint8_t>(*look.letter), platform::TextColour, 0);
  // The character cell covers its half of the frame's top and bottom lines; put them back.
  for (int lineY : {py, py + 1, bottom, bottom - 1}) {
    platform::drawLine(screen, px, lineY, right, lineY, look.colour);
  }
}

// maxX and maxY are the last column and row to draw, not counts; if either is negative, only the
// divider appears.
void drawMapView(app::SharedState& s, int maxX, int maxY) {
  platform::drawLine(app::screenOf(s), DividerX, 0, DividerX, platform::PictureHeightPx - 1,
                     platform::TextColour);
  // Cells outside the grid draw nothing, so the loops need not go past it.
  const int lastX = std::min(maxX, app::OverworldSize - 1);
  const int lastY = std::min(maxY, app::OverworldSize - 1);
  // Spreading here does the work once per picture instead of once per cell. The array is indexed
  // by picture number, as placeTownPicture expects.
  const TownPictures pictures = spreadTownPictures(s);
  for (int y = 0; y <= lastY; ++y) {
    for (int x = 0; x <= lastX; ++x) drawCell(s, x, y, &pictures);
  }
}

}  // namespace quarvel::screen
