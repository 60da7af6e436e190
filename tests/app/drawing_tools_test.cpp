// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The drawing tools in the editors, driven by keys: flood fill, the block with fill, copy, cut and
// paste, the tile palette and, on the overworld, the zoom and the free bytes. Each tool is judged
// against a model of the cells it should leave, computed here from the cells before it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "document/overworld_files.hpp"
#include "editors/overworld/cell_editor.hpp"
#include "editors/overworld/run_editor.hpp"
#include "platform/signal_tunes.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "support/overworld_fixture.hpp"
#include "support/test_workspace.hpp"
#include "ui/overworld_view.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::ScratchDir;
using testing::Session;
using testing::fixture::repeat;

using Cells = std::vector<std::int16_t>;
constexpr int GridWidth = 120;

struct Fixture {
  std::int16_t map;
  const char* what;
};
constexpr std::array<Fixture, 3> TownFixtures = {{
    {4, "a town"},
    {12, "a shrine"},
    {15, "a cave"},
}};

bool halfRange(std::int16_t map) {
  return map >= 12;
}

// Bands of two or three values across the map, so that fills stop somewhere; on shrines and caves
// bit 3 changes from cell to cell across the bands.
int designedCell(std::int16_t map, int x, int y) {
  if (!halfRange(map)) return (x / 4 + y / 5) % 3;
  return ((x / 3 + y / 2) % 2) | ((x + y) % 3 == 0 ? 8 : 0);
}

// What a cell shows and what paint leaves in it, as the game reads the map.
int shown(std::int16_t map, int v) {
  return halfRange(map) ? v & 7 : v;
}
std::int16_t painted(std::int16_t map, int current, int paint) {
  return static_cast<std::int16_t>(halfRange(map) ? (current & 8) | (paint & 7) : paint);
}

struct Area {
  int width;
  int height;
};

Area areaOf(std::int16_t map) {
  const rom::MapEntry* e = rom::findMap(map);
  return {e->width, e->height};
}

std::int16_t& at(Cells& c, int x, int y) {
  return c[static_cast<std::size_t>(y * GridWidth + x)];
}

// --- Models of the tools: plain loops over the cells before. ---

Cells floodModel(Cells c, std::int16_t map, int x, int y, int paint) {
  const Area a = areaOf(map);
  const int target = shown(map, at(c, x, y));
  std::vector<bool> done(c.size());
  std::function<void(int, int)> visit = [&](int cx, int cy) {
    if (cx < 0 || cy < 0 || cx >= a.width || cy >= a.height) return;
    const auto i = static_cast<std::size_t>(cy * GridWidth + cx);
    if (done[i] || shown(map, c[i]) != target) return;
    done[i] = true;
    c[i] = painted(map, c[i], paint);
    visit(cx + 1, cy);
    visit(cx - 1, cy);
    visit(cx, cy + 1);
    visit(cx, cy - 1);
  };
  visit(x, y);
  return c;
}

Cells fillModel(Cells c, std::int16_t map, int x1, int y1, int x2, int y2, int paint) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      at(c, x, y) = painted(map, at(c, x, y), paint);
  }
  return c;
}

// `block` cells of `from` (a map number) with their top-left on (x, y) of map `to`.
Cells pasteModel(Cells c, std::int16_t to, int x, int y, const std::vector<Cells>& block,
                 std::int16_t from) {
  const Area a = areaOf(to);
  for (std::size_t by = 0; by < block.size(); ++by) {
    for (std::size_t bx = 0; bx < block[by].size(); ++bx) {
      const int tx = x + static_cast<int>(bx);
      const int ty = y + static_cast<int>(by);
      if (tx >= a.width || ty >= a.height) continue;
      const int v = halfRange(from) ? block[by][bx] & 7 : block[by][bx];
      at(c, tx, ty) = painted(to, at(c, tx, ty), v);
    }
  }
  return c;
}

std::vector<Cells> cellsOf(Cells c, int x1, int y1, int x2, int y2) {
  std::vector<Cells> rows;
  for (int y = y1; y <= y2; ++y) {
    rows.emplace_back();
    for (int x = x1; x <= x2; ++x) rows.back().push_back(at(c, x, y));
  }
  return rows;
}

std::string moves(int dx, int dy) {
  return repeat(dx < 0 ? "{LEFT}" : "{RIGHT}", std::abs(dx)) +
         repeat(dy < 0 ? "{UP}" : "{DOWN}", std::abs(dy));
}

std::string page(std::int16_t map) {
  return "P" + std::to_string(map) + "{ENTER}";
}

// The town and dungeon editor from start-up on a fixture ROM whose maps 4, 12 and 15 hold the
// designed cells.
class TownTools : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleSideFiles(dir.path());
    rom = testing::makeFixtureRom(RomEdition::DragonWarrior);
    for (const Fixture& f : TownFixtures) {
      const rom::MapEntry* e = rom::findMap(f.map);
      const std::size_t base = rom::layoutFor(RomEdition::DragonWarrior).mapBlock +
                               static_cast<std::size_t>(e->blockOffset);
      for (int y = 0; y < e->height; ++y) {
        for (int x = 0; x < e->width; x += 2) {
          rom[base + static_cast<std::size_t>(y * e->width / 2 + x / 2)] =
              static_cast<std::uint8_t>(designedCell(f.map, x, y) << 4 |
                                        designedCell(f.map, x + 1, y));
        }
      }
    }
    testing::writeFile(dir.file("GAME.NES"), rom);
  }

  struct Outcome {
    Cells cells;
    std::int16_t paint;
    std::size_t steps;
    std::string sounds;
  };

  // Runs start-up with the keys until they run out.
  Outcome run(const std::string& keys) {
    Session session;
    const std::string soundLog = dir.file("sound.log");
    std::ofstream(soundLog, std::ios::trunc);
    session.platform->soundLogPath = soundLog;
    session.keys(keys);
    EXPECT_EQ(session.run([&] { app::runStartup(session.p(), session.s(), "GAME"); }),
              platform::KeysExhaustedStatus)
        << keys;
    platform::Platform& p = session.p();
    const ui::Session& s = session.s();
    lastScreen.assign(p.screen.pixels.begin(), p.screen.pixels.end());
    paletteText.clear();
    panelText.clear();
    bottomRow = session.textAt(30, 1, 60);
    for (int row = 1; row <= 30; ++row) {
      paletteText.push_back(session.textAt(row, 7, 16));
      panelText.push_back(session.textAt(row, 62, 19));
    }
    return {Cells(s.TileGrid.cells.begin(), s.TileGrid.cells.end()), s.editor.paintTile,
            s.journal[document::mapHistory(s.editor.currentMap)].steps.size(), session.soundLog()};
  }

  // The keys of a tool after `prefix` leave the model's cells as one step of the history, which
  // undo takes back whole and redo brings back.
  void expectTool(const std::string& prefix, const std::string& tool,
                  const std::function<Cells(const Outcome&)>& model) {
    SCOPED_TRACE(prefix + tool);
    const Outcome before = run(prefix);
    const Outcome after = run(prefix + tool);
    EXPECT_EQ(after.cells, model(before));
    EXPECT_NE(after.cells, before.cells) << "the case must change something";
    EXPECT_EQ(after.steps, before.steps + 1);
    EXPECT_EQ(run(prefix + tool + "{CTRLZ}").cells, before.cells);
    EXPECT_EQ(run(prefix + tool + "{CTRLZ}{CTRLY}").cells, after.cells);
    EXPECT_EQ(after.sounds, "");
  }

  ScratchDir dir;
  std::vector<std::uint8_t> rom;
  std::vector<std::uint8_t> lastScreen;
  // Rows 1 to 30 of the palette box's text (columns 7 to 22) and of the panel.
  std::vector<std::string> paletteText;
  std::vector<std::string> panelText;
  std::string bottomRow;
};

TEST_F(TownTools, FloodFillFillsTheJoinedCellsAsOneStep) {
  for (const Fixture& f : TownFixtures) {
    SCOPED_TRACE(f.what);
    // The paint value 5 of a town, or a shrine's or cave's 5 or 13 by the cursor cell's half.
    const std::string prefix = page(f.map) + moves(3, 2) + "+++++";
    expectTool(prefix, "F",
               [&](const Outcome& o) { return floodModel(o.cells, f.map, 3, 2, o.paint); });
  }
}

TEST_F(TownTools, BlockFillCutAndPasteAreEachOneStep) {
  for (const Fixture& f : TownFixtures) {
    SCOPED_TRACE(f.what);
    // A block from (5, 4) back to (2, 1), marked with B, the cursor moved, then B.
    const std::string marked = page(f.map) + "++" + moves(5, 4) + "B" + moves(-3, -3) + "B";
    expectTool(marked, "G",
               [&](const Outcome& o) { return fillModel(o.cells, f.map, 2, 1, 5, 4, o.paint); });
    expectTool(marked, "{CTRLX}",
               [&](const Outcome& o) { return fillModel(o.cells, f.map, 2, 1, 5, 4, o.paint); });
    // Copied, then pasted with its top-left on (6, 5); the shrine's 10x10 cuts it at x = 9.
    expectTool(marked + "{CTRLC}" + moves(4, 4), "{CTRLV}", [&](const Outcome& o) {
      return pasteModel(o.cells, f.map, 6, 5, cellsOf(o.cells, 2, 1, 5, 4), f.map);
    });
  }
}

TEST_F(TownTools, ABlockFollowsTheCursorUntilFixedAndEscOrAThirdBDropsIt) {
  const std::string start = page(4) + "+" + moves(1, 1) + "B" + moves(2, 1);
  // Not yet fixed: G fills up to where the cursor is.
  expectTool(start, "G",
             [](const Outcome& o) { return fillModel(o.cells, 4, 1, 1, 3, 2, o.paint); });
  for (const char* drop : {"BB", "B{ESC}"}) {
    const Outcome dropped = run(start + drop + "G");
    EXPECT_EQ(dropped.cells, run(start).cells) << drop << ": nothing to fill";
    EXPECT_EQ(dropped.sounds, testing::playedTune(platform::RefusalTune)) << drop;
  }
  // Without a block G and the copy keys, and with nothing copied the paste, are refused.
  const Outcome refused = run(page(4) + "G{CTRLC}{CTRLX}{CTRLV}");
  EXPECT_EQ(refused.cells, run(page(4)).cells);
  EXPECT_EQ(refused.sounds, repeat(testing::playedTune(platform::RefusalTune), 4));
  // Each refusal says why on the bottom row.
  run(page(4) + "G");
  EXPECT_EQ(bottomRow.substr(0, 28), "No block marked: B marks one");
  run(page(4) + "{CTRLV}");
  EXPECT_EQ(bottomRow.substr(0, 46), "Nothing to paste: Ctrl+C copies a marked block");
}

TEST_F(TownTools, TheClipboardIsPastedOntoAnotherMapByWhatItCanHold) {
  // The town's block (0, 0)..(3, 2), pasted on each map with its top-left on (7, 8): the shrine
  // cuts it at its right and bottom edges, the cave holds it whole.
  // The cursor goes back to (0, 0) before the page changes.
  const std::string copied = page(4) + "B" + moves(3, 2) + "B{CTRLC}" + moves(-3, -2);
  const Cells town = run(page(4)).cells;
  for (std::int16_t to : {std::int16_t{12}, std::int16_t{15}}) {
    SCOPED_TRACE(to);
    const std::string prefix = copied + page(to) + moves(7, 8);
    expectTool(prefix, "{CTRLV}", [&](const Outcome& o) {
      return pasteModel(o.cells, to, 7, 8, cellsOf(town, 0, 0, 3, 2), 4);
    });
  }
  // From a cave onto the town: the cave's picture values, bit 3 left behind.
  const Cells cave = run(page(15)).cells;
  expectTool(page(15) + "B" + moves(2, 2) + "B{CTRLC}" + moves(-2, -2) + page(4) + moves(24, 20),
             "{CTRLV}", [&](const Outcome& o) {
               return pasteModel(o.cells, 4, 24, 20, cellsOf(cave, 0, 0, 2, 2), 15);
             });
}

TEST_F(TownTools, ThePaletteNamesEveryValueAndTakesTheOneChosen) {
  run(page(15) + "V");
  const char* caveNames[] = {"stone", "stairs up", "brick",    "stairs down",
                             "chest", "door",      "princess", "blank"};
  for (int v = 0; v < 8; ++v) {
    std::string expected = " " + std::to_string(v) + " " + caveNames[v];
    expected.resize(16, ' ');
    EXPECT_EQ(paletteText[static_cast<std::size_t>(2 + v)], expected);
  }
  EXPECT_EQ(paletteText[10].find(" 8 "), std::string::npos) << "no ninth value";

  struct Case {
    std::string keys;
    std::int16_t paint;
    const char* name;
  };
  for (const Case& c : {Case{page(4) + "V{DOWN}{DOWN}{DOWN}{ENTER}", 3, "chest"},
                        Case{page(4) + "+V{UP}{UP}{ENTER}", 15, "large tile"},
                        Case{page(4) + "+V{DOWN}{ESC}", 1, "sand"},
                        // The row of value 6 lies on text row 9: pixels 128 to 143.
                        Case{page(4) + "V{CLICK 100,130}", 6, "brick"},
                        // A shrine's value keeps the half of the cell under the cursor, (0, 0).
                        Case{page(12) + "V{DOWN}{ENTER}", 9, "sand"}}) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(run(c.keys).paint, c.paint);
    EXPECT_EQ(panelText[21], c.name + std::string(19 - std::strlen(c.name), ' '));
  }
}

TEST_F(TownTools, AShiftDragMarksTheSameBlockAsTheKeys) {
  // Cell (1, 1) to cell (4, 3), 16 pixels a cell; a drag may come in several moves.
  const Outcome byKeys = run(page(4) + moves(1, 1) + "B" + moves(3, 2) + "BG");
  const std::vector<std::uint8_t> keyScreen = lastScreen;
  EXPECT_NE(byKeys.cells, run(page(4)).cells);
  for (const char* drag :
       {"{CLICK 20,20}{SDRAG 70,50}", "{CLICK 20,20}{SDRAG 40,60}{SDRAG 70,50}"}) {
    SCOPED_TRACE(drag);
    const Outcome byPointer = run(page(4) + drag + "G");
    EXPECT_EQ(byPointer.cells, byKeys.cells);
    EXPECT_TRUE(lastScreen == keyScreen) << "the same screen, block frame included";
  }
}

// --- The overworld's super editor on the standard fixture map: row r holds ten runs of 12
// cells, terrains r to r + 9 (mod 16), and the overworld picture of terrain t is one colour. ---

struct OverworldRun {
  std::unique_ptr<testing::fixture::Workspace> w;
  platform::Platform& p() { return w->p; }
  ui::Session& s() { return w->s; }
  Cells cells() const { return Cells(w->s.TileGrid.cells.begin(), w->s.TileGrid.cells.end()); }
};

OverworldRun runOverworld(const std::string& keys) {
  OverworldRun r{std::make_unique<testing::fixture::Workspace>()};
  platform::Platform& p = r.p();
  ui::Session& s = r.s();
  EXPECT_EQ(document::loadOverworldRows(s).value, rom::RowLengthsResult::Loaded);
  rom::decodeOverworldRows(s, 0, 119);
  s.editor.currentMap = 5;
  s.editor.mapKind = rom::MapKind::Overworld;
  s.editor.maxX = 119;
  s.editor.maxY = 119;
  ui::drawOverworldView(p, s);
  r.w->session.keys(keys);
  EXPECT_EQ(r.w->session.run([&] { editors::runSuperEditor(p, s); }), platform::KeysExhaustedStatus)
      << keys;
  return r;
}

TEST(OverworldTools, FloodFillChangesCellsWhateverTheyCostAndFreeFollows) {
  const Cells before = runOverworld("").cells();
  // Cell (13, 0) is terrain 1: row 1's first run of terrain 1 touches it only by a corner.
  OverworldRun r = runOverworld(moves(13, 0) + "++++++F");
  Cells expected = before;
  for (int x = 12; x < 24; ++x) at(expected, x, 0) = 6;
  EXPECT_EQ(r.cells(), expected);
  EXPECT_EQ(r.s().journal[document::OverworldCellsHistory].steps.size(), 1U);
  const int free = 2294 - testing::fixture::plainFewestBytes(r.s().TileGrid);
  EXPECT_NE(free, 2294 - testing::fixture::plainFewestBytes(runOverworld("").s().TileGrid));
  EXPECT_EQ(r.w->session.panelText(22), "Free: " + std::to_string(free) + " bytes");
  EXPECT_EQ(r.w->session.panelText(17), "trees");
  EXPECT_EQ(runOverworld(moves(13, 0) + "++++++F{CTRLZ}").cells(), before);
}

TEST(OverworldTools, APasteIsCutAtTheMapsEdgesAndUndoneInOneStep) {
  const Cells before = runOverworld("").cells();
  // The block (12, 0)..(13, 1) pasted on the bottom-right cell: only its first cell lands.
  const std::string paste = moves(12, 0) + "B{RIGHT}{DOWN}B{CTRLC}" + moves(-14, -2) + "{CTRLV}";
  Cells expected = before;
  at(expected, 119, 119) = before[12];
  ASSERT_NE(before[12], before.back());
  EXPECT_EQ(runOverworld(paste).cells(), expected);
  EXPECT_EQ(runOverworld(paste + "{CTRLZ}").cells(), before);
  // Cut: the block takes the paint value.
  OverworldRun cut = runOverworld("+++B{RIGHT}{DOWN}B{CTRLX}");
  expected = before;
  for (int i : {0, 1, 120, 121}) expected[static_cast<std::size_t>(i)] = 3;
  EXPECT_EQ(cut.cells(), expected);
  EXPECT_EQ(cut.s().editor.clipboard.cells,
            (Cells{before[0], before[1], before[120], before[121]}));
}

TEST(OverworldTools, ZoomShowsThirtyByThirtyCellsFourTimesLargerAroundTheCursor) {
  OverworldRun r = runOverworld(moves(50, 60) + "Z");
  const testing::Session& session = r.w->session;
  // Centred on (50, 60): cells 35..64 by 45..74.
  for (int cy = 0; cy < 30; ++cy) {
    for (int cx = 0; cx < 30; ++cx) {
      const bool cursor = cx == 15 && cy == 15;
      const int colour = testing::fixture::terrainColour(r.s().TileGrid.at(35 + cx, 45 + cy));
      for (int py = 0; py < 16; ++py) {
        for (int px = 0; px < 16; ++px) {
          const bool frame = cursor && (px == 0 || py == 0 || px == 15 || py == 15);
          ASSERT_EQ(session.pixel(16 * cx + px, 16 * cy + py), frame ? 15 : colour)
              << "cell " << cx << "," << cy << " pixel " << px << "," << py;
        }
      }
    }
  }
  // Near the corner the window stops at the map's edge; a click picks the cell it shows.
  OverworldRun corner = runOverworld(moves(-3, -2) + "Z{CLICK 470,20}");
  EXPECT_EQ(corner.s().editor.overworldCursorX, 119);
  EXPECT_EQ(corner.s().editor.overworldCursorY, 91);
  EXPECT_EQ(corner.w->session.pixel(0, 0),
            testing::fixture::terrainColour(corner.s().TileGrid.at(90, 90)));
  // Z again: the whole map at 4 pixels a cell.
  OverworldRun back = runOverworld(moves(50, 60) + "ZZ");
  for (int y = 0; y < 120; y += 7) {
    for (int x = 0; x < 120; x += 5) {
      if (x == 50 && y == 60) continue;
      ASSERT_EQ(back.w->session.pixel(4 * x + 1, 4 * y + 1),
                testing::fixture::terrainColour(back.s().TileGrid.at(x, y)));
    }
  }
}

TEST(OverworldTools, AShiftDragMarksTheSameBlockAsTheKeysZoomedOrNot) {
  // Cells (2, 3) to (6, 5): 4 pixels a cell, or 16 in the zoomed window from (0, 0).
  const OverworldRun byKeys = runOverworld(moves(2, 3) + "B" + moves(4, 2) + "BG");
  const OverworldRun zoomedKeys = runOverworld("Z" + moves(2, 3) + "B" + moves(4, 2) + "BG");
  EXPECT_NE(byKeys.cells(), runOverworld("").cells());
  EXPECT_EQ(zoomedKeys.cells(), byKeys.cells());
  struct Case {
    std::string keys;
    const OverworldRun& same;
  };
  for (const Case& c : {Case{"{CLICK 9,13}{SDRAG 25,21}G", byKeys},
                        Case{"Z{CLICK 40,50}{SDRAG 100,90}G", zoomedKeys}}) {
    SCOPED_TRACE(c.keys);
    const OverworldRun byPointer = runOverworld(c.keys);
    EXPECT_EQ(byPointer.cells(), c.same.cells());
    EXPECT_TRUE(byPointer.w->session.platform->screen.pixels ==
                c.same.w->session.platform->screen.pixels);
  }
}

TEST(OverworldTools, ThePaletteShowsTheUnusedValuesAndTakesThem) {
  OverworldRun r = runOverworld("V" + repeat("{UP}", 2) + "{ENTER}");
  EXPECT_EQ(r.s().editor.paintTile, 14);
  EXPECT_EQ(r.w->session.panelText(17), "unused");
  OverworldRun shown = runOverworld("V");
  EXPECT_EQ(shown.w->session.textAt(3 + 12, 7, 14), "12 stairs down");
  EXPECT_EQ(shown.w->session.textAt(3 + 13, 7, 9), "13 unused");
  // Each picture four times larger: terrain 9's colour fills its 16x16 square.
  EXPECT_EQ(shown.w->session.pixel(24 + 15, 16 * (2 + 9) + 15), testing::fixture::terrainColour(9));
}

// The run editor counts the free bytes of the cells its run bytes read as, after every key.
TEST(OverworldTools, TheRunEditorShowsTheFreeBytesOfItsRows) {
  testing::fixture::Workspace w;
  w.installGameLike();
  auto freeShown = [&](const std::string& keys) {
    w.s.editor.currentMap = 5;
    w.s.editor.mapKind = rom::MapKind::Overworld;
    w.session.keys(keys);
    EXPECT_EQ(w.session.run([&] { editors::runOverworldEditor(w.p, w.s); }),
              platform::KeysExhaustedStatus);
    // The rows as the game reads them from the bytes now, counted the plain way.
    const std::vector<std::uint8_t> bytes(w.s.OverworldBlock.begin(), w.s.OverworldBlock.end());
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < 120; ++r) {
      rows.push_back(testing::fixture::readRowAsTheGame(bytes, w.s.OverworldRowStart[r]));
      rows.back().resize(120, 0);
    }
    struct {
      const std::vector<std::vector<int>>& rows;
      int at(int x, int y) const {
        return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      }
    } grid{rows};
    EXPECT_EQ(
        w.session.panelText(18),
        "Free: " + std::to_string(2294 - testing::fixture::plainFewestBytes(grid)) + " bytes");
    return w.session.panelText(18);
  };
  const std::string untouched = freeShown("");
  // Row 1's land runs of terrain 2 and 3 cut to 8 cells each, both of terrain 2: one run fewer.
  EXPECT_NE(freeShown("{DOWN}{RIGHT}--------{RIGHT}--------["), untouched);
}

}  // namespace
}  // namespace quarvel
