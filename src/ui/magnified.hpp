// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Pixels drawn larger: the overworld's 4x4 pictures shown at 16x16 in the zoomed overworld and
// in the tile palette.
#pragma once

#include "document/session.hpp"
#include "draw/raster.hpp"

namespace quarvel::ui {

constexpr int OverworldZoom = 4;

struct PixelArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The pixels of `from` in `source` onto the screen with their top-left at (x, y), each as a
// `scale` x `scale` square. Pixels off the source draw nothing.
void putMagnified(document::Session& s, const draw::RasterBuffer& source, PixelArea from, int x,
                  int y, int scale);

// OverworldPicture v at OverworldZoom times its size, top-left at (x, y).
void drawMagnifiedOverworldPicture(document::Session& s, int v, int x, int y);

}  // namespace quarvel::ui
