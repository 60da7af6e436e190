// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "draw/palette.hpp"
#include "platform/screen.hpp"
#include "platform/screen_png.hpp"
#include "support/test_session.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/cursor_frame.hpp"
#include "ui/grid_painter.hpp"
#include "ui/overworld_view.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::ui {
namespace {

using rom::MapKind;

// The colour of pixels that nothing has drawn on. A test that finds it after a drawing call knows
// the call left the spot alone, so a picture meant to show must not use it where it is checked.
constexpr int Canary = 14;

// Stores a size x size picture at `word` whose pixel (x, y) has colour colourAt(x, y).
void storePicture(ui::Session& s, std::size_t word, int size,
                  const std::function<int(int, int)>& colourAt) {
  // A picture is its width, its height and then the pixel data from word + 2 on. A smaller picture
  // put in the place of a larger one leaves the old words behind it, which the new size puts out
  // of use.
  s.TileSheet[word] = static_cast<std::uint16_t>(size);
  s.TileSheet[word + 1] = static_cast<std::uint16_t>(size);
  // Each plane of a row takes whole bytes: 16 pixels need 2, while 4 pixels still need 1. A 16x16
  // picture is thus 2 * 4 * 16 = 128 bytes, or 64 words after the two size words.
  const int rowBytes = (size + 7) / 8;
  std::size_t byte = 0;
  auto put = [&](std::uint8_t b) {
    std::uint16_t& w = s.TileSheet[word + 2 + byte / 2];
    // Two bytes share a word, the first in the low half and the second in the high half. The other
    // half is kept, so bytes must be put in order but need no cleared memory.
    w = byte % 2 == 0 ? static_cast<std::uint16_t>((w & 0xFF00) | b)
                      : static_cast<std::uint16_t>((w & 0x00FF) | (b << 8));
    ++byte;
  };
  for (int y = 0; y < size; ++y) {
    // The planes are stored one after another within each row, not as four whole pictures. Plane 0
    // holds the lowest bit of the colour: colour 5 sets its bit in planes 0 and 2.
    for (int plane = 0; plane < 4; ++plane) {
      for (int i = 0; i < rowBytes; ++i) {
        std::uint8_t b = 0;
        // The second condition stops at the picture's edge, so a 4-pixel row leaves the low four
        // bits of its byte at 0. The leftmost pixel is the highest bit, 0x80.
        for (int bit = 0; bit < 8 && 8 * i + bit < size; ++bit) {
          if (colourAt(8 * i + bit, y) & (1 << plane))
            b = static_cast<std::uint8_t>(b | (0x80 >> bit));
        }
        put(b);
      }
    }
  }
}

void solidTownPicture(ui::Session& s, int n, int colour) {
  storePicture(s, rom::townPictureWord(n), rom::TownPicturePx, [=](int, int) { return colour; });
}

// Each test starts with a screen full of Canary and with pictures whose colours tell which one was
// drawn. A pixel check can then name the picture, or show that none was drawn.
class Drawing : public ::testing::Test {
 protected:
  testing::Session session;
  // These references are bound from session while the fixture is being built, so session has to be
  // declared before them.
  platform::Platform& p = session.p();
  ui::Session& s = session.s();
  platform::Screen& screen = session.platform->screen;

  void SetUp() override {
    platform::setScreenMode(screen, platform::ScreenMode::Picture);
    // Both corners belong to the box, hence the - 1 on each side.
    platform::fillBox(screen, 0, 0, platform::ScreenWidthPx - 1, platform::PictureHeightPx - 1,
                      Canary);
    // TownPicture n is one colour, never 0, 14 or 15: n MOD 13 + 1.
    for (int n = 0; n <= 17; ++n) solidTownPicture(s, n, n % 13 + 1);
    // Overworld picture n is filled with colour n, except for a 15 in its top left pixel. That
    // pixel marks where a picture begins, so a shifted one shows.
    for (int n = 0; n < rom::OverworldPictureCount; ++n) {
      storePicture(s, rom::overworldPictureWord(n), rom::OverworldPicturePx,
                   [=](int x, int y) { return x == 0 && y == 0 ? 15 : n; });
    }
  }

  // Failing screen tests leave the screen beside the test output for a person to look at.
  void TearDown() override {
    // The picture is named after the test alone, so a later failure of the same test replaces it.
    if (HasFailure()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      platform::writeScreenPng(screen, std::string(info->name()) + ".png");
    }
  }

  int pixel(int x, int y) const { return session.pixel(x, y); }

  // The one colour of the square, or nothing when it holds more than one.
  std::optional<int> squareColour(int x0, int y0, int size) const {
    // A mixed square gives nullopt, which equals no colour. EXPECT_EQ with a colour therefore
    // fails on a partly drawn square, while EXPECT_NE with Canary passes as soon as one pixel
    // differs from the others.
    const int first = pixel(x0, y0);
    for (int y = y0; y < y0 + size; ++y) {
      for (int x = x0; x < x0 + size; ++x) {
        if (pixel(x, y) != first) return std::nullopt;
      }
    }
    return first;
  }

  // Runs `body` and says whether it returned without a run-time error waiting for an answer.
  bool runsWithoutError(const std::function<void()>& body) { return session.run(body) == -1; }
};

// Some entries share a colour (0 with 1, 10 with 15), so they cannot be told apart by eye. The
// other tests compare palette indexes and do not depend on these values.
TEST_F(Drawing, GamePaletteBecomesTheListedColours) {
  setGamePalette(p);
  constexpr std::array<std::uint32_t, 16> Expected = {
      0x000000, 0x000000, 0xCB2000, 0x008200, 0xFF9234, 0xBAFB18, 0x7D7D82, 0x0049FF,
      0xFFE3AA, 0xBEBECB, 0xFFFFFF, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (std::size_t i = 0; i < Expected.size(); ++i) {
    EXPECT_EQ(screen.palette[i], Expected[i]) << "entry " << i;
  }
}

TEST(CellPicture, TranslatesShrineAndCaveValuesOnly) {
  struct Case {
    rom::MapKind kind;
    int value;
    int picture;
  };
  // Several values may share a picture: cave 0 and 8 both give 4, cave 7 and 15 both give 19.
  // Town, roofed town and overworld values pass through unchanged.
  for (Case c : {Case{rom::MapKind::Shrine, 12, 4}, Case{rom::MapKind::Shrine, 7, 7},
                 Case{rom::MapKind::Shrine, 15, 7}, Case{rom::MapKind::Cave, 0, 4},
                 Case{rom::MapKind::Cave, 8, 4}, Case{rom::MapKind::Cave, 4, 3},
                 Case{rom::MapKind::Cave, 6, 16}, Case{rom::MapKind::Cave, 7, 19},
                 Case{rom::MapKind::Cave, 15, 19}, Case{rom::MapKind::Cave, 13, 11},
                 Case{rom::MapKind::Town, 13, 13}, Case{rom::MapKind::RoofedTown, 15, 15},
                 Case{rom::MapKind::Overworld, 9, 9}}) {
    EXPECT_EQ(draw::cellPicture(c.kind, c.value), c.picture)
        << "kind " << static_cast<int>(c.kind) << " value " << c.value;
  }
}

TEST_F(Drawing, CellShowsThePictureOfItsValueForTheMapKind) {
  struct Case {
    rom::MapKind kind;
    int value;
    std::optional<int> colour;  // nothing: the cell is left as it was
  };
  // The colour follows from the picture number by the rule in SetUp. Cave 6 becomes picture 16,
  // and 16 % 13 + 1 = 4; roofed town 14 gives 14 % 13 + 1 = 2. Picture 19 is not stored there and
  // must come out as a square of colour 0, while 18, 20 and -1 must draw nothing at all.
  const Case cases[] = {
      {rom::MapKind::Town, 5, 6},       {rom::MapKind::RoofedTown, 14, 2},
      {rom::MapKind::Shrine, 12, 5},    {rom::MapKind::Cave, 6, 4},
      {rom::MapKind::Cave, 7, 0},       {rom::MapKind::Cave, 15, 0},
      {rom::MapKind::Town, 19, 0},      {rom::MapKind::Town, 18, Canary},
      {rom::MapKind::Town, 20, Canary}, {rom::MapKind::Town, -1, Canary},
  };
  for (const Case& c : cases) {
    // Cell (2, 3) with 16-pixel cells covers x 32 to 47 and y 48 to 63.
    platform::fillBox(screen, 32, 48, 47, 63, Canary);
    // The canary is drawn behind the painter's back, as any drawing over cells must say.
    ui::forgetAllCells(s);
    s.editor.mapKind = c.kind;
    s.TileGrid.at(2, 3) = static_cast<std::int16_t>(c.value);
    ASSERT_TRUE(runsWithoutError([&] { drawCell(p, s, 2, 3); }));
    EXPECT_EQ(squareColour(32, 48, 16), c.colour)
        << "kind " << static_cast<int>(c.kind) << " value " << c.value;
  }
}

// A cell is drawn again only when what it shows changed, or when its note was dropped: by a
// clear, by forgetting it, or by a smaller picture that cannot cover the cell. A canary drawn
// behind the painter's back shows which.
TEST_F(Drawing, CellIsDrawnAgainOnlyWhenItsLookChangedOrItsNoteWasDropped) {
  // A roofed town is used because the roof layer has to matter for the shading step below.
  s.editor.mapKind = MapKind::RoofedTown;
  solidTownPicture(s, rom::RoofPicture, 9);
  s.TileGrid.at(2, 3) = 5;
  // Returns Canary if drawCell trusted its note and skipped the cell. The steps below build on
  // each other, since every draw leaves the note that the next one is judged by.
  const auto canaryThenDraw = [&] {
    platform::fillBox(screen, 32, 48, 47, 63, Canary);
    drawCell(p, s, 2, 3);
    return squareColour(32, 48, 16);
  };
  EXPECT_EQ(canaryThenDraw(), 6) << "never drawn";
  EXPECT_EQ(canaryThenDraw(), Canary) << "shown already";
  s.TileGrid.at(2, 3) = 6;
  EXPECT_EQ(canaryThenDraw(), 7) << "another value";
  s.RoofLayer.at(2, 3) = 8;
  // Shading mixes colours, so the square has no single colour to expect; being different from
  // Canary is proof enough that it was drawn.
  EXPECT_NE(canaryThenDraw(), Canary) << "roof shading";
  s.SpecialsLayer.at(2, 3) = 4;
  EXPECT_NE(canaryThenDraw(), Canary) << "a marker";
  EXPECT_EQ(canaryThenDraw(), Canary) << "shown already";
  ui::forgetCell(s, draw::CellPx, 2, 3);
  EXPECT_NE(canaryThenDraw(), Canary) << "forgotten";
  // The frame goes over the cell's pixels, so drawing it has to drop the note, or the cell could
  // never be restored by drawCell.
  ui::drawCursorFrame(p, s, 2, 3, 15);
  EXPECT_NE(canaryThenDraw(), Canary) << "framed";
  // Raising the count stands in for a cleared screen without touching a pixel, so only the count
  // can cause the redraw.
  ++screen.clears;
  EXPECT_NE(canaryThenDraw(), Canary) << "cleared";
  s.RoofLayer.at(2, 3) = 0;
  s.SpecialsLayer.at(2, 3) = 0;
  s.TileGrid.at(2, 3) = 5;
  EXPECT_EQ(canaryThenDraw(), 6);
  // A picture of 8x8 pixels leaves the rest of the cell as it was: it is drawn every time.
  storePicture(s, rom::townPictureWord(5), 8, [](int, int) { return 3; });
  // The first draw is not judged. The second is the one that counts: a skipped cell would be all
  // Canary, while a drawn one shows colour 3 in its top left quarter and Canary around it.
  static_cast<void>(canaryThenDraw());
  EXPECT_EQ(canaryThenDraw(), std::nullopt) << "drawn again over the canary";
}

TEST_F(Drawing, PaintSampleShowsThePaintValueWithoutMarker) {
  struct Case {
    rom::MapKind kind;
    int paint;
    int colour;
  };
  for (Case c : {Case{rom::MapKind::Town, 3, 4}, Case{rom::MapKind::Cave, 15, 0},
                 Case{rom::MapKind::Cave, 7, 0}, Case{rom::MapKind::Shrine, 9, 2}}) {
    s.editor.mapKind = c.kind;
    s.editor.paintTile = static_cast<std::int16_t>(c.paint);
    // Cell (0, 0) gets a marker so that a sample that wrongly looked up a marker, or landed on a
    // real cell, would show it.
    s.SpecialsLayer.at(0, 0) = 4;
    // Coordinates (-1, -1) ask for the paint sample instead of a cell: the value comes from
    // paintTile and goes through the same table as the cells. Shrine 9 gives picture 1, colour 2.
    drawCell(p, s, -1, -1);
    EXPECT_EQ(squareColour(PaintSampleX, PaintSampleY, 16), c.colour) << c.paint;
    EXPECT_EQ(squareColour(0, 0, 16), Canary) << "no cell is drawn with the sample";
  }
}

TEST_F(Drawing, RoofMarkShadesTheCellAndOrsTheRoofPicture) {
  // Roof picture: colour 8 on the left half, 0 on the right, so both the shading and the OR show.
  storePicture(s, rom::townPictureWord(rom::RoofPicture), rom::TownPicturePx,
               [](int x, int) { return x < 8 ? 8 : 0; });
  s.editor.mapKind = rom::MapKind::RoofedTown;
  s.TileGrid.at(1, 1) = 2;  // colour 3
  struct Case {
    int roof;
    bool shaded;
  };
  // Roof values 8 to 15 shade; the neighbours 7 and 16 check both ends of the range. Going back to
  // 16 after 15 also checks that a shaded cell is drawn plain again.
  for (Case c : {Case{7, false}, Case{8, true}, Case{15, true}, Case{16, false}, Case{0, false}}) {
    s.RoofLayer.at(1, 1) = static_cast<std::int16_t>(c.roof);
    drawCell(p, s, 1, 1);
    for (int dy = 0; dy < 16; ++dy) {
      for (int dx = 0; dx < 16; ++dx) {
        int expected = 3;
        // Shading comes first and sets every other pixel to 0; the roof picture is then ORed over
        // it. On the left this gives 8 or 3 | 8 = 11, on the right 0 or 3. In the opposite order
        // the shading would wipe out half of the roof's 8s.
        if (c.shaded) expected = ((dx + dy) % 2 == 1 ? 0 : 3) | (dx < 8 ? 8 : 0);
        ASSERT_EQ(pixel(16 + dx, 16 + dy), expected)
            << "roof " << c.roof << " at " << dx << "," << dy;
      }
    }
  }
}

TEST_F(Drawing, StaircaseMarkersWriteTheirLetterOnOneHalfAndKeepTheDoubleLines) {
  struct Case {
    int marker;
    char letter;
    bool rightHalf;
  };
  s.editor.mapKind = rom::MapKind::Town;
  const int x = 3;
  const int y = 2;
  const int px = 16 * x;
  const int py = 16 * y;
  // Markers 65 to 90 are the codes of A to Z, and 91 goes on with a. From 129 the same sequence
  // starts again for the right half: 129 - 64 = 65 is A, 154 is Z and 155 is a.
  for (Case c : {Case{90, 'Z', false}, Case{91, 'a', false}, Case{65, 'A', false},
                 Case{129, 'A', true}, Case{155, 'a', true}, Case{154, 'Z', true}}) {
    platform::fillBox(screen, px, py, px + 15, py + 15, Canary);
    s.SpecialsLayer.at(x, y) = static_cast<std::int16_t>(c.marker);
    drawSpecialMarker(p, s, x, y);
    // Between the frame's lines the character cell shows the letter as text draws it.
    const int column = 2 * x + (c.rightHalf ? 2 : 1);
    // The expected letter is drawn by itself on a second screen at the same place, so both screens
    // can be compared at the same pixel index.
    platform::Screen letter;
    platform::setScreenMode(letter, platform::ScreenMode::Picture);
    platform::drawGlyph(letter, y + 1, column, static_cast<std::uint8_t>(c.letter), 15, 0);
    const int cellX = 8 * (column - 1);
    // The two top and two bottom rows are left out because the double frame covers the letter
    // there; they are checked next.
    for (int ly = py + 2; ly <= py + 13; ++ly) {
      for (int lx = cellX; lx < cellX + 8; ++lx) {
        ASSERT_EQ(pixel(lx, ly),
                  letter.pixels[static_cast<std::size_t>(ly * platform::ScreenWidthPx + lx)])
            << c.marker << " at " << lx << "," << ly;
      }
    }
    for (int lineY : {py, py + 1, py + 14, py + 15}) {
      for (int dx = 0; dx < 16; ++dx) {
        ASSERT_EQ(pixel(px + dx, lineY), 5) << c.marker << ": line " << lineY - py << " at " << dx;
      }
    }
    // The half without the letter keeps its side of the double frame.
    for (int dy = 0; dy < 16; ++dy) {
      const int outer = c.rightHalf ? px : px + 15;
      const int inner = c.rightHalf ? px + 1 : px + 14;
      EXPECT_EQ(pixel(outer, py + dy), 5) << c.marker;
      // The inner line runs from row 1 to row 14; beyond that its column crosses the outer line.
      if (dy >= 1 && dy <= 14) {
        EXPECT_EQ(pixel(inner, py + dy), 5) << c.marker;
      }
    }
  }
}

TEST_F(Drawing, PlainMarkersFrameTheCellInTheirColour) {
  struct Case {
    int marker;
    int colour;
  };
  s.editor.mapKind = rom::MapKind::Cave;
  // Small markers frame the cell in the colour of their own number. 128 lies just below the first
  // right-half letter, and like 255 it has no letter and gets a frame of colour 0.
  for (Case c : {Case{4, 4}, Case{7, 7}, Case{9, 9}, Case{128, 0}, Case{255, 0}}) {
    s.TileGrid.at(5, 6) = 0;  // colour 5 through the cave table
    s.SpecialsLayer.at(5, 6) = static_cast<std::int16_t>(c.marker);
    drawCell(p, s, 5, 6);
    // Cell (5, 6) starts at (80, 96). The checks go from the outer line to the inner one, to the
    // opposite corner, and then to the first pixel inside the two lines.
    EXPECT_EQ(pixel(80, 96), c.colour) << c.marker;
    EXPECT_EQ(pixel(81, 97), c.colour) << c.marker;
    EXPECT_EQ(pixel(95, 111), c.colour) << c.marker;
    EXPECT_EQ(pixel(82, 98), 5) << c.marker << ": inside the frame the picture stays";
    // Index 6 is the text row over pixel rows 96 to 111, the same rows as the cell.
    EXPECT_EQ(session.screenText()[6].find_first_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
              std::string::npos)
        << c.marker << ": no letter";
  }
}

TEST_F(Drawing, OverworldCellsAreFourPixelPicturesWithOutlinedMarkers) {
  s.editor.mapKind = rom::MapKind::Overworld;
  s.TileGrid.at(10, 20) = 6;
  // drawCell chooses the 4-pixel cells by the map kind: cell (10, 20) covers 40 to 43 across and
  // 80 to 83 down, so (44, 83) already belongs to its neighbour.
  drawCell(p, s, 10, 20);
  EXPECT_EQ(pixel(40, 80), 15);
  EXPECT_EQ(pixel(43, 83), 6);
  EXPECT_EQ(pixel(44, 83), Canary);

  s.SpecialsLayer.at(11, 20) = 130;
  s.TileGrid.at(11, 20) = 4;
  drawOverworldCell(p, s, 11, 20);
  EXPECT_EQ(pixel(44, 80), 5) << "staircase ends are outlined in colour 5";
  // The outline is one pixel wide here, not two: a double frame would leave nothing of a 4-pixel
  // picture.
  EXPECT_EQ(pixel(45, 81), 4);

  s.editor.paintTile = 9;
  // A column of -1 asks for the paint sample. The check looks one pixel in, because the corner
  // pixel of each test picture is 15.
  drawOverworldCell(p, s, -1, 0);
  EXPECT_EQ(pixel(OverworldPaintSampleX + 1, OverworldPaintSampleY + 1), 9);
}

TEST_F(Drawing, CellsOutsideTheGridsAndUnknownTerrainDrawNothing) {
  s.editor.mapKind = rom::MapKind::Town;
  // Value 16 has no overworld picture, and paint value 25 has none for a town. The cell is inside
  // the grid, so it is the value that must stop the drawing.
  s.TileGrid.at(119, 0) = 16;
  s.editor.paintTile = 25;
  ASSERT_TRUE(runsWithoutError([&] {
    for (auto [x, y] : {std::pair{-2, 0}, std::pair{120, 0}, std::pair{0, 120}, std::pair{3, -1}}) {
      drawCell(p, s, x, y);
      drawSpecialMarker(p, s, x, y);
    }
    drawCell(p, s, -1, -1);
    s.editor.mapKind = rom::MapKind::Overworld;
    drawCell(p, s, 119, 0);
    drawOverworldCell(p, s, 120, 119);
    drawOverworldCell(p, s, -1, 0);
  }));
  EXPECT_EQ(squareColour(0, 0, 480), Canary);
  EXPECT_EQ(squareColour(PaintSampleX, PaintSampleY, 16), Canary);
  EXPECT_EQ(squareColour(OverworldPaintSampleX, OverworldPaintSampleY, 4), Canary);
}

TEST_F(Drawing, PictureOffTheScreenIsReportedAsIllegalFunctionCall) {
  s.editor.mapKind = rom::MapKind::Town;
  // Column 40 exists in the grid, but 40 * 16 = 640 is the first pixel past the right edge. Unlike
  // a cell outside the grid, which is skipped quietly, this is reported and waits for an answer.
  // With no keys queued the run ends there.
  s.TileGrid.at(40, 0) = 1;
  EXPECT_EQ(session.runOnLoop([&] { drawCell(p, s, 40, 0); }), platform::KeysExhaustedStatus);
  const std::string text = session.screenDump();
  EXPECT_NE(text.find("Unhandled Error #5"), std::string::npos) << text;
  EXPECT_NE(text.find("Illegal function call"), std::string::npos) << text;
  EXPECT_NE(text.find("in drawCell"), std::string::npos) << text;

  session.keys("Y");
  EXPECT_EQ(session.runOnLoop([&] { drawCell(p, s, 40, 0); }), -1) << "Yes carries on";
}

TEST_F(Drawing, MapViewDrawsTheDividerAndOnlyTheMapsCells) {
  s.editor.mapKind = rom::MapKind::Town;
  // More cells are filled than the map has, so a view that went past its limits would draw colour
  // 2 where Canary is expected.
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) s.TileGrid.at(x, y) = 1;  // colour 2
  }
  // The arguments are the last column and row, not counts: 19 means 20 cells, or 320 pixels.
  drawMapView(p, s, 19, 19);
  EXPECT_EQ(squareColour(0, 0, 320), 2);
  for (int y = 0; y < 480; ++y) {
    ASSERT_EQ(pixel(DividerX, y), 15) << y;
    ASSERT_EQ(pixel(DividerX + 1, y), Canary) << y;
  }
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < DividerX; ++x) {
      if (x < 320 && y < 320) continue;
      ASSERT_EQ(pixel(x, y), Canary) << x << "," << y;
    }
  }
}

TEST_F(Drawing, ViewsDrawWhatTheirCellsDrawOneByOneAndFollowChangedPictures) {
  // Patterned pictures, so a row or column out of place shows; the roof picture ORs some bits.
  for (int n = 0; n <= rom::RoofPicture; ++n) {
    // The colours run from 1 to 13, so neither Canary nor 0 occurs in a picture by itself.
    storePicture(s, rom::townPictureWord(n), rom::TownPicturePx,
                 [=](int x, int y) { return (x + 3 * y + n) % 13 + 1; });
  }
  s.editor.mapKind = rom::MapKind::RoofedTown;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      s.TileGrid.at(x, y) = static_cast<std::int16_t>((x * 7 + y * 3) % 16);
      // Every third diagonal gets a shading roof (9) and the rest a value that does not shade (1),
      // so both ways of drawing meet within one view.
      s.RoofLayer.at(x, y) = static_cast<std::int16_t>((x + y) % 3 == 0 ? 9 : 1);
      s.SpecialsLayer.at(x, y) = static_cast<std::int16_t>((x * y) % 17 == 5 ? 7 : 0);
    }
  }
  s.SpecialsLayer.at(4, 4) = 70;
  auto viewAgainstCells = [&](const std::function<void()>& view,
                              const std::function<void()>& cells) {
    // The cells go first, so by the time the view is drawn they are noted as shown although Canary
    // has covered them. A view that skipped noted cells would leave Canary standing and fail the
    // comparison.
    platform::fillBox(screen, 0, 0, 639, 479, Canary);
    cells();
    const auto oneByOne = screen.pixels;
    platform::fillBox(screen, 0, 0, 639, 479, Canary);
    view();
    EXPECT_EQ(screen.pixels, oneByOne);
  };
  viewAgainstCells([&] { drawMapView(p, s, 29, 29); },
                   [&] {
                     platform::drawLine(screen, DividerX, 0, DividerX, 479, 15);
                     for (int y = 0; y < 30; ++y) {
                       for (int x = 0; x < 30; ++x) drawCell(p, s, x, y);
                     }
                   });

  // The stored picture changes while the cell value can stay the same, so anything kept from the
  // old picture has to be noticed as out of date.
  solidTownPicture(s, 1, 12);
  s.TileGrid.at(0, 0) = 1;
  s.RoofLayer.at(0, 0) = 0;
  s.SpecialsLayer.at(0, 0) = 0;
  drawMapView(p, s, 29, 29);
  EXPECT_EQ(squareColour(0, 0, 16), 12) << "a picture changed in place is drawn anew";

  s.editor.mapKind = rom::MapKind::Overworld;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      // The values run from -1 to 16, so the view also meets terrain without a picture at both
      // ends and must leave those cells alone, as drawOverworldCell does.
      s.TileGrid.at(x, y) = static_cast<std::int16_t>((x / 3 + y) % 18 - 1);
      s.SpecialsLayer.at(x, y) = static_cast<std::int16_t>((x + 2 * y) % 41 == 0 ? 4 : 0);
    }
  }
  viewAgainstCells([&] { ui::drawOverworldView(p, s); },
                   [&] {
                     platform::drawLine(screen, DividerX, 0, DividerX, 479, 15);
                     for (int y = 0; y < 120; ++y) {
                       for (int x = 0; x < 120; ++x) drawOverworldCell(p, s, x, y);
                     }
                   });
}

// The overworld view drawn whole is kept, and copied while its cells, markers and pictures stay:
// after any change the view must be what drawing it afresh shows.
TEST_F(Drawing, OverworldViewDrawnAgainShowsChangedCellsMarkersAndPictures) {
  s.editor.mapKind = rom::MapKind::Overworld;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      s.TileGrid.at(x, y) = static_cast<std::int16_t>((x / 5 + y) % 16);
      s.SpecialsLayer.at(x, y) = static_cast<std::int16_t>((x + 3 * y) % 37 == 0 ? 5 : 0);
    }
  }
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  // Each change stays in force for the cases after it. Flipping the lowest bit turns the 10 at (7,
  // 9) into 11, so it is a real change to another known terrain. Cell (119, 119) is the last one
  // and has no marker before, so a comparison that stopped short would miss it.
  const Case cases[] = {
      {"nothing", [] {}},
      {"a cell", [&] { s.TileGrid.at(7, 9) = static_cast<std::int16_t>(s.TileGrid.at(7, 9) ^ 1); }},
      {"a marker", [&] { s.SpecialsLayer.at(119, 119) = 4; }},
      {"a picture",
       [&] {
         storePicture(s, rom::overworldPictureWord(3), rom::OverworldPicturePx,
                      [](int x, int) { return x + 1; });
       }},
  };
  for (const Case& c : cases) {
    // Makes the kept view current, so that the change that follows is the one difference the next
    // call has to notice.
    ui::drawOverworldView(p, s);
    c.apply();
    platform::fillBox(screen, 0, 0, 639, 479, Canary);
    ui::drawOverworldView(p, s);
    const auto drawnAgain = screen.pixels;
    platform::fillBox(screen, 0, 0, 639, 479, Canary);
    platform::drawLine(screen, DividerX, 0, DividerX, 479, 15);
    // The reference is drawn straight onto the screen's raster, past the kept view, with the
    // divider added by hand. Here 120 is a count of columns and rows, unlike the last indexes
    // drawMapView takes.
    ASSERT_EQ(draw::drawMap(platform::rasterOf(screen), s, rom::MapKind::Overworld, 120, 120), 0);
    EXPECT_EQ(drawnAgain, screen.pixels) << c.change;
  }
}

TEST_F(Drawing, CursorFramesOutlineTheCellForTheMapKind) {
  s.editor.mapKind = rom::MapKind::Town;
  drawCursorFrame(p, s, 2, 1, 2);
  EXPECT_EQ(pixel(32, 16), 2);
  EXPECT_EQ(pixel(47, 31), 2);
  EXPECT_EQ(pixel(33, 17), Canary);
  drawInnerFrame(p, s, 2, 1, 2);
  EXPECT_EQ(pixel(33, 17), 2);
  EXPECT_EQ(pixel(46, 30), 2);
  EXPECT_EQ(pixel(34, 18), Canary);

  s.editor.mapKind = rom::MapKind::Overworld;
  drawCursorFrame(p, s, 30, 40, 15);
  EXPECT_EQ(pixel(120, 160), 15);
  EXPECT_EQ(pixel(123, 163), 15);
  EXPECT_EQ(pixel(121, 161), Canary);
  drawInnerFrame(p, s, 30, 40, 15);
  // A 4-pixel overworld cell gets no inner frame: the call must leave the pixels inside the
  // outline as they were.
  EXPECT_EQ(pixel(121, 161), Canary);
}

}  // namespace
}  // namespace quarvel::ui
