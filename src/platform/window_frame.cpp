// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/window_frame.hpp"

#include <algorithm>

namespace quarvel::platform {

// Works out the window's picture as plain arithmetic, keeping nothing between calls. expandFrame
// turns colour indexes into opaque pixels and lays the cursor on top; placeRaster centres a raster
// in the window, and rasterPointAt runs that same placement backwards, so pointer positions agree
// with it.
void expandFrame(const Screen& screen, std::span<std::uint32_t> out) {
  constexpr std::uint32_t Opaque = 0xFF000000u;
  std::array<std::uint32_t, PaletteSize> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = screen.palette[i] | Opaque;

  const std::size_t count = static_cast<std::size_t>(ScreenWidthPx * screenHeightPx(screen));
  for (std::size_t i = 0; i < count; ++i) out[i] = colours[screen.pixels[i] & 0x0F];

  // Row and column count from 1; a cursor outside the grid is skipped, as its offset could fall
  // outside `out`.
  if (!screen.cursorVisible || screen.cursorRow < 1 || screen.cursorRow > textRows(screen) ||
      screen.cursorColumn < 1 || screen.cursorColumn > TextColumns) {
    return;
  }
  const int x0 = (screen.cursorColumn - 1) * CellWidthPx;
  const int y0 = (screen.cursorRow - 1) * CellHeightPx;
  for (int line = CursorFirstScanLine; line <= CursorLastScanLine; ++line) {
    auto row = out.begin() + (y0 + line) * ScreenWidthPx + x0;
    std::fill(row, row + CellWidthPx, colours[TextColour]);
  }
}

PixelRect placeRaster(int windowWidthPx, int windowHeightPx, int rasterWidthPx,
                      int rasterHeightPx) {
  // Whole division rounds down: a 1500x1000 window over 640x480 gives min(2, 2) = 2, and 0 means
  // the raster does not fit.
  const int scale = std::min(windowWidthPx / rasterWidthPx, windowHeightPx / rasterHeightPx);
  int width = rasterWidthPx * scale;
  int height = rasterHeightPx * scale;
  if (scale < 1) {
    // Too small for the raster: shrink it, keeping its aspect.
    if (windowWidthPx * rasterHeightPx <= windowHeightPx * rasterWidthPx) {
      // Width is the tighter side: a 500x400 window over 640x480 gives 500 x 375.
      width = windowWidthPx;
      height = windowWidthPx * rasterHeightPx / rasterWidthPx;
    } else {
      height = windowHeightPx;
      width = windowHeightPx * rasterWidthPx / rasterHeightPx;
    }
  }
  return {(windowWidthPx - width) / 2, (windowHeightPx - height) / 2, width, height};
}

std::optional<ScreenPoint> rasterPointAt(int windowWidthPx, int windowHeightPx, int rasterWidthPx,
                                         int rasterHeightPx, int x, int y) {
  if (windowWidthPx <= 0 || windowHeightPx <= 0) return std::nullopt;
  const PixelRect place = placeRaster(windowWidthPx, windowHeightPx, rasterWidthPx, rasterHeightPx);
  const int dx = x - place.x;
  const int dy = y - place.y;
  // This also turns away a place shrunk to zero width or height, which would otherwise be a
  // divisor below.
  if (dx < 0 || dy < 0 || dx >= place.width || dy >= place.height) return std::nullopt;
  return ScreenPoint{dx * rasterWidthPx / place.width, dy * rasterHeightPx / place.height};
}

int initialWindowScale(int screenWidthPx, int screenHeightPx) {
  const int roomX = screenWidthPx * InitialWindowScreenPercent / 100;
  const int roomY = screenHeightPx * InitialWindowScreenPercent / 100;
  // A 1920x1080 screen leaves 1728x972, so the factor is min(2, 2) = 2.
  return std::max(1, std::min(roomX / ScreenWidthPx, roomY / PictureHeightPx));
}

}  // namespace quarvel::platform
