// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Drawing into a raster of colour indexes of any size: the program's 640x480 screen, or a picture
// of a whole map made without it. Everything drawn is clipped to the raster or refused whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quarvel::draw {

constexpr int GlyphWidthPx = 8;

// A view of width x height colour indexes, row after row; it does not own its pixels.
struct Raster {
  std::span<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
};

// A raster that owns its pixels, all colour 0 to begin with.
struct RasterBuffer {
  RasterBuffer(int widthPx, int heightPx)
      : width(widthPx), height(heightPx), pixels(static_cast<std::size_t>(widthPx * heightPx)) {}
  Raster raster() { return {pixels, width, height}; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

  int width;
  int height;
  std::vector<std::uint8_t> pixels;
};

void setPixel(const Raster& raster, int x, int y, int colour);
void drawLine(const Raster& raster, int x1, int y1, int x2, int y2, int colour);
void drawBox(const Raster& raster, int x1, int y1, int x2, int y2, int colour);
void fillBox(const Raster& raster, int x1, int y1, int x2, int y2, int colour);
// Sets to `colour` every pixel of the box whose distance from its top-left corner, across plus
// down, is odd: a checkerboard that darkens what lies under it. Pixels off the raster are skipped.
void fillCheckered(const Raster& raster, int x1, int y1, int x2, int y2, int colour);

enum class PutMode { Replace, Or };

// A planar picture as 16-bit words: width, height, then per pixel row four plane rows of
// ceil(width / 8) bytes, plane 0 first, bit 7 leftmost. Returns false, drawing nothing, when the
// picture would not lie wholly on the raster or its data runs past the end of `words`.
bool putPicture(const Raster& raster, int x, int y, std::span<const std::uint16_t> words,
                PutMode mode);

// A picture with its planes already spread to one colour byte per pixel: placing it costs a copy
// per row, for a view that places the same few pictures hundreds of times. Only spreadPicture
// makes one with pixels, so its rows always hold what its size says.
class SpreadPicture;
// The picture putPicture would draw from `words`, or nothing where their data runs short.
std::optional<SpreadPicture> spreadPicture(std::span<const std::uint16_t> words);
// putPicture for the words `picture` was spread from: the same pixels and the same refusals.
bool putPicture(const Raster& raster, int x, int y, const SpreadPicture& picture, PutMode mode);

class SpreadPicture {
 public:
  // An empty picture, 0 x 0.
  SpreadPicture() = default;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  friend std::optional<SpreadPicture> spreadPicture(std::span<const std::uint16_t> words);
  friend bool putPicture(const Raster& raster, int x, int y, const SpreadPicture& picture,
                         PutMode mode);
  int width_ = 0;
  int height_ = 0;
  // height_ rows of stride_ colour bytes; the bytes past width_ in a row are unused.
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// Code page 437 character `code` of the 8x16 font with its top-left at (x, y), every pixel of the
// cell painted: `colour` where the glyph is lit, `background` elsewhere. A cell that would not lie
// wholly on the raster draws nothing.
void drawGlyph(const Raster& raster, int x, int y, std::uint8_t code, std::uint8_t colour,
               std::uint8_t background);
// The characters of `text` side by side from (x, y), each as drawGlyph draws it.
void drawText(const Raster& raster, int x, int y, std::string_view text, std::uint8_t colour,
              std::uint8_t background);

}  // namespace quarvel::draw
