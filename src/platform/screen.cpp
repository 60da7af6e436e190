// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/screen.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "draw/font.hpp"

namespace quarvel::platform {
namespace {

using draw::Cp437Font;
using draw::Cp437Unicode;
using draw::Glyph;

std::uint32_t rgb8(int red, int green, int blue) {
  return draw::paletteColour(red, green, blue);
}

// Moves the picture up by one text row within the height of the current mode and blanks the last
// row. A pixel is one byte, so pixel counts serve as byte counts. It raises both counters, as
// clearScreen does.
void scrollUp(Screen& screen) {
  const std::size_t rowBytes = static_cast<std::size_t>(ScreenWidthPx * CellHeightPx);
  const std::size_t total = static_cast<std::size_t>(ScreenWidthPx * screenHeightPx(screen));
  // The ranges overlap, which std::copy allows here because the target starts before the source.
  std::copy(screen.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes),
            screen.pixels.begin() + static_cast<std::ptrdiff_t>(total), screen.pixels.begin());
  std::fill(screen.pixels.begin() + static_cast<std::ptrdiff_t>(total - rowBytes),
            screen.pixels.begin() + static_cast<std::ptrdiff_t>(total), std::uint8_t{0});
  ++screen.revision;
  ++screen.clears;
}

// Appends one code point as one to four bytes: the lead byte tells how many, and each later byte
// carries six bits. U+FFFD becomes EF BF BD. The value is not checked, so it must be a valid code
// point.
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
  // Built on the first call and kept for the rest of the run.
  static const auto index = [] {
    std::unordered_map<std::string, std::uint8_t> map;
    // Counting down lets a lower code overwrite a higher one with the same bitmap.
    for (int code = 255; code >= 0; --code) {
      const draw::Glyph& g = draw::Cp437Font[static_cast<std::size_t>(code)];
      map[std::string(g.begin(), g.end())] = static_cast<std::uint8_t>(code);
    }
    // A second pass gives printable ASCII precedence over everything else. If codes 7 and 46 had
    // the same bitmap, the first pass would leave 7 and this one puts 46 back.
    for (int code = 126; code >= 32; --code) {
      const draw::Glyph& g = draw::Cp437Font[static_cast<std::size_t>(code)];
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

// Rows count from 1, so this is also the last valid row, at which newLine starts to scroll.
int textRows(const Screen& screen) {
  return screen.mode == ScreenMode::Picture ? PictureTextRows : TextScreenRows;
}

// Even when the mode stays the same, the picture, palette and cursor position are reset.
void setScreenMode(Screen& screen, ScreenMode mode) {
  screen.mode = mode;
  resetScreen(screen);
}

void resetScreen(Screen& screen) {
  screen.palette = draw::vgaDefaultPalette();
  screen.cursorVisible = false;
  clearScreen(screen);
}

// Clears the whole buffer whatever the mode. The buffer must hold a whole number of rows, or the
// loop would step past its end without meeting it.
void clearScreen(Screen& screen) {
  // A row at a time: one 300 kB block goes to glibc's "rep stosb", which instruction counts
  // (callgrind) weigh at one a byte; a row is cleared with stores eight bytes wide or wider.
  for (auto row = screen.pixels.begin(); row != screen.pixels.end(); row += ScreenWidthPx) {
    std::fill_n(row, ScreenWidthPx, std::uint8_t{0});
  }
  screen.cursorRow = 1;
  screen.cursorColumn = 1;
  ++screen.revision;
  ++screen.clears;
}

// Takes six bits for each colour part: red from bit 0, green from bit 8, blue from bit 16. 0x3F00
// is therefore full green, 63, with no red or blue. The top two bits of each byte are dropped, and
// an index outside the palette changes nothing.
void setPaletteEntry(Screen& screen, int index, std::int32_t packed) {
  if (index < 0 || index >= PaletteSize) return;
  screen.palette[static_cast<std::size_t>(index)] =
      rgb8(packed & 0x3F, (packed >> 8) & 0x3F, (packed >> 16) & 0x3F);
  ++screen.revision;
}

void setPalette(Screen& screen, const draw::Palette& palette) {
  screen.palette = palette;
  ++screen.revision;
}

// Like the shape functions below, this counts a revision on every call without checking whether a
// pixel really changed.
void setPixel(Screen& screen, int x, int y, int colour) {
  draw::setPixel(rasterOf(screen), x, y, colour);
  ++screen.revision;
}

void drawLine(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  draw::drawLine(rasterOf(screen), x1, y1, x2, y2, colour);
  ++screen.revision;
}

void drawBox(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  draw::drawBox(rasterOf(screen), x1, y1, x2, y2, colour);
  ++screen.revision;
}

void fillBox(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  draw::fillBox(rasterOf(screen), x1, y1, x2, y2, colour);
  ++screen.revision;
}

void fillCheckered(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  draw::fillCheckered(rasterOf(screen), x1, y1, x2, y2, colour);
  ++screen.revision;
}

bool putPicture(Screen& screen, int x, int y, std::span<const std::uint16_t> words, PutMode mode) {
  const bool placed = draw::putPicture(rasterOf(screen), x, y, words, mode);
  // A picture that was not placed must not count as a change of the screen.
  if (placed) ++screen.revision;
  return placed;
}

bool putPicture(Screen& screen, int x, int y, const SpreadPicture& picture, PutMode mode) {
  const bool placed = draw::putPicture(rasterOf(screen), x, y, picture, mode);
  if (placed) ++screen.revision;
  return placed;
}

// Positions off the grid are pulled to its edge: row 0 becomes 1, and column 100 becomes 80.
void locate(Screen& screen, int row, int column) {
  screen.cursorRow = std::clamp(row, 1, textRows(screen));
  screen.cursorColumn = std::clamp(column, 1, TextColumns);
}

void drawGlyph(Screen& screen, int row, int column, std::uint8_t code, std::uint8_t colour,
               std::uint8_t background) {
  // Unlike locate, which clamps, a cell off the grid is skipped here. The cursor is neither used
  // nor moved.
  if (row < 1 || row > textRows(screen) || column < 1 || column > TextColumns) return;
  draw::drawGlyph(rasterOf(screen), (column - 1) * CellWidthPx, (row - 1) * CellHeightPx, code,
                  colour, background);
  ++screen.revision;
}

void newLine(Screen& screen) {
  screen.cursorColumn = 1;
  // On the last row the cursor stays where it is and the picture moves up instead.
  if (screen.cursorRow >= textRows(screen)) {
    scrollUp(screen);
  } else {
    ++screen.cursorRow;
  }
}

// Writes at the cursor in pieces, each as long as the rest of its row allows. The cursor moves by
// the number of bytes alone, so a line-break character in the text starts no new row.
void printText(Screen& screen, std::string_view text) {
  // The cursor stays on the grid, so every cell written lies on the screen.
  const draw::Raster raster = rasterOf(screen);
  while (!text.empty()) {
    // A write past column 80 wraps first, so a line that fills the row leaves the cursor on it.
    if (screen.cursorColumn > TextColumns) newLine(screen);
    // From column 75, ten characters split into 80 - 75 + 1 = 6 and 4. The first piece leaves the
    // cursor at 81, the next round wraps it, and it ends at column 5 of the following row.
    const std::size_t fits =
        std::min(text.size(), static_cast<std::size_t>(TextColumns - screen.cursorColumn + 1));
    draw::drawText(raster, (screen.cursorColumn - 1) * CellWidthPx,
                   (screen.cursorRow - 1) * CellHeightPx, text.substr(0, fits), TextColour, 0);
    screen.cursorColumn += static_cast<int>(fits);
    text.remove_prefix(fits);
  }
  ++screen.revision;
}

void printAt(Screen& screen, int row, int column, std::string_view text) {
  locate(screen, row, column);
  printText(screen, text);
}

// Reads the text back from the pixels, since no record of the printed characters is kept. Every
// line has one character for each column, trailing blanks included. Characters outside ASCII take
// several bytes, so a byte offset in a line is not always its column.
std::vector<std::string> screenTextLines(const Screen& screen) {
  std::vector<std::string> lines;
  const auto& index = glyphIndex();
  for (int row = 0; row < textRows(screen); ++row) {
    std::string line;
    for (int column = 0; column < TextColumns; ++column) {
      // One byte for each pixel row with the leftmost pixel in the highest bit, the form in which
      // glyphIndex keeps its keys.
      std::string bitmap(CellHeightPx, '\0');
      int colour = 0;
      bool mixed = false;
      for (int dy = 0; dy < CellHeightPx && !mixed; ++dy) {
        for (int dx = 0; dx < CellWidthPx; ++dx) {
          int c = screen.pixels[static_cast<std::size_t>((row * CellHeightPx + dy) * ScreenWidthPx +
                                                         column * CellWidthPx + dx)];
          // Colour 0 counts as background and any other single colour as ink, so a glyph is
          // recognised whatever its colour.
          if (c == 0) continue;
          // Two colours other than 0 in one cell, such as a glyph on a coloured background, cannot
          // be told apart as ink and ground. The cell is given up and shown as U+FFFD.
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
        encodeUtf8(draw::Cp437Unicode[found->second], line);
      } else {
        // One colour only, but no glyph of the font has this shape, as when a line crosses the
        // cell.
        encodeUtf8(U'\uFFFD', line);
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace quarvel::platform
