// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "draw/map_drawing.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "rom/map_catalogue.hpp"

namespace quarvel::draw {
namespace {

using rom::MapKind;

// Serves caves as well as shrines: cellPicture takes both modulo this, so it must not exceed the
// length of CavePictureTable.
constexpr int ShrinePictures = 8;
constexpr int LastTownPicture = 17;
constexpr int RoofMarkFirst = 8;
constexpr int RoofMarkLast = 15;
constexpr int StairsColour = 5;
constexpr int LetterColour = 15;
constexpr int LastPlainMarker = 15;
// Letter markers: the ends of staircase j are 65 + j (left half) and 129 + j (right half). The
// letters skip the six codes between "Z" and "a".
constexpr int LeftLetterFirst = 65;
// The ranges stop where the drawn codes still fit one byte: 127 becomes 133 after the letter gap,
// and 254 becomes 190 and then 196.
constexpr int LeftLetterLast = 127;
constexpr int RightLetterFirst = 129;
constexpr int RightLetterLast = 254;
constexpr int LetterZ = 90;
constexpr int LetterGap = 6;
// People: their frame is the entity colour, with their type's letter in the middle.
constexpr int PersonColour = 7;
constexpr int PersonMarkerFirst = rom::PersonMarkerBase + 'A';
constexpr int PersonMarkerLast = rom::PersonMarkerBase + 'Z';

// Shrines and caves store values that must be reduced to a picture number; for other kinds the
// cell value already is one.
bool translatesCells(rom::MapKind kind) {
  return kind == rom::MapKind::Shrine || kind == rom::MapKind::Cave;
}

// Places the picture that starts at TileSheet word `word`, or a spread one; 1 when refused.
int placeWord(const Raster& raster, const rom::SharedBuffers& b, int px, int py, std::size_t word,
              PutMode mode) {
  // The start is tested before subspan, whose offset must not pass the end; putPicture then checks
  // that the header and data fit in what remains.
  const std::span<const std::uint16_t> sheet(b.TileSheet);
  return word < sheet.size() && putPicture(raster, px, py, sheet.subspan(word), mode) ? 0 : 1;
}
int placeSpread(const Raster& raster, int px, int py, const std::optional<SpreadPicture>& picture,
                PutMode mode) {
  // An empty picture counts as one failure each time it is placed, just as a refused one does.
  return picture && putPicture(raster, px, py, *picture, mode) ? 0 : 1;
}

// With `pictures` the sheet is not read at all; without it the picture is decoded from TileSheet
// on every call.
int placeTownPicture(const Raster& raster, const rom::SharedBuffers& b, int n, int px, int py,
                     PutMode mode, const TownPictures* pictures) {
  if (pictures != nullptr) {
    return placeSpread(raster, px, py, (*pictures)[static_cast<std::size_t>(n)], mode);
  }
  return placeWord(raster, b, px, py, rom::townPictureWord(n), mode);
}

int shadeUnderRoof(const Raster& raster, const rom::SharedBuffers& b, int px, int py,
                   const TownPictures* pictures) {
  // Blackens every other pixel of the floor already drawn, keeping the cell's top-left one, then
  // ORs the roof over it. Blackened pixels show the roof's own colour, while the others mix the
  // bits of both: floor 4 under roof 3 gives 7. The floor must therefore be drawn first.
  fillCheckered(raster, px, py, px + CellPx - 1, py + CellPx - 1, 0);
  return placeTownPicture(raster, b, rom::RoofPicture, px, py, PutMode::Or, pictures);
}

// `letter` is a character code for drawGlyph, and empty means a bare frame. `rightHalf` has no
// effect when `centred` is set.
struct MarkerLook {
  int colour;
  std::optional<int> letter;
  bool rightHalf;
  bool centred = false;
};

// Both ends of a staircase get the same letter. For j = 26 the left marker 91 and the right marker
// 155 both give code 91, which is past "Z" and so becomes 97, "a".
MarkerLook markerLook(int m) {
  if (m >= 0 && m <= LastPlainMarker) return {m, std::nullopt, false};
  if (m >= LeftLetterFirst && m <= LeftLetterLast) {
    return {StairsColour, m <= LetterZ ? m : m + LetterGap, false};
  }
  if (m >= RightLetterFirst && m <= RightLetterLast) {
    // Right markers lie 64 above the left ones, so this brings 129 back to 65 before the gap is
    // applied.
    const int code = m - 64;
    return {StairsColour, code > LetterZ ? code + LetterGap : code, true};
  }
  if (m >= PersonMarkerFirst && m <= PersonMarkerLast) {
    return {PersonColour, m - rom::PersonMarkerBase, false, true};
  }
  // Values outside all the ranges, negative ones included, get a frame of colour 0 without a
  // letter.
  return {0, std::nullopt, false};
}

// A picture that cannot be read stays empty here and is counted later, at each cell that tries to
// place it.
std::optional<SpreadPicture> spreadSheetPicture(const rom::SharedBuffers& b, std::size_t word) {
  const std::span<const std::uint16_t> sheet(b.TileSheet);
  if (word >= sheet.size()) return std::nullopt;
  return spreadPicture(sheet.subspan(word));
}

// The cell procedures as the whole-map loops use them, inlined there: a call per cell would cost
// as much as the cell.
int townPicture(const Raster& raster, const rom::SharedBuffers& b, int v, int px, int py,
                const TownPictures* pictures) {
  if (v >= 0 && v <= LastTownPicture) {
    return placeTownPicture(raster, b, v, px, py, PutMode::Replace, pictures);
  }
  // The black square is filled rather than read from the sheet, so it cannot fail. Other numbers
  // leave the pixels alone and are not failures either.
  if (v == rom::BlackSquarePicture) fillBox(raster, px, py, px + CellPx - 1, py + CellPx - 1, 0);
  return 0;
}

int overworldPicture(const Raster& raster, const rom::SharedBuffers& b, int v, int px, int py,
                     const OverworldPictures* pictures) {
  if (v < 0 || v >= rom::OverworldPictureCount) return 0;
  if (pictures != nullptr) {
    return placeSpread(raster, px, py, (*pictures)[static_cast<std::size_t>(v)], PutMode::Replace);
  }
  return placeWord(raster, b, px, py, rom::overworldPictureWord(v), PutMode::Replace);
}

// Draws from the bottom up: picture, roof shading, marker. A cell can add two failures, one for
// its own picture and one for the roof's.
[[gnu::always_inline]] inline int townCell(const Raster& raster, const rom::SharedBuffers& b,
                                           rom::MapKind kind, int x, int y,
                                           const TownPictures* pictures) {
  if (!b.TileGrid.contains(x, y)) return 0;
  const int px = CellPx * x;
  const int py = CellPx * y;
  int failures = townPicture(raster, b, cellPicture(kind, b.TileGrid.at(x, y)), px, py, pictures);
  // RoofLayer has its own bounds test, so a cell beyond it is still drawn, only without shading.
  if (kind == rom::MapKind::RoofedTown && b.RoofLayer.contains(x, y)) {
    const int roof = b.RoofLayer.at(x, y);
    if (roof >= RoofMarkFirst && roof <= RoofMarkLast) {
      failures += shadeUnderRoof(raster, b, px, py, pictures);
    }
  }
  // The marker comes last so that nothing covers its frame. Values of 0 or less are skipped here,
  // although drawSpecialMarker called directly does draw a frame for them.
  if (b.SpecialsLayer.at(x, y) > 0) drawSpecialMarker(raster, b, kind, x, y);
  return failures;
}

[[gnu::always_inline]] inline int overworldCell(const Raster& raster, const rom::SharedBuffers& b,
                                                int x, int y, const OverworldPictures* pictures) {
  if (!b.TileGrid.contains(x, y)) return 0;
  const int failures = overworldPicture(raster, b, b.TileGrid.at(x, y), OverworldCellPx * x,
                                        OverworldCellPx * y, pictures);
  if (b.SpecialsLayer.at(x, y) > 0) drawSpecialMarker(raster, b, rom::MapKind::Overworld, x, y);
  return failures;
}

}  // namespace

int cellPicture(rom::MapKind kind, int v) {
  if (!translatesCells(kind)) return v;
  // The remainder of a negative number is negative in C++ and would index before the table. The -1
  // returned instead makes townPicture draw nothing.
  if (v < 0) return -1;
  if (kind == rom::MapKind::Shrine) return v % ShrinePictures;
  // For example, cave value 13 leaves 5, which the table turns into picture 11; a shrine would use
  // 5 itself.
  return CavePictureTable[static_cast<std::size_t>(v % ShrinePictures)];
}

// The result is a copy of the sheet's pixels as they are now. A caller that keeps it must spread
// again after TileSheet changes.
TownPictures spreadTownPictures(const rom::SharedBuffers& b) {
  TownPictures pictures;
  for (std::size_t n = 0; n < pictures.size(); ++n) {
    pictures[n] = spreadSheetPicture(b, rom::townPictureWord(static_cast<int>(n)));
  }
  return pictures;
}

OverworldPictures spreadOverworldPictures(const rom::SharedBuffers& b) {
  OverworldPictures pictures;
  for (std::size_t n = 0; n < pictures.size(); ++n) {
    pictures[n] = spreadSheetPicture(b, rom::overworldPictureWord(static_cast<int>(n)));
  }
  return pictures;
}

// Takes a picture number, not a cell value: for shrines and caves, pass the value through
// cellPicture first.
int drawTownPicture(const Raster& raster, const rom::SharedBuffers& b, int v, int px, int py,
                    const TownPictures* pictures) {
  return townPicture(raster, b, v, px, py, pictures);
}

int drawOverworldPicture(const Raster& raster, const rom::SharedBuffers& b, int v, int px, int py,
                         const OverworldPictures* pictures) {
  return overworldPicture(raster, b, v, px, py, pictures);
}

int drawMapCell(const Raster& raster, const rom::SharedBuffers& b, rom::MapKind kind, int x, int y,
                const TownPictures* pictures) {
  // `pictures` holds town pictures, so it is ignored for the overworld, which then reads TileSheet
  // directly. Use drawOverworldMapCell to supply spread pictures.
  if (kind == rom::MapKind::Overworld) return overworldCell(raster, b, x, y, nullptr);
  return townCell(raster, b, kind, x, y, pictures);
}

int drawOverworldMapCell(const Raster& raster, const rom::SharedBuffers& b, int x, int y,
                         const OverworldPictures* pictures) {
  return overworldCell(raster, b, x, y, pictures);
}

void drawSpecialMarker(const Raster& raster, const rom::SharedBuffers& b, rom::MapKind kind, int x,
                       int y) {
  if (!b.SpecialsLayer.contains(x, y)) return;
  const int m = b.SpecialsLayer.at(x, y);
  if (kind == rom::MapKind::Overworld) {
    // Markers 0..15 are their own colour, higher ones share the staircase colour, and negative
    // ones use 0.
    const int colour = m < 0 ? 0 : (m <= LastPlainMarker ? m : StairsColour);
    const int px = OverworldCellPx * x;
    const int py = OverworldCellPx * y;
    // The corners are inclusive, hence the -1. A one-pixel frame leaves the middle 2x2 pixels of
    // the terrain visible.
    drawBox(raster, px, py, px + OverworldCellPx - 1, py + OverworldCellPx - 1, colour);
    return;
  }
  const MarkerLook look = markerLook(m);
  const int px = CellPx * x;
  const int py = CellPx * y;
  const int right = px + CellPx - 1;
  const int bottom = py + CellPx - 1;
  drawBox(raster, px, py, right, bottom, look.colour);
  // A second box one pixel further in makes the frame two pixels thick.
  drawBox(raster, px + 1, py + 1, right - 1, bottom - 1, look.colour);
  if (!look.letter) return;
  // A glyph is 8 of the cell's 16 pixels wide: it starts at 0 for a left half, 8 for a right half
  // and 4 when centred.
  const int letterX = look.centred ? GlyphWidthPx / 2 : (look.rightHalf ? GlyphWidthPx : 0);
  drawGlyph(raster, px + letterX, py, static_cast<std::uint8_t>(*look.letter), LetterColour, 0);
  // The character cell covers its half of the frame's top and bottom lines; put them back.
  for (int lineY : {py, py + 1, bottom, bottom - 1})
    drawLine(raster, px, lineY, right, lineY, look.colour);
}

// Failures are counted per cell, not per picture: a missing picture used by fifty cells adds
// fifty.
int drawMap(const Raster& raster, const rom::SharedBuffers& b, rom::MapKind kind, int width,
            int height) {
  // Cells outside the grid draw nothing, so the loops need not go past it.
  const int columns = std::min(width, rom::OverworldSize);
  const int rows = std::min(height, rom::OverworldSize);
  int failures = 0;
  if (kind == rom::MapKind::Overworld) {
    const OverworldPictures pictures = spreadOverworldPictures(b);
    // Each terrain's picture is placed once the usual way; its other unmarked cells copy those
    // pixels, which is what placing it again would draw (pictures replace what lies below).
    // The four pixel rows of each terrain's cell as first placed, as 4-byte words.
    using CellRows = std::array<std::uint32_t, OverworldCellPx>;
    std::array<std::optional<CellRows>, rom::OverworldPictureCount> placed{};
    // Whether each terrain's picture fills exactly one cell, looked up once rather than per cell.
    std::array<bool, rom::OverworldPictureCount> fillsCell{};
    // A missing picture or one of another size is excluded from copying: a 4x4 block would not
    // reproduce it, and a missing one must be counted at every cell.
    for (std::size_t v = 0; v < fillsCell.size(); ++v) {
      fillsCell[v] = pictures[v] && pictures[v]->width() == OverworldCellPx &&
                     pictures[v]->height() == OverworldCellPx;
    }
    static_assert(OverworldCellPx == sizeof(std::uint32_t));
    const auto stride = static_cast<std::size_t>(raster.width);
    for (int y = 0; y < rows; ++y) {
      // The copies below write straight to memory without putPicture's bounds check, so a cell
      // must lie wholly on the raster. Others take the usual path and are counted as failures
      // there.
      const bool rowOnRaster = OverworldCellPx * (y + 1) <= raster.height;
      for (int x = 0; x < columns; ++x) {
        const int v = b.TileGrid.at(x, y);
        // The range test comes first because it guards the index into fillsCell. Marked cells are
        // left out, since a saved copy would carry the marker's frame to every later cell of that
        // terrain.
        const bool copyable = v >= 0 && v < rom::OverworldPictureCount &&
                              fillsCell[static_cast<std::size_t>(v)] &&
                              b.SpecialsLayer.at(x, y) <= 0 && rowOnRaster &&
                              OverworldCellPx * (x + 1) <= raster.width;
        if (!copyable) {
          failures += overworldCell(raster, b, x, y, &pictures);
          continue;
        }
        // The address of the cell's top-left pixel: on a 480-pixel-wide raster, cell (3, 2) starts
        // at 8 * 480 + 12 = 3852.
        std::uint8_t* corner = raster.pixels.data() +
                               static_cast<std::size_t>(OverworldCellPx * y) * stride +
                               static_cast<std::size_t>(OverworldCellPx * x);
        std::optional<CellRows>& first = placed[static_cast<std::size_t>(v)];
        // The first copyable cell is drawn normally, then its 16 pixels are read back from the
        // raster. They are complete, because the picture is known to exist, to fill the cell and
        // to fit.
        if (!first) {
          failures += overworldCell(raster, b, x, y, &pictures);
          first.emplace();
          for (std::size_t line = 0; line < first->size(); ++line) {
            std::memcpy(&(*first)[line], corner + line * stride, sizeof(std::uint32_t));
          }
          continue;
        }
        // No failure can arise here, so none is added. memcpy is used because a pixel address need
        // not be aligned for a 32-bit word.
        std::memcpy(corner, &(*first)[0], sizeof(std::uint32_t));
        std::memcpy(corner + stride, &(*first)[1], sizeof(std::uint32_t));
        std::memcpy(corner + 2 * stride, &(*first)[2], sizeof(std::uint32_t));
        std::memcpy(corner + 3 * stride, &(*first)[3], sizeof(std::uint32_t));
      }
    }
    return failures;
  }
  // Spread anew on each call, so the drawing follows the current TileSheet, yet decoded only once
  // for all the cells.
  const TownPictures pictures = spreadTownPictures(b);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) failures += townCell(raster, b, kind, x, y, &pictures);
  }
  return failures;
}

}  // namespace quarvel::draw
