// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The picture the window shows, worked out without any graphics library: the raster expanded
// through its palette with the text cursor laid over it, and where it sits in the window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/pointer.hpp"
#include "platform/screen.hpp"

namespace quarvel::platform {

// The text cursor is an underline over these scan lines of its cell.
constexpr int CursorFirstScanLine = 14;
constexpr int CursorLastScanLine = 15;
// The first window takes at most this share of the screen in each direction.
constexpr int InitialWindowScreenPercent = 90;

// One frame as 32-bit pixels 0xAARRGGBB (alpha 0xFF), ScreenWidthPx wide and screenHeightPx(screen)
// high; `out` must hold at least that many pixels. The raster itself is not changed.
void expandFrame(const Screen& screen, std::span<std::uint32_t> out);

struct PixelRect {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const PixelRect&) const = default;
};

// The raster scaled by the largest whole factor that fits the window, centred. A window smaller
// than the raster gets the raster shrunk to fit, aspect kept.
PixelRect placeRaster(int windowWidthPx, int windowHeightPx, int rasterWidthPx, int rasterHeightPx);

// The raster pixel under window pixel (x, y) of a window where placeRaster put the raster, or
// nothing over the bands around it. Every window pixel of a scaled raster pixel gives that pixel.
std::optional<ScreenPoint> rasterPointAt(int windowWidthPx, int windowHeightPx, int rasterWidthPx,
                                         int rasterHeightPx, int x, int y);

// The largest whole multiple (at least 1) of the 640x480 picture that fits comfortably on a screen
// of the given size.
int initialWindowScale(int screenWidthPx, int screenHeightPx);

}  // namespace quarvel::platform
