// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "draw/font.hpp"

namespace quarvel::platform {
namespace {

// Indexes the pixels row by row with no bounds check: x = 640 would read column 0 of the row
// below, and a negative index would turn into a huge one. Callers keep x in 0..639 and y inside
// the screen.
int pixel(const Screen& s, int x, int y) {
  return s.pixels[static_cast<std::size_t>(y * ScreenWidthPx + x)];
}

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
  // These values fit repeating the top two bits below the six, (c << 2) | (c >> 4): 50 gives 200 +
  // 3 = 203 and 13 gives 52 + 0 = 52. Rounding c * 255 / 63 would give 202 and 53, so those two
  // cases tell the methods apart.
  for (Case c : {Case{0, 0}, Case{63, 255}, Case{50, 203}, Case{8, 32}, Case{36, 146}, Case{13, 52},
                 Case{31, 125}, Case{32, 130}, Case{16, 65}, Case{47, 190}}) {
    EXPECT_EQ(expandComponent(c.six), c.eight) << c.six;
  }
}

TEST(Palette, PackedEntryIsRedPlusGreenTimes256PlusBlueTimes65536) {
  Screen s = pictureScreen();
  // Red sits in the lowest byte of the packed number but in the highest of the stored colour, so
  // the order turns round: 63, 36 and 13 expand to 0xFF, 0x92 and 0x34.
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
  std::vector<std::uint16_t> words;
  // The low byte of each word comes first, so the first row's planes 0 and 1 (0x80, 0x40) become
  // the word 0x4080. The byte count must be even, or bytes[i + 1] would read past the end.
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

  // Both corners belong to the box, so 10..11 by 20..21 covers the four picture pixels. Over
  // colour 3 the OR gives 1|3 = 3, 2|3 = 3, 4|3 = 7 and 8|3 = 11, while a replace would give the
  // bare colours again.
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
  // Each position puts just one row or column of the 2x2 picture outside: at x = 639 it would need
  // columns 639 and 640. The picture is refused whole, not clipped as boxes and lines are.
  for (Case c : {Case{639, 0}, Case{0, 479}, Case{-1, 0}, Case{0, -1}}) {
    EXPECT_FALSE(putPicture(s, c.x, c.y, words, PutMode::Replace)) << c.x << "," << c.y;
  }
  EXPECT_TRUE(putPicture(s, 638, 478, words, PutMode::Replace));
  // The dropped word holds planes 2 and 3 of the second row, so the header still promises 2x2 but
  // the data stops early.
  std::vector<std::uint16_t> cut(words.begin(), words.end() - 1);
  // Copied after the draw at (638, 478), so the comparison below sees just what the refused draw
  // did.
  Screen before = s;
  EXPECT_FALSE(putPicture(s, 0, 0, cut, PutMode::Replace));
  EXPECT_EQ(s.pixels, before.pixels);

  Screen text;
  setScreenMode(text, ScreenMode::Text);
  EXPECT_FALSE(putPicture(text, 0, 399, words, PutMode::Replace)) << "the text screen is 400 high";
}

// A width x 2 picture whose pixel (x, y) has colour (3x + 5y + 1) MOD 16, built plane by plane.
std::vector<std::uint16_t> patternPicture(int width) {
  // Rows are padded to whole bytes: width 9 takes 2 bytes per plane and width 20 takes 3.
  const int rowBytes = (width + 7) / 8;
  // Width is stored in one byte with a zero high byte, so this helper works for widths up to 255.
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(width), 0, 2, 0};
  for (int y = 0; y < 2; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int i = 0; i < rowBytes; ++i) {
        std::uint8_t b = 0;
        // Stopping at the width leaves the padding bits of the last byte 0. For width 9 the second
        // byte uses its 0x80 bit alone.
        for (int bit = 0; bit < 8 && 8 * i + bit < width; ++bit) {
          if (((3 * (8 * i + bit) + 5 * y + 1) % 16) & (1 << plane)) {
            b = static_cast<std::uint8_t>(b | (0x80 >> bit));
          }
        }
        bytes.push_back(b);
      }
    }
  }
  std::vector<std::uint16_t> words;
  // Four header bytes plus 2 rows of 4 planes is 4 + 8 * rowBytes, an even count for each width,
  // so the pairs come out whole.
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    words.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return words;
}

// Colours 1..13 in a diagonal pattern, so an OR shows and nothing stays 0.
Screen patternedScreen() {
  Screen s = pictureScreen();
  // A row is 640 pixels and 640 MOD 13 is 3, so each row starts three colours further on than the
  // one above. That shift makes the pattern diagonal and shows up a draw that lands on the wrong
  // row.
  for (std::size_t i = 0; i < s.pixels.size(); ++i) {
    s.pixels[i] = static_cast<std::uint8_t>(i % 13 + 1);
  }
  return s;
}

// A picture file may declare no width or no height: nothing is drawn, even at the screen's edge.
TEST(Picture, NoWidthOrNoHeightDrawsNothingAnywhere) {
  struct Case {
    std::uint16_t width;
    std::uint16_t height;
    int x;
    int y;
  };
  // A size of 0 still fits at the far edge: 640 + 0 and 637 + 3 both end at 640, and 480 + 0 ends
  // at 480. The start itself may therefore lie one past the last column or row.
  for (Case c :
       {Case{0, 5, 0, 0}, Case{0, 5, 640, 0}, Case{3, 0, 637, 480}, Case{0, 0, 640, 480}}) {
    // The two header words are the whole picture, since no rows or no row bytes means no plane
    // data is needed.
    const std::vector<std::uint16_t> words = {c.width, c.height};
    Screen s = patternedScreen();
    const Screen before = s;
    // True means the picture was accepted, not that a pixel changed. The comparison after both
    // draws shows that neither form touched the screen.
    EXPECT_TRUE(putPicture(s, c.x, c.y, words, PutMode::Replace)) << c.width << "x" << c.height;
    const auto spread = spreadPicture(words);
    ASSERT_TRUE(spread.has_value());
    EXPECT_TRUE(putPicture(s, c.x, c.y, *spread, PutMode::Or));
    EXPECT_EQ(s.pixels, before.pixels) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
  }
}

TEST(Picture, EveryWidthDrawsItsPlanesAndSpreadPicturesDrawTheSame) {
  // Widths below, at and above a whole byte are covered, so partly used last bytes (1, 4, 7, 9,
  // 20) and full ones (16) are both drawn.
  for (int width : {1, 4, 7, 9, 16, 20}) {
    for (PutMode mode : {PutMode::Replace, PutMode::Or}) {
      const auto words = patternPicture(width);
      Screen byWords = patternedScreen();
      Screen bySpread = patternedScreen();
      const Screen before = patternedScreen();
      ASSERT_TRUE(putPicture(byWords, 600, 100, words, mode)) << width;
      const auto spread = spreadPicture(words);
      ASSERT_TRUE(spread.has_value()) << width;
      ASSERT_TRUE(putPicture(bySpread, 600, 100, *spread, mode)) << width;
      // Compares the whole screens, so the pixel checks on byWords below hold for the spread
      // picture as well.
      EXPECT_EQ(bySpread.pixels, byWords.pixels) << width;
      // The window is one pixel wider than the picture on each side, so padding bits drawn past
      // the width, or a third row, would be caught.
      for (int y = 99; y <= 102; ++y) {
        for (int x = 599; x <= 600 + width; ++x) {
          const int under = pixel(before, x, y);
          int expected = under;
          if (x >= 600 && x < 600 + width && y >= 100 && y < 102) {
            // At (600, 100) the screen holds 64600 MOD 13 + 1 = 4 and the picture has colour 1, so
            // Or expects 5 and Replace expects 1.
            const int colour = (3 * (x - 600) + 5 * (y - 100) + 1) % 16;
            expected = mode == PutMode::Or ? (under | colour) : colour;
          }
          ASSERT_EQ(pixel(byWords, x, y), expected) << width << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Picture, SpreadPicturesRefuseWhatTheirWordsRefuse) {
  const auto words = patternPicture(16);
  std::vector<std::uint16_t> cut(words.begin(), words.end() - 1);
  EXPECT_FALSE(spreadPicture(cut).has_value());
  // A single word gives a width but no height, so the header itself is incomplete.
  EXPECT_FALSE(spreadPicture(std::vector<std::uint16_t>{16}).has_value());
  const auto spread = spreadPicture(words);
  ASSERT_TRUE(spread.has_value());
  Screen s = patternedScreen();
  const Screen before = s;
  // At x = 625 a 16 pixel picture would reach column 640; 624, accepted below, is the last column
  // where it fits.
  for (auto [x, y] : {std::pair{625, 0}, std::pair{0, 479}, std::pair{-1, 0}, std::pair{0, -1}}) {
    EXPECT_FALSE(putPicture(s, x, y, *spread, PutMode::Replace)) << x << "," << y;
  }
  EXPECT_EQ(s.pixels, before.pixels);
  EXPECT_TRUE(putPicture(s, 624, 478, *spread, PutMode::Replace));
}

TEST(Picture, WordsChangedInPlaceDrawTheirNewPixels) {
  Screen s = pictureScreen();
  auto words = twoByTwo();
  ASSERT_TRUE(putPicture(s, 0, 0, words, PutMode::Replace));
  EXPECT_EQ(pixel(s, 0, 0), 1);
  // The high byte of this word is plane 1 of the first row, so 0x8000 is its leftmost pixel and
  // the colour goes from 1 to 1|2 = 3. A result kept from the first draw of the same buffer would
  // still show 1.
  words[2] = static_cast<std::uint16_t>(words[2] | 0x8000);  // plane 1 of pixel (0, 0) as well
  ASSERT_TRUE(putPicture(s, 0, 0, words, PutMode::Replace));
  EXPECT_EQ(pixel(s, 0, 0), 3);
  EXPECT_EQ(pixel(s, 1, 0), 2);
}

TEST(Box, CheckerboardCountsFromTheBoxCornerAndClipsAtTheEdges) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (Case c : {Case{-3, -2, 12, 5}, Case{12, 5, -3, -2}, Case{630, 470, 645, 490},
                 Case{100, 200, 116, 200}}) {
    Screen s = pictureScreen();
    fillBox(s, 0, 0, ScreenWidthPx - 1, PictureHeightPx - 1, 6);
    // Only the low four bits of the colour count: 0x19 draws as 9.
    fillCheckered(s, c.x1, c.y1, c.x2, c.y2, 0x19);
    // The pattern's origin is the unclipped corner, whichever order the corners come in. For the
    // box from (-3, -2), pixel (0, 0) is at distance 3 + 2 = 5, odd, so it is painted; counting
    // from the clipped corner would leave it 6.
    const int left = std::min(c.x1, c.x2);
    const int top = std::min(c.y1, c.y2);
    // The margin of one pixel around the box is cut to the screen here, because pixel() must not
    // be asked for a place outside it.
    for (int y = std::max(top - 1, 0); y <= std::min(std::max(c.y1, c.y2) + 1, 479); ++y) {
      for (int x = std::max(left - 1, 0); x <= std::min(std::max(c.x1, c.x2) + 1, 639); ++x) {
        const bool inside =
            x >= left && x <= std::max(c.x1, c.x2) && y >= top && y <= std::max(c.y1, c.y2);
        const bool odd = (x - left + y - top) % 2 != 0;
        ASSERT_EQ(pixel(s, x, y), inside && odd ? 9 : 6) << c.x1 << " at " << x << "," << y;
      }
    }
  }
}

TEST(Box, LevelAndUprightLinesClipAndThoseOffTheScreenDrawNothing) {
  Screen s = pictureScreen();
  // Runs right to left and leaves the screen at x = 0, so columns 0..5 are painted. 0x12 draws as
  // 2, its low four bits.
  drawLine(s, 5, 3, -5, 3, 0x12);
  drawLine(s, 2, 470, 2, 500, 7);
  for (int x = 0; x <= 6; ++x) EXPECT_EQ(pixel(s, x, 3), x <= 5 ? 2 : 0) << x;
  for (int y = 468; y < 480; ++y) EXPECT_EQ(pixel(s, 2, y), y >= 470 ? 7 : 0) << y;
  const Screen before = s;
  // Without clipping, a pixel index for x = 700 would land on column 60 of the next row, and x =
  // -1 on column 639 of the row above. Comparing all pixels finds such wraps.
  drawLine(s, 700, 0, 700, 10, 7);
  drawLine(s, -1, 0, -1, 10, 7);
  drawLine(s, 0, -4, 30, -4, 7);
  fillBox(s, -20, 0, -10, 10, 7);
  fillBox(s, 650, 0, 660, 10, 7);
  EXPECT_EQ(s.pixels, before.pixels);
}

TEST(Text, CellIsPaintedWholeInColour15OnBlack) {
  Screen s = pictureScreen();
  fillBox(s, 0, 0, 639, 479, 6);
  // Rows and columns count from 1 and a cell is 8 by 16, so row 2, column 3 starts at pixel (16,
  // 16).
  printAt(s, 2, 3, "A");
  const draw::Glyph& a = draw::Cp437Font['A'];
  for (int dy = 0; dy < 16; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      // The top bit of a glyph byte is the leftmost pixel. Bits that are off must paint 0 over the
      // 6 beneath, not leave it showing.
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
  // Code page 437 has the left, up, down and right arrows at 27, 24, 25 and 26. They come back
  // from the screen as Unicode arrows.
  std::string arrows = {27, 24, 25, 26};
  printAt(s, 2, 62, arrows + ": Move Box");
  fillBox(s, 0, 32, 7, 47, 4);    // row 3, column 1: one colour, no glyph of that shape... a block
  setPixel(s, 9, 33, 3);          // row 3, column 2: a stray pixel
  drawGlyph(s, 3, 3, 'x', 2, 5);  // a glyph on a colour other than 0
  auto lines = screenTextLines(s);
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[0].substr(0, 15), "Page=5 X,Y=0,0 ");
  // The offsets are bytes of UTF-8. The 61 blanks before column 62 take one byte each, so
  // substr(61) starts at the arrows; 14 characters then leave 5 blanks up to column 80.
  EXPECT_EQ(lines[1].substr(61), "\u2190\u2191\u2193\u2192: Move Box" + std::string(5, ' '));
  EXPECT_EQ(lines[2].substr(0, 3), "\u2588");
  // The block in column 1 takes three bytes, so columns 2 and 3 start at byte 3. Both cells, the
  // stray pixel and the glyph on a coloured ground, read as the replacement character.
  EXPECT_EQ(lines[2].substr(3, 6), "\uFFFD\uFFFD");
}

TEST(Text, LineBreakOnLastRowScrollsAndLongTextWraps) {
  Screen s;
  setScreenMode(s, ScreenMode::Text);
  printAt(s, 1, 1, "first");
  printAt(s, 25, 1, "last");
  // The cursor is already on row 25 of 25, so the text moves up instead: "last" goes to row 24,
  // which is lines[23], and the cursor returns to column 1.
  newLine(s);
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorColumn, 1);
  auto lines = screenTextLines(s);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0].substr(0, 5), "     ") << "row 1 scrolled away";
  EXPECT_EQ(lines[23].substr(0, 4), "last");
  EXPECT_EQ(lines[24], std::string(80, ' '));

  // "a" and "b" fill columns 79 and 80, and "c" goes to column 1 of row 11, leaving the cursor at
  // column 2.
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
  // The wrap waits for the next character. Wrapping at once would scroll here and again at
  // newLine, leaving the filled row in lines[22] instead of lines[23].
  printAt(s, 25, 1, std::string(80, '#'));
  EXPECT_EQ(s.cursorRow, 25);
  newLine(s);
  auto lines = screenTextLines(s);
  EXPECT_EQ(lines[23], std::string(80, '#')) << "one line break, one scroll";
}

}  // namespace
}  // namespace quarvel::platform
