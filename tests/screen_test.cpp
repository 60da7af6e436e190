// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/screen.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/font.hpp"

namespace quarvel::platform {
namespace {

// Checks drawing into the colour-index screen buffer, the palette, and reading text back out of
// the pixels. Tests set a mode on a plain Screen value, draw, then compare pixels, cursor position
// or recovered text lines. The mode has to be set first because it decides the height: 480 pixels
// for pictures, 400 for text. Pixels are stored row after row, ScreenWidthPx to a row, and this
// lookup does no range check.
int pixel(const Screen& s, int x, int y) { return s.pixels[static_cast<std::size_t>(y * ScreenWidthPx + x)]; }

Screen pictureScreen() {
  Screen s;
  setScreenMode(s, ScreenMode::Picture);
  return s;
}

TEST(Palette, SixBitComponentsExpandToFullRange) {
  struct Case {
    int six;
    int eight;
  };
  // The expected values equal four times the input plus its top two bits, so 63 reaches 255
  // exactly. For 50 that is 200 + 3 = 203, where plain scaling by 255/63 would give 202.
  for (Case c : {Case{0, 0}, Case{63, 255}, Case{50, 203}, Case{8, 32}, Case{36, 146}, Case{13, 52},
                 Case{31, 125}, Case{32, 130}, Case{16, 65}, Case{47, 190}}) {
    EXPECT_EQ(expandComponent(c.six), c.eight) << c.six;
  }
}

TEST(Palette, PackedEntryIsRedPlusGreenTimes256PlusBlueTimes65536) {
  Screen s = pictureScreen();
  // Red sits in the low byte here but in the high byte of the stored colour. The parts 63, 36 and
  // 13 expand to FF, 92 and 34, giving 0xFF9234.
  setPaletteEntry(s, 4, 63 + 256 * 36 + 65536 * 13);
  EXPECT_EQ(s.palette[4], 0xFF9234u);
  setPaletteEntry(s, 2, 50 + 256 * 8);
  EXPECT_EQ(s.palette[2], 0xCB2000u);
  EXPECT_EQ(s.palette[11], 0x55FFFFu) << "entries not set keep the VGA default";
  EXPECT_EQ(s.palette[12], 0xFF5555u);
}

// A 2x2 picture of colours 1, 2 / 4, 8: one bit in each plane.
std::vector<std::uint16_t> twoByTwo() {
  // width 2, height 2, then per row four plane bytes (one byte per plane row).
  std::vector<std::uint8_t> bytes = {2, 0, 2, 0, 0x80, 0x40, 0x00, 0x00, 0x00, 0x00, 0x80, 0x40};
  // Pairs the bytes into words, low byte first, so 2, 0 becomes the width 2. In the first pixel
  // row 0x80 in plane 0 gives the left pixel colour 1 and 0x40 in plane 1 gives the right pixel
  // colour 2.
  std::vector<std::uint16_t> words;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    words.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return words;
}

TEST(Picture, PlanesGiveColourBitsAndOrCombines) {
  Screen s = pictureScreen();
  ASSERT_TRUE(putPicture(s, 10, 20, twoByTwo(), PutMode::Replace));
  EXPECT_EQ(pixel(s, 10, 20), 1);
  EXPECT_EQ(pixel(s, 11, 20), 2);
  EXPECT_EQ(pixel(s, 10, 21), 4);
  EXPECT_EQ(pixel(s, 11, 21), 8);
  EXPECT_EQ(pixel(s, 12, 20), 0);

  // Colour 3 underneath tells Or from Replace: 3|1 and 3|2 stay 3, 3|4 is 7 and 3|8 is 11.
  fillBox(s, 10, 20, 11, 21, 3);
  ASSERT_TRUE(putPicture(s, 10, 20, twoByTwo(), PutMode::Or));
  EXPECT_EQ(pixel(s, 10, 20), 3);
  EXPECT_EQ(pixel(s, 11, 20), 3);
  EXPECT_EQ(pixel(s, 10, 21), 7);
  EXPECT_EQ(pixel(s, 11, 21), 11);
}

TEST(Picture, PartlyOffScreenOrTruncatedDrawsNothing) {
  Screen s = pictureScreen();
  auto words = twoByTwo();
  struct Case {
    int x;
    int y;
  };
  // Each position pushes one row or column of the 2x2 picture over an edge; x = 639 would need
  // column 640. The position 638, 478 below is the last that fits.
  for (Case c : {Case{639, 0}, Case{0, 479}, Case{-1, 0}, Case{0, -1}}) {
    EXPECT_FALSE(putPicture(s, c.x, c.y, words, PutMode::Replace)) << c.x << "," << c.y;
  }
  EXPECT_TRUE(putPicture(s, 638, 478, words, PutMode::Replace));
  // Dropping the last word loses planes 2 and 3 of the second row. The first row is still
  // complete, so comparing all pixels shows that the data is checked before drawing starts.
  std::vector<std::uint16_t> cut(words.begin(), words.end() - 1);
  Screen before = s;
  EXPECT_FALSE(putPicture(s, 0, 0, cut, PutMode::Replace));
  EXPECT_EQ(s.pixels, before.pixels);

  Screen text;
  setScreenMode(text, ScreenMode::Text);
  EXPECT_FALSE(putPicture(text, 0, 399, words, PutMode::Replace)) << "the text screen is 400 high";
}

TEST(Text, CellIsPaintedWholeInColour15OnBlack) {
  Screen s = pictureScreen();
  // A background other than 0 makes the glyph's unlit pixels visible as painted black.
  fillBox(s, 0, 0, 639, 479, 6);
  printAt(s, 2, 3, "A");
  const Glyph& a = Cp437Font['A'];
  // Row 2, column 3 begins at pixel 16, 16, as a cell is 8 wide and 16 high and both counts start
  // at 1.
  for (int dy = 0; dy < 16; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      bool on = a[static_cast<std::size_t>(dy)] & (0x80 >> dx);
      EXPECT_EQ(pixel(s, 16 + dx, 16 + dy), on ? 15 : 0);
    }
  }
  EXPECT_EQ(pixel(s, 24, 16), 6) << "the next cell is untouched";
  EXPECT_EQ(s.cursorRow, 2);
  EXPECT_EQ(s.cursorColumn, 4);
}

TEST(Text, ScreenTextReadsGlyphsBlanksAndMixedCells) {
  Screen s = pictureScreen();
  printAt(s, 1, 1, "Page=5 X,Y=0,0");
  // These are the code page 437 positions of the left, up, down and right arrows; reading the
  // screen gives them back as UTF-8.
  std::string arrows = {27, 24, 25, 26};
  printAt(s, 2, 62, arrows + ": Move Box");
  fillBox(s, 0, 32, 7, 47, 4);      // row 3, column 1: one colour, no glyph of that shape... a block
  setPixel(s, 9, 33, 3);            // row 3, column 2: a stray pixel
  drawGlyph(s, 3, 3, 'x', 2, 5);    // a glyph on a colour other than 0
  auto lines = screenTextLines(s);
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[0].substr(0, 15), "Page=5 X,Y=0,0 ");
  EXPECT_EQ(lines[1].substr(61), "\u2190\u2191\u2193\u2192: Move Box" + std::string(5, ' '));
  // Each of these characters takes three bytes in UTF-8, so the offsets count bytes: the block is
  // bytes 0 to 2, and the two unreadable cells are the next six.
  EXPECT_EQ(lines[2].substr(0, 3), "\u2588");
  EXPECT_EQ(lines[2].substr(3, 6), "\uFFFD\uFFFD");
}

TEST(Text, LineBreakOnLastRowScrollsAndLongTextWraps) {
  Screen s;
  setScreenMode(s, ScreenMode::Text);
  printAt(s, 1, 1, "first");
  printAt(s, 25, 1, "last");
  newLine(s);
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorColumn, 1);
  auto lines = screenTextLines(s);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0].substr(0, 5), "     ") << "row 1 scrolled away";
  EXPECT_EQ(lines[23].substr(0, 4), "last");
  EXPECT_EQ(lines[24], std::string(80, ' '));

  // Columns 79 and 80 take a and b, so c wraps to row 11 and the cursor stops in column 2.
  printAt(s, 10, 79, "abc");
  EXPECT_EQ(s.cursorRow, 11);
  EXPECT_EQ(s.cursorColumn, 2);
  lines = screenTextLines(s);
  EXPECT_EQ(lines[9].substr(78), "ab");
  EXPECT_EQ(lines[10].substr(0, 1), "c");
}

TEST(Text, FillingARowLeavesTheCursorOnItUntilTheNextCharacter) {
  Screen s;
  setScreenMode(s, ScreenMode::Text);
  // The 80th character must not wrap by itself. If it did, row 25 would scroll at once and newLine
  // would scroll again, leaving the text one row higher than lines[23].
  printAt(s, 25, 1, std::string(80, '#'));
  EXPECT_EQ(s.cursorRow, 25);
  newLine(s);
  auto lines = screenTextLines(s);
  EXPECT_EQ(lines[23], std::string(80, '#')) << "one line break, one scroll";
}

}  // namespace
}  // namespace quarvel::platform
