// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/run_editor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/overworld_files.hpp"
#include "support/overworld_fixture.hpp"

namespace quarvel::editors {
namespace {

using rom::RomEdition;
using testing::ByteRange;
using testing::ReturnedNormally;
using testing::fixture::refusal;
using testing::fixture::repeat;
using testing::fixture::terrainColour;
using testing::fixture::Workspace;

// Queues the keys and runs the editor on the workspace's session until it returns or the keys run
// out. The status tells the two apart: ReturnedNormally after a key sequence that leaves the
// editor, KeysExhaustedStatus when it was still waiting for input.
int runEditor(Workspace& w, const std::string& keys) {
  w.session.keys(keys);
  return w.session.run([&] { runOverworldEditor(w.p, w.s); });
}

// The same, with the editor's cursor as it stood when the run ended.
int runEditor(Workspace& w, const std::string& keys, RunCursor& cursor) {
  w.session.keys(keys);
  // Declared outside the lambda so that the screen outlives the run and its cursor can still be
  // read, also when the keys ran out with the editor open.
  std::unique_ptr<ui::ModalScreen> editor;
  const int status = w.session.run([&] {
    editor = openOverworldEditor(w.p, w.s);
    ui::runScreens(w.p, w.s, *editor);
  });
  // runCursorOf gives null when the screen is not the run editor, so the caller's cursor is then
  // left untouched and the test fails on the expectation instead of on a null pointer.
  const RunCursor* shown = runCursorOf(*editor);
  EXPECT_NE(shown, nullptr) << "the run editor ran";
  if (shown != nullptr) cursor = *shown;
  return status;
}

// Rows 5 and 9 to 12 of the map the key tests run on; every other row is a standard row.
void patchTestRows(Workspace& w) {
  // A byte holds the terrain in its high four bits and the run length less one in its low four:
  // 0x30 is one cell of terrain 3, 0x3F sixteen of it. Rows are 10 bytes here, so row 5 starts at
  // offset 50. Its runs begin at columns 0, 1, 17, 23, 29, 32, 37, 45, 57 and 69.
  w.patchWindow(50, {0x30, 0x3F, 0x05, 0xF5, 0x12, 0x34, 0x77, 0x2B, 0x4B, 0x5B});
  w.patchWindow(90, {0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F, 0x8F, 0x9F, 0xAF});  // 16-cell runs
  // The first seven runs take 5 * 16 + 4 + 16 = 100 cells, so seven Rights from the row's start
  // put the cursor exactly on column 100.
  w.patchWindow(100,
                {0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x63, 0x7F, 0x8B, 0x9B, 0xAB});  // byte 7 at 100
  w.patchWindow(110, {0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x17, 0x27, 0x37, 0x47});  // 8-cell runs
  w.patchWindow(120, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0});  // 10 cells
}

const std::string ToRow5 = repeat("{DOWN}", 5);
// Ten Downs reach row 10, and seven Rights its byte 107, which starts at column 100. The cursor
// tests leave from here to rows with other run lengths.
const std::string ToColumn100 = repeat("{DOWN}", 10) + repeat("{RIGHT}", 7);

struct KeyCase {
  const char* what;
  std::string keys;
  // Empty when the key must change nothing. The offsets count from the start of the block, so row
  // 5's bytes are 50 to 59.
  std::map<int, std::uint8_t> changes;  // OverworldBlock offset -> new byte
  // True when the refusal sound is expected. Length and terrain keys at their limits change
  // nothing but stay silent, so those cases have false here.
  bool refused;
};

// Each case compares the whole block, not just the edited byte, so a key that also touched a
// neighbour would fail. Twelve Rights are more than a 10-byte row needs; the cursor stops on the
// last byte, which is where the two row-end swaps start.
TEST(RunEditorKeys, ChangeOnlyTheBytesUnderTheCursorWithinTheirBounds) {
  const std::vector<KeyCase> cases = {
      {"- on a 1-cell run", ToRow5 + "-", {}, false},
      {"- shortens a run", ToRow5 + "{RIGHT}-", {{51, 0x3E}}, false},
      {"+ on a 16-cell run", ToRow5 + "{RIGHT}+", {}, false},
      {"+ lengthens a run", ToRow5 + "+", {{50, 0x31}}, false},
      {"= is not +", ToRow5 + "=", {}, false},
      {"[ on terrain 0", ToRow5 + "{RIGHT}{RIGHT}[", {}, false},
      {"[ lowers the terrain", ToRow5 + repeat("{RIGHT}", 3) + "[", {{53, 0xE5}}, false},
      {"] on terrain 15", ToRow5 + repeat("{RIGHT}", 3) + "]", {}, false},
      {"] raises the terrain", ToRow5 + "{RIGHT}{RIGHT}]", {{52, 0x15}}, false},
      {"B swaps with the next byte",
       ToRow5 + repeat("{RIGHT}", 4) + "B",
       {{54, 0x34}, {55, 0x12}},
       false},
      {"B on a row's last byte takes the next row's first",
       ToRow5 + repeat("{RIGHT}", 12) + "B",
       {{59, 0x6B}, {60, 0x5B}},
       false},
      {"B on the last byte of the map data", "{UP}" + repeat("{RIGHT}", 12) + "B", {}, true},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    patchTestRows(w);
    const std::vector<std::uint8_t> rom = w.romBytes();
    std::vector<std::uint8_t> expected = w.window();
    // Starts from the window as patched and applies the case's changes. For "- shortens a run"
    // byte 51 goes from 0x3F to 0x3E, 16 cells to 15.
    for (auto [offset, value] : c.changes) expected[static_cast<std::size_t>(offset)] = value;

    ASSERT_EQ(runEditor(w, c.keys + "{ESC}N"), ReturnedNormally);

    // Answering N leaves the edited bytes in the block, which is why the edits can still be
    // checked after the editor has returned.
    EXPECT_EQ(std::vector<std::uint8_t>(w.s.OverworldBlock.begin(), w.s.OverworldBlock.end()),
              expected);
    EXPECT_EQ(w.session.soundLog(), c.refused ? refusal() : "");
    EXPECT_EQ(w.romBytes(), rom) << "N writes nothing";
  }
}

struct CursorCase {
  const char* what;
  std::string keys;
  RunCursor expected;
};

// Expected values are row, byte offset in the block and starting column of the run. Column 100
// lies inside the 8-cell run that starts at 96, yet the cursor must land on the next one at 104;
// among 16-cell runs it must land on the one at 96. Row 12 has just 10 cells, so both moves onto
// it end on its last byte, 129 at column 9, and must not go on into row 13.
TEST(RunEditorCursor, StopsAtRowEndsWrapsRowsAndSnapsToTheRunRightOfItsColumn) {
  const std::vector<CursorCase> cases = {
      {"Left on a row's first byte", ToRow5 + "{LEFT}", {5, 50, 0}},
      {"Right stops on a row's last byte", ToRow5 + repeat("{RIGHT}", 12), {5, 59, 69}},
      {"Left after Right", ToRow5 + repeat("{RIGHT}", 3) + "{LEFT}", {5, 52, 17}},
      {"Up from row 0", "{UP}", {119, 1190, 0}},
      {"Down from row 119", "{UP}{DOWN}", {0, 0, 0}},
      {"onto runs of 12 cells", "{DOWN}" + repeat("{RIGHT}", 5) + "{DOWN}", {2, 25, 60}},
      {"column 100 onto 8-cell runs", ToColumn100 + "{DOWN}", {11, 117, 104}},
      {"column 100 onto 16-cell runs", ToColumn100 + "{UP}", {9, 96, 96}},
      {"onto a row whose runs end before the column", ToColumn100 + "{DOWN}{DOWN}", {12, 129, 9}},
      {"onto a short row whose next row's first run would hold the column",
       repeat("{DOWN}", 13) + "{RIGHT}{UP}",
       {12, 129, 9}},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    patchTestRows(w);

    RunCursor got;
    ASSERT_EQ(runEditor(w, c.keys + "{ESC}N", got), ReturnedNormally);

    EXPECT_EQ(got.row, c.expected.row);
    EXPECT_EQ(got.bytePos, c.expected.bytePos);
    EXPECT_EQ(got.column, c.expected.column);
  }
}

TEST(RunEditorScreen, EntryDrawsTheRowsTheDividerTheKeysAndTheCursor) {
  Workspace w;
  // Set away from zero so that the last two expectations show that entry resets the shared cursor.
  w.s.editor.overworldCursorX = 7;
  w.s.editor.overworldCursorY = 9;

  EXPECT_EQ(runEditor(w, ""), platform::KeysExhaustedStatus);

  EXPECT_EQ(w.session.panelText(1, 13),
            "Alefgard  h1D6E\n"
            "120x120, 2294 Bytes\n"
            "Keys:\n"
            "Arrows: Move Around\n"
            "ESC: QUIT\n"
            "+- Change Length\n"
            "[] Change Terrain\n"
            "S: Save\n"
            "P: Show Specials\n"
            "B: Byteswap\n"
            "E: Super Editor\n"
            "\n"
            "Csr X,Y=0,0\n");
  // The map takes 120 cells of 4 pixels, x 0 to 479; the divider stands to its right at x 483 and
  // is probed at top, middle and bottom.
  for (int y : {0, 240, 479}) EXPECT_EQ(w.session.pixel(483, y), 10);
  EXPECT_EQ(w.session.pixel(0, 0), 11) << "the cursor box";
  // Lower right corner of the box: the first run has 12 cells of 4 pixels, so it spans x 0 to 47
  // and y 0 to 3.
  EXPECT_EQ(w.session.pixel(47, 3), 11);
  EXPECT_EQ(w.session.pixel(49, 1), terrainColour(1));
  // Standard rows are ten runs of 12 cells whose terrain is (row + run) % 16. Column 119 is in run
  // 9, so row 119 ends in terrain 0.
  EXPECT_EQ(w.session.pixel(4 * 119 + 1, 4 * 119 + 1), terrainColour((119 + 9) % 16));
  EXPECT_EQ(w.s.editor.overworldCursorX, 0);
  EXPECT_EQ(w.s.editor.overworldCursorY, 0);
}

TEST(RunEditorScreen, RowsAreDrawnAsTheyDecodeAfterALengthChange) {
  struct Case {
    const char* keys;
    int x;
    int colour;
  };
  // Pixel 477 is in column 119. After "-" row 0 decodes to 119 cells, so its last column is filled
  // from row 1's first byte, terrain 1. After "+" the first run has 13 cells and reaches column
  // 12, where pixel 49 lies.
  for (Case c : {Case{"", 477, terrainColour(9)},
                 Case{"-", 477, terrainColour(1)},  // the next row's first byte shows
                 Case{"+", 49, terrainColour(0)}}) {
    SCOPED_TRACE(c.keys);
    Workspace w;
    EXPECT_EQ(runEditor(w, c.keys), platform::KeysExhaustedStatus);
    EXPECT_EQ(w.session.pixel(c.x, 1), c.colour);
  }
}

// Row 5's last byte swapped with row 6's first: row 6 is drawn again with its new first run.
TEST(RunEditorScreen, ASwapAcrossARowEndRedrawsBothRows) {
  Workspace w;
  patchTestRows(w);
  EXPECT_EQ(runEditor(w, ToRow5 + repeat("{RIGHT}", 12) + "B"), platform::KeysExhaustedStatus);
  // Row 6 began with 0x6B; the swap gives it 0x5B, so its first cell must now show terrain 5. A
  // redraw of the cursor's row alone would leave terrain 6 there.
  EXPECT_EQ(w.session.pixel(1, 4 * 6 + 1), terrainColour(5));
}

// The tenth run starts at column 108, and "+" makes it 13 cells long, one past the last column.
// Its box would have its right side at x 483, on the divider, so that side must be left out and
// the gap at x 480 to 482 stay black.
TEST(RunEditorScreen, BoxOfARunPastTheMapEdgeStaysOpenOnTheRight) {
  Workspace w;
  EXPECT_EQ(runEditor(w, repeat("{RIGHT}", 9) + "+"), platform::KeysExhaustedStatus);

  EXPECT_EQ(w.session.textAt(13, 62, 14), "Csr X,Y=108,0 ");
  EXPECT_EQ(w.session.pixel(432, 1), 11) << "left side";
  EXPECT_EQ(w.session.pixel(479, 0), 11) << "top line up to the edge";
  EXPECT_EQ(w.session.pixel(478, 1), terrainColour(9));
  for (int y = 0; y < 4; ++y) {
    for (int x = 480; x < 483; ++x) EXPECT_EQ(w.session.pixel(x, y), 0) << x << "," << y;
  }
}

// Row 0's first run is 48 by 4 pixels. Checking each pixel of it shows that the changed terrain
// has replaced the box completely, not just its corners.
TEST(RunEditorScreen, TerrainKeysLeaveTheBoxOffUntilTheNextMove) {
  Workspace w;
  EXPECT_EQ(runEditor(w, "]"), platform::KeysExhaustedStatus);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 48; ++x) {
      ASSERT_EQ(w.session.pixel(x, y), terrainColour(1)) << x << "," << y;
    }
  }

  // Entry reads the block from the ROM again, so this run starts from terrain 0 as the first one
  // did. Right then puts the box on the second run, which starts at column 12, x 48.
  EXPECT_EQ(runEditor(w, "]{RIGHT}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.session.pixel(48, 0), 11);
}

TEST(RunEditorScreen, PShowsThePlacesUntilAKeyThenRedrawsTheMap) {
  Workspace w;
  EXPECT_EQ(runEditor(w, "P"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.session.textAt(12, 24, 8), "Tantegel");
  EXPECT_EQ(w.session.textAt(1, 43, 11), "Rain Shrine");
  EXPECT_EQ(w.session.textAt(28, 56, 4), "Rbow");
  EXPECT_EQ(w.session.pixel(172, 172), 4) << "box around Tantegel's cell";

  EXPECT_EQ(runEditor(w, "Px"), platform::KeysExhaustedStatus);
  EXPECT_NE(w.session.textAt(12, 24, 8), "Tantegel");
  // Pixel 172 is cell 43 both ways. Column 43 is in the fourth 12-cell run, number 3, hence (43 +
  // 3) % 16.
  EXPECT_EQ(w.session.pixel(172, 172), terrainColour((43 + 3) % 16));
  EXPECT_EQ(w.session.pixel(0, 0), 11) << "the cursor again";
}

// "{RIGHT}-" shortens row 0's second run, 0x1B to 0x1A, so one byte at window offset 1 may differ
// in the file. N after S must not take the saved byte back, and saving an unedited window must
// leave the file identical.
TEST(RunEditorSave, WritesTheWindowOnSOrYesAndNothingOnNo) {
  struct Case {
    RomEdition edition;
    const char* keys;
    bool changed;
  };
  for (Case c : {Case{RomEdition::DragonWarrior, "{RIGHT}-S{ESC}N", true},
                 Case{RomEdition::DragonQuest, "{RIGHT}-S{ESC}N", true},
                 Case{RomEdition::DragonWarrior, "{RIGHT}-{ESC}Y", true},
                 Case{RomEdition::DragonQuest, "{RIGHT}-{ESC}Y", true},
                 Case{RomEdition::DragonWarrior, "{RIGHT}-{ESC}N", false},
                 Case{RomEdition::DragonWarrior, "S{ESC}Y", false}}) {
    SCOPED_TRACE(c.keys);
    Workspace w(c.edition);
    const std::vector<std::uint8_t> before = w.romBytes();

    ASSERT_EQ(runEditor(w, c.keys), ReturnedNormally);

    std::vector<ByteRange> expected;
    const auto at = static_cast<std::size_t>(w.windowOffset() + 1);
    if (c.changed) expected.push_back({at, at});
    EXPECT_EQ(testing::changedRanges(before, w.romBytes()), expected);
    if (c.changed) {
      EXPECT_EQ(w.romBytes()[at], 0x1A);
    }
  }
}

TEST(RunEditorSave, LeavingAsksSaveFirstOnACleanPanel) {
  Workspace w;
  // The x is neither Y nor N, so the question must still be standing when the keys run out.
  EXPECT_EQ(runEditor(w, "{ESC}x"), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.session.panelText(1, 13), "Save First?\nY/N\n" + std::string(11, '\n'));
}

TEST(RunEditorEntry, EachVisitStartsAtTheTopWithTheRomsBytes) {
  Workspace w;
  ASSERT_EQ(runEditor(w, "{DOWN}{RIGHT}-{ESC}N"), ReturnedNormally);
  // Makes sure that the first visit left an unsaved edit behind; without it the next visit could
  // not show that it reads the ROM again.
  ASSERT_NE(w.s.OverworldBlock[11], w.window()[11]);

  RunCursor cursor{1, 1, 1};
  ASSERT_EQ(runEditor(w, "{ESC}N", cursor), ReturnedNormally);
  EXPECT_EQ(std::vector<std::uint8_t>(w.s.OverworldBlock.begin(), w.s.OverworldBlock.end()),
            w.window());
  EXPECT_EQ(cursor.row, 0);
  EXPECT_EQ(cursor.bytePos, 0);
  EXPECT_EQ(cursor.column, 0);
}

TEST(RunEditorEntry, WithoutUsableRowLengthsSaysWhyAndReturnsAfterOneKey) {
  struct Case {
    const char* what;
    std::optional<std::vector<std::uint8_t>> file;
    std::string_view message;
  };
  // 120 counts of 10 would be usable; the single 0 in row 7 must be enough to have the file turned
  // down.
  std::vector<std::uint8_t> zeroCount(120, 10);
  zeroCount[7] = 0;
  const std::vector<Case> cases = {
      {"missing", std::nullopt, document::MissingRowLengthsMessage},
      {"empty", std::vector<std::uint8_t>{}, document::MissingRowLengthsMessage},
      {"50 bytes", std::vector<std::uint8_t>(50, 10), document::UnusableRowLengthsMessage},
      {"a count of 0", zeroCount, document::UnusableRowLengthsMessage},
      {"3000 bytes of rows", std::vector<std::uint8_t>(120, 25),
       document::UnusableRowLengthsMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    std::filesystem::remove(w.dir.file("offset.dw"));
    if (c.file) w.rowLengths(*c.file);
    // Marker values in the row-start table and the block: if entry filled either before turning
    // the file down, they would be overwritten.
    w.s.OverworldRowStart[120] = 1234;
    w.s.OverworldBlock.fill(0x77);
    const std::vector<std::uint8_t> rom = w.romBytes();

    // The x dismisses the message and the editor returns, which leaves the y in the queue for the
    // event count below.
    ASSERT_EQ(runEditor(w, "xy"), ReturnedNormally);

    EXPECT_EQ(w.session.textAt(1, 1, static_cast<int>(c.message.size())), c.message);
    EXPECT_EQ(w.session.platform->events.size(), 1u) << "exactly one key taken";
    EXPECT_EQ(testing::readFile(w.dir.file("offset.dw")),
              c.file.value_or(std::vector<std::uint8_t>{}));
    EXPECT_EQ(w.romBytes(), rom);
    EXPECT_EQ(w.s.OverworldRowStart[120], 1234);
    EXPECT_EQ(w.s.OverworldBlock[0], 0x77) << "the ROM is not read";
    EXPECT_EQ(w.session.pixel(483, 200), 0) << "nothing is drawn";
  }
}

TEST(RunEditorWindowEnd, ALastRowEndingAtTheWindowEndIsWalkedWithoutReadingPastIt) {
  Workspace w;
  // 2320 bytes in all; row 0's 240 bytes put 0xF0 into the row-start table right behind the
  // block, which a read past the block would draw as terrain 15.
  std::vector<std::uint8_t> counts(120, 17);
  // 240 + 81 + 117 * 17 + 10 = 2320, so row 119 has bytes 2310 to 2319 and ends with the block.
  counts[0] = 240;
  counts[1] = 81;
  counts[119] = 10;
  w.rowLengths(counts);
  // Ten runs of 2 cells give 20 columns, and the last run starts at column 18. B has no byte to
  // swap with there and is refused; "+" still works and makes the byte 0x92, so columns 21 to 119
  // are left without data and must show terrain 0.
  w.patchWindow(2310, std::vector<std::uint8_t>(10, 0x91));

  RunCursor cursor;
  EXPECT_EQ(runEditor(w, "{UP}" + repeat("{RIGHT}", 12) + "B+", cursor),
            platform::KeysExhaustedStatus);

  EXPECT_EQ(w.session.soundLog(), refusal());
  EXPECT_EQ(cursor.row, 119);
  EXPECT_EQ(cursor.bytePos, 2319);
  EXPECT_EQ(cursor.column, 18);
  EXPECT_EQ(w.s.OverworldBlock[2318], 0x91);
  EXPECT_EQ(w.s.OverworldBlock[2319], 0x92);
  for (int x = 21; x < 120; ++x) {
    EXPECT_EQ(w.session.pixel(4 * x + 1, 4 * 119 + 1), terrainColour(0)) << "column " << x;
  }
}

TEST(RunEditorSuperEditor, KeptPaintingIsReencodedAndSavedOnYes) {
  Workspace w;
  w.s.editor.paintTile = 9;
  w.s.editor.currentMap = 5;
  w.s.editor.mapKind = rom::MapKind::Overworld;
  const std::vector<std::uint8_t> before = w.romBytes();
  // Opens the super editor, goes to column 11 and paints there, so that cell 11 becomes terrain 1
  // like the run after it. S then goes back to the run editor with the painting kept.
  const std::string paintCell11 = "E" + repeat("{RIGHT}", 11) + "+ S";

  EXPECT_EQ(runEditor(w, paintCell11), platform::KeysExhaustedStatus);
  EXPECT_EQ(w.session.panelText(1, 11),
            "Alefgard  h1D6E\n120x120, 2294 Bytes\nKeys:\nArrows: Move Around\nESC: QUIT\n"
            "+- Change Length\n[] Change Terrain\nS: Save\nP: Show Specials\nB: Byteswap\n"
            "E: Super Editor\n");
  EXPECT_EQ(w.session.pixel(45, 1), terrainColour(1)) << "row 0 drawn from the new bytes";
  EXPECT_EQ(w.session.pixel(43, 0), 11) << "the cursor box on the shortened first run";

  ASSERT_EQ(runEditor(w, paintCell11 + "{ESC}Y"), ReturnedNormally);
  const auto at = static_cast<std::size_t>(w.windowOffset());
  EXPECT_EQ(testing::changedRanges(before, w.romBytes()), (std::vector<ByteRange>{{at, at + 1}}));
  // Row 0 began 0x0B 0x1B, 12 cells each. With cell 11 now terrain 1 it is 11 cells and 13 cells,
  // 0x0A 0x1C: still 24 cells in two bytes, so the rest of the window keeps its place.
  EXPECT_EQ(w.romBytes()[at], 0x0A);
  EXPECT_EQ(w.romBytes()[at + 1], 0x1C);
}

}  // namespace
}  // namespace quarvel::editors
