// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/grid_painter.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>

#include "draw/map_drawing.hpp"
#include "platform/screen.hpp"
#include "rom/overworld_format.hpp"
#include "rom/tile_file.hpp"

namespace quarvel::ui {
namespace {

// The map view: 30 cells of 16 pixels or 120 of 4 pixels a side.
constexpr int ViewPx = 480;
// Cells reaching the bottom text row share it with the editors' reasons and questions, which
// print over them: they are never noted, so they are always drawn.
constexpr int NotedBottomPx = (platform::PictureTextRows - 1) * platform::CellHeightPx;

// A look: what a cell shows, 0 when not known. Bit 0 says black; bit 1 a picture, with the
// picture number from bit 2, the roof shading at bit 7 and the marker from bit 8.
using Look = std::uint32_t;
constexpr Look UnknownLook = 0;
constexpr Look BlackLook = 1;
constexpr Look PictureLook = 2;
constexpr int PictureShift = 2;
constexpr int RoofShift = 7;
constexpr int MarkerShift = 8;
constexpr int RoofMarkFirst = 8;
constexpr int RoofMarkLast = 15;
constexpr int LastTownPicture = 17;

// Whether TileSheet's picture at `word` is exactly size x size pixels, so that placing it
// replaces every pixel of a cell and nothing beside it.
bool sheetPictureIs(const rom::SharedBuffers& b, std::size_t word, int size) {
  const std::span<const std::uint16_t> sheet(b.TileSheet);
  return word + 1 < sheet.size() && sheet[word] == size && sheet[word + 1] == size;
}

Look markerBits(const rom::SharedBuffers& b, int x, int y) {
  const int marker = b.SpecialsLayer.at(x, y);
  return marker > 0 ? static_cast<Look>(static_cast<std::uint16_t>(marker)) << MarkerShift : 0;
}

// What cell (x, y) shows once drawn; UnknownLook when that depends on what lay there before.
Look lookOf(const rom::SharedBuffers& b, rom::MapKind kind, int x, int y) {
  if (!b.TileGrid.contains(x, y)) return UnknownLook;
  const int v = b.TileGrid.at(x, y);
  if (kind == rom::MapKind::Overworld) {
    if (v < 0 || v >= rom::OverworldPictureCount ||
        !sheetPictureIs(b, rom::overworldPictureWord(v), draw::OverworldCellPx)) {
      return UnknownLook;
    }
    return PictureLook | static_cast<Look>(v) << PictureShift | markerBits(b, x, y);
  }
  const int picture = draw::cellPicture(kind, v);
  const bool covers = picture == rom::BlackSquarePicture ||
                      (picture >= 0 && picture <= LastTownPicture &&
                       sheetPictureIs(b, rom::townPictureWord(picture), draw::CellPx));
  if (!covers) return UnknownLook;
  Look look = PictureLook | static_cast<Look>(picture) << PictureShift | markerBits(b, x, y);
  if (kind == rom::MapKind::RoofedTown && b.RoofLayer.contains(x, y)) {
    const int roof = b.RoofLayer.at(x, y);
    if (roof >= RoofMarkFirst && roof <= RoofMarkLast) {
      if (!sheetPictureIs(b, rom::townPictureWord(rom::RoofPicture), draw::CellPx)) {
        return UnknownLook;
      }
      look |= Look{1} << RoofShift;
    }
  }
  return look;
}

// The notes for a view of cellPx-pixel cells, emptied when they no longer hold.
ui::GridShown& notesFor(platform::Platform& p, ui::Session& s, int cellPx) {
  ui::GridShown& shown = s.shown.cells;
  const std::uint64_t clears = p.screen.clears;
  if (shown.cellPx != cellPx || shown.screenClears != clears) {
    const int cells = ViewPx / cellPx;
    shown.looks.assign(static_cast<std::size_t>(cells * cells), UnknownLook);
    shown.cellPx = cellPx;
    shown.screenClears = clears;
  }
  return shown;
}

// The note of cell (x, y), or none for a cell that is never noted.
Look* noteOf(ui::GridShown& shown, int x, int y) {
  const int cells = ViewPx / shown.cellPx;
  if (x < 0 || y < 0 || x >= cells || shown.cellPx * (y + 1) > NotedBottomPx) return nullptr;
  return &shown.looks[static_cast<std::size_t>(y * cells + x)];
}

// The pictures spread once, for drawing many cells.
struct Pictures {
  const draw::TownPictures* town = nullptr;
  const draw::OverworldPictures* overworld = nullptr;
};

int drawCellNow(platform::Platform& p, ui::Session& s, rom::MapKind kind, int x, int y,
                Pictures pictures) {
  platform::Screen& screen = p.screen;
  ++screen.revision;
  const draw::Raster raster = platform::rasterOf(screen);
  return kind == rom::MapKind::Overworld
             ? draw::drawOverworldMapCell(raster, s, x, y, pictures.overworld)
             : draw::drawMapCell(raster, s, kind, x, y, pictures.town);
}

// Draws the cell unless its note says it shows that already; notes what it shows after.
int paintNoted(platform::Platform& p, ui::Session& s, ui::GridShown& shown, rom::MapKind kind,
               int x, int y) {
  Look* note = noteOf(shown, x, y);
  const Look look = note != nullptr ? lookOf(s, kind, x, y) : UnknownLook;
  if (look != UnknownLook && *note == look) return 0;
  const int failures = drawCellNow(p, s, kind, x, y, {});
  if (note != nullptr) *note = failures == 0 ? look : UnknownLook;
  return failures;
}

// Cell pixels from one place of the screen to another.
template <int Px>
void copyCell(const std::uint8_t* from, std::uint8_t* to) {
  constexpr auto stride = static_cast<std::size_t>(platform::ScreenWidthPx);
  for (std::size_t line = 0; line < Px; ++line) {
    std::memcpy(to + line * stride, from + line * stride, Px);
  }
}

// Makes black the view's cells right of and below a width x height map, unless noted black:
// each of the two areas at once, as one box.
void blankBeyond(platform::Platform& p, ui::GridShown& shown, int width, int height) {
  const int px = shown.cellPx;
  const int cells = ViewPx / px;
  const auto blank = [&](int left, int top, int right, int bottom) {
    if (left > right || top > bottom) return;
    bool black = true;
    for (int y = top; y <= bottom && black; ++y) {
      for (int x = left; x <= right && black; ++x) {
        const Look* note = noteOf(shown, x, y);
        black = note != nullptr && *note == BlackLook;
      }
    }
    if (black) return;
    platform::fillBox(p.screen, px * left, px * top, px * (right + 1) - 1, px * (bottom + 1) - 1,
                      0);
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (Look* note = noteOf(shown, x, y)) *note = BlackLook;
      }
    }
  };
  blank(width, 0, cells - 1, std::min(height, cells) - 1);
  blank(0, height, cells - 1, cells - 1);
}

}  // namespace

int paintCell(platform::Platform& p, ui::Session& s, rom::MapKind kind, int x, int y) {
  return paintNoted(p, s, notesFor(p, s, draw::cellSizePx(kind)), kind, x, y);
}

int paintChangedCells(platform::Platform& p, ui::Session& s, rom::MapKind kind, int width,
                      int height) {
  ui::GridShown& shown = notesFor(p, s, draw::cellSizePx(kind));
  const int px = shown.cellPx;
  const int cells = ViewPx / px;
  const bool overworld = kind == rom::MapKind::Overworld;
  std::optional<draw::TownPictures> town;
  std::optional<draw::OverworldPictures> overworldPictures;
  if (overworld) {
    overworldPictures = draw::spreadOverworldPictures(s);
  } else {
    town = draw::spreadTownPictures(s);
  }
  const Pictures pictures{town ? &*town : nullptr,
                          overworldPictures ? &*overworldPictures : nullptr};
  platform::Screen& screen = p.screen;
  const auto cornerOf = [&](int x, int y) {
    return screen.pixels.data() + static_cast<std::size_t>(px * y * platform::ScreenWidthPx) +
           static_cast<std::size_t>(px * x);
  };
  // Cells of one look without a marker show the same pixels: the first of each look drawn here
  // is copied to the others, which costs less than placing its pictures again.
  std::array<const std::uint8_t*, std::size_t{1} << MarkerShift> firstOfLook{};
  blankBeyond(p, shown, width, height);
  int failures = 0;
  for (int y = 0; y < cells; ++y) {
    for (int x = 0; x < cells; ++x) {
      if (x >= width || y >= height) continue;
      Look* note = noteOf(shown, x, y);
      const Look look = lookOf(s, kind, x, y);
      if (look != UnknownLook && note != nullptr && *note == look) continue;
      const std::uint8_t** first = look < firstOfLook.size() ? &firstOfLook[look] : nullptr;
      if (first != nullptr && look != UnknownLook && *first != nullptr) {
        if (overworld) {
          copyCell<draw::OverworldCellPx>(*first, cornerOf(x, y));
        } else {
          copyCell<draw::CellPx>(*first, cornerOf(x, y));
        }
        ++screen.revision;
        if (note != nullptr) *note = look;
        continue;
      }
      // A cell whose look depends on what lay below is drawn on black, as after a clear.
      if (look == UnknownLook) {
        platform::fillBox(screen, px * x, px * y, px * x + px - 1, px * y + px - 1, 0);
      }
      const int failed = drawCellNow(p, s, kind, x, y, pictures);
      failures += failed;
      const Look drawn = failed == 0 ? look : UnknownLook;
      if (note != nullptr) *note = drawn;
      if (first != nullptr && drawn != UnknownLook) *first = cornerOf(x, y);
    }
  }
  return failures;
}

int paintOverworldView(platform::Platform& p, ui::Session& s) {
  platform::Screen& screen = p.screen;
  ++screen.revision;
  forgetAllCells(s);
  ui::OverworldViewShown& kept = s.shown.overworld;
  constexpr auto rowBytes = static_cast<std::size_t>(ViewPx);
  constexpr auto stride = static_cast<std::size_t>(platform::ScreenWidthPx);
  const bool picture = screen.mode == platform::ScreenMode::Picture;
  if (picture && !kept.pixels.empty() && kept.cells.cells == s.TileGrid.cells &&
      kept.markers.cells == s.SpecialsLayer.cells && kept.pictures == s.TileSheet) {
    for (std::size_t y = 0; y < rowBytes; ++y) {
      std::memcpy(screen.pixels.data() + y * stride, kept.pixels.data() + y * rowBytes, rowBytes);
    }
    return 0;
  }
  const int failures = draw::drawMap(platform::rasterOf(screen), s, rom::MapKind::Overworld,
                                     rom::OverworldColumns, rom::OverworldRows);
  kept.pixels.clear();
  // A view with pictures missing is drawn afresh each time, so each time reports them.
  if (failures != 0 || !picture) return failures;
  kept.cells = s.TileGrid;
  kept.markers = s.SpecialsLayer;
  kept.pictures = s.TileSheet;
  kept.pixels.resize(rowBytes * rowBytes);
  for (std::size_t y = 0; y < rowBytes; ++y) {
    std::memcpy(kept.pixels.data() + y * rowBytes, screen.pixels.data() + y * stride, rowBytes);
  }
  return 0;
}

void forgetCell(ui::Session& s, int cellPx, int x, int y) {
  ui::GridShown& shown = s.shown.cells;
  if (shown.cellPx != cellPx) {
    forgetAllCells(s);
    return;
  }
  if (Look* note = noteOf(shown, x, y)) *note = UnknownLook;
}

void forgetBorder(ui::Session& s, int cellPx, int left, int top, int right, int bottom) {
  for (int x = left; x <= right; ++x) {
    forgetCell(s, cellPx, x, top);
    forgetCell(s, cellPx, x, bottom);
  }
  for (int y = top; y <= bottom; ++y) {
    forgetCell(s, cellPx, left, y);
    forgetCell(s, cellPx, right, y);
  }
}

void forgetTextRows(ui::Session& s, int firstRow, int lastRow) {
  ui::GridShown& shown = s.shown.cells;
  if (shown.cellPx == 0) return;
  const int cells = ViewPx / shown.cellPx;
  const int top = (firstRow - 1) * platform::CellHeightPx / shown.cellPx;
  const int bottom = (lastRow * platform::CellHeightPx - 1) / shown.cellPx;
  for (int y = std::max(top, 0); y <= std::min(bottom, cells - 1); ++y) {
    for (int x = 0; x < cells; ++x) {
      if (Look* note = noteOf(shown, x, y)) *note = UnknownLook;
    }
  }
}

void forgetAllCells(ui::Session& s) {
  s.shown.cells.cellPx = 0;
}

}  // namespace quarvel::ui
