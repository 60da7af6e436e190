// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/cell_editor.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "document/journal_steps.hpp"
#include "document/map_loader.hpp"
#include "document/overworld_cells.hpp"
#include "document/overworld_files.hpp"
#include "draw/palette.hpp"
#include "editors/common/bottom_line.hpp"
#include "editors/common/drawing_tools.hpp"
#include "editors/music/music_editor.hpp"
#include "editors/overworld/zoom_view.hpp"
#include "editors/town/test_play.hpp"
#include "editors/zones/zone_view.hpp"
#include "platform/keyboard.hpp"
#include "platform/pointer.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/overworld_budget.hpp"
#include "rom/rom_layout.hpp"
#include "rom/text.hpp"
#include "rom/tile_names.hpp"
#include "ui/any_key.hpp"
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/grid_painter.hpp"
#include "ui/help_screen.hpp"
#include "ui/map_pages.hpp"
#include "ui/overworld_view.hpp"
#include "ui/page_order.hpp"
#include "ui/place_labels.hpp"
#include "ui/pointer_cells.hpp"
#include "ui/rom_dialogue.hpp"
#include "ui/tile_palette.hpp"
#include "ui/window_title.hpp"

namespace quarvel::editors {
namespace {

// Edit paints and keeps; Browse looks at the overworld as map 1; None (map 0) only moves.
enum class Mode { Edit, Browse, None };

using platform::Key;

constexpr int CellPx = draw::OverworldCellPx;
constexpr int LastCell = rom::OverworldColumns - 1;
constexpr int CursorStatusRow = 14;
constexpr int PaintStatusRow = 15;
constexpr int MassesRow = 16;
constexpr int RepackReasonRow = 20;
constexpr int RepackReasonRows = 2;
constexpr std::uint8_t OverAllocationColour = 12;
constexpr int HighestTerrain = 15;
constexpr std::string_view NoRowPointersMessage = "No row pointers";
constexpr int PaintNameRow = 17;
constexpr int FreeRow = 22;
constexpr int BlockFrameColour = 14;
constexpr std::string_view RepackQuestion = "Rows do not fit. Repack them? (Y/N)";

struct PanelLine {
  int row;
  std::string_view text;
};

// The panel's texts that are no key; the keys' lines come from the mode's binding table.
constexpr PanelLine KeysHeading = {3, "Keys:"};
// ESC's text in the edit mode goes on to a second line.
constexpr PanelLine EscLineEnd = {6, "     Saving!"};
constexpr std::array<PanelLine, 2> BrowseHeading = {{
    {9, "Just browsing..."},
    {10, "(not editing!)"},
}};

constexpr std::array<PanelLine, 3> StatusLabelLines = {{
    {CursorStatusRow, "Cursor X,Y="},
    {PaintStatusRow, "Draw with:"},
    {MassesRow, "Masses: 0/0"},
}};

// What follows a key: the block frame and the cursor box are drawn again, the action has drawn
// all it needs, the editor ends, or a screen opens over it (CellKey::opened).
enum class CellNext { Redraw, Done, Leave, Open };
struct CellKey;
// What the editor does when the screen a key opened over it closes.
using CellResume = CellNext (*)(platform::Platform&, ui::Session&, CellKey&);
// The editor's own state: its mode and zoom, and what a key hands the editor besides what
// follows it.
struct CellKey {
  Mode mode = Mode::None;
  std::unique_ptr<ui::ModalScreen> opened;
  CellResume resume = nullptr;
  // The map the music editor is shown for the overworld in place of.
  std::int16_t rememberedMap = 0;
  // The value the palette took; the answer to the repack question.
  std::optional<std::int16_t> taken;
  bool yes = false;
  // The zoomed window, off on each visit.
  OverworldZoom zoom;
};
using CellAction = CellNext (*)(platform::Platform&, ui::Session&, CellKey&,
                                const platform::Event&);
using CellBindings = std::span<const ui::Binding<CellAction>>;
// Defined below, beside the actions its tables name.
CellBindings bindingsFor(Mode mode);

Mode modeFor(std::int16_t currentMap) {
  if (currentMap > rom::OverworldMap) return Mode::Edit;
  if (currentMap == rom::OverworldMap) return Mode::Browse;
  return Mode::None;
}

std::int16_t& cursorX(ui::Session& s) {
  return s.editor.overworldCursorX;
}
std::int16_t& cursorY(ui::Session& s) {
  return s.editor.overworldCursorY;
}

void printLines(platform::Platform& p, std::span<const PanelLine> lines) {
  for (const PanelLine& line : lines) {
    platform::printAt(p.screen, line.row, ui::PanelColumn, line.text);
  }
}

void drawCellPaintSample(platform::Platform& p, ui::Session& s) {
  ui::drawOverworldCell(p, s, -1, -1);
}

// Cell (x, y) where the view shows it: the whole map, or the zoomed window.
void drawMapCell(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom, int x, int y) {
  if (zoom.on) {
    drawZoomedCell(p, s, zoom, x, y);
  } else {
    ui::drawOverworldCell(p, s, x, y);
  }
}

void drawWholeView(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom) {
  if (zoom.on) {
    drawZoomedView(p, s, zoom);
  } else {
    ui::drawOverworldView(p, s);
  }
}

void eraseCursor(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom) {
  drawMapCell(p, s, zoom, cursorX(s), cursorY(s));
}

// The screen box of cells left..right by top..bottom, cut to the zoomed window.
void drawCellsBox(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom,
                  rom::CellBlock cells, int colour) {
  int px = CellPx;
  if (zoom.on) {
    px = ZoomCellPx;
    const int left = zoom.left;
    const int top = zoom.top;
    cells = {std::max(cells.left, left) - left, std::max(cells.top, top) - top,
             std::min(cells.right, left + ZoomCells - 1) - left,
             std::min(cells.bottom, top + ZoomCells - 1) - top};
    if (cells.width() <= 0 || cells.height() <= 0) return;
  }
  platform::drawBox(p.screen, px * cells.left, px * cells.top, px * (cells.right + 1) - 1,
                    px * (cells.bottom + 1) - 1, colour);
  ui::forgetBorder(s, px, cells.left, cells.top, cells.right, cells.bottom);
}

void drawCellBox(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom, int colour) {
  drawCellsBox(p, s, zoom, {cursorX(s), cursorY(s), cursorX(s), cursorY(s)}, colour);
}

void drawCursorBox(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom) {
  drawCellBox(p, s, zoom, draw::CursorColour);
  if (s.editor.drawMode != 0) drawCellBox(p, s, zoom, draw::DrawModeColour);
}

void drawSuperStatus(platform::Platform& p, ui::Session& s) {
  platform::Screen& out = p.screen;
  const int x = cursorX(s);
  const int y = cursorY(s);
  platform::printAt(out, CursorStatusRow, ui::PanelColumn, "Cursor X,Y=        ");
  platform::printAt(out, CursorStatusRow, ui::PanelColumn,
                    "Cursor X,Y=" + rom::numberText(x) + ", " + rom::numberText(y));
  platform::printAt(out, PaintStatusRow, ui::PanelColumn,
                    "Draw with:  " + rom::numberText(s.editor.paintTile) + " ");
  std::string name(rom::tileName(rom::MapKind::Overworld, s.editor.paintTile));
  name.resize(static_cast<std::size_t>(platform::TextColumns - ui::PanelColumn + 1), ' ');
  platform::printAt(out, PaintNameRow, ui::PanelColumn, name);
  platform::printAt(
      out, FreeRow, ui::PanelColumn,
      "Free: " + rom::numberText(rom::freeOverworldBytes(s, s.edition)) + " bytes   ");

  constexpr std::string_view massesLabel = "Masses: ";
  platform::printAt(out, MassesRow, ui::PanelColumn, massesLabel);
  const int runs = rom::rowBytesNeeded(s, y);
  const int allocation = rom::rowAllocation(s, y);
  const std::uint8_t colour = rom::rowFits(s, y) ? platform::TextColour : OverAllocationColour;
  int column = ui::PanelColumn + static_cast<int>(massesLabel.size());
  for (char c : rom::numberText(runs)) {
    platform::drawGlyph(out, MassesRow, column++, static_cast<std::uint8_t>(c), colour, 0);
  }
  platform::printAt(out, MassesRow, column, "/");
  platform::printText(out, rom::numberText(allocation));
  platform::printText(out, "   ");
  drawCellPaintSample(p, s);
}

void drawSuperPanel(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom, Mode mode) {
  platform::fillBox(p.screen, ui::PanelLeftPx, 0, ui::PanelRightPx, ui::PanelBottomPx, 0);
  platform::printAt(p.screen, 1, ui::PanelColumn, rom::findMap(rom::OverworldMap)->name);
  platform::printAt(p.screen, 2, ui::PanelColumn, rom::OverworldLabel);
  printLines(p, {&KeysHeading, 1});
  if (mode == Mode::Edit) printLines(p, {&EscLineEnd, 1});
  if (mode == Mode::Browse) printLines(p, BrowseHeading);
  ui::drawPanelLabels(p.screen, bindingsFor(mode), ui::PanelColumn);
  printLines(p, StatusLabelLines);
  ui::drawRowPointerNote(p, s);
  drawCellPaintSample(p, s);
  drawCursorBox(p, s, zoom);
  drawSuperStatus(p, s);
}

// The one redraw handler for what a tool, undo or redo changed: the cells, or the whole zoomed
// window.
void redrawChanges(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom,
                   const document::EditChanges& changes) {
  if (changes.empty()) return;
  if (zoom.on) {
    drawZoomedView(p, s, zoom);
    return;
  }
  for (const document::ChangedValue& v : changes.values) {
    const auto [x, y] = document::cellOf(v, rom::OverworldColumns);
    ui::drawOverworldCell(p, s, x, y);
  }
}

// In draw mode every cell painted joins the stroke, which is one step of the journal. The cell is
// the cursor's: drawn again whether it changed or not, which erases the cursor's box.
void setCursorCell(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom, int value) {
  if (s.editor.drawMode != 0) document::beginStroke(s, document::OverworldCellsHistory);
  document::apply(s, document::OverworldCellsHistory, document::EditTarget::TileGrid,
                  document::cellIndex(cursorX(s), cursorY(s), rom::OverworldColumns),
                  static_cast<std::int16_t>(value));
  eraseCursor(p, s, zoom);
}

// Undo and redo of painting; only the edit mode paints.
void moveInHistory(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom, Mode mode,
                   bool forward) {
  document::EditChanges changes;
  if (mode == Mode::Edit) {
    changes = forward ? document::redo(s, document::OverworldCellsHistory)
                      : document::undo(s, document::OverworldCellsHistory);
  }
  if (changes.empty()) {
    editors::refuse(p, s, forward ? "Nothing to redo" : "Nothing to undo");
    return;
  }
  redrawChanges(p, s, zoom, changes);
  drawSuperStatus(p, s);
}

// The cells on screen differ from the ROM when they or the run bytes they came from do.
void showSuperTitle(platform::Platform& p, ui::Session& s, Mode mode) {
  const bool differs = mode != Mode::Browse &&
                       (document::differsFromRom(s.journal[document::OverworldCellsHistory]) ||
                        document::differsFromRom(s.journal[document::OverworldBytesHistory]));
  ui::showTitle(p, s, ui::mapName(rom::OverworldMap), differs);
}

// Draw mode paints the cell the cursor stands on, except while browsing.
void paint(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom, Mode mode) {
  if (s.editor.drawMode != 0 && mode != Mode::Browse) setCursorCell(p, s, zoom, s.editor.paintTile);
}

std::int16_t wrapCell(int v) {
  if (v < 0) return LastCell;
  if (v > LastCell) return 0;
  return static_cast<std::int16_t>(v);
}

// The cursor may come from a staircase end of the ROM's tables; it is kept on the map.
void keepCursorOnMap(ui::Session& s) {
  cursorX(s) = static_cast<std::int16_t>(std::clamp<int>(cursorX(s), 0, LastCell));
  cursorY(s) = static_cast<std::int16_t>(std::clamp<int>(cursorY(s), 0, LastCell));
}

void moveOverworldCursor(ui::Session& s, int dx, int dy) {
  cursorX(s) = wrapCell(cursorX(s) + dx);
  cursorY(s) = wrapCell(cursorY(s) + dy);
}

// A zoomed window that no longer holds the cursor moves to centre it.
void followCursor(platform::Platform& p, ui::Session& s, OverworldZoom& zoom) {
  if (!zoom.on) return;
  if (cursorX(s) >= zoom.left && cursorX(s) < zoom.left + ZoomCells && cursorY(s) >= zoom.top &&
      cursorY(s) < zoom.top + ZoomCells) {
    return;
  }
  zoom = zoomWindowAround(cursorX(s), cursorY(s));
  drawZoomedView(p, s, zoom);
}

void moveCursor(platform::Platform& p, ui::Session& s, OverworldZoom& zoom, Mode mode, int dx,
                int dy) {
  eraseCursor(p, s, zoom);
  moveOverworldCursor(s, dx, dy);
  followCursor(p, s, zoom);
  paint(p, s, zoom, mode);
  drawSuperStatus(p, s);
}

// A click or a drag stroke reaching a cell: the cursor goes there as the arrow keys take it.
void jumpCursor(platform::Platform& p, ui::Session& s, OverworldZoom& zoom, Mode mode,
                ui::MapCell cell) {
  eraseCursor(p, s, zoom);
  cursorX(s) = static_cast<std::int16_t>(cell.x);
  cursorY(s) = static_cast<std::int16_t>(cell.y);
  followCursor(p, s, zoom);
  paint(p, s, zoom, mode);
  drawSuperStatus(p, s);
}

void stepPaintTile(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom, Mode mode,
                   int step) {
  int tile = s.editor.paintTile + step;
  if (tile > HighestTerrain) tile = 0;
  if (tile < 0) tile = HighestTerrain;
  s.editor.paintTile = static_cast<std::int16_t>(tile);
  drawCellPaintSample(p, s);
  paint(p, s, zoom, mode);
  drawSuperStatus(p, s);
}

void getTile(platform::Platform& p, ui::Session& s, int x, int y) {
  s.editor.paintTile = s.TileGrid.at(x, y);
  drawCellPaintSample(p, s);
  drawSuperStatus(p, s);
}

// The map cell under a cell of the view: the zoomed window starts at its top-left cell.
ui::MapCell onMap(const OverworldZoom& zoom, ui::MapCell cell) {
  if (!zoom.on) return cell;
  return {cell.x + zoom.left, cell.y + zoom.top};
}

// A Shift drag marks the block from the cell it started on to the cell under the pointer, which
// the cursor moves to without painting.
void dragBlockTo(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom,
                 const ui::MapView& view, const platform::PointerEvent& pointer) {
  const std::optional<ui::MapCell> at = ui::cellAt(view, pointer.at);
  if (!at) return;
  const ui::MapCell to = onMap(zoom, *at);
  const ui::MapCell from = onMap(zoom, ui::cellAt(view, pointer.from).value_or(*at));
  editors::dragBlock(s, rom::OverworldMap, from.x, from.y, to.x, to.y);
  eraseCursor(p, s, zoom);
  cursorX(s) = static_cast<std::int16_t>(to.x);
  cursorY(s) = static_cast<std::int16_t>(to.y);
  drawSuperStatus(p, s);
}

void actOnPointer(platform::Platform& p, ui::Session& s, OverworldZoom& zoom, Mode mode,
                  const platform::PointerEvent& pointer) {
  const ui::MapView view = zoom.on ? ui::MapView{ZoomCellPx, ZoomCells, ZoomCells}
                                   : ui::MapView{CellPx, rom::OverworldColumns, rom::OverworldRows};
  switch (pointer.action) {
    case platform::PointerAction::Click:
    case platform::PointerAction::Drag:
      for (ui::MapCell cell : ui::cellsEntered(view, pointer)) {
        jumpCursor(p, s, zoom, mode, onMap(zoom, cell));
      }
      break;
    case platform::PointerAction::ShiftDrag:
      if (mode == Mode::Edit) dragBlockTo(p, s, zoom, view, pointer);
      break;
    case platform::PointerAction::RightClick:
      if (auto cell = ui::cellAt(view, pointer.at)) {
        const ui::MapCell c = onMap(zoom, *cell);
        getTile(p, s, c.x, c.y);
      }
      break;
    case platform::PointerAction::WheelUp:
      stepPaintTile(p, s, zoom, mode, 1);
      break;
    case platform::PointerAction::WheelDown:
      stepPaintTile(p, s, zoom, mode, -1);
      break;
  }
}

void toggleDrawMode(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom) {
  s.editor.drawMode = static_cast<std::int16_t>(~s.editor.drawMode);
  if (s.editor.drawMode != 0) {
    setCursorCell(p, s, zoom, s.editor.paintTile);
  } else {
    eraseCursor(p, s, zoom);
    drawCellBox(p, s, zoom, draw::CursorColour);
  }
  drawSuperStatus(p, s);
}

CellNext backFromMusic(platform::Platform& p, ui::Session& s, CellKey& key) {
  s.editor.currentMap = key.rememberedMap;
  drawSuperPanel(p, s, key.zoom, key.mode);
  return CellNext::Done;
}

// The music editor works on currentMap: the overworld's song is map 1's.
CellNext runMusicForOverworld(platform::Platform& p, ui::Session& s, CellKey& key,
                              const platform::Event&) {
  key.rememberedMap = s.editor.currentMap;
  s.editor.currentMap = rom::OverworldMap;
  key.opened = editors::openMusicEditor(p, s);
  if (key.opened == nullptr) return backFromMusic(p, s, key);
  key.resume = backFromMusic;
  return CellNext::Open;
}

// Why a row stops the save, named as the cursor line counts rows, with what R would do; short
// enough for the bottom line's 60 columns with any row and byte counts.
std::string rowTooLongReason(ui::Session& s, int row) {
  const int over = rom::rowBytesNeeded(s, row) - rom::rowAllocation(s, row);
  std::string why = "Row " + rom::numberText(row) + ": " +
                    editors::countText(over, "byte", "bytes") + " too many";
  if (!s.OverworldRowPointers.valid) return why;
  int needed = 0;
  for (int r = 0; r < rom::OverworldRows; ++r) needed += rom::rowBytesNeeded(s, r);
  const int spare = rom::dataAreaBytes(rom::layoutFor(s.edition)) - needed;
  if (spare < 0)
    return why + ". Too big to repack by " + editors::countText(-spare, "byte", "bytes");
  return why + ". R repacks (" + editors::countText(spare, "byte", "bytes") + " free)";
}

// Panel text on `rows` rows from `firstRow` on, broken at blanks to stay inside the panel; the
// rows are blanked first.
void printPanelText(platform::Platform& p, int firstRow, int rows, std::string_view text) {
  constexpr auto width = static_cast<std::size_t>(platform::TextColumns - ui::PanelColumn + 1);
  for (int r = firstRow; r < firstRow + rows; ++r) {
    platform::printAt(p.screen, r, ui::PanelColumn, std::string(width, ' '));
  }
  for (int r = firstRow; r < firstRow + rows && !text.empty(); ++r) {
    std::size_t cut = text.size() <= width ? text.size() : text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = std::min(width, text.size());
    platform::printAt(p.screen, r, ui::PanelColumn, text.substr(0, cut));
    text.remove_prefix(cut);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
}

// True when the rows have been repacked; otherwise says why on the panel.
bool repackRows(platform::Platform& p, ui::Session& s) {
  int excess = 0;
  const rom::RepackResult result = document::repackOverworldRows(s, excess);
  if (result == rom::RepackResult::Repacked) {
    cursorY(s) = 0;
    platform::clearScreen(p.screen);
    return true;
  }
  const std::string why = result == rom::RepackResult::NoRowPointers
                              ? std::string(NoRowPointersMessage)
                              : "Too big by " + editors::countText(excess, "byte", "bytes");
  editors::refuse(p, s, why);
  printPanelText(p, RepackReasonRow, RepackReasonRows, why);
  return false;
}

// The cursor stands on the first row that does not fit, and the panel says why.
CellNext refuseToKeep(platform::Platform& p, ui::Session& s) {
  editors::refuse(p, s, rowTooLongReason(s, cursorY(s)));
  return CellNext::Done;
}

// Y repacks the rows, N leaves them as they are.
CellNext repackIfAnswered(platform::Platform& p, ui::Session& s, CellKey& key) {
  if (key.yes) return repackRows(p, s) ? CellNext::Leave : CellNext::Done;
  printPanelText(p, RepackReasonRow, RepackReasonRows, "");
  return refuseToKeep(p, s);
}

// S: when every row fits its bytes the map is encoded and the editor ends; when a row does not
// fit and the rows could be repacked, the panel asks whether to repack them. Otherwise the cursor
// stands on the first row that does not fit, the panel says why, and nothing is encoded.
CellNext keep(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  eraseCursor(p, s, key.zoom);
  for (cursorY(s) = 0; cursorY(s) < rom::OverworldRows; ++cursorY(s)) {
    if (!rom::rowFits(s, cursorY(s))) break;
  }
  if (cursorY(s) == rom::OverworldRows) {
    cursorY(s) = 0;
    document::keepOverworldCells(s);
    platform::clearScreen(p.screen);
    return CellNext::Leave;
  }
  followCursor(p, s, key.zoom);
  drawCellBox(p, s, key.zoom, draw::CursorColour);
  drawSuperStatus(p, s);
  const int free = rom::freeOverworldBytes(s, s.edition);
  if (s.OverworldRowPointers.valid && free >= 0) {
    printPanelText(p, RepackReasonRow, RepackReasonRows, RepackQuestion);
    key.opened = ui::openYesNo(key.yes);
    key.resume = repackIfAnswered;
    return CellNext::Open;
  }
  const std::string why = s.OverworldRowPointers.valid
                              ? "Too big by " + editors::countText(-free, "byte", "bytes")
                              : std::string(NoRowPointersMessage);
  printPanelText(p, RepackReasonRow, RepackReasonRows, why);
  return refuseToKeep(p, s);
}

CellNext hidePlaces(platform::Platform& p, ui::Session& s, CellKey&) {
  ui::drawOverworldView(p, s);
  return CellNext::Redraw;
}

// The places' labels stay until the next key.
CellNext showPlaces(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  // The labels stand where the whole map shows their places.
  if (key.zoom.on) {
    key.zoom.on = false;
    ui::drawOverworldView(p, s);
    drawSuperPanel(p, s, key.zoom, Mode::Edit);
  }
  ui::drawPlaceLabels(p, s);
  key.opened = ui::openAnyKeyWait();
  key.resume = hidePlaces;
  return CellNext::Open;
}

CellNext backFromZones(platform::Platform& p, ui::Session& s, CellKey& key) {
  ui::drawOverworldView(p, s);
  drawSuperPanel(p, s, key.zoom, key.mode);
  return CellNext::Done;
}

CellNext showZones(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  key.opened = editors::openZoneView(p, s);
  if (key.opened == nullptr) return CellNext::Done;
  key.resume = backFromZones;
  return CellNext::Open;
}

// The copy gets the painted cells when every row fits its bytes, else the run bytes last kept.
void playAtCursor(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom, Mode mode) {
  const auto kept = s.OverworldBlock;
  bool fits = mode == Mode::Edit;
  for (int row = 0; fits && row < rom::OverworldRows; ++row) fits = rom::rowFits(s, row);
  if (fits) rom::encodeOverworld(s);
  const editors::TestPlayResult played = editors::testPlay(
      p, s, editors::PlayEdits::Overworld,
      {static_cast<std::uint8_t>(rom::OverworldMap), static_cast<std::uint8_t>(cursorX(s)),
       static_cast<std::uint8_t>(cursorY(s))});
  s.OverworldBlock = kept;
  platform::clearScreen(p.screen);
  ui::drawOverworldView(p, s);
  drawSuperPanel(p, s, zoom, mode);
  editors::showTestPlayResult(p, s, played);
}

// Z: the zoomed window around the cursor, or back to the whole map.
void toggleZoom(platform::Platform& p, ui::Session& s, OverworldZoom& zoom) {
  zoom = zoom.on ? OverworldZoom{} : zoomWindowAround(cursorX(s), cursorY(s));
  platform::fillBox(p.screen, 0, 0, ui::DividerX - 1, ui::PanelBottomPx, 0);
  drawWholeView(p, s, zoom);
}

std::optional<rom::CellBlock> shownBlock(const ui::Session& s) {
  return editors::markedBlock(s, rom::OverworldMap, s.editor.overworldCursorX,
                              s.editor.overworldCursorY);
}

// The block's frame where it is now; the cells under the frame it had before are drawn again.
void drawBlockFrame(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom,
                    const std::optional<rom::CellBlock>& before) {
  const std::optional<rom::CellBlock> now = shownBlock(s);
  if (before && before != now) {
    for (const auto& [x, y] : editors::blockBorder(*before)) drawMapCell(p, s, zoom, x, y);
  }
  if (now) drawCellsBox(p, s, zoom, *now, BlockFrameColour);
}

// F, G, Ctrl+C, Ctrl+X and Ctrl+V change the cells whatever they cost; only S decides what can
// be written. The changed cells are drawn at once.
void useDrawingTool(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom,
                    const platform::Event& k) {
  const editors::ToolTarget target{
      document::OverworldCellsHistory,
      {rom::MapKind::Overworld, rom::OverworldColumns, rom::OverworldRows},
      rom::OverworldMap};
  const auto changed = editors::useTool(s, target, k, cursorX(s), cursorY(s));
  if (!changed) {
    editors::refuse(p, s, editors::toolRefusal(k));
    return;
  }
  redrawChanges(p, s, zoom, *changed);
  drawSuperStatus(p, s);
}

CellNext takePaletteValue(platform::Platform& p, ui::Session& s, CellKey& key) {
  if (key.taken) s.editor.paintTile = *key.taken;
  platform::fillBox(p.screen, 0, 0, ui::DividerX - 1, ui::PanelBottomPx, 0);
  drawWholeView(p, s, key.zoom);
  drawSuperPanel(p, s, key.zoom, Mode::Edit);
  return CellNext::Redraw;
}

CellNext choosePaintTile(platform::Platform& p, ui::Session& s, CellKey& key,
                         const platform::Event&) {
  key.opened = ui::openPalette(p, s, rom::MapKind::Overworld, s.editor.paintTile, key.taken);
  key.resume = takePaletteValue;
  return CellNext::Open;
}

void changePage(platform::Platform& p, ui::Session& s, int direction) {
  ui::stepMapPage(s, direction);
  platform::clearScreen(p.screen);
  ui::loadMap(p, s, s.editor.currentMap);
}

// The actions of the tables, adapted to their one signature.
template <void (*Act)(platform::Platform&, ui::Session&)>
CellNext redraw(platform::Platform& p, ui::Session& s, CellKey&, const platform::Event&) {
  Act(p, s);
  return CellNext::Redraw;
}

// The same for the actions that draw where the view shows a cell.
template <void (*Act)(platform::Platform&, ui::Session&, const OverworldZoom&)>
CellNext redraw(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  Act(p, s, key.zoom);
  return CellNext::Redraw;
}

template <void (*Act)(platform::Platform&, ui::Session&, OverworldZoom&)>
CellNext redraw(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  Act(p, s, key.zoom);
  return CellNext::Redraw;
}

template <void (*Act)(platform::Platform&, ui::Session&, const OverworldZoom&, Mode)>
CellNext done(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  Act(p, s, key.zoom, key.mode);
  return CellNext::Done;
}

template <int Dx, int Dy>
CellNext moveBy(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  moveCursor(p, s, key.zoom, key.mode, Dx, Dy);
  return CellNext::Redraw;
}

template <int Step>
CellNext stepBy(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  stepPaintTile(p, s, key.zoom, key.mode, Step);
  return CellNext::Redraw;
}

template <bool Forward>
CellNext historyStep(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  moveInHistory(p, s, key.zoom, key.mode, Forward);
  return CellNext::Redraw;
}

template <int Direction>
CellNext pageBy(platform::Platform& p, ui::Session& s, CellKey&, const platform::Event&) {
  changePage(p, s, Direction);
  return CellNext::Leave;
}

CellNext usePointer(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event& k) {
  if (k.pointer) actOnPointer(p, s, key.zoom, key.mode, *k.pointer);
  return CellNext::Redraw;
}

CellNext useTool(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event& k) {
  useDrawingTool(p, s, key.zoom, k);
  return CellNext::Redraw;
}

void takeCursorValue(platform::Platform& p, ui::Session& s) {
  getTile(p, s, cursorX(s), cursorY(s));
}

void paintCursorCell(platform::Platform& p, ui::Session& s, const OverworldZoom& zoom) {
  setCursorCell(p, s, zoom, s.editor.paintTile);
  drawSuperStatus(p, s);
}

void markBlock(platform::Platform&, ui::Session& s) {
  editors::pressBlockKey(s, rom::OverworldMap, cursorX(s), cursorY(s));
}

CellNext repack(platform::Platform& p, ui::Session& s, CellKey&, const platform::Event&) {
  return repackRows(p, s) ? CellNext::Leave : CellNext::Redraw;
}

CellNext leave(platform::Platform& p, ui::Session&, CellKey&, const platform::Event&) {
  platform::clearScreen(p.screen);
  return CellNext::Leave;
}

// ESC drops a marked block before it leaves.
CellNext dropBlockOrLeave(platform::Platform& p, ui::Session& s, CellKey& key,
                          const platform::Event& k) {
  if (!shownBlock(s)) return leave(p, s, key, k);
  editors::dropBlock(s);
  return CellNext::Redraw;
}

CellNext warpHere(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  s.editor.cursorX = cursorX(s);
  s.editor.cursorY = cursorY(s);
  if (!ui::warp(p, s)) editors::sayOnBottomLine(p, s, "No staircase starts under the cursor");
  if (s.editor.currentMap != rom::OverworldMap) return CellNext::Leave;
  // A warp that lands on the overworld again has cleared the panel with the screen.
  keepCursorOnMap(s);
  drawSuperPanel(p, s, key.zoom, key.mode);
  return CellNext::Redraw;
}

CellNext showHelp(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&);

constexpr int Panel = ui::PanelColumn;
using platform::PointerAction;
// Every key and pointer action of each mode, in the order the help lists them.
constexpr std::array<ui::Binding<CellAction>, 34> EditBindings = {{
    {Key::Up, {4, Panel, "Arrows: Move Around"}, "Cursor up", moveBy<0, -1>},
    {Key::Down, {}, "Cursor down", moveBy<0, 1>},
    {Key::Left, {}, "Cursor left", moveBy<-1, 0>},
    {Key::Right, {}, "Cursor right", moveBy<1, 0>},
    {"+", {9, Panel, "+/- Change Tile"}, "Next paint value", stepBy<1>},
    {"=", {}, "Next paint value, as +", stepBy<1>},
    {"-", {}, "Previous paint value", stepBy<-1>},
    {"V", {24, Panel, "V: Tile Palette"}, "Choose from the palette", choosePaintTile},
    {"\r", {7, Panel, "Enter: Get Tile"}, "Take the cursor's value", redraw<takeCursorValue>},
    {" ", {8, Panel, "Space: Paste Tile"}, "Paint the cursor's cell", redraw<paintCursorCell>},
    {"\t", {12, Panel, "TAB: ToggleDrawMode"}, "Draw mode on/off", redraw<toggleDrawMode>},
    {"F", {25, Panel, "F: Flood Fill"}, "Flood fill from the cursor", useTool},
    {"B", {26, Panel, "B: Block/Shift+drag"}, "Mark, fix or drop a block", redraw<markBlock>},
    {"G", {27, Panel, "G: Fill Block"}, "Fill the block", useTool},
    {"\x03", {28, Panel, "^C^X^V: Copy/Paste"}, "Copy the block", useTool},
    {"\x18", {}, "Cut the block", useTool},
    {"\x16", {}, "Paste at the cursor", useTool},
    {"\x1a", {}, "Undo", historyStep<false>},
    {"\x19", {}, "Redo", historyStep<true>},
    {"S", {10, Panel, "S: Keep Changes"}, "Keep the changes, return", keep},
    {"R", {13, Panel, "R: Repack Rows"}, "Repack the rows", repack},
    {"P", {11, Panel, "P: Show Specials"}, "Show the specials", showPlaces},
    {"Z", {29, Panel, "Z: Zoom"}, "Zoom in or out", redraw<toggleZoom>},
    {"M", {18, Panel, "M: Change Music"}, "The overworld's song", runMusicForOverworld},
    {"Y", {30, Panel, "Y: Enemy Zones"}, "Enemy zones", showZones},
    {"X", {19, Panel, "X: Test Play"}, "Test play from the cursor", done<playAtCursor>},
    {"\x1b", {5, Panel, "ESC: Return without"}, "Drop the block, or return", dropBlockOrLeave},
    {Key::F1, {}, "These keys", showHelp},
    {PointerAction::Click, {}, "Move the cursor to a cell", usePointer},
    {PointerAction::Drag, {}, "Move the cursor along", usePointer},
    {PointerAction::ShiftDrag, {}, "Mark a block", usePointer},
    {PointerAction::RightClick, {}, "Take the cell's value", usePointer},
    {PointerAction::WheelUp, {}, "Next paint value", usePointer},
    {PointerAction::WheelDown, {}, "Previous paint value", usePointer},
}};
static_assert(ui::helpFits(EditBindings));

// While browsing the paint value follows the cursor, so the keys that change it do nothing.
constexpr std::array<ui::Binding<CellAction>, 16> BrowseBindings = {{
    {Key::Up, {4, Panel, "Arrows: Move Around"}, "Cursor up", moveBy<0, -1>},
    {Key::Down, {}, "Cursor down", moveBy<0, 1>},
    {Key::Left, {}, "Cursor left", moveBy<-1, 0>},
    {Key::Right, {}, "Cursor right", moveBy<1, 0>},
    {Key::PageUp, {}, "Previous map", pageBy<0>},
    {Key::PageDown, {}, "Next map", pageBy<1>},
    {"W", {6, Panel, "W: Warp"}, "Warp along the staircase", warpHere},
    {"M", {7, Panel, "M: Change Music"}, "The overworld's song", runMusicForOverworld},
    {"Y", {11, Panel, "Y: Enemy Zones"}, "Enemy zones", showZones},
    {"X", {12, Panel, "X: Test Play"}, "Test play from the cursor", done<playAtCursor>},
    {"\x1a", {}, "Undo (none while browsing)", historyStep<false>},
    {"\x19", {}, "Redo (none while browsing)", historyStep<true>},
    {"\x1b", {5, Panel, "ESC: Throne Room"}, "Back to the Throne Room", leave},
    {Key::F1, {}, "These keys", showHelp},
    {PointerAction::Click, {}, "Move the cursor to a cell", usePointer},
    {PointerAction::Drag, {}, "Move the cursor along", usePointer},
}};
static_assert(ui::helpFits(BrowseBindings));

// Map 0 shows the overworld without painting or browsing: the cursor and the paint value move.
constexpr std::array<ui::Binding<CellAction>, 20> MoveOnlyBindings = {{
    {Key::Up, {4, Panel, "Arrows: Move Around"}, "Cursor up", moveBy<0, -1>},
    {Key::Down, {}, "Cursor down", moveBy<0, 1>},
    {Key::Left, {}, "Cursor left", moveBy<-1, 0>},
    {Key::Right, {}, "Cursor right", moveBy<1, 0>},
    {"+", {}, "Next paint value", stepBy<1>},
    {"=", {}, "Next paint value, as +", stepBy<1>},
    {"-", {}, "Previous paint value", stepBy<-1>},
    {"\r", {}, "Take the cursor's value", redraw<takeCursorValue>},
    {"\x1a", {}, "Undo (none on map 0)", historyStep<false>},
    {"\x19", {}, "Redo (none on map 0)", historyStep<true>},
    {"M", {}, "The overworld's song", runMusicForOverworld},
    {"Y", {}, "Enemy zones", showZones},
    {"X", {}, "Test play from the cursor", done<playAtCursor>},
    {"\x1b", {}, "Return", leave},
    {Key::F1, {}, "These keys", showHelp},
    {PointerAction::Click, {}, "Move the cursor to a cell", usePointer},
    {PointerAction::Drag, {}, "Move the cursor along", usePointer},
    {PointerAction::RightClick, {}, "Take the cell's value", usePointer},
    {PointerAction::WheelUp, {}, "Next paint value", usePointer},
    {PointerAction::WheelDown, {}, "Previous paint value", usePointer},
}};
static_assert(ui::helpFits(MoveOnlyBindings));

CellBindings bindingsFor(Mode mode) {
  switch (mode) {
    case Mode::Edit:
      return EditBindings;
    case Mode::Browse:
      return BrowseBindings;
    case Mode::None:
      break;
  }
  return MoveOnlyBindings;
}

CellNext showHelp(platform::Platform& p, ui::Session& s, CellKey& key, const platform::Event&) {
  key.opened = ui::makeHelpScreen(
      p, s, key.mode == Mode::Edit ? "Overworld editor, cell by cell" : "Overworld, browsing",
      bindingsFor(key.mode));
  return CellNext::Open;
}

// A draw-mode stroke goes on while only the cursor moves, by the arrow keys or by dragging the
// pointer; a click starts a stroke of its own. The help changes nothing: a stroke or a block
// drag goes on across it.
bool continuesStroke(const platform::Event& k) {
  return platform::isArrowKey(k) || k.key == Key::F1 ||
         (k.pointer && k.pointer->action == PointerAction::Drag);
}

class CellScreen final : public ui::ModalScreen {
 public:
  explicit CellScreen(platform::Platform& p, ui::Session& s) {
    key_.mode = modeFor(s.editor.currentMap);
    if (key_.mode == Mode::Edit) document::reloadOverworldCells(s);
    // The caller has drawn the whole map.
    keepCursorOnMap(s);
    // While browsing the paint value is the cursor's cell, which the panel shows from the start.
    if (key_.mode == Mode::Browse) s.editor.paintTile = s.TileGrid.at(cursorX(s), cursorY(s));
    drawSuperPanel(p, s, key_.zoom, key_.mode);
  }

  void draw(platform::Platform& p, ui::Session& s) override {
    if (key_.mode == Mode::Browse && !panelDrawn_) {
      s.editor.paintTile = s.TileGrid.at(cursorX(s), cursorY(s));
      drawCellPaintSample(p, s);
      drawSuperStatus(p, s);
    }
    panelDrawn_ = false;
    showSuperTitle(p, s, key_.mode);
  }

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session& s, const platform::Event& k) override {
    if (editors::clearBottomLine(p, s)) ui::drawOverworldView(p, s);
    if (!continuesStroke(k)) document::endStroke(s, document::OverworldCellsHistory);
    if (k.key != Key::F1 && (!k.pointer || k.pointer->action != PointerAction::ShiftDrag)) {
      editors::endBlockDrag(s);
    }
    blockBefore_ = shownBlock(s);
    const auto* binding = ui::findBinding(bindingsFor(key_.mode), k);
    return follow(p, s, binding != nullptr ? binding->action(p, s, key_, k) : CellNext::Redraw);
  }

  ui::ScreenStep onReturn(platform::Platform& p, ui::Session& s, ui::ModalScreen&) override {
    const CellResume resume = std::exchange(key_.resume, nullptr);
    return follow(p, s, resume != nullptr ? resume(p, s, key_) : CellNext::Done);
  }

 private:
  ui::ScreenStep follow(platform::Platform& p, ui::Session& s, CellNext next) {
    switch (next) {
      case CellNext::Leave:
        return ui::closeScreen();
      case CellNext::Open:
        return ui::openOver(std::move(key_.opened));
      case CellNext::Done:
        return ui::stayOnScreen();
      case CellNext::Redraw:
        break;
    }
    if (key_.mode == Mode::Edit) drawBlockFrame(p, s, key_.zoom, blockBefore_);
    drawCursorBox(p, s, key_.zoom);
    return ui::stayOnScreen();
  }

  CellKey key_;
  // Whether the panel was drawn whole since the last event.
  bool panelDrawn_ = true;
  std::optional<rom::CellBlock> blockBefore_;
};

}  // namespace

std::unique_ptr<ui::ModalScreen> openCellEditor(platform::Platform& p, ui::Session& s) {
  return std::make_unique<CellScreen>(p, s);
}

void runSuperEditor(platform::Platform& p, ui::Session& s) {
  CellScreen cells(p, s);
  ui::runScreens(p, s, cells);
}

}  // namespace quarvel::editors
