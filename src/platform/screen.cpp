// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/screen.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/font.hpp"

static_assert(std::endian::native == std::endian::little, "the picture spreading assumes it");

namespace quarvel::platform {
namespace {

// The 16 colours a VGA card starts with, as 6-bit red, green, blue.
constexpr std::array<std::array<int, 3>, PaletteSize> VgaDefaultPalette = {{{0, 0, 0},
                                                                            {0, 0, 42},
                                                                            {0, 42, 0},
                                                                            {0, 42, 42},
                                                                            {42, 0, 0},
                                                                            {42, 0, 42},
                                                                            {42, 21, 0},
                                                                            {42, 42, 42},
                                                                            {21, 21, 21},
                                                                            {21, 21, 63},
                                                                            {21, 63, 21},
                                                                            {21, 63, 63},
                                                                            {63, 21, 21},
                                                                            {63, 21, 63},
                                                                            {63, 63, 21},
                                                                            {63, 63, 63}}};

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

// A colour index in every byte fills eight pixels at once.
constexpr std::uint64_t EveryPixel = 0x0101010101010101;
static_assert(CellWidthPx == 8, "a glyph row is one 64-bit store");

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
void putRowsOf(std::uint8_t* target, const std::uint8_t* source, std::size_t stride, int height) {
  for (int row = 0; row < height; ++row) {
    const auto at = static_cast<std::size_t>(row);
    putBytes<Mode, Width>(target + at * ScreenWidthPx, source + at * stride);
  }
}

// Puts a picture's rows of spread colour bytes over the raster. Tile pictures are 16 and 4 pixels
// wide; those widths are moved a whole row at a time.
template <PutMode Mode>
void putRows(std::uint8_t* target, const std::uint8_t* source, std::size_t stride,
             std::size_t width, int height) {
  if (width == 16) return putRowsOf<Mode, 16>(target, source, stride, height);
  if (width == 4) return putRowsOf<Mode, 4>(target, source, stride, height);
  for (int row = 0; row < height; ++row) {
    const auto at = static_cast<std::size_t>(row);
    for (std::size_t i = 0; i < width; ++i) {
      putBytes<Mode, 1>(target + at * ScreenWidthPx + i, source + at * stride + i);
    }
  }
}

std::uint32_t rgb8(int red, int green, int blue) {
  return (std::uint32_t{expandComponent(red)} << 16) |
         (std::uint32_t{expandComponent(green)} << 8) | expandComponent(blue);
}

bool onScreen(const Screen& screen, int x, int y) {
  return x >= 0 && x < ScreenWidthPx && y >= 0 && y < screenHeightPx(screen);
}

void plot(Screen& screen, int x, int y, int colour) {
  if (onScreen(screen, x, y)) {
    screen.pixels[static_cast<std::size_t>(y * ScreenWidthPx + x)] =
        static_cast<std::uint8_t>(colour & 0x0F);
  }
}

void scrollUp(Screen& screen) {
  const std::size_t rowBytes = static_cast<std::size_t>(ScreenWidthPx * CellHeightPx);
  const std::size_t total = static_cast<std::size_t>(ScreenWidthPx * screenHeightPx(screen));
  std::copy(screen.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes),
            screen.pixels.begin() + static_cast<std::ptrdiff_t>(total), screen.pixels.begin());
  std::fill(screen.pixels.begin() + static_cast<std::ptrdiff_t>(total - rowBytes),
            screen.pixels.begin() + static_cast<std::ptrdiff_t>(total), std::uint8_t{0});
  ++screen.revision;
}

void encodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Glyph bitmaps to code page 437 codes; where two codes share a bitmap the lower code wins.
const std::unordered_map<std::string, std::uint8_t>& glyphIndex() {
  static const auto index = [] {
    std::unordered_map<std::string, std::uint8_t> map;
    for (int code = 255; code >= 0; --code) {
      const Glyph& g = Cp437Font[static_cast<std::size_t>(code)];
      map[std::string(g.begin(), g.end())] = static_cast<std::uint8_t>(code);
    }
    for (int code = 126; code >= 32; --code) {
      const Glyph& g = Cp437Font[static_cast<std::size_t>(code)];
      map[std::string(g.begin(), g.end())] = static_cast<std::uint8_t>(code);
    }
    return map;
  }();
  return index;
}

}  // namespace

int screenHeightPx(const Screen& screen) {
  return screen.mode == ScreenMode::Picture ? PictureHeightPx : TextScreenHeightPx;
}

int textRows(const Screen& screen) {
  return screen.mode == ScreenMode::Picture ? PictureTextRows : TextScreenRows;
}

std::uint8_t expandComponent(int sixBit) {
  int v = std::clamp(sixBit, 0, 63);
  return static_cast<std::uint8_t>(4 * v + v / 16);
}

void setScreenMode(Screen& screen, ScreenMode mode) {
  screen.mode = mode;
  resetScreen(screen);
}

void resetScreen(Screen& screen) {
  for (std::size_t i = 0; i < VgaDefaultPalette.size(); ++i) {
    const auto& c = VgaDefaultPalette[i];
    screen.palette[i] = rgb8(c[0], c[1], c[2]);
  }
  screen.cursorVisible = false;
  clearScreen(screen);
}

void clearScreen(Screen& screen) {
  screen.pixels.fill(0);
  screen.cursorRow = 1;
  screen.cursorColumn = 1;
  ++screen.revision;
}

void setPaletteEntry(Screen& screen, int index, std::int32_t packed) {
  if (index < 0 || index >= PaletteSize) return;
  screen.palette[static_cast<std::size_t>(index)] =
      rgb8(packed & 0x3F, (packed >> 8) & 0x3F, (packed >> 16) & 0x3F);
  ++screen.revision;
}

void setPixel(Screen& screen, int x, int y, int colour) {
  plot(screen, x, y, colour);
  ++screen.revision;
}

void drawLine(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  // Boxes and dividers are level or upright lines: those are filled directly, clipped alike.
  if (y1 == y2) {
    fillBox(screen, x1, y1, x2, y2, colour);
    return;
  }
  if (x1 == x2) {
    if (x1 >= 0 && x1 < ScreenWidthPx) {
      const int top = std::max(std::min(y1, y2), 0);
      const int bottom = std::min(std::max(y1, y2), screenHeightPx(screen) - 1);
      const auto value = static_cast<std::uint8_t>(colour & 0x0F);
      for (int y = top; y <= bottom; ++y) {
        screen.pixels[static_cast<std::size_t>(y * ScreenWidthPx + x1)] = value;
      }
    }
    ++screen.revision;
    return;
  }
  int dx = std::abs(x2 - x1);
  int dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1;
  int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(screen, x1, y1, colour);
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
  ++screen.revision;
}

void drawBox(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  drawLine(screen, x1, y1, x2, y1, colour);
  drawLine(screen, x1, y2, x2, y2, colour);
  drawLine(screen, x1, y1, x1, y2, colour);
  drawLine(screen, x2, y1, x2, y2, colour);
}

void fillBox(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  int left = std::max(std::min(x1, x2), 0);
  int right = std::min(std::max(x1, x2), ScreenWidthPx - 1);
  int top = std::max(std::min(y1, y2), 0);
  int bottom = std::min(std::max(y1, y2), screenHeightPx(screen) - 1);
  // A box wholly left or right of the screen fills nothing.
  if (left > right) bottom = top - 1;
  for (int y = top; y <= bottom; ++y) {
    auto row = screen.pixels.begin() + y * ScreenWidthPx;
    std::fill(row + left, row + right + 1, static_cast<std::uint8_t>(colour & 0x0F));
  }
  ++screen.revision;
}

void fillCheckered(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  const int originX = std::min(x1, x2);
  const int originY = std::min(y1, y2);
  const int left = std::max(originX, 0);
  const int right = std::min(std::max(x1, x2), ScreenWidthPx - 1);
  const int top = std::max(originY, 0);
  const int bottom = std::min(std::max(y1, y2), screenHeightPx(screen) - 1);
  const auto value = static_cast<std::uint8_t>(colour & 0x0F);
  const std::uint64_t fill = EveryPixel * value;
  // Bytes 1, 3, 5 and 7: the pixels at an odd distance from the start of an eight-pixel group.
  constexpr std::uint64_t OddBytes = 0xFF00FF00FF00FF00;
  for (int y = top; y <= bottom; ++y) {
    auto* row = &screen.pixels[static_cast<std::size_t>(y * ScreenWidthPx)];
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
  ++screen.revision;
}

bool putPicture(Screen& screen, int x, int y, std::span<const std::uint16_t> words, PutMode mode) {
  if (words.size() < 2) return false;
  const int width = words[0];
  const int height = words[1];
  if (x < 0 || y < 0 || x + width > ScreenWidthPx || y + height > screenHeightPx(screen)) {
    return false;
  }
  const std::optional<PictureShape> shape = pictureShape(words);
  if (!shape) return false;
  auto picture = spreadPicture(words.first(shape->words));
  return picture && putPicture(screen, x, y, *picture, mode);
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
    const std::uint8_t* plane = bytes + row * 4 * planeBytes;
    for (std::size_t column = 0; column < planeBytes; ++column) {
      // Eight pixels at once: each plane byte spreads to one bit of eight colour bytes.
      const std::uint64_t colours = PlaneSpread[plane[column]] |
                                    PlaneSpread[plane[planeBytes + column]] << 1 |
                                    PlaneSpread[plane[2 * planeBytes + column]] << 2 |
                                    PlaneSpread[plane[3 * planeBytes + column]] << 3;
      std::memcpy(&picture.pixels_[row * picture.stride_ + 8 * column], &colours, sizeof colours);
    }
  }
  return picture;
}

bool putPicture(Screen& screen, int x, int y, const SpreadPicture& picture, PutMode mode) {
  const int width = picture.width_;
  const int height = picture.height_;
  if (x < 0 || y < 0 || x + width > ScreenWidthPx || y + height > screenHeightPx(screen)) {
    return false;
  }
  if (width > 0 && height > 0) {
    std::uint8_t* target = &screen.pixels[static_cast<std::size_t>(y * ScreenWidthPx + x)];
    const auto count = static_cast<std::size_t>(width);
    const std::uint8_t* source = picture.pixels_.data();
    if (mode == PutMode::Or) {
      putRows<PutMode::Or>(target, source, picture.stride_, count, height);
    } else {
      putRows<PutMode::Replace>(target, source, picture.stride_, count, height);
    }
  }
  ++screen.revision;
  return true;
}

void locate(Screen& screen, int row, int column) {
  screen.cursorRow = std::clamp(row, 1, textRows(screen));
  screen.cursorColumn = std::clamp(column, 1, TextColumns);
}

void drawGlyph(Screen& screen, int row, int column, std::uint8_t code, std::uint8_t colour,
               std::uint8_t background) {
  if (row < 1 || row > textRows(screen) || column < 1 || column > TextColumns) return;
  const Glyph& glyph = Cp437Font[code];
  const int x0 = (column - 1) * CellWidthPx;
  const int y0 = (row - 1) * CellHeightPx;
  const std::uint64_t ink = EveryPixel * colour;
  const std::uint64_t paper = EveryPixel * background;
  for (int dy = 0; dy < CellHeightPx; ++dy) {
    auto* px = &screen.pixels[static_cast<std::size_t>((y0 + dy) * ScreenWidthPx + x0)];
    // A whole glyph row at once: 0xFF in each byte whose pixel is lit, 0 elsewhere.
    const std::uint64_t lit = PlaneSpread[glyph[static_cast<std::size_t>(dy)]] * 0xFF;
    const std::uint64_t pixels = (lit & ink) | (~lit & paper);
    std::memcpy(px, &pixels, sizeof pixels);
  }
  ++screen.revision;
}

void newLine(Screen& screen) {
  screen.cursorColumn = 1;
  if (screen.cursorRow >= textRows(screen)) {
    scrollUp(screen);
  } else {
    ++screen.cursorRow;
  }
}

void printText(Screen& screen, std::string_view text) {
  for (char c : text) {
    // A write past column 80 wraps first, so a line that fills the row leaves the cursor on it.
    if (screen.cursorColumn > TextColumns) newLine(screen);
    drawGlyph(screen, screen.cursorRow, screen.cursorColumn, static_cast<std::uint8_t>(c),
              TextColour, 0);
    ++screen.cursorColumn;
  }
}

void printAt(Screen& screen, int row, int column, std::string_view text) {
  locate(screen, row, column);
  printText(screen, text);
}

std::vector<std::string> screenTextLines(const Screen& screen) {
  std::vector<std::string> lines;
  const auto& index = glyphIndex();
  for (int row = 0; row < textRows(screen); ++row) {
    std::string line;
    for (int column = 0; column < TextColumns; ++column) {
      std::string bitmap(CellHeightPx, '\0');
      int colour = 0;
      bool mixed = false;
      for (int dy = 0; dy < CellHeightPx && !mixed; ++dy) {
        for (int dx = 0; dx < CellWidthPx; ++dx) {
          int c = screen.pixels[static_cast<std::size_t>((row * CellHeightPx + dy) * ScreenWidthPx +
                                                         column * CellWidthPx + dx)];
          if (c == 0) continue;
          if (colour != 0 && c != colour) {
            mixed = true;
            break;
          }
          colour = c;
          bitmap[static_cast<std::size_t>(dy)] |= static_cast<char>(0x80 >> dx);
        }
      }
      if (mixed) {
        encodeUtf8(U'\uFFFD', line);
      } else if (colour == 0) {
        line += ' ';
      } else if (auto found = index.find(bitmap); found != index.end()) {
        encodeUtf8(Cp437Unicode[found->second], line);
      } else {
        encodeUtf8(U'\uFFFD', line);
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace quarvel::platform
