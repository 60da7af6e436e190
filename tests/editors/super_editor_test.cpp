// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/overworld_files.hpp"
#include "editors/overworld/cell_editor.hpp"
#include "platform/signal_tunes.hpp"
#include "support/overworld_fixture.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/overworld_view.hpp"

namespace quarvel::editors {
namespace {

using testing::ReturnedNormally;
using testing::fixture::refusal;
using testing::fixture::repeat;
using testing::fixture::terrainColour;
using testing::fixture::Workspace;

// The current map number picks the editor's mode: 5 gives the editing keys and 1 gives browsing.
// Tests that pass 0 get neither set.
constexpr std::int16_t EditMap = 5;
constexpr std::int16_t BrowseMap = 1;

// The overworld decoded and drawn as the callers leave it before handing over.
void showOverworld(Workspace& w, std::int16_t currentMap) {
  // A fatal assertion needs a function returning void. When it fails it leaves this helper, but
  // the calling test carries on.
  ASSERT_EQ(document::loadOverworldRows(w.s).value, rom::RowLengthsResult::Loaded);
  // Decoding fills the grid that the view is drawn from, so it has to come after loading and
  // before drawing.
  rom::decodeOverworldRows(w.s, 0, 119);
  w.s.editor.currentMap = currentMap;
  w.s.editor.mapKind = rom::MapKind::Overworld;
  w.s.editor.maxX = 119;
  w.s.editor.maxY = 119;
  ui::drawOverworldView(w.p, w.s);
}

// The result tells whether the editor returned by itself or was still waiting when the keys ran
// out. The workspace outlives the call, so a second call goes on with the cursor, grid and sound
// log that the first one left.
int runSuper(Workspace& w, const std::string& keys) {
  w.session.keys(keys);
  return w.session.run([&] { runSuperEditor(w.p, w.s); });
}

// This is a copy, so a block taken before a run stays unchanged for comparison afterwards.
std::vector<std::uint8_t> block(const Workspace& w) {
  return {w.s.OverworldBlock.begin(), w.s.OverworldBlock.end()};
}

bool screenIsClear(const Workspace& w) {
  const auto& pixels = w.session.platform->screen.pixels;
  return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; });
}

// The colour of the glyph in a text cell: its first pixel that is not 0.
int glyphColour(const Workspace& w, int row, int column) {
  // Text rows and columns count from 1 and a character cell is 8 by 16 pixels: row 16, column 70
  // covers y 240 to 255 and x 552 to 559.
  for (int y = 16 * (row - 1); y < 16 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      if (w.session.pixel(x, y) != 0) return w.session.pixel(x, y);
    }
  }
  // A blank cell also ends here, so 0 means that no glyph pixel was found.
  return 0;
}

TEST(OverworldView, DrawsEveryCellAsDrawingItAloneWould) {
  struct Case {
    const char* what;
    int smallTerrain;  // terrain whose picture is made 2x2, -1 for none
  };
  for (Case c : {Case{"4x4 pictures", -1}, Case{"one picture of another size", 3}}) {
    SCOPED_TRACE(c.what);
    Workspace w;
    showOverworld(w, EditMap);
    if (c.smallTerrain >= 0) {
      // The size words of a terrain's picture start at 1300 with a stride of 10 words, so terrain
      // 3 has its width and height at 1330 and 1331.
      const auto word = static_cast<std::size_t>(1300 + 10 * c.smallTerrain);
      w.s.TileSheet[word] = 2;
      w.s.TileSheet[word + 1] = 2;
    }
    w.s.SpecialsLayer.at(5, 0) = 3;
    w.s.SpecialsLayer.at(100, 119) = 9;
    auto& pixels = w.session.platform->screen.pixels;

    // Both ways of drawing start from the same non-zero fill, so a pixel that one of them paints
    // and the other leaves alone makes the comparison fail, even if it is painted 0.
    pixels.fill(7);
    ui::drawOverworldView(w.p, w.s);
    const auto whole = pixels;
    pixels.fill(7);
    // The whole view also draws this line to the right of the map, whose 120 cells of 4 pixels end
    // at x 479. Cell drawing does not cover it, so it is added by hand.
    platform::drawLine(w.session.platform->screen, 483, 0, 483, 479, 15);
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) ui::drawOverworldCell(w.p, w.s, x, y);
    }

    EXPECT_TRUE(whole == pixels);
    // Index 20 is pixel (20, 0), the top left corner of cell (5, 0) at 4 pixels a cell. This shows
    // that the markers were drawn at all, which equal images alone would not.
    EXPECT_EQ(whole[static_cast<std::size_t>(20)], 3) << "the marker's box on cell (5, 0)";
  }
}

TEST(SuperEditorPanel, ShowsTheKeysOfTheModeChosenByTheCurrentMap) {
  struct Case {
    std::int16_t map;
    const char* rows1to14;
    const char* rows16to18;
    std::string rows22to30;
  };
  const std::string top = "Alefgard  h1D6E\n120x120, RLE\nKeys:\nArrows: Move Around\n";
  for (Case c : {Case{EditMap,
                      "ESC: Return without\n     Saving!\nEnter: Get Tile\nSpace: Paste Tile\n"
                      "+/- Change Tile\nS: Keep Changes\nP: Show Specials\nTAB: ToggleDrawMode\n"
                      "R: Repack Rows\nCursor X,Y=0, 0\n",
                      "Masses: 10/10\ngrass\nM: Change Music\n",
                      "Free: 2165 bytes\n\nV: Tile Palette\nF: Flood Fill\nB: Block/Shift+drag\n"
                      "G: Fill Block\n^C^X^V: Copy/Paste\nZ: Zoom\nY: Enemy Zones\n"},
                 Case{BrowseMap,
                      "ESC: Throne Room\nW: Warp\nM: Change Music\n\nJust browsing...\n"
                      "(not editing!)\nY: Enemy Zones\nX: Test Play\n\nCursor X,Y=0, 0\n",
                      "Masses: 10/10\ngrass\n\n", "Free: 2165 bytes\n" + std::string(8, '\n')},
                 Case{0, "\n\n\n\n\n\n\n\n\nCursor X,Y=0, 0\n", "Masses: 10/10\ngrass\n\n",
                      "Free: 2165 bytes\n" + std::string(8, '\n')}}) {
    SCOPED_TRACE(c.map);
    Workspace w;
    showOverworld(w, c.map);

    // With an empty script the editor draws its panel and stops at its first wait for a key, so
    // the panel is still there to read.
    EXPECT_EQ(runSuper(w, ""), platform::KeysExhaustedStatus);

    EXPECT_EQ(w.session.panelText(1, 14), top + c.rows1to14);
    // Column 72 of row 15 holds the paint sample.
    EXPECT_EQ(w.session.textAt(15, 62, 10), "Draw with:");
    // Column 72 is stepped over because it holds a picture and not text. The number after it is
    // the paint tile, still 0 here.
    EXPECT_EQ(w.session.textAt(15, 73, 3), " 0 ");
    EXPECT_EQ(w.session.panelText(16, 18), c.rows16to18);
    EXPECT_EQ(w.session.panelText(22, 30), c.rows22to30);
  }
}

TEST(SuperEditorPanel, MassesShowsTheRunsTheCursorRowNeedsAndItsAllocation) {
  struct Case {
    const char* what;
    std::string keys;
    const char* text;
    int colour;
  };
  // From paint tile 0, "+" selects terrain 1 and the space pastes it, so this paints cell 20 of
  // the cursor's row.
  const std::string paint20 = repeat("{RIGHT}", 20) + "+ ";
  // A run holds at most 16 equal cells, so 120 need 8. Painting cell 16 gives 1 + 1 + 7 = 9, as
  // the 103 cells after it need 7. Painting cell 20 cuts a full run: 2 + 1 + 7 = 10. Painting
  // cells 20 and 40 gives 2 + 1 + 2 + 1 + 5 = 11.
  const std::vector<Case> cases = {
      {"120 equal cells", "", "Masses: 8/10   ", 15},
      {"one cell at a 16-cell boundary", repeat("{RIGHT}", 16) + "+ ", "Masses: 9/10   ", 15},
      {"one cell inside a 16-cell stretch", paint20, "Masses: 10/10   ", 15},
      {"two cells, over the allocation", paint20 + repeat("{RIGHT}", 20) + " ", "Masses: 11/10   ",
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    // Rows take 10 bytes here, so offset 30 is row 3, which the three down keys reach. A byte has
    // the terrain in its high half and the length less one in its low half: seven times 16 cells
    // plus 8 make 120. The last two bytes are spare.
    w.patchWindow(30, {0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x57, 0x00, 0x00});
    showOverworld(w, EditMap);

    EXPECT_EQ(runSuper(w, repeat("{DOWN}", 3) + c.keys), platform::KeysExhaustedStatus);

    const std::string text = c.text;
    // The trailing blanks are compared as well, so digits of an earlier, longer count must have
    // been wiped.
    EXPECT_EQ(w.session.textAt(16, 62, static_cast<int>(text.size())), text);
    // "Masses: " takes eight columns from 62 on, so the count starts in column 70. It alone turns
    // to colour 12 when the row needs more than its allocation.
    EXPECT_EQ(glyphColour(w, 16, 70), c.colour) << "the count";
    EXPECT_EQ(glyphColour(w, 16, static_cast<int>(62 + text.find('/'))), 15) << "the slash";
    EXPECT_EQ(glyphColour(w, 16, 62), 15) << "the label";
  }
}

TEST(SuperEditorKeep, RefusesWhileARowDoesNotFitThenKeepsOnceItDoes) {
  Workspace w;
  showOverworld(w, EditMap);
  const std::vector<std::uint8_t> before = block(w);
  // Cell (24, 7) starts a 12-cell run of terrain 9: painting it 1 makes 11 runs in 10 bytes.
  const std::string breakRow7 =
      repeat("{DOWN}", 7) + repeat("{RIGHT}", 24) + "+ " + repeat("{UP}", 7) + "S";

  EXPECT_EQ(runSuper(w, breakRow7), platform::KeysExhaustedStatus);

  // The keys went back up to row 0 before "S", so a cursor on row 7 was put there by the refusal.
  // The column stays as it was.
  EXPECT_EQ(w.s.editor.overworldCursorX, 24);
  EXPECT_EQ(w.s.editor.overworldCursorY, 7);
  EXPECT_EQ(w.session.soundLog(), refusal());
  EXPECT_EQ(block(w), before);
  EXPECT_EQ(w.session.textAt(16, 62, 16), "Masses: 11/10   ");
  EXPECT_EQ(glyphColour(w, 16, 70), 12);
  // Cell (24, 7) has its top left corner at pixel (96, 28), four pixels a cell.
  EXPECT_EQ(w.session.pixel(96, 28), 15) << "the box on the row that does not fit";
  EXPECT_EQ(w.session.textAt(14, 62, 16), "Cursor X,Y=24, 7");
  EXPECT_EQ(w.session.textAt(30, 1, 60), "Row 7: 1 byte too many" + std::string(38, ' '))
      << "the reason, without a repack to offer: the ROM's row pointers are not usable";

  // Back to terrain 9 with Enter on the neighbour, and "S" again.
  EXPECT_EQ(runSuper(w, "{RIGHT}{ENTER}{LEFT} S"), ReturnedNormally);
  // An accepted "S" sets the cursor's row to 0 and leaves its column alone.
  EXPECT_EQ(w.s.editor.overworldCursorY, 0);
  EXPECT_EQ(w.s.editor.overworldCursorX, 24);
  // Enter on cell (25, 7) picked up terrain 9 and the space put it back on (24, 7), so encoding
  // the rows gives the same bytes as before.
  EXPECT_EQ(block(w), before);
  EXPECT_TRUE(screenIsClear(w));
  // The log covers both runs, so one refusal in it means the second "S" was silent.
  EXPECT_EQ(w.session.soundLog(), refusal()) << "no second tune";
}

TEST(SuperEditorKeep, RefusalLeavesAWhiteBoxEvenInDrawMode) {
  Workspace w;
  showOverworld(w, EditMap);
  // Tab paints cell (0, 0) at once and the seven moves paint rows 1 to 7. Row 1 begins with
  // terrain 1 already, so its runs do not change.
  w.s.editor.paintTile = 1;

  // Cell 0 of rows 0 to 7 becomes 1: one run too many in every row but row 1. Row 0 still fits,
  // ending short: from column 12 on it is what row 1 begins with. Row 2 is the first that does
  // not.
  EXPECT_EQ(runSuper(w, "{TAB}" + repeat("{DOWN}", 7) + "S"), platform::KeysExhaustedStatus);

  EXPECT_EQ(w.s.editor.overworldCursorY, 2) << "the first row that does not fit";
  // Cell (0, 2) covers pixels (0, 8) to (3, 11). The two opposite corners show the box and (1, 9)
  // the tile inside it. Draw mode is still on, yet the box is white and not green.
  EXPECT_EQ(w.session.pixel(0, 8), 15);
  EXPECT_EQ(w.session.pixel(3, 11), 15);
  EXPECT_EQ(w.session.pixel(1, 9), terrainColour(1));
  EXPECT_EQ(w.session.soundLog(), refusal());
}

TEST(SuperEditorKeep, AcceptedSEncodesEveryRowIntoTheBlockOnly) {
  Workspace w;
  showOverworld(w, EditMap);
  const std::vector<std::uint8_t> rom = w.romBytes();
  std::vector<std::uint8_t> expected = block(w);
  // Painting cell 11 as terrain 1 shortens the first run to 11 cells, 0x0A, and lengthens the next
  // to 13, 0x1C. The row still has 10 runs, so it fits and no later byte moves.
  expected[0] = 0x0A;
  expected[1] = 0x1C;

  EXPECT_EQ(runSuper(w, repeat("{RIGHT}", 11) + "+ {DOWN}{DOWN}S"), ReturnedNormally);

  EXPECT_EQ(block(w), expected);
  // The cursor was on row 2 when "S" was pressed.
  EXPECT_EQ(w.s.editor.overworldCursorY, 0);
  EXPECT_EQ(w.s.editor.currentMap, EditMap);
  EXPECT_TRUE(screenIsClear(w));
  EXPECT_EQ(w.romBytes(), rom) << "nothing reaches the ROM here";
  EXPECT_EQ(w.session.soundLog(), "");
}

TEST(SuperEditorKeep, EscDropsThePaintedCells) {
  Workspace w;
  showOverworld(w, EditMap);
  const std::vector<std::uint8_t> before = block(w);
  const std::vector<std::uint8_t> rom = w.romBytes();

  EXPECT_EQ(runSuper(w, repeat("{RIGHT}", 11) + "+ {TAB}{DOWN}{DOWN}{ESC}"), ReturnedNormally);

  // Escape does not undo the grid, where the paint remains. What it leaves out is the encoding
  // into the block, so the cells are lost once the grid is decoded again.
  EXPECT_EQ(w.s.TileGrid.at(11, 2), 1) << "painted in the grid";
  EXPECT_EQ(block(w), before);
  EXPECT_EQ(w.romBytes(), rom);
  EXPECT_EQ(w.s.editor.currentMap, EditMap);
  EXPECT_TRUE(screenIsClear(w));
}

TEST(SuperEditorPaint, DrawModePaintsEachCellTheCursorArrivesOn) {
  Workspace w;
  showOverworld(w, EditMap);
  // Draw mode is stored as -1 for on and 0 for off.
  w.s.editor.drawMode = -1;
  w.s.editor.paintTile = 3;

  EXPECT_EQ(runSuper(w, "{RIGHT}{RIGHT}{DOWN}"), platform::KeysExhaustedStatus);

  EXPECT_EQ(w.s.TileGrid.at(0, 0), 0) << "the starting cell is not painted by the move";
  EXPECT_EQ(w.s.TileGrid.at(1, 0), 3);
  EXPECT_EQ(w.s.TileGrid.at(2, 0), 3);
  EXPECT_EQ(w.s.TileGrid.at(2, 1), 3);
  // The cursor ends on cell (2, 1), whose box starts at pixel (8, 4). Pixel (9, 1), checked last,
  // lies inside cell (2, 0), which the cursor has left.
  EXPECT_EQ(w.session.pixel(8, 4), 2) << "the box shows green in draw mode";
  EXPECT_EQ(w.session.pixel(9, 5), terrainColour(3)) << "the new tile inside the box";
  EXPECT_EQ(w.session.pixel(9, 1), terrainColour(3))
      << "cells left behind keep their paint, boxless";
}

TEST(SuperEditorPaint, TabTurningDrawModeOnPaintsAtOnceAndOffLeavesAWhiteBox) {
  Workspace w;
  showOverworld(w, EditMap);
  w.s.editor.paintTile = 3;

  EXPECT_EQ(runSuper(w, "{TAB}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.s.editor.drawMode, -1);
  EXPECT_EQ(w.s.TileGrid.at(0, 0), 3);
  EXPECT_EQ(w.session.pixel(0, 0), 2);

  // This run starts with draw mode on from the run before, so the same key now turns it off.
  EXPECT_EQ(runSuper(w, "{TAB}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.s.editor.drawMode, 0);
  EXPECT_EQ(w.session.pixel(0, 0), 15);
  EXPECT_EQ(w.session.pixel(1, 1), terrainColour(3));
}

TEST(SuperEditorPaint, PaintTileWrapsWithinTheSixteenTerrains) {
  struct Case {
    std::int16_t start;
    const char* keys;
    std::int16_t expected;
  };
  // "=" acts like "+". The keys "++-" go 4, 5, 6, 5, and Enter replaces 9 with the terrain of cell
  // (1, 0), which is 0.
  for (Case c : {Case{15, "+", 0}, Case{15, "=", 0}, Case{0, "-", 15}, Case{4, "++-", 5},
                 Case{9, "{RIGHT}{ENTER}", 0}}) {
    SCOPED_TRACE(c.keys);
    Workspace w;
    showOverworld(w, EditMap);
    w.s.editor.paintTile = c.start;
    EXPECT_EQ(runSuper(w, std::string(c.keys) + "{ESC}"), ReturnedNormally);
    EXPECT_EQ(w.s.editor.paintTile, c.expected);
  }
}

TEST(SuperEditorCursor, WrapsAtEveryEdge) {
  struct Case {
    const char* keys;
    int x;
    int y;
  };
  // The pairs of opposite keys cross an edge and come back, so wrapping has to work in both
  // directions and not just stop at 119 or 0.
  for (Case c : {Case{"{LEFT}", 119, 0}, Case{"{UP}", 0, 119}, Case{"{LEFT}{RIGHT}", 0, 0},
                 Case{"{UP}{DOWN}", 0, 0}, Case{"{RIGHT}{RIGHT}{DOWN}", 2, 1}}) {
    SCOPED_TRACE(c.keys);
    Workspace w;
    showOverworld(w, EditMap);
    EXPECT_EQ(runSuper(w, std::string(c.keys) + "{ESC}"), ReturnedNormally);
    EXPECT_EQ(w.s.editor.overworldCursorX, c.x);
    EXPECT_EQ(w.s.editor.overworldCursorY, c.y);
  }
}

TEST(SuperEditorModes, BrowsingNeverPaintsEvenInDrawMode) {
  Workspace w;
  showOverworld(w, BrowseMap);
  w.s.editor.drawMode = -1;
  const auto grid = w.s.TileGrid.cells;

  // The arrows still work and end on cell (1, 1): two right, one down, one left. The editing keys
  // between them must do nothing, and "S" must not end the run, or the status would differ.
  EXPECT_EQ(runSuper(w, "{RIGHT}{RIGHT}{DOWN}{TAB} +-{ENTER}S{LEFT}"),
            platform::KeysExhaustedStatus);

  EXPECT_EQ(w.s.TileGrid.cells, grid);
  EXPECT_EQ(w.s.editor.drawMode, -1);
  // While browsing, the paint tile follows the cursor, so it changes although nothing is painted.
  EXPECT_EQ(w.s.editor.paintTile, w.s.TileGrid.at(1, 1)) << "the terrain under the cursor";
  EXPECT_EQ(w.session.soundLog(), "");

  EXPECT_EQ(runSuper(w, "{ESC}"), ReturnedNormally);
  EXPECT_EQ(w.s.editor.currentMap, BrowseMap);
  EXPECT_TRUE(screenIsClear(w));
}

TEST(SuperEditorModes, OnMapZeroOnlyTheCommonKeysWork) {
  Workspace w;
  showOverworld(w, 0);
  w.s.editor.drawMode = -1;
  w.s.editor.paintTile = 6;
  const std::vector<std::uint8_t> before = block(w);

  // Any of these keys that acted would leave a trace: Tab would set draw mode to 0, the space
  // would paint cell (0, 0), and an accepted "S" would return before the arrow could paint cell
  // (1, 0).
  EXPECT_EQ(runSuper(w, "{TAB} SWP{RIGHT}{ESC}"), ReturnedNormally);

  EXPECT_EQ(w.s.editor.drawMode, -1);
  EXPECT_EQ(w.s.TileGrid.at(0, 0), 0);
  EXPECT_EQ(w.s.TileGrid.at(1, 0), 6) << "the arrow still paints";
  EXPECT_EQ(block(w), before);
  EXPECT_EQ(w.s.editor.currentMap, 0);
  EXPECT_EQ(w.session.soundLog(), "");
}

TEST(SuperEditorModes, PageKeysWhileBrowsingLoadTheNeighbouringPage) {
  struct Case {
    const char* key;
    std::int16_t map;
    const char* name;
  };
  // The neighbours do not follow the map numbers: from 1, page up leads to 29 and page down to 5.
  for (Case c : {Case{"{PGUP}", 29, "Erdrick's Cave B2"}, Case{"{PGDN}", 5, "Throne Room"}}) {
    SCOPED_TRACE(c.key);
    Workspace w;
    showOverworld(w, BrowseMap);

    // The new page is not the overworld, so this editor returns without Escape and leaves the
    // page's name on the panel.
    EXPECT_EQ(runSuper(w, c.key), ReturnedNormally);

    EXPECT_EQ(w.s.editor.currentMap, c.map);
    EXPECT_NE(w.s.editor.mapKind, rom::MapKind::Overworld);
    EXPECT_EQ(w.session.textAt(1, 62, static_cast<int>(std::string(c.name).size())), c.name);
  }
}

TEST(SuperEditorModes, WarpWhileBrowsingFollowsTheStaircaseUnderTheCursor) {
  Workspace w;
  showOverworld(w, BrowseMap);
  // Entries with the same index are the two ends of one staircase. This one joins (3, 2) on the
  // overworld to (4, 6) on map 5.
  w.s.StairsDownTable[0] = {1, 3, 2};
  w.s.StairsUpTable[0] = {5, 4, 6};

  EXPECT_EQ(runSuper(w, "W"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.session.soundLog(), refusal()) << "no staircase at (0, 0)";
  EXPECT_EQ(w.session.textAt(6, 62, 7), "W: Warp");

  // A staircase from the overworld to the overworld: the screen is redrawn, the editor stays.
  w.s.StairsDownTable[1] = {1, 1, 0};
  w.s.StairsUpTable[1] = {1, 9, 8};
  EXPECT_EQ(runSuper(w, "{RIGHT}W"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.s.editor.currentMap, BrowseMap);
  EXPECT_EQ(w.session.textAt(14, 62, 15), "Cursor X,Y=9, 8");
  EXPECT_EQ(w.session.panelText(5, 6), "ESC: Throne Room\nW: Warp\n");

  // From (9, 8), six left and six up reach (3, 2), the overworld end of staircase 0. It leads to
  // another map, so the editor returns.
  EXPECT_EQ(runSuper(w, repeat("{LEFT}", 6) + repeat("{UP}", 6) + "W"), ReturnedNormally);
  EXPECT_EQ(w.s.editor.currentMap, 5);
  // Arrival on another map sets cursorX and cursorY, while a warp within the overworld moves the
  // cursor kept for the overworld.
  EXPECT_EQ(w.s.editor.cursorX, 4);
  EXPECT_EQ(w.s.editor.cursorY, 6);
  const std::string warped = testing::playedTune(platform::warpTuneText());
  EXPECT_EQ(w.session.soundLog(), refusal() + warped + warped);
}

TEST(SuperEditorCursor, ACursorFromOffTheMapIsBroughtOntoIt) {
  Workspace w;
  showOverworld(w, BrowseMap);
  w.s.editor.overworldCursorX = 200;
  w.s.editor.overworldCursorY = -3;

  EXPECT_EQ(runSuper(w, "{ENTER}"), platform::KeysExhaustedStatus);

  // A cursor from outside is clamped to the nearest edge and not wrapped as the arrow keys do: 200
  // becomes 119 and -3 becomes 0.
  EXPECT_EQ(w.s.editor.overworldCursorX, 119);
  EXPECT_EQ(w.s.editor.overworldCursorY, 0);
  EXPECT_EQ(w.s.editor.paintTile, w.s.TileGrid.at(119, 0));

  // A staircase end outside the map, as a ROM's table may hold one.
  w.s.StairsDownTable[2] = {1, 119, 0};
  w.s.StairsUpTable[2] = {1, 300, 150};
  // The cursor still stands on (119, 0), the down end set above. The other end, (300, 150), is
  // clamped to (119, 119).
  EXPECT_EQ(runSuper(w, "W"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.s.editor.overworldCursorX, 119);
  EXPECT_EQ(w.s.editor.overworldCursorY, 119);
}

TEST(SuperEditorMusic, MChangesTheOverworldsSongWhateverMapIsCurrent) {
  Workspace w;
  showOverworld(w, EditMap);
  constexpr std::size_t overworldSong = 0x31BE + 1;
  const std::vector<std::uint8_t> before = w.romBytes();

  EXPECT_EQ(runSuper(w, "M{DOWN}{ENTER}"), platform::KeysExhaustedStatus);

  // Exactly one byte differs, and it is already in the ROM without "S", unlike painted cells,
  // which go no further than the block.
  EXPECT_EQ(testing::changedRanges(before, w.romBytes()),
            (std::vector<testing::ByteRange>{{overworldSong, overworldSong}}));
  // The sum is an int, so it is cast back to a byte before comparing.
  EXPECT_EQ(w.romBytes()[overworldSong], static_cast<std::uint8_t>(before[overworldSong] + 1));
  EXPECT_EQ(w.s.editor.currentMap, EditMap);
  EXPECT_EQ(w.session.textAt(5, 62, 19), "ESC: Return without") << "the panel is back";
}

TEST(SuperEditorPlaces, PShowsThePlacesUntilAKeyThenRedrawsTheView) {
  Workspace w;
  showOverworld(w, EditMap);

  // The keys end while the places are still shown, which leaves them on the screen to check.
  EXPECT_EQ(runSuper(w, "P"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.session.textAt(12, 24, 8), "Tantegel");
  EXPECT_EQ(w.session.pixel(172, 172), 4);

  // Here "x" is the key that closes the places. Pixel (172, 172) lies in cell (43, 43), so it must
  // change from colour 4 back to its terrain, 46 % 16 = 14.
  EXPECT_EQ(runSuper(w, "{DOWN}Px"), platform::KeysExhaustedStatus);
  EXPECT_NE(w.session.textAt(12, 24, 8), "Tantegel");
  EXPECT_EQ(w.session.pixel(172, 172), terrainColour((43 + 3) % 16));
  // The down key moved the cursor to (0, 1), and its box must be drawn again on top of the fresh
  // view.
  EXPECT_EQ(w.session.pixel(0, 4), 15) << "the cursor box";
  EXPECT_EQ(w.session.pixel(1, 5), terrainColour(1));
}

}  // namespace
}  // namespace quarvel::editors
