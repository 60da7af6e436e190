// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/town/town_editor.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/journal_steps.hpp"
#include "document/map_loader.hpp"
#include "document/specials_tables.hpp"
#include "draw/palette.hpp"
#include "editors/common/bottom_line.hpp"
#include "editors/common/drawing_tools.hpp"
#include "editors/music/music_editor.hpp"
#include "editors/overworld/cell_editor.hpp"
#include "editors/overworld/run_editor.hpp"
#include "editors/people/people_editor.hpp"
#include "editors/people/people_files.hpp"
#include "editors/specials/specials_editor.hpp"
#include "editors/town/emulator.hpp"
#include "editors/town/test_play.hpp"
#include "editors/zones/enemy_group_screen.hpp"
#include "editors/zones/zone_files.hpp"
#include "editors/zones/zone_view.hpp"
#include "platform/keyboard.hpp"
#include "platform/pointer.hpp"
#include "platform/processes.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "rom/text.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/cursor_frame.hpp"
#include "ui/error_report.hpp"
#include "ui/grid_painter.hpp"
#include "ui/map_pages.hpp"
#include "ui/page_order.hpp"
#include "ui/pointer_cells.hpp"
#include "ui/rom_dialogue.hpp"
#include "ui/tile_palette.hpp"
#include "ui/tile_sheet.hpp"
#include "ui/window_title.hpp"

namespace quarvel::editors {
namespace {

using platform::Key;
using rom::MapKind;
using ui::Session;

constexpr int LastValidPage = 28;
constexpr int PagePromptRow = 1;
// The bottom row left of the panel.
constexpr int EmulatorReasonRow = 30;
constexpr std::size_t EmulatorReasonColumns = 60;

bool halfRangeKind(rom::MapKind kind) {
  return kind == rom::MapKind::Shrine || kind == rom::MapKind::Cave;
}

void load(ui::Session& s) {
  ui::loadMap(s, s.editor.currentMap);
}

void clear(ui::Session& s) {
  platform::clearScreen(s.platform.screen);
}

void clampCursor(ui::Session& s) {
  ui::EditorState& e = s.editor;
  if (e.cursorX > e.maxX) e.cursorX = e.maxX;
  if (e.cursorY > e.maxY) e.cursorY = e.maxY;
}

// Painting never changes bit 3 of a shrine or cave cell: it does not show in their pictures.
void applyBit3Rule(ui::Session& s) {
  ui::EditorState& e = s.editor;
  if (!halfRangeKind(e.mapKind)) return;
  const int v = s.TileGrid.at(e.cursorX, e.cursorY);
  if (v > 7 && e.paintTile < 8) e.paintTile = static_cast<std::int16_t>(e.paintTile + 8);
  if (v < 8 && e.paintTile > 7) e.paintTile = static_cast<std::int16_t>(e.paintTile - 8);
}

document::EditHistory& history(ui::Session& s) {
  return s.journal[document::mapHistory(s.editor.currentMap)];
}

// A draw-mode stroke goes on while only the cursor moves: by the arrow keys or by dragging the
// pointer. A click starts a stroke of its own.
bool continuesStroke(const platform::Event& k) {
  if (platform::isArrowKey(k)) return true;
  return k.pointer && k.pointer->action == platform::PointerAction::Drag;
}

// Every map's unsaved edits stay in MapBlock, so the title says whether any map differs: the
// shown map must have been kept there first.
void showTownTitle(ui::Session& s) {
  ui::showTitle(s, ui::mapName(s.editor.currentMap), document::anyMapChanged(s));
}

// Map 0 shows four rows of Rimuldar's bytes as a map of its own: they are painted as map 11.
bool refuseNullMap(ui::Session& s) {
  if (s.editor.currentMap != rom::NullMap) return false;
  editors::refuse(s, "Map 0 is part of Rimuldar: it cannot be painted");
  return true;
}

// In draw mode every cell painted joins the stroke, which is one step of the journal.
void paintCursorCell(ui::Session& s) {
  ui::EditorState& e = s.editor;
  if (refuseNullMap(s)) return;
  const std::int16_t before = s.TileGrid.at(e.cursorX, e.cursorY);
  document::changeValue(s, document::mapHistory(e.currentMap), document::EditTarget::TileGrid,
                        document::cellIndex(e.cursorX, e.cursorY, rom::OverworldSize), e.paintTile,
                        e.drawMode != 0);
  // A cell painted with its own value shows what it showed; the frames drawn over the cursor's
  // cell after every key come back alike.
  if (s.TileGrid.at(e.cursorX, e.cursorY) != before) ui::drawCell(s, e.cursorX, e.cursorY);
}

void moveCursor(ui::Session& s, int dx, int dy) {
  ui::EditorState& e = s.editor;
  ui::drawCell(s, e.cursorX, e.cursorY);
  int x = e.cursorX + dx;
  int y = e.cursorY + dy;
  if (x < 0) x = e.maxX;
  if (x > e.maxX) x = 0;
  if (y < 0) y = e.maxY;
  if (y > e.maxY) y = 0;
  e.cursorX = static_cast<std::int16_t>(x);
  e.cursorY = static_cast<std::int16_t>(y);
  applyBit3Rule(s);
  if (e.drawMode != 0) paintCursorCell(s);
}

void stepPaintTile(ui::Session& s, int step) {
  ui::EditorState& e = s.editor;
  int v = e.paintTile + step;
  if (halfRangeKind(e.mapKind)) {
    // The value stays in its half, 0..7 or 8..15.
    if (step > 0 && v == 8) v = 0;
    if (step > 0 && v == 16) v = 8;
    if (step < 0 && v == 7) v = 15;
    if (step < 0 && v == -1) v = 7;
  } else {
    if (v > 15) v = 0;
    if (v < 0) v = 15;
  }
  e.paintTile = static_cast<std::int16_t>(v);
  ui::drawCell(s, -1, -1);
  if (e.drawMode != 0) paintCursorCell(s);
}

// A click or a drag stroke reaching a cell: the cursor goes there as the arrow keys take it,
// painting it in draw mode.
void jumpCursor(ui::Session& s, ui::MapCell cell) {
  ui::EditorState& e = s.editor;
  ui::drawCell(s, e.cursorX, e.cursorY);
  e.cursorX = static_cast<std::int16_t>(cell.x);
  e.cursorY = static_cast<std::int16_t>(cell.y);
  applyBit3Rule(s);
  if (e.drawMode != 0) paintCursorCell(s);
}

// A Shift drag marks the block from the cell it started on to the cell under the pointer, which
// the cursor moves to without painting.
void dragBlockTo(ui::Session& s, const ui::MapView& view, const platform::PointerEvent& p) {
  ui::EditorState& e = s.editor;
  const std::optional<ui::MapCell> to = ui::cellAt(view, p.at);
  if (!to) return;
  const ui::MapCell from = ui::cellAt(view, p.from).value_or(*to);
  editors::dragBlock(s, e.currentMap, from.x, from.y, to->x, to->y);
  ui::drawCell(s, e.cursorX, e.cursorY);
  e.cursorX = static_cast<std::int16_t>(to->x);
  e.cursorY = static_cast<std::int16_t>(to->y);
  applyBit3Rule(s);
}

// A right click takes the value of its cell as Enter takes the cursor's; the cursor stays.
void takeCellValue(ui::Session& s, ui::MapCell cell) {
  s.editor.paintTile = s.TileGrid.at(cell.x, cell.y);
  ui::drawCell(s, -1, -1);
}

void actOnPointer(ui::Session& s, const platform::PointerEvent& pointer) {
  ui::EditorState& e = s.editor;
  const ui::MapView view{draw::CellPx, e.maxX + 1, e.maxY + 1};
  switch (pointer.action) {
    case platform::PointerAction::Click:
    case platform::PointerAction::Drag:
      for (ui::MapCell cell : ui::cellsEntered(view, pointer)) jumpCursor(s, cell);
      break;
    case platform::PointerAction::RightClick:
      if (auto cell = ui::cellAt(view, pointer.at)) takeCellValue(s, *cell);
      break;
    case platform::PointerAction::WheelUp:
      stepPaintTile(s, 1);
      break;
    case platform::PointerAction::WheelDown:
      stepPaintTile(s, -1);
      break;
    case platform::PointerAction::ShiftDrag:
      dragBlockTo(s, view, pointer);
      break;
  }
}

void toggleDrawMode(ui::Session& s) {
  ui::EditorState& e = s.editor;
  e.drawMode = static_cast<std::int16_t>(~e.drawMode);
  if (e.drawMode != 0) {
    paintCursorCell(s);
  } else {
    ui::drawCell(s, e.cursorX, e.cursorY);
    ui::drawCursorFrame(s, e.cursorX, e.cursorY, draw::CursorColour);
  }
}

void toggleRoof(ui::Session& s) {
  ui::EditorState& e = s.editor;
  if (e.mapKind != rom::MapKind::RoofedTown) {
    editors::refuse(s, "Only the roofed towns, maps 8 to 11, have roofs");
    return;
  }
  const std::int16_t roof = s.RoofLayer.at(e.cursorX, e.cursorY);
  document::changeValue(s, document::mapHistory(e.currentMap), document::EditTarget::RoofLayer,
                        document::cellIndex(e.cursorX, e.cursorY, rom::RoofLayerSize),
                        static_cast<std::int16_t>((roof + 8) % 16), false);
  ui::drawCell(s, e.cursorX, e.cursorY);
}

// The text screen and back leaves the picture clear; pictures and palette come back first.
void resetDisplay(ui::Session& s, bool pause) {
  platform::setScreenMode(s.platform.screen, platform::ScreenMode::Text);
  if (pause) platform::waitEventOrSeconds(s.platform, 1);
  platform::setScreenMode(s.platform.screen, platform::ScreenMode::Picture);
  ui::loadTileSheet(s);
  ui::setGamePalette(s);
}

// Saves the current map's changes; the other maps' stay unsaved.
void save(ui::Session& s) {
  if (s.editor.currentMap == rom::NullMap) {
    editors::refuse(s, "Map 0 is part of Rimuldar: save map 11");
    return;
  }
  ui::keepCurrentMap(s);
  const std::int16_t map = s.editor.currentMap;
  const platform::FileResult<platform::SaveResult> saved = document::saveMaps(s, {&map, 1});
  ui::reportError(s.platform, saved.error);
  if (saved.value == platform::SaveResult::Refused) {
    editors::refuse(s, "The ROM is too short for its maps");
  }
}

constexpr int BlockFrameColour = 14;

editors::ToolTarget toolTarget(const ui::Session& s) {
  const ui::EditorState& e = s.editor;
  return {document::mapHistory(e.currentMap), {e.mapKind, e.maxX + 1, e.maxY + 1}, e.currentMap};
}

std::optional<rom::CellBlock> shownBlock(const ui::Session& s) {
  return editors::markedBlock(s, s.editor.currentMap, s.editor.cursorX, s.editor.cursorY);
}

// The block's frame where it is now; the cells under the frame it had before are drawn again.
void drawBlockFrame(ui::Session& s, const std::optional<rom::CellBlock>& before) {
  const ui::EditorState& e = s.editor;
  const std::optional<rom::CellBlock> now = shownBlock(s);
  if (before && before != now) {
    for (const auto& [x, y] : editors::blockBorder(*before)) {
      if (x <= e.maxX && y <= e.maxY) ui::drawCell(s, x, y);
    }
  }
  if (!now) return;
  platform::drawBox(s.platform.screen, draw::CellPx * now->left, draw::CellPx * now->top,
                    draw::CellPx * (now->right + 1) - 1, draw::CellPx * (now->bottom + 1) - 1,
                    BlockFrameColour);
  ui::forgetBorder(s, draw::CellPx, now->left, now->top, now->right, now->bottom);
}

// F, G, Ctrl+C, Ctrl+X and Ctrl+V: the cells a tool changes are drawn at once.
void useDrawingTool(ui::Session& s, const platform::Event& k) {
  ui::EditorState& e = s.editor;
  const auto written = editors::useTool(s, toolTarget(s), k, e.cursorX, e.cursorY);
  if (!written) {
    editors::refuse(s, editors::toolRefusal(k));
    return;
  }
  for (const rom::CellWrite& w : *written) ui::drawCell(s, w.x, w.y);
}

// V: a value taken from the palette keeps the paint value's half on shrines and caves.
void choosePaintTile(ui::Session& s) {
  ui::EditorState& e = s.editor;
  if (auto v = ui::chooseFromPalette(s, e.mapKind, e.paintTile)) {
    e.paintTile = halfRangeKind(e.mapKind) ? static_cast<std::int16_t>((e.paintTile & 8) | *v) : *v;
  }
  platform::fillBox(s.platform.screen, 0, 0, ui::DividerX - 1, ui::PanelBottomPx, 0);
  ui::drawMapView(s, e.maxX, e.maxY);
  drawTownKeys(s);
}

}  // namespace

void moveInTownHistory(ui::Session& s, bool forward) {
  ui::EditorState& e = s.editor;
  const document::HistoryId id = document::mapHistory(e.currentMap);
  const document::EditStep* step = forward ? document::redoEdit(s, id) : document::undoEdit(s, id);
  if (step == nullptr) {
    editors::refuse(s, forward ? "Nothing to redo" : "Nothing to undo");
    return;
  }
  for (const document::EditChange& c : step->changes) {
    if (c.target == document::EditTarget::SongByte) {
      editors::writeSongByte(s, e.currentMap, forward ? c.after : c.before);
      continue;
    }
    const int width =
        c.target == document::EditTarget::RoofLayer ? rom::RoofLayerSize : rom::OverworldSize;
    const int x = c.index % width;
    const int y = c.index / width;
    if (x <= e.maxX && y <= e.maxY) ui::drawCell(s, x, y);
  }
}

namespace {

void runEmulator(ui::Session& s) {
  save(s);
  auto emulator = findEmulator();
  std::optional<std::string> problem =
      emulator ? platform::runProgramAndWait(s.platform, *emulator, emulatorArgument(s.romName))
               : missingEmulatorReason();
  if (problem) platform::playTune(s.platform, s.editor.refusalTune);
  resetDisplay(s, false);
  load(s);
  drawTownKeys(s);
  // The reason stays on the bottom row until the map is drawn again.
  if (problem)
    platform::printAt(s.platform.screen, EmulatorReasonRow, 1,
                      problem->substr(0, EmulatorReasonColumns));
}

// The map with its unsaved edits comes back as it was after another screen cleared it: MapBlock
// carries them, and loading leaves the map's history where it was.
void redrawKeepingEdits(ui::Session& s) {
  load(s);
  drawTownKeys(s);
}

void runTestPlay(ui::Session& s) {
  const ui::EditorState& e = s.editor;
  if (e.currentMap == rom::NullMap) {
    editors::refuse(s, "Map 0 is part of Rimuldar: test play it on map 11");
    return;
  }
  const TestPlayResult played =
      testPlay(s, PlayEdits::CurrentMap,
               {static_cast<std::uint8_t>(e.currentMap), static_cast<std::uint8_t>(e.cursorX),
                static_cast<std::uint8_t>(e.cursorY)});
  resetDisplay(s, false);
  redrawKeepingEdits(s);
  // The lines stay on the bottom rows until the map is drawn again, as with the emulator key.
  showTestPlayResult(s, played);
}

// The enemy group of the map's random fights, for the maps that have one.
void openEnemyGroup(ui::Session& s) {
  if (!rom::enemyZonesKnown(s.edition)) {
    editors::refuseWithReason(s, rom::NotKnownForEdition);
    return;
  }
  const std::optional<int> row = editors::readGroupRow(s, s.editor.currentMap);
  if (!row) {
    editors::refuse(s, "No random fights on this map");
    return;
  }
  editors::runEnemyGroupScreen(s, *row);
  redrawKeepingEdits(s);
}

// A town or dungeon map no wider or taller than the view left of the panel.
bool fitsView(rom::MapKind kind, int width, int height) {
  constexpr int ViewCells = ui::DividerX / draw::CellPx;
  return kind != rom::MapKind::Overworld && width <= ViewCells && height <= ViewCells;
}

bool pageFitsView(std::int16_t map) {
  const rom::MapEntry* entry = rom::findMap(map);
  if (entry == nullptr) entry = rom::findMap(rom::NullMap);
  return fitsView(entry->kind, entry->width, entry->height);
}

void changePageBy(ui::Session& s, int direction) {
  ui::EditorState& e = s.editor;
  const bool shownFits = fitsView(e.mapKind, e.maxX + 1, e.maxY + 1);
  ui::stepMapPage(s, direction);
  // From one map that fits the view to another the screen stays: only what differs is drawn.
  if (shownFits && pageFitsView(e.currentMap)) {
    ui::loadMapOver(s, e.currentMap);
    clampCursor(s);
    applyBit3Rule(s);
    drawTownPanelChanges(s);
    return;
  }
  clear(s);
  load(s);
  clampCursor(s);
  applyBit3Rule(s);
  // The overworld's editor, which takes over next, draws a panel of its own.
  if (e.mapKind != rom::MapKind::Overworld) drawTownKeys(s);
}

// Every page the prompt takes, with its map's name, in two columns below the prompt.
void listPages(ui::Session& s) {
  constexpr int FirstRow = 3;
  constexpr int PagesPerColumn = 15;
  constexpr int ColumnWidth = 30;
  for (int page = 0; page <= LastValidPage; ++page) {
    const int row = FirstRow + page % PagesPerColumn;
    const int column = 1 + ColumnWidth * (page / PagesPerColumn);
    std::string number = rom::numberText(page);
    number.insert(0, 2 - number.size(), ' ');
    platform::printAt(s.platform.screen, row, column,
                      number + " " + std::string(ui::mapName(static_cast<std::int16_t>(page))));
  }
}

void askForPage(ui::Session& s) {
  ui::EditorState& e = s.editor;
  const std::int16_t remembered = e.currentMap;
  clear(s);
  listPages(s);
  platform::printAt(s.platform.screen, PagePromptRow, 1, "Page? ");
  auto page = platform::readNumber(s.platform);
  if (page && *page >= 0 && *page <= LastValidPage) {
    e.currentMap = *page;
  } else {
    platform::printText(s.platform.screen, "Invalid Page!");
    platform::newLine(s.platform.screen);
    e.currentMap = remembered;
    platform::waitEvent(s.platform);
  }
  clear(s);
  load(s);
  clampCursor(s);
  applyBit3Rule(s);
  drawTownKeys(s);
}

// Closing the window comes to this editor as a key, so it can ask before unsaved maps go.
platform::Event waitTownKey(ui::Session& s) {
  s.platform.display->closeIsKey = true;
  platform::Event k = platform::waitEvent(s.platform);
  s.platform.display->closeIsKey = false;
  return k;
}

// The question ESC, L and closing the window ask while any map differs from the ROM: true to go
// on (after Y saved every changed map in one write, or after N), false to stay in the editor.
bool mayLeave(ui::Session& s) {
  ui::keepCurrentMap(s);
  const std::vector<std::int16_t> maps = document::changedMaps(s);
  if (maps.empty()) return true;
  const std::string what = maps.size() == 1
                               ? std::string(ui::mapName(maps.front()))
                               : editors::countText(static_cast<int>(maps.size()), "map", "maps");
  editors::sayOnBottomLine(s, "Save changes to " + what + "? (Y/N)");
  for (;;) {
    const platform::Event k = waitTownKey(s);
    if (platform::isCharacter(k, 'Y')) {
      const platform::FileResult<platform::SaveResult> saved = document::saveMaps(s, maps);
      ui::reportError(s.platform, saved.error);
      if (saved.value == platform::SaveResult::Saved) return true;
      if (saved.value == platform::SaveResult::Refused) {
        editors::refuse(s, "The ROM is too short for its maps");
      }
      return false;
    }
    if (platform::isCharacter(k, 'N')) return true;
    if (k.key == Key::Esc) {
      editors::clearBottomLine(s);
      return false;
    }
  }
}

void loadNewFile(ui::Session& s) {
  clear(s);
  ui::chooseRomFile(s);
  // Another ROM: no step of the old one applies to it.
  s.journal = {};
  ui::reportErrors(s.platform, document::loadSpecialsTables(s));
  editors::loadPeopleTables(s);
  clear(s);
  load(s);
  drawTownKeys(s);
}

void editOverworld(ui::Session& s) {
  ui::EditorState& e = s.editor;
  clear(s);
  e.mapKind = rom::MapKind::Overworld;
  // The marker layer is cleared over the area of the current map size: the overworld's whole grid.
  e.maxX = static_cast<std::int16_t>(rom::OverworldSize - 1);
  e.maxY = static_cast<std::int16_t>(rom::OverworldSize - 1);
  ui::buildSpecialsLayer(s, rom::OverworldMap);
  editors::runOverworldEditor(s);
  clear(s);
  load(s);
  drawTownKeys(s);
}

// The actions of the table, adapted to its one signature.
template <void (*Act)(ui::Session&)>
bool stay(ui::Session& s, const platform::Event&) {
  Act(s);
  return true;
}

template <int Dx, int Dy>
void moveBy(ui::Session& s) {
  moveCursor(s, Dx, Dy);
}

template <int Step>
void stepBy(ui::Session& s) {
  stepPaintTile(s, Step);
}

template <int Direction>
void pageBy(ui::Session& s) {
  changePageBy(s, Direction);
}

template <bool Forward>
void historyStep(ui::Session& s) {
  moveInTownHistory(s, Forward);
}

bool leaveOnClose(ui::Session& s, const platform::Event&) {
  return !mayLeave(s);
}

// ESC drops a marked block before it asks to leave.
bool dropBlockOrLeave(ui::Session& s, const platform::Event&) {
  if (!shownBlock(s)) return !mayLeave(s);
  editors::dropBlock(s);
  return true;
}

bool useTool(ui::Session& s, const platform::Event& k) {
  useDrawingTool(s, k);
  return true;
}

bool usePointer(ui::Session& s, const platform::Event& k) {
  if (k.pointer) actOnPointer(s, *k.pointer);
  return true;
}

void markBlock(ui::Session& s) {
  const ui::EditorState& e = s.editor;
  editors::pressBlockKey(s, e.currentMap, e.cursorX, e.cursorY);
}

void takeCursorValue(ui::Session& s) {
  takeCellValue(s, {s.editor.cursorX, s.editor.cursorY});
}

void revert(ui::Session& s) {
  if (ui::revertCurrentMap(s)) ui::drawMapView(s, s.editor.maxX, s.editor.maxY);
}

void warpHere(ui::Session& s) {
  if (!ui::warp(s)) editors::sayOnBottomLine(s, "No staircase starts under the cursor");
  // The ROM's staircase tables may put the far end anywhere up to 255.
  clampCursor(s);
  drawTownKeys(s);
}

void loadOtherFile(ui::Session& s) {
  if (mayLeave(s)) loadNewFile(s);
}

void redrawDisplay(ui::Session& s) {
  resetDisplay(s, true);
  load(s);
  drawTownKeys(s);
}

void openSpecials(ui::Session& s) {
  if (const auto refused = editors::specialsRefusal(s)) {
    // Said on the bottom row, as the emulator key's reasons are; the map stays as it is.
    platform::playTune(s.platform, s.editor.refusalTune);
    platform::printAt(s.platform.screen, EmulatorReasonRow, 1, *refused);
    return;
  }
  editors::runSpecialsEditor(s);
  ui::reportErrors(s.platform, document::loadSpecialsTables(s));
  load(s);
  // The last object shown may lie beyond its map's edges.
  clampCursor(s);
  drawTownKeys(s);
}

void openMusic(ui::Session& s) {
  editors::runMusicEditor(s);
  drawTownKeys(s);
}

void openPeople(ui::Session& s) {
  if (editors::runPeopleEditor(s)) {
    load(s);
    clampCursor(s);
    drawTownKeys(s);
  }
}

bool showHelp(ui::Session& s, const platform::Event&);

constexpr int Panel = ui::PanelColumn;
using platform::PointerAction;
// Every key and pointer action of the editor, in the order the help lists them.
constexpr std::array<ui::Binding<TownAction>, 44> TownBindings = {{
    {Key::Up,
     {5, Panel, "\x1b\x18\x19\x1a: Move Box    "},
     "Cursor up (wraps)",
     stay<moveBy<0, -1>>},
    {Key::Down, {}, "Cursor down", stay<moveBy<0, 1>>},
    {Key::Left, {}, "Cursor left", stay<moveBy<-1, 0>>},
    {Key::Right, {}, "Cursor right", stay<moveBy<1, 0>>},
    {Key::PageUp, {4, Panel, "Pgup/dn: Change Map"}, "Previous map", stay<pageBy<0>>},
    {Key::PageDown, {}, "Next map", stay<pageBy<1>>},
    {"P", {23, Panel, "P: Page  "}, "Go to a page by number", stay<askForPage>},
    {"+", {6, Panel, "+/-: Change Tile   "}, "Next paint value", stay<stepBy<1>>},
    {"=", {}, "Next paint value, as +", stay<stepBy<1>>},
    {"-", {}, "Previous paint value", stay<stepBy<-1>>},
    {"V", {14, 70, "V: Palette"}, "Choose from the palette", stay<choosePaintTile>},
    {"\r", {11, Panel, "Enter: Get Tile    "}, "Take the cursor's value", stay<takeCursorValue>},
    {" ", {12, Panel, "SPACE: Draw        "}, "Paint the cursor's cell", stay<paintCursorCell>},
    {"\t", {16, Panel, "TAB: ToggleDrawMode"}, "Draw mode on/off", stay<toggleDrawMode>},
    {"C", {15, Panel, "C: Toggle Roof"}, "Roof on/off (maps 8-11)", stay<toggleRoof>},
    {"F", {24, Panel, "F/G: Fill "}, "Flood fill from the cursor", useTool},
    {"B", {24, 72, "B: Block "}, "Mark, fix or drop a block", stay<markBlock>},
    {"G", {}, "Fill the block", useTool},
    {"\x03", {19, 75, "^C"}, "Copy the block", useTool},
    {"\x18", {19, 77, "^X"}, "Cut the block", useTool},
    {"\x16", {19, 79, "^V"}, "Paste at the cursor", useTool},
    {"\x1a", {}, "Undo", stay<historyStep<false>>},
    {"\x19", {}, "Redo", stay<historyStep<true>>},
    {"S", {7, Panel, "S: Save Data       "}, "Save the map into the ROM", stay<save>},
    {"R", {8, Panel, "R: Revert          "}, "Revert the map to the ROM", stay<revert>},
    {"W", {14, Panel, "W: Warp"}, "Warp along the staircase", stay<warpHere>},
    {"T", {18, Panel, "T: Edit Specials"}, "Chests and staircases", stay<openSpecials>},
    {"M", {23, 71, "M: Music "}, "This map's song", stay<openMusic>},
    {"A", {8, 72, "A: People"}, "This map's people", stay<openPeople>},
    // The panel's line for U names the map's enemy group row: drawEnemyGroupLine.
    {"U", {}, "This map's enemy group", stay<openEnemyGroup>},
    {"O", {17, Panel, "O: Edit Overworld"}, "The overworld", stay<editOverworld>},
    {"N", {13, Panel, "N: Run Nesticle"}, "Save, run the emulator", stay<runEmulator>},
    {"X", {19, Panel, "X: Test Play"}, "Test play from the cursor", stay<runTestPlay>},
    {"L", {9, Panel, "L: Load new file   "}, "Open another ROM", stay<loadOtherFile>},
    {"D", {}, "Reset the display", stay<redrawDisplay>},
    {"\x1b", {10, Panel, "ESC: Quit Program  "}, "Drop the block, or quit", dropBlockOrLeave},
    {Key::CloseWindow, {}, "Quit, as ESC", leaveOnClose},
    {Key::F1, {}, "These keys", showHelp},
    {PointerAction::Click, {}, "Move the cursor to a cell", usePointer},
    {PointerAction::Drag, {}, "Move the cursor along", usePointer},
    {PointerAction::ShiftDrag, {}, "Mark a block", usePointer},
    {PointerAction::RightClick, {}, "Take the cell's value", usePointer},
    {PointerAction::WheelUp, {}, "Next paint value", usePointer},
    {PointerAction::WheelDown, {}, "Previous paint value", usePointer},
}};
static_assert(ui::helpFits(TownBindings));

// The help shows over the map; closing the window there asks as it does on the map.
bool showHelp(ui::Session& s, const platform::Event&) {
  s.platform.display->closeIsKey = true;
  const platform::Event last = ui::showKeyHelp(s, "Town and dungeon editor", townBindings());
  s.platform.display->closeIsKey = false;
  return last.key != Key::CloseWindow || !mayLeave(s);
}

// Acts on one key; returns false for ESC.
bool actOnKey(ui::Session& s, const platform::Event& k) {
  if (!continuesStroke(k)) document::closeStep(history(s));
  if (!k.pointer || k.pointer->action != platform::PointerAction::ShiftDrag) {
    editors::endBlockDrag(s);
  }
  const auto* binding = ui::findBinding(townBindings(), k);
  return binding == nullptr || binding->action(s, k);
}

// The cells under the bottom row, which a reason or a question covered.
void redrawBottomCells(ui::Session& s) {
  const ui::EditorState& e = s.editor;
  constexpr int BottomCellRow = editors::BottomRow - 1;
  if (e.mapKind == rom::MapKind::Overworld || e.maxY < BottomCellRow) return;
  for (int x = 0; x <= e.maxX; ++x) ui::drawCell(s, x, BottomCellRow);
}

}  // namespace

std::span<const ui::Binding<TownAction>> townBindings() {
  return TownBindings;
}

void runTownEditor(ui::Session& s) {
  ui::EditorState& e = s.editor;
  e.cursorX = 0;
  e.cursorY = 0;
  load(s);
  e.paintTile = 0;
  for (;;) {
    drawTownKeys(s);
    ui::keepCurrentMap(s);
    showTownTitle(s);
    for (;;) {
      const platform::Event k = waitTownKey(s);
      if (editors::clearBottomLine(s)) redrawBottomCells(s);
      const std::optional<rom::CellBlock> blockBefore = shownBlock(s);
      const bool goOn = actOnKey(s, k);
      // A cursor move outside draw mode changes neither the map nor what differs from the ROM.
      const bool mapUnchanged = e.drawMode == 0 && platform::isArrowKey(k);
      if (!mapUnchanged) ui::keepCurrentMap(s);
      if (goOn) drawBlockFrame(s, blockBefore);
      drawTownStatus(s);
      if (!mapUnchanged) showTownTitle(s);
      if (e.mapKind == rom::MapKind::Overworld) {
        // Whenever map 1 was loaded the super editor takes over, then this editor comes back.
        editors::runSuperEditor(s);
        if (e.currentMap == rom::OverworldMap) e.currentMap = rom::ThroneRoomMap;
        load(s);
        clampCursor(s);
        break;
      }
      if (!goOn) return;
    }
  }
}

}  // namespace quarvel::editors
