// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The in-memory raster every backend presents: colour indexes, palette and the text grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/palette.hpp"
#include "draw/raster.hpp"

namespace quarvel::platform {

// The drawing primitives work on any raster; the screen is one.
using quarvel::draw::expandComponent;
using quarvel::draw::PutMode;
using quarvel::draw::SpreadPicture;
using quarvel::draw::spreadPicture;

constexpr int ScreenWidthPx = 640;
constexpr int PictureHeightPx = 480;
constexpr int TextScreenHeightPx = 400;
constexpr int CellWidthPx = 8;
constexpr int CellHeightPx = 16;
constexpr int TextColumns = 80;
constexpr int PictureTextRows = 30;
constexpr int TextScreenRows = 25;
using quarvel::draw::PaletteSize;
constexpr std::uint8_t TextColour = 15;

// Text: the 80x25 screen of the ROM dialogue. Picture: 640x480 with an 80x30 grid.
enum class ScreenMode { Text, Picture };

struct Screen {
  ScreenMode mode = ScreenMode::Text;
  std::array<std::uint8_t, ScreenWidthPx * PictureHeightPx> pixels{};
  quarvel::draw::Palette palette{};
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = false;
  // Bumped by every change, so a presenter can skip frames that show nothing new.
  std::uint64_t revision = 0;
  // Bumped by every clear and scroll, which wipe or move all that is drawn: a note of what some
  // place of the screen shows holds only while this count stays what it was when noted.
  std::uint64_t clears = 0;
};

int screenHeightPx(const Screen& screen);
int textRows(const Screen& screen);

// Switches mode; the new screen is clear, with the VGA default palette and the cursor at (1, 1).
void setScreenMode(Screen& screen, ScreenMode mode);
void resetScreen(Screen& screen);
void clearScreen(Screen& screen);

// The screen's pixels as a raster, as tall as the mode's screen. Inline: every drawing call on
// the screen goes through it.
inline quarvel::draw::Raster rasterOf(Screen& screen) {
  const int height = screen.mode == ScreenMode::Picture ? PictureHeightPx : TextScreenHeightPx;
  return {std::span<std::uint8_t>(screen.pixels)
              .first(static_cast<std::size_t>(ScreenWidthPx * height)),
          ScreenWidthPx, height};
}

// packed = red + 256 * green + 65536 * blue, each component 0..63.
void setPaletteEntry(Screen& screen, int index, std::int32_t packed);
void setPalette(Screen& screen, const quarvel::draw::Palette& palette);

void setPixel(Screen& screen, int x, int y, int colour);
void drawLine(Screen& screen, int x1, int y1, int x2, int y2, int colour);
void drawBox(Screen& screen, int x1, int y1, int x2, int y2, int colour);
void fillBox(Screen& screen, int x1, int y1, int x2, int y2, int colour);
// Sets to `colour` every pixel of the box whose distance from its top-left corner, across plus
// down, is odd: a checkerboard that darkens what lies under it. Pixels off the screen are skipped.
void fillCheckered(Screen& screen, int x1, int y1, int x2, int y2, int colour);

// Pictures as the raster's putPicture; false when refused.
bool putPicture(Screen& screen, int x, int y, std::span<const std::uint16_t> words, PutMode mode);
bool putPicture(Screen& screen, int x, int y, const SpreadPicture& picture, PutMode mode);

// Text, in code page 437 bytes. Every cell written is painted whole, colour 15 on 0.
void locate(Screen& screen, int row, int column);
void printText(Screen& screen, std::string_view text);
void newLine(Screen& screen);
void printAt(Screen& screen, int row, int column, std::string_view text);
void drawGlyph(Screen& screen, int row, int column, std::uint8_t code, std::uint8_t colour,
               std::uint8_t background);

// The screen's text read back from its pixels, one UTF-8 line of 80 characters per text row.
// A cell showing one glyph in one colour on colour 0 reads as that character, an all-0 cell as a
// blank, anything else as U+FFFD.
std::vector<std::string> screenTextLines(const Screen& screen);

}  // namespace quarvel::platform
