// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Pointer events: the screen pixel under a window pixel, and the map cells a click or a drag
// reaches.
#include "platform/pointer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/window_frame.hpp"
#include "ui/pointer_cells.hpp"

namespace quarvel::platform {

void PrintTo(const PointerEvent& e, std::ostream* out) {
  *out << static_cast<int>(e.action) << " at " << e.at.x << "," << e.at.y << " from " << e.from.x
       << "," << e.from.y;
}

void PrintTo(const ScreenPoint& p, std::ostream* out) {
  *out << p.x << "," << p.y;
}

namespace {

TEST(PointerWindow, EveryWindowPixelOfAScreenPixelGivesThatPixel) {
  struct Case {
    int windowWidth;
    int windowHeight;
    int rasterHeight;
  };
  // 1x, 2x with bands, full screens of two sizes, a window smaller than the raster, and the text
  // screen's 400 rows.
  for (Case c :
       {Case{640, 480, 480}, Case{1280, 960, 480}, Case{1600, 1200, 480}, Case{1920, 1080, 480},
        Case{1000, 700, 480}, Case{320, 240, 480}, Case{1280, 960, 400}}) {
    const PixelRect place =
        placeRaster(c.windowWidth, c.windowHeight, ScreenWidthPx, c.rasterHeight);
    for (const ScreenPoint p : {ScreenPoint{0, 0}, ScreenPoint{639, c.rasterHeight - 1},
                                ScreenPoint{483, 17}, ScreenPoint{1, 300}}) {
      // The window pixels whose left and top edges lie on screen pixel p.
      const int left = place.x + (p.x * place.width + ScreenWidthPx - 1) / ScreenWidthPx;
      const int right = place.x + ((p.x + 1) * place.width + ScreenWidthPx - 1) / ScreenWidthPx - 1;
      const int top = place.y + (p.y * place.height + c.rasterHeight - 1) / c.rasterHeight;
      const int bottom =
          place.y + ((p.y + 1) * place.height + c.rasterHeight - 1) / c.rasterHeight - 1;
      if (right < left || bottom < top) continue;  // shrunk away: no window pixel of its own
      for (int x : {left, right}) {
        for (int y : {top, bottom}) {
          EXPECT_EQ(
              rasterPointAt(c.windowWidth, c.windowHeight, ScreenWidthPx, c.rasterHeight, x, y), p)
              << c.windowWidth << "x" << c.windowHeight << " window pixel " << x << "," << y;
        }
      }
    }
    // The bands around the raster and the pixels beyond the window are no screen pixel.
    for (const auto& [x, y] : {std::pair{place.x - 1, place.y}, std::pair{place.x, place.y - 1},
                               std::pair{place.x + place.width, place.y},
                               std::pair{place.x, place.y + place.height}, std::pair{-5, -5}}) {
      EXPECT_EQ(rasterPointAt(c.windowWidth, c.windowHeight, ScreenWidthPx, c.rasterHeight, x, y),
                std::nullopt)
          << c.windowWidth << "x" << c.windowHeight << " window pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(rasterPointAt(320, 240, ScreenWidthPx, PictureHeightPx, 319, 239),
            (ScreenPoint{638, 478}));
  EXPECT_EQ(rasterPointAt(0, 0, ScreenWidthPx, PictureHeightPx, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace quarvel::platform

namespace quarvel::ui {

void PrintTo(const MapCell& c, std::ostream* out) {
  *out << "(" << c.x << "," << c.y << ")";
}

namespace {

using platform::PointerAction;
using platform::PointerEvent;

TEST(PointerCells, AClickReachesTheCellUnderItOnTheMapOnly) {
  const MapView town{16, 10, 12};  // a 10 x 12 map of 16-pixel cells
  struct Case {
    int x;
    int y;
    std::optional<MapCell> cell;
  };
  for (Case c :
       {Case{0, 0, MapCell{0, 0}}, Case{15, 15, MapCell{0, 0}}, Case{16, 15, MapCell{1, 0}},
        Case{159, 191, MapCell{9, 11}}, Case{160, 10, std::nullopt}, Case{10, 192, std::nullopt},
        Case{600, 100, std::nullopt}}) {
    EXPECT_EQ(cellAt(town, {c.x, c.y}), c.cell) << c.x << "," << c.y;
    const std::vector<MapCell> entered =
        cellsEntered(town, PointerEvent{PointerAction::Click, {c.x, c.y}, {c.x, c.y}});
    EXPECT_EQ(entered, c.cell ? std::vector<MapCell>{*c.cell} : std::vector<MapCell>{});
  }
  EXPECT_EQ(cellAt(MapView{4, 120, 120}, {479, 479}), (MapCell{119, 119}));
  EXPECT_EQ(cellAt(MapView{4, 120, 120}, {480, 0}), std::nullopt);
}

TEST(PointerCells, ADragEntersEveryCellItCrossesOnceInOrder) {
  const MapView view{16, 30, 30};
  struct Case {
    const char* what;
    platform::ScreenPoint from;
    platform::ScreenPoint at;
    std::vector<MapCell> cells;
  };
  const Case cases[] = {
      {"within one cell", {1, 1}, {14, 14}, {}},
      {"right across three cells", {8, 8}, {60, 8}, {{1, 0}, {2, 0}, {3, 0}}},
      {"left and up", {60, 40}, {40, 8}, {{3, 1}, {2, 1}, {2, 0}}},
      {"straight down", {5, 5}, {5, 50}, {{0, 1}, {0, 2}, {0, 3}}},
      {"diagonal through corners", {8, 8}, {40, 40}, {{1, 1}, {2, 2}}},
      {"shallow slope", {0, 0}, {63, 20}, {{1, 0}, {2, 0}, {3, 0}, {3, 1}}},
      {"from the panel onto the map", {500, 8}, {470, 8}, {{29, 0}}},
      {"off the map and back", {470, 8}, {500, 8}, {}},
      {"a stroke back onto the screen", {33, 33}, {33, 33}, {{2, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellsEntered(view, PointerEvent{PointerAction::Drag, c.at, c.from}), c.cells)
        << c.what;
  }
  for (PointerAction other :
       {PointerAction::RightClick, PointerAction::WheelUp, PointerAction::WheelDown}) {
    EXPECT_TRUE(cellsEntered(view, PointerEvent{other, {8, 8}, {8, 8}}).empty());
  }
}

}  // namespace
}  // namespace quarvel::ui
