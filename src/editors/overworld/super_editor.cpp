// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/super_editor.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/text.hpp"
#include "editors/common/bottom_line.hpp"
#include "editors/common/journal_steps.hpp"
#include "editors/common/window_title.hpp"
#include "editors/music/music_editor.hpp"
#include "editors/overworld/overworld_files.hpp"
#include "editors/overworld/overworld_view.hpp"
#include "editors/overworld/place_labels.hpp"
#include "platform/keyboard.hpp"
#include "platform/pointer.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_loader.hpp"
#include "rom/rom_layout.hpp"
#include "screen/cell_drawing.hpp"
#include "screen/page_order.hpp"
#include "screen/palette.hpp"
#include "screen/pointer_cells.hpp"

namespace quarvel::overworld {
namespace {

// Edit paints and keeps; Browse looks at the overworld as map 1; None (map 0) only moves.
enum class Mode { Edit, Browse, None };

constexpr int CellPx = screen::OverworldCellPx;
constexpr int LastCell = OverworldColumns - 1;
constexpr int CursorStatusRow = 14;
constexpr int PaintStatusRow = 15;
constexpr int MassesRow = 16;
constexpr int RepackReasonRow = 20;
constexpr int RepackReasonRows = 2;
constexpr std::uint8_t OverAllocationColour = 12;
constexpr int HighestTerrain = 15;
constexpr std::string_view NoRowPointersMessage = "No row pointers";

struct PanelLine {
  int row;
  std::string_view text;
};

constexpr std::array<PanelLine, 2> CommonKeyLines = {{
    {3, "Keys:"},
    {4, "Arrows: Move Around"},
}};

constexpr std::array<PanelLine, 10> EditKeyLines = {{
    {5, "ESC: Return without"},
    {6, "     Saving!"},
    {7, "Enter: Get Tile"},
    {8, "Space: Paste Tile"},
    {9, "+/- Change Tile"},
    {10, "S: Keep Changes"},
    {11, "P: Show Specials"},
    {12, "TAB: ToggleDrawMode"},
    {13, "R: Repack Rows"},
    {18, "M: Change Music"},
}};

constexpr std::array<PanelLine, 5> BrowseKeyLines = {{
    {5, "ESC: Throne Room"},
    {6, "W: Warp"},
    {7, "M: Change Music"},
    {9, "Just browsing..."},
    {10, "(not editing!)"},
}};

constexpr std::array<PanelLine, 3> StatusLabelLines = {{
    {CursorStatusRow, "Cursor X,Y="},
    {PaintStatusRow, "Draw with:"},
    {MassesRow, "Masses: 0/0"},
}};

Mode modeFor(std::int16_t currentMap) {
  if (currentMap > rom::OverworldMap) return Mode::Edit;
  if (currentMap == rom::OverworldMap) return Mode::Browse;
  return Mode::None;
}

platform::Screen& scr(app::SharedState& s) {
  return app::screenOf(s);
}
std::int16_t& cursorX(app::SharedState& s) {
  return s.editor.overworldCursorX;
}
std::int16_t& cursorY(app::SharedState& s) {
  return s.editor.overworldCursorY;
}

void printLines(app::SharedState& s, std::span<const PanelLine> lines) {
  for (const PanelLine& line : lines) {
    platform::printAt(scr(s), line.row, screen::PanelColumn, line.text);
  }
}

void drawPaintSample(app::SharedState& s) {
  screen::drawOverworldCell(s, -1, -1);
}
void eraseCursor(app::SharedState& s) {
  screen::drawOverworldCell(s, cursorX(s), cursorY(s));
}

void drawCellBox(app::SharedState& s, int colour) {
  const int x = CellPx * cursorX(s);
  const int y = CellPx * cursorY(s);
  platform::drawBox(scr(s), x, y, x + CellPx - 1, y + CellPx - 1, colour);
}

void drawCursorBox(app::SharedState& s) {
  drawCellBox(s, screen::CursorColour);
  if (s.editor.drawMode != 0) drawCellBox(s, screen::DrawModeColour);
}

void drawSuperStatus(app::SharedState& s) {
  platform::Screen& out = scr(s);
  const int x = cursorX(s);
  const int y = cursorY(s);
  platform::printAt(out, CursorStatusRow, screen::PanelColumn, "Cursor X,Y=        ");
  platform::printAt(out, CursorStatusRow, screen::PanelColumn,
                    "Cursor X,Y=" + app::numberText(x) + ", " + app::numberText(y));
  platform::printAt(out, PaintStatusRow, screen::PanelColumn,
                    "Draw with:  " + app::numberText(s.editor.paintTile) + " ");

  constexpr std::string_view massesLabel = "Masses: ";
  platform::printAt(out, MassesRow, screen::PanelColumn, massesLabel);
  const int runs = rowBytesNeeded(s, y);
  const int allocation = rowAllocation(s, y);
  const std::uint8_t colour = rowFits(s, y) ? platform::TextColour : OverAllocationColour;
  int column = screen::PanelColumn + static_cast<int>(massesLabel.size());
  for (char c : app::numberText(runs)) {
    platform::drawGlyph(out, MassesRow, column++, static_cast<std::uint8_t>(c), colour, 0);
  }
  platform::printAt(out, MassesRow, column, "/");
  platform::printText(out, app::numberText(allocation));
  platform::printText(out, "   ");
  drawPaintSample(s);
}

void drawSuperPanel(app::SharedState& s, Mode mode) {
  platform::fillBox(scr(s), screen::PanelLeftPx, 0, screen::PanelRightPx, screen::PanelBottomPx, 0);
  platform::printAt(scr(s), 1, screen::PanelColumn, rom::findMap(rom::OverworldMap)->name);
  platform::printAt(scr(s), 2, screen::PanelColumn, rom::OverworldLabel);
  printLines(s, CommonKeyLines);
  if (mode == Mode::Edit) printLines(s, EditKeyLines);
  if (mode == Mode::Browse) printLines(s, BrowseKeyLines);
  printLines(s, StatusLabelLines);
  drawRowPointerNote(s);
  drawPaintSample(s);
  drawCursorBox(s);
  drawSuperStatus(s);
}

// In draw mode every cell painted joins the stroke, which is one step of the journal.
void setCursorCell(app::SharedState& s, int value) {
  common::changeValue(s, app::OverworldCellsHistory, app::EditTarget::TileGrid,
                      common::cellIndex(cursorX(s), cursorY(s), OverworldColumns),
                      static_cast<std::int16_t>(value), s.editor.drawMode != 0);
  eraseCursor(s);
}

// Undo and redo of painting redraw the cells the step changed; only the edit mode paints.
void moveInHistory(app::SharedState& s, Mode mode, bool forward) {
  const app::EditStep* step = nullptr;
  if (mode == Mode::Edit) {
    step = forward ? common::redoEdit(s, app::OverworldCellsHistory)
                   : common::undoEdit(s, app::OverworldCellsHistory);
  }
  if (step == nullptr) {
    common::refuse(s, forward ? "Nothing to redo" : "Nothing to undo");
    return;
  }
  for (const app::EditChange& c : step->changes) {
    screen::drawOverworldCell(s, c.index % OverworldColumns, c.index / OverworldColumns);
  }
  drawSuperStatus(s);
}

// The cells on screen differ from the ROM when they or the run bytes they came from do.
void showSuperTitle(app::SharedState& s, Mode mode) {
  const bool differs =
      mode != Mode::Browse && (app::differsFromRom(s.journal[app::OverworldCellsHistory]) ||
                               app::differsFromRom(s.journal[app::OverworldBytesHistory]));
  common::showTitle(s, common::mapName(rom::OverworldMap), differs);
}

// TileGrid was just decoded from OverworldBlock. The painting history goes on from its saved
// position only when the run bytes are still the ones it was kept into.
void reloadCellsHistory(app::SharedState& s) {
  app::EditHistory& cells = s.journal[app::OverworldCellsHistory];
  const std::uint32_t stamp = common::overworldBlockStamp(s);
  if (cells.sourceStamp != stamp) {
    cells = {};
    cells.sourceStamp = stamp;
  }
  app::reloadHistory(cells);
}

// Encoding changes run bytes: they become one step of the run bytes' history, and the painting
// history's present position is what those bytes hold.
void encodeIntoBytes(app::SharedState& s) {
  const auto before = s.OverworldBlock;
  encodeOverworld(s);
  app::EditStep step;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != s.OverworldBlock[i]) {
      step.changes.push_back({app::EditTarget::OverworldBlock, static_cast<std::uint16_t>(i),
                              before[i], s.OverworldBlock[i]});
    }
  }
  app::recordStep(s.journal[app::OverworldBytesHistory], std::move(step));
  app::EditHistory& cells = s.journal[app::OverworldCellsHistory];
  app::markSaved(cells);
  cells.sourceStamp = common::overworldBlockStamp(s);
}

// Draw mode paints the cell the cursor stands on, except while browsing.
void paint(app::SharedState& s, Mode mode) {
  if (s.editor.drawMode != 0 && mode != Mode::Browse) setCursorCell(s, s.editor.paintTile);
}

std::int16_t wrapCell(int v) {
  if (v < 0) return LastCell;
  if (v > LastCell) return 0;
  return static_cast<std::int16_t>(v);
}

// The cursor may come from a staircase end of the ROM's tables; it is kept on the map.
void keepCursorOnMap(app::SharedState& s) {
  cursorX(s) = static_cast<std::int16_t>(std::clamp<int>(cursorX(s), 0, LastCell));
  cursorY(s) = static_cast<std::int16_t>(std::clamp<int>(cursorY(s), 0, LastCell));
}

void moveOverworldCursor(app::SharedState& s, int dx, int dy) {
  cursorX(s) = wrapCell(cursorX(s) + dx);
  cursorY(s) = wrapCell(cursorY(s) + dy);
}

void moveCursor(app::SharedState& s, Mode mode, int dx, int dy) {
  eraseCursor(s);
  moveOverworldCursor(s, dx, dy);
  paint(s, mode);
  drawSuperStatus(s);
}

// A click or a drag stroke reaching a cell: the cursor goes there as the arrow keys take it.
void jumpCursor(app::SharedState& s, Mode mode, screen::MapCell cell) {
  eraseCursor(s);
  cursorX(s) = static_cast<std::int16_t>(cell.x);
  cursorY(s) = static_cast<std::int16_t>(cell.y);
  paint(s, mode);
  drawSuperStatus(s);
}

void stepPaintTile(app::SharedState& s, Mode mode, int step) {
  int tile = s.editor.paintTile + step;
  if (tile > HighestTerrain) tile = 0;
  if (tile < 0) tile = HighestTerrain;
  s.editor.paintTile = static_cast<std::int16_t>(tile);
  drawPaintSample(s);
  paint(s, mode);
  drawSuperStatus(s);
}

void getTile(app::SharedState& s, int x, int y) {
  s.editor.paintTile = s.TileGrid.at(x, y);
  drawPaintSample(s);
  drawSuperStatus(s);
}

void actOnPointer(app::SharedState& s, Mode mode, const platform::PointerEvent& pointer) {
  constexpr screen::MapView View{CellPx, OverworldColumns, OverworldRows};
  switch (pointer.action) {
    case platform::PointerAction::Click:
    case platform::PointerAction::Drag:
      for (screen::MapCell cell : screen::cellsEntered(View, pointer)) jumpCursor(s, mode, cell);
      break;
    case platform::PointerAction::RightClick:
      if (auto cell = screen::cellAt(View, pointer.at)) getTile(s, cell->x, cell->y);
      break;
    case platform::PointerAction::WheelUp:
      stepPaintTile(s, mode, 1);
      break;
    case platform::PointerAction::WheelDown:
      stepPaintTile(s, mode, -1);
      break;
  }
}

void toggleDrawMode(app::SharedState& s) {
  s.editor.drawMode = static_cast<std::int16_t>(~s.editor.drawMode);
  if (s.editor.drawMode != 0) {
    setCursorCell(s, s.editor.paintTile);
  } else {
    eraseCursor(s);
    drawCellBox(s, screen::CursorColour);
  }
  drawSuperStatus(s);
}

void runMusicForOverworld(app::SharedState& s, Mode mode) {
  const std::int16_t remembered = s.editor.currentMap;
  s.editor.currentMap = rom::OverworldMap;
  music::runMusicEditor(s);
  s.editor.currentMap = remembered;
  drawSuperPanel(s, mode);
}

// Why a row stops the save, named as the cursor line counts rows, with what R would do; short
// enough for the bottom line's 60 columns with any row and byte counts.
std::string rowTooLongReason(app::SharedState& s, int row) {
  const int over = rowBytesNeeded(s, row) - rowAllocation(s, row);
  std::string why =
      "Row " + app::numberText(row) + ": " + common::countText(over, "byte", "bytes") + " too many";
  if (!s.OverworldRowPointers.valid) return why;
  int needed = 0;
  for (int r = 0; r < OverworldRows; ++r) needed += rowBytesNeeded(s, r);
  const int spare = dataAreaBytes(rom::layoutFor(s.editor.edition)) - needed;
  if (spare < 0)
    return why + ". Too big to repack by " + common::countText(-spare, "byte", "bytes");
  return why + ". R repacks (" + common::countText(spare, "byte", "bytes") + " free)";
}

// True when every row fits its bytes and the map has been encoded; otherwise the cursor stands
// on the first row that does not fit and nothing is encoded.
bool keepChanges(app::SharedState& s) {
  eraseCursor(s);
  for (cursorY(s) = 0; cursorY(s) < OverworldRows; ++cursorY(s)) {
    if (!rowFits(s, cursorY(s))) {
      drawCellBox(s, screen::CursorColour);
      drawSuperStatus(s);
      common::refuse(s, rowTooLongReason(s, cursorY(s)));
      return false;
    }
  }
  cursorY(s) = 0;
  encodeIntoBytes(s);
  platform::clearScreen(scr(s));
  return true;
}

// Panel text on `rows` rows from `firstRow` on, broken at blanks to stay inside the panel; the
// rows are blanked first.
void printPanelText(app::SharedState& s, int firstRow, int rows, std::string_view text) {
  constexpr auto width = static_cast<std::size_t>(platform::TextColumns - screen::PanelColumn + 1);
  for (int r = firstRow; r < firstRow + rows; ++r) {
    platform::printAt(scr(s), r, screen::PanelColumn, std::string(width, ' '));
  }
  for (int r = firstRow; r < firstRow + rows && !text.empty(); ++r) {
    std::size_t cut = text.size() <= width ? text.size() : text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = std::min(width, text.size());
    platform::printAt(scr(s), r, screen::PanelColumn, text.substr(0, cut));
    text.remove_prefix(cut);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
}

// A repack moves every row and the row pointers, which the run bytes' steps cannot put back: that
// history starts anew from the repacked bytes, which the ROM does not hold yet. The painting
// history's present position is what those bytes hold, as after keeping the changes.
void forgetBytesBeforeRepack(app::SharedState& s) {
  app::EditHistory& bytes = s.journal[app::OverworldBytesHistory];
  bytes = {};
  bytes.saved.reset();
  app::EditHistory& cells = s.journal[app::OverworldCellsHistory];
  app::markSaved(cells);
  cells.sourceStamp = common::overworldBlockStamp(s);
}

// True when the rows have been repacked; otherwise says why on the panel.
bool repackRows(app::SharedState& s) {
  int excess = 0;
  const RepackResult result = repackOverworld(s, s.editor.edition, excess);
  if (result == RepackResult::Repacked) {
    forgetBytesBeforeRepack(s);
    cursorY(s) = 0;
    platform::clearScreen(scr(s));
    return true;
  }
  const std::string why = result == RepackResult::NoRowPointers
                              ? std::string(NoRowPointersMessage)
                              : "Too big by " + common::countText(excess, "byte", "bytes");
  common::refuse(s, why);
  printPanelText(s, RepackReasonRow, RepackReasonRows, why);
  return false;
}

void showPlaces(app::SharedState& s) {
  drawPlaceLabels(s);
  platform::waitKey(s.platform);
  drawOverworldView(s);
}

void changePage(app::SharedState& s, int direction) {
  screen::stepMapPage(s, direction);
  platform::clearScreen(scr(s));
  rom::loadMap(s, s.editor.currentMap);
}

}  // namespace

void runSuperEditor(app::SharedState& s) {
  namespace key = platform::key;
  const Mode mode = modeFor(s.editor.currentMap);
  if (mode == Mode::Edit) reloadCellsHistory(s);
  keepCursorOnMap(s);
  drawSuperPanel(s, mode);

  for (;;) {
    if (mode == Mode::Browse) {
      s.editor.paintTile = s.TileGrid.at(cursorX(s), cursorY(s));
      drawPaintSample(s);
      drawSuperStatus(s);
    }

    showSuperTitle(s, mode);
    const std::string k = platform::waitKey(s.platform);
    if (common::clearBottomLine(s)) drawOverworldView(s);
    const std::optional<platform::PointerEvent> pointer = platform::pointerEventOf(k);
    // A draw-mode stroke goes on while only the cursor moves, by the arrow keys or by dragging
    // the pointer; a click starts a stroke of its own.
    const bool movesOnly = k == key::Up || k == key::Down || k == key::Left || k == key::Right ||
                           (pointer && pointer->action == platform::PointerAction::Drag);
    if (!movesOnly) app::closeStep(s.journal[app::OverworldCellsHistory]);
    if (pointer) {
      actOnPointer(s, mode, *pointer);
      drawCursorBox(s);
      continue;
    }
    if (k == std::string(1, key::CtrlZ) || k == std::string(1, key::CtrlY)) {
      moveInHistory(s, mode, k[0] == key::CtrlY);
    }
    if (k == "M") {
      runMusicForOverworld(s, mode);
      continue;
    }
    if (k == key::Up) {
      moveCursor(s, mode, 0, -1);
    } else if (k == key::Down) {
      moveCursor(s, mode, 0, 1);
    } else if (k == key::Left) {
      moveCursor(s, mode, -1, 0);
    } else if (k == key::Right) {
      moveCursor(s, mode, 1, 0);
    } else if (k == "+" || k == "=") {
      stepPaintTile(s, mode, 1);
    } else if (k == "-") {
      stepPaintTile(s, mode, -1);
    } else if (k == std::string(1, key::Enter)) {
      getTile(s, cursorX(s), cursorY(s));
    }

    if (mode == Mode::Edit) {
      if (k == std::string(1, key::Tab)) {
        toggleDrawMode(s);
      } else if (k == "S") {
        if (keepChanges(s)) return;
        continue;
      } else if (k == std::string(1, key::Space)) {
        setCursorCell(s, s.editor.paintTile);
        drawSuperStatus(s);
      } else if (k == "P") {
        showPlaces(s);
      } else if (k == "R") {
        if (repackRows(s)) return;
      }
    }

    if (mode == Mode::Browse) {
      if (k == "W") {
        s.editor.cursorX = cursorX(s);
        s.editor.cursorY = cursorY(s);
        if (!rom::warp(s)) common::sayOnBottomLine(s, "No staircase starts under the cursor");
        if (s.editor.currentMap != rom::OverworldMap) return;
        // A warp that lands on the overworld again has cleared the panel with the screen.
        keepCursorOnMap(s);
        drawSuperPanel(s, mode);
      } else if (k == key::PageUp) {
        changePage(s, 0);
        return;
      } else if (k == key::PageDown) {
        changePage(s, 1);
        return;
      }
    }

    drawCursorBox(s);
    if (k == std::string(1, key::Esc)) {
      platform::clearScreen(scr(s));
      return;
    }
  }
}

}  // namespace quarvel::overworld
