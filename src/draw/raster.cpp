// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "draw/raster.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "draw/font.hpp"

static_assert(std::endian::native == std::endian::little, "the picture spreading assumes it");

namespace quarvel::draw {
namespace {

// Byte i of entry v is bit (7 - i) of v: one plane byte spread over eight pixels, leftmost first
// in memory (the raster is little-endian on every machine Quarvel builds for).
constexpr std::array<std::uint64_t, 256> PlaneSpread = [] {
  std::array<std::uint64_t, 256> table{};
  for (std::size_t v = 0; v < table.size(); ++v) {
    for (int i = 0; i < 8; ++i) {
      if (v & (0x80u >> i)) table[v] |= std::uint64_t{1} << (8 * i);
    }
  }
  return table;
}();

// 0xFF in each byte whose pixel is lit in a glyph row of value v, 0 elsewhere.
constexpr std::array<std::uint64_t, 256> LitPixels = [] {
  std::array<std::uint64_t, 256> table{};
  for (std::size_t v = 0; v < table.size(); ++v) table[v] = PlaneSpread[v] * 0xFF;
  return table;
}();

// A colour index in every byte fills eight pixels at once.
constexpr std::uint64_t EveryPixel = 0x0101010101010101;
static_assert(GlyphWidthPx == 8, "a glyph row is one 64-bit store");

// A picture's width and height, the plane bytes of each of its rows and the words it takes.
struct PictureShape {
  int width;
  int height;
  std::size_t planeBytes;
  std::size_t words;
};

// Nothing where the header or the plane data runs past the end of `words`.
std::optional<PictureShape> pictureShape(std::span<const std::uint16_t> words) {
  if (words.size() < 2) return std::nullopt;
  const int width = words[0];
  const int height = words[1];
  const std::size_t planeBytes = static_cast<std::size_t>((width + 7) / 8);
  const std::size_t dataBytes = static_cast<std::size_t>(height) * 4 * planeBytes;
  if (4 + dataBytes > words.size() * 2) return std::nullopt;
  return PictureShape{width, height, planeBytes, 2 + dataBytes / 2};
}

// A fixed size lets the compiler move all the bytes at once.
template <PutMode Mode, std::size_t Bytes>
void putBytes(std::uint8_t* target, const std::uint8_t* source) {
  std::array<std::uint8_t, Bytes> value{};
  std::memcpy(value.data(), source, Bytes);
  if constexpr (Mode == PutMode::Or) {
    for (std::size_t i = 0; i < Bytes; ++i)
      value[i] = static_cast<std::uint8_t>(value[i] | target[i]);
  }
  std::memcpy(target, value.data(), Bytes);
}

template <PutMode Mode, std::size_t Width>
void putRowsOf(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
               std::size_t stride, int height) {
  for (int row = 0; row < height; ++row) {
    const auto at = static_cast<std::size_t>(row);
    putBytes<Mode, Width>(target + at * targetStride, source + at * stride);
  }
}

// Puts a picture's rows of spread colour bytes over the raster. Tile pictures are 16 and 4 pixels
// wide; those widths are moved a whole row at a time.
template <PutMode Mode>
void putRows(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
             std::size_t stride, std::size_t width, int height) {
  if (width == 16) return putRowsOf<Mode, 16>(target, targetStride, source, stride, height);
  if (width == 4) return putRowsOf<Mode, 4>(target, targetStride, source, stride, height);
  for (int row = 0; row < height; ++row) {
    const auto at = static_cast<std::size_t>(row);
    for (std::size_t i = 0; i < width; ++i) {
      putBytes<Mode, 1>(target + at * targetStride + i, source + at * stride + i);
    }
  }
}

// One row of a picture's four planes, planeBytes each, as 8 * planeBytes colour bytes.
void spreadRow(const std::uint8_t* plane, std::size_t planeBytes, std::uint8_t* out) {
  for (std::size_t column = 0; column < planeBytes; ++column) {
    // Eight pixels at once: each plane byte spreads to one bit of eight colour bytes.
    const std::uint64_t colours = PlaneSpread[plane[column]] |
                                  PlaneSpread[plane[planeBytes + column]] << 1 |
                                  PlaneSpread[plane[2 * planeBytes + column]] << 2 |
                                  PlaneSpread[plane[3 * planeBytes + column]] << 3;
    std::memcpy(out + 8 * column, &colours, sizeof colours);
  }
}

// Pictures up to this many plane bytes a row (16 pixels: the tile pictures) are put without a
// spread copy.
constexpr std::size_t SmallPlaneBytes = 2;

std::size_t indexOf(const Raster& raster, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) +
         static_cast<std::size_t>(x);
}

bool onRaster(const Raster& raster, int x, int y) {
  return x >= 0 && x < raster.width && y >= 0 && y < raster.height;
}

bool fitsRaster(const Raster& raster, int x, int y, int width, int height) {
  return x >= 0 && y >= 0 && x + width <= raster.width && y + height <= raster.height;
}

void plot(const Raster& raster, int x, int y, int colour) {
  if (onRaster(raster, x, y))
    raster.pixels[indexOf(raster, x, y)] = static_cast<std::uint8_t>(colour & 0x0F);
}

}  // namespace

void setPixel(const Raster& raster, int x, int y, int colour) {
  plot(raster, x, y, colour);
}

void drawLine(const Raster& raster, int x1, int y1, int x2, int y2, int colour) {
  // Boxes and dividers are level or upright lines: those are filled directly, clipped alike.
  if (y1 == y2) {
    fillBox(raster, x1, y1, x2, y2, colour);
    return;
  }
  if (x1 == x2) {
    if (x1 >= 0 && x1 < raster.width) {
      const int top = std::max(std::min(y1, y2), 0);
      const int bottom = std::min(std::max(y1, y2), raster.height - 1);
      const auto value = static_cast<std::uint8_t>(colour & 0x0F);
      const auto stride = static_cast<std::size_t>(raster.width);
      if (top <= bottom) {
        std::uint8_t* px = &raster.pixels[indexOf(raster, x1, top)];
        for (int y = top; y <= bottom; ++y, px += stride) *px = value;
      }
    }
    return;
  }
  int dx = std::abs(x2 - x1);
  int dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1;
  int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(raster, x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void drawBox(const Raster& raster, int x1, int y1, int x2, int y2, int colour) {
  drawLine(raster, x1, y1, x2, y1, colour);
  drawLine(raster, x1, y2, x2, y2, colour);
  drawLine(raster, x1, y1, x1, y2, colour);
  drawLine(raster, x2, y1, x2, y2, colour);
}

void fillBox(const Raster& raster, int x1, int y1, int x2, int y2, int colour) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), raster.width - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), raster.height - 1);
  // A box wholly left or right of the raster fills nothing.
  if (left > right) return;
  for (int y = top; y <= bottom; ++y) {
    auto row = raster.pixels.begin() + static_cast<std::ptrdiff_t>(indexOf(raster, 0, y));
    std::fill(row + left, row + right + 1, static_cast<std::uint8_t>(colour & 0x0F));
  }
}

void fillCheckered(const Raster& raster, int x1, int y1, int x2, int y2, int colour) {
  const int originX = std::min(x1, x2);
  const int originY = std::min(y1, y2);
  const int left = std::max(originX, 0);
  const int right = std::min(std::max(x1, x2), raster.width - 1);
  const int top = std::max(originY, 0);
  const int bottom = std::min(std::max(y1, y2), raster.height - 1);
  const auto value = static_cast<std::uint8_t>(colour & 0x0F);
  const std::uint64_t fill = EveryPixel * value;
  // Bytes 1, 3, 5 and 7: the pixels at an odd distance from the start of an eight-pixel group.
  constexpr std::uint64_t OddBytes = 0xFF00FF00FF00FF00;
  for (int y = top; y <= bottom; ++y) {
    std::uint8_t* row = &raster.pixels[indexOf(raster, 0, y)];
    const bool evenRow = (y - originY) % 2 == 0;
    int x = left;
    // Eight pixels at once; every group starts at the same parity, as groups are eight wide.
    const std::uint64_t set = ((x - originX) % 2 == 0) == evenRow ? OddBytes : ~OddBytes;
    for (; x + 8 <= right + 1; x += 8) {
      std::uint64_t pixels = 0;
      std::memcpy(&pixels, row + x, sizeof pixels);
      pixels = (pixels & ~set) | (fill & set);
      std::memcpy(row + x, &pixels, sizeof pixels);
    }
    for (; x <= right; ++x) {
      if ((x - originX + y - originY) % 2 != 0) row[x] = value;
    }
  }
}

bool putPicture(const Raster& raster, int x, int y, std::span<const std::uint16_t> words,
                PutMode mode) {
  if (words.size() < 2) return false;
  if (!fitsRaster(raster, x, y, words[0], words[1])) return false;
  const std::optional<PictureShape> shape = pictureShape(words);
  if (!shape) return false;
  if (shape->planeBytes > SmallPlaneBytes) {
    auto picture = spreadPicture(words.first(shape->words));
    return picture && putPicture(raster, x, y, *picture, mode);
  }
  if (shape->width == 0 || shape->height == 0) return true;
  // Tile pictures: each row is spread on the stack and put at once, with nothing allocated.
  std::array<std::uint8_t, 8 * SmallPlaneBytes> row{};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data()) + 4;
  std::uint8_t* target = &raster.pixels[indexOf(raster, x, y)];
  const auto targetStride = static_cast<std::size_t>(raster.width);
  const auto width = static_cast<std::size_t>(shape->width);
  for (std::size_t r = 0; r < static_cast<std::size_t>(shape->height); ++r) {
    spreadRow(bytes + r * 4 * shape->planeBytes, shape->planeBytes, row.data());
    if (mode == PutMode::Or) {
      putRows<PutMode::Or>(target + r * targetStride, targetStride, row.data(), row.size(), width,
                           1);
    } else {
      putRows<PutMode::Replace>(target + r * targetStride, targetStride, row.data(), row.size(),
                                width, 1);
    }
  }
  return true;
}

std::optional<SpreadPicture> spreadPicture(std::span<const std::uint16_t> words) {
  const std::optional<PictureShape> shape = pictureShape(words);
  if (!shape) return std::nullopt;
  SpreadPicture picture;
  picture.width_ = shape->width;
  picture.height_ = shape->height;
  picture.stride_ = shape->planeBytes * 8;
  picture.pixels_.resize(static_cast<std::size_t>(shape->height) * picture.stride_);
  // Byte i of the data is the low (even i) or high (odd i) byte of word i / 2: the words' own
  // memory order, as the raster is little-endian.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data()) + 4;
  const std::size_t planeBytes = shape->planeBytes;
  for (std::size_t row = 0; row < static_cast<std::size_t>(shape->height); ++row) {
    // data() and not [], which a picture of no width (no pixels at all) must not index.
    spreadRow(bytes + row * 4 * planeBytes, planeBytes,
              picture.pixels_.data() + row * picture.stride_);
  }
  return picture;
}

bool putPicture(const Raster& raster, int x, int y, const SpreadPicture& picture, PutMode mode) {
  const int width = picture.width_;
  const int height = picture.height_;
  if (!fitsRaster(raster, x, y, width, height)) return false;
  if (width > 0 && height > 0) {
    std::uint8_t* target = &raster.pixels[indexOf(raster, x, y)];
    const auto targetStride = static_cast<std::size_t>(raster.width);
    const auto count = static_cast<std::size_t>(width);
    const std::uint8_t* source = picture.pixels_.data();
    if (mode == PutMode::Or) {
      putRows<PutMode::Or>(target, targetStride, source, picture.stride_, count, height);
    } else {
      putRows<PutMode::Replace>(target, targetStride, source, picture.stride_, count, height);
    }
  }
  return true;
}

void drawGlyph(const Raster& raster, int x, int y, std::uint8_t code, std::uint8_t colour,
               std::uint8_t background) {
  if (!fitsRaster(raster, x, y, GlyphWidthPx, GlyphHeightPx)) return;
  const Glyph& glyph = Cp437Font[code];
  const std::uint64_t paper = EveryPixel * background;
  const std::uint64_t inkOverPaper = (EveryPixel * colour) ^ paper;
  std::uint8_t* px = &raster.pixels[indexOf(raster, x, y)];
  const auto stride = static_cast<std::size_t>(raster.width);
  for (std::size_t dy = 0; dy < static_cast<std::size_t>(GlyphHeightPx); ++dy, px += stride) {
    // A whole glyph row at once: paper, turned to ink where a pixel is lit.
    const std::uint64_t pixels = paper ^ (LitPixels[glyph[dy]] & inkOverPaper);
    std::memcpy(px, &pixels, sizeof pixels);
  }
}

void drawText(const Raster& raster, int x, int y, std::string_view text, std::uint8_t colour,
              std::uint8_t background) {
  for (char c : text) {
    drawGlyph(raster, x, y, static_cast<std::uint8_t>(c), colour, background);
    x += GlyphWidthPx;
  }
}

}  // namespace quarvel::draw
