// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Pixels drawn larger: the overworld's 4x4 pictures shown at 16x16 in the zoomed overworld and
// in the tile palette.
#pragma once

#include "draw/raster.hpp"
#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

constexpr int OverworldMagnification = 4;

struct PixelArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The pixels of `from` in `source` onto the screen with their top-left at (x, y), each as a
// `scale` x `scale` square. Pixels off the source draw nothing.
void putMagnified(platform::Platform& p, ui::Session& s, const draw::RasterBuffer& source,
                  PixelArea from, int x, int y, int scale);

// OverworldPicture v at OverworldMagnification times its size, top-left at (x, y).
void drawMagnifiedOverworldPicture(platform::Platform& p, ui::Session& s, int v, int x, int y);

}  // namespace quarvel::ui
