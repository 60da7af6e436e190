// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/town/town_editor.hpp"

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <utility>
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
#include "platform/pointer.hpp"
#include "platform/processes.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "rom/text.hpp"
#include "ui/any_key.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/current_map.hpp"
#include "ui/cursor_frame.hpp"
#include "ui/error_report.hpp"
#include "ui/grid_painter.hpp"
#include "ui/help_screen.hpp"
#include "ui/map_pages.hpp"
#include "ui/number_entry.hpp"
#include "ui/page_order.hpp"
#include "ui/pointer_cells.hpp"
#include "ui/rom_dialogue.hpp"
#include "ui/tile_palette.hpp"
#include "ui/tile_sheet.hpp"
#include "ui/window_title.hpp"

namespace quarvel::editors {

// What the editor does once it may go on, or may not, past the question about unsaved maps.
using TownDecision = ui::ScreenStep (*)(platform::Platform& p, ui::Session& s, TownState& town);

struct TownState {
  TownStatusShown status;
  TownResume resume = nullptr;
  // The value the palette took; the number the page prompt took.
  std::optional<std::int16_t> taken;
  std::optional<std::int16_t> number;
  // The answer to the question about unsaved maps, and what follows it.
  bool goOn = false;
  TownDecision decide = nullptr;
};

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

void load(platform::Platform& p, ui::Session& s) {
  ui::loadMap(p, s, s.editor.currentMap);
}

void clear(platform::Platform& p) {
  platform::clearScreen(p.screen);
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

document::HistoryId history(const ui::Session& s) {
  return document::mapHistory(s.editor.currentMap);
}

// The one redraw handler: what an apply, undo or redo changed is drawn again, and a song byte
// put back is written into the ROM.
void redrawChanges(platform::Platform& p, ui::Session& s, const document::EditChanges& changes) {
  const ui::EditorState& e = s.editor;
  for (const document::ChangedValue& v : changes.values) {
    if (v.target == document::EditTarget::SongByte) {
      editors::writeSongByte(p, s, e.currentMap, v.value);
      continue;
    }
    const int width =
        v.target == document::EditTarget::RoofLayer ? rom::RoofLayerSize : rom::OverworldSize;
    const auto [x, y] = document::cellOf(v, width);
    if (x <= e.maxX && y <= e.maxY) ui::drawCell(p, s, x, y);
  }
}

// A draw-mode stroke goes on while only the cursor moves: by the arrow keys or by dragging the
// pointer. A click starts a stroke of its own.
bool continuesStroke(const platform::Event& k) {
  if (platform::isArrowKey(k)) return true;
  return k.pointer && k.pointer->action == platform::PointerAction::Drag;
}

// Every map's unsaved edits stay in MapBlock, so the title says whether any map differs: the
// shown map must have been kept there first.
void showTownTitle(platform::Platform& p, ui::Session& s) {
  ui::showTitle(p, s, ui::mapName(s.editor.currentMap), document::anyMapChanged(s));
}

// Map 0 shows four rows of Rimuldar's bytes as a map of its own: they are painted as map 11.
bool refuseNullMap(platform::Platform& p, ui::Session& s) {
  if (s.editor.currentMap != rom::NullMap) return false;
  editors::refuse(p, s, "Map 0 is part of Rimuldar: it cannot be painted");
  return true;
}

// In draw mode every cell painted joins the stroke, which is one step of the journal.
void paintCursorCell(platform::Platform& p, ui::Session& s) {
  ui::EditorState& e = s.editor;
  if (refuseNullMap(p, s)) return;
  if (e.drawMode != 0) document::beginStroke(s, history(s));
  // A cell painted with its own value changes nothing and is not drawn: it shows what it showed,
  // and the frames drawn over the cursor's cell after every key come back alike.
  redrawChanges(
      p, s,
      document::apply(s, history(s), document::EditTarget::TileGrid,
                      document::cellIndex(e.cursorX, e.cursorY, rom::OverworldSize), e.paintTile));
}

void moveCursor(platform::Platform& p, ui::Session& s, int dx, int dy) {
  ui::EditorState& e = s.editor;
  ui::drawCell(p, s, e.cursorX, e.cursorY);
  int x = e.cursorX + dx;
  int y = e.cursorY + dy;
  if (x < 0) x = e.maxX;
  if (x > e.maxX) x = 0;
  if (y < 0) y = e.maxY;
  if (y > e.maxY) y = 0;
  e.cursorX = static_cast<std::int16_t>(x);
  e.cursorY = static_cast<std::int16_t>(y);
  applyBit3Rule(s);
  if (e.drawMode != 0) paintCursorCell(p, s);
}

void stepPaintTile(platform::Platform& p, ui::Session& s, int step) {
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
  ui::drawCell(p, s, -1, -1);
  if (e.drawMode != 0) paintCursorCell(p, s);
}

// A click or a drag stroke reaching a cell: the cursor goes there as the arrow keys take it,
// painting it in draw mode.
void jumpCursor(platform::Platform& p, ui::Session& s, ui::MapCell cell) {
  ui::EditorState& e = s.editor;
  ui::drawCell(p, s, e.cursorX, e.cursorY);
  e.cursorX = static_cast<std::int16_t>(cell.x);
  e.cursorY = static_cast<std::int16_t>(cell.y);
  applyBit3Rule(s);
  if (e.drawMode != 0) paintCursorCell(p, s);
}

// A Shift drag marks the block from the cell it started on to the cell under the pointer, which
// the cursor moves to without painting.
void dragBlockTo(platform::Platform& p, ui::Session& s, const ui::MapView& view,
                 const platform::PointerEvent& pointer) {
  ui::EditorState& e = s.editor;
  const std::optional<ui::MapCell> to = ui::cellAt(view, pointer.at);
  if (!to) return;
  const ui::MapCell from = ui::cellAt(view, pointer.from).value_or(*to);
  editors::dragBlock(s, e.currentMap, from.x, from.y, to->x, to->y);
  ui::drawCell(p, s, e.cursorX, e.cursorY);
  e.cursorX = static_cast<std::int16_t>(to->x);
  e.cursorY = static_cast<std::int16_t>(to->y);
  applyBit3Rule(s);
}

// A right click takes the value of its cell as Enter takes the cursor's; the cursor stays.
void takeCellValue(platform::Platform& p, ui::Session& s, ui::MapCell cell) {
  s.editor.paintTile = s.TileGrid.at(cell.x, cell.y);
  ui::drawCell(p, s, -1, -1);
}

void actOnPointer(platform::Platform& p, ui::Session& s, const platform::PointerEvent& pointer) {
  ui::EditorState& e = s.editor;
  const ui::MapView view{draw::CellPx, e.maxX + 1, e.maxY + 1};
  switch (pointer.action) {
    case platform::PointerAction::Click:
    case platform::PointerAction::Drag:
      for (ui::MapCell cell : ui::cellsEntered(view, pointer)) jumpCursor(p, s, cell);
      break;
    case platform::PointerAction::RightClick:
      if (auto cell = ui::cellAt(view, pointer.at)) takeCellValue(p, s, *cell);
      break;
    case platform::PointerAction::WheelUp:
      stepPaintTile(p, s, 1);
      break;
    case platform::PointerAction::WheelDown:
      stepPaintTile(p, s, -1);
      break;
    case platform::PointerAction::ShiftDrag:
      dragBlockTo(p, s, view, pointer);
      break;
  }
}

void toggleDrawMode(platform::Platform& p, ui::Session& s) {
  ui::EditorState& e = s.editor;
  e.drawMode = static_cast<std::int16_t>(~e.drawMode);
  if (e.drawMode != 0) {
    paintCursorCell(p, s);
  } else {
    ui::drawCell(p, s, e.cursorX, e.cursorY);
    ui::drawCursorFrame(p, s, e.cursorX, e.cursorY, draw::CursorColour);
  }
}

void toggleRoof(platform::Platform& p, ui::Session& s) {
  ui::EditorState& e = s.editor;
  if (e.mapKind != rom::MapKind::RoofedTown) {
    editors::refuse(p, s, "Only the roofed towns, maps 8 to 11, have roofs");
    return;
  }
  const std::int16_t roof = s.RoofLayer.at(e.cursorX, e.cursorY);
  redrawChanges(p, s,
                document::apply(s, history(s), document::EditTarget::RoofLayer,
                                document::cellIndex(e.cursorX, e.cursorY, rom::RoofLayerSize),
                                static_cast<std::int16_t>((roof + 8) % 16)));
}

// Back from the text screen the picture is clear; pictures and palette come back first.
void showPictureAgain(platform::Platform& p, ui::Session& s) {
  platform::setScreenMode(p.screen, platform::ScreenMode::Picture);
  ui::loadTileSheet(p, s);
  ui::setGamePalette(p);
}

void resetDisplay(platform::Platform& p, ui::Session& s) {
  platform::setScreenMode(p.screen, platform::ScreenMode::Text);
  showPictureAgain(p, s);
}

// Saves the current map's changes; the other maps' stay unsaved.
void save(platform::Platform& p, ui::Session& s) {
  if (s.editor.currentMap == rom::NullMap) {
    editors::refuse(p, s, "Map 0 is part of Rimuldar: save map 11");
    return;
  }
  ui::keepCurrentMap(s);
  const std::int16_t map = s.editor.currentMap;
  const platform::FileResult<platform::SaveResult> saved = document::saveMaps(s, {&map, 1});
  ui::reportError(p, saved.error);
  if (saved.value == platform::SaveResult::Refused) {
    editors::refuse(p, s, "The ROM is too short for its maps");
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
void drawBlockFrame(platform::Platform& p, ui::Session& s,
                    const std::optional<rom::CellBlock>& before) {
  const ui::EditorState& e = s.editor;
  const std::optional<rom::CellBlock> now = shownBlock(s);
  if (before && before != now) {
    for (const auto& [x, y] : editors::blockBorder(*before)) {
      if (x <= e.maxX && y <= e.maxY) ui::drawCell(p, s, x, y);
    }
  }
  if (!now) return;
  platform::drawBox(p.screen, draw::CellPx * now->left, draw::CellPx * now->top,
                    draw::CellPx * (now->right + 1) - 1, draw::CellPx * (now->bottom + 1) - 1,
                    BlockFrameColour);
  ui::forgetBorder(s, draw::CellPx, now->left, now->top, now->right, now->bottom);
}

// F, G, Ctrl+C, Ctrl+X and Ctrl+V: the cells a tool changes are drawn at once.
void useDrawingTool(platform::Platform& p, ui::Session& s, const platform::Event& k) {
  ui::EditorState& e = s.editor;
  const auto changed = editors::useTool(s, toolTarget(s), k, e.cursorX, e.cursorY);
  if (!changed) {
    editors::refuse(p, s, editors::toolRefusal(k));
    return;
  }
  redrawChanges(p, s, *changed);
}

// V: a value taken from the palette keeps the paint value's half on shrines and caves.
ui::ScreenStep takePaletteValue(platform::Platform& p, ui::Session& s, TownState& town,
                                ui::ModalScreen&) {
  ui::EditorState& e = s.editor;
  if (const auto v = town.taken) {
    e.paintTile = halfRangeKind(e.mapKind) ? static_cast<std::int16_t>((e.paintTile & 8) | *v) : *v;
  }
  platform::fillBox(p.screen, 0, 0, ui::DividerX - 1, ui::PanelBottomPx, 0);
  ui::drawMapView(p, s, e.maxX, e.maxY);
  drawTownKeys(p, s, town.status);
  return ui::stayOnScreen();
}

ui::ScreenStep choosePaintTile(platform::Platform& p, ui::Session& s, const platform::Event&,
                               TownState& town) {
  town.resume = takePaletteValue;
  return ui::openOver(ui::openPalette(p, s, s.editor.mapKind, s.editor.paintTile, town.taken));
}

}  // namespace

void moveInTownHistory(platform::Platform& p, ui::Session& s, bool forward) {
  const document::EditChanges changes =
      forward ? document::redo(s, history(s)) : document::undo(s, history(s));
  if (changes.empty()) {
    editors::refuse(p, s, forward ? "Nothing to redo" : "Nothing to undo");
    return;
  }
  redrawChanges(p, s, changes);
}

namespace {

void runEmulator(platform::Platform& p, ui::Session& s, TownState& town) {
  save(p, s);
  auto emulator = findEmulator();
  std::optional<std::string> problem =
      emulator ? platform::runProgramAndWait(p, *emulator, emulatorArgument(s.romName))
               : missingEmulatorReason();
  if (problem) platform::playTune(p, s.editor.refusalTune);
  resetDisplay(p, s);
  load(p, s);
  drawTownKeys(p, s, town.status);
  // The reason stays on the bottom row until the map is drawn again.
  if (problem)
    platform::printAt(p.screen, EmulatorReasonRow, 1, problem->substr(0, EmulatorReasonColumns));
}

// The map with its unsaved edits comes back as it was after another screen cleared it: MapBlock
// carries them, and loading leaves the map's history where it was.
void redrawKeepingEdits(platform::Platform& p, ui::Session& s, TownState& town) {
  load(p, s);
  drawTownKeys(p, s, town.status);
}

void runTestPlay(platform::Platform& p, ui::Session& s, TownState& town) {
  const ui::EditorState& e = s.editor;
  if (e.currentMap == rom::NullMap) {
    editors::refuse(p, s, "Map 0 is part of Rimuldar: test play it on map 11");
    return;
  }
  const TestPlayResult played =
      testPlay(p, s, PlayEdits::CurrentMap,
               {static_cast<std::uint8_t>(e.currentMap), static_cast<std::uint8_t>(e.cursorX),
                static_cast<std::uint8_t>(e.cursorY)});
  resetDisplay(p, s);
  redrawKeepingEdits(p, s, town);
  // The lines stay on the bottom rows until the map is drawn again, as with the emulator key.
  showTestPlayResult(p, s, played);
}

ui::ScreenStep backFromEnemyGroup(platform::Platform& p, ui::Session& s, TownState& town,
                                  ui::ModalScreen&) {
  redrawKeepingEdits(p, s, town);
  return ui::stayOnScreen();
}

// The enemy group of the map's random fights, for the maps that have one.
ui::ScreenStep openEnemyGroup(platform::Platform& p, ui::Session& s, const platform::Event&,
                              TownState& town) {
  if (!rom::enemyZonesKnown(s.edition)) {
    editors::refuseWithReason(p, s, rom::NotKnownForEdition);
    return ui::stayOnScreen();
  }
  const std::optional<int> row = editors::readGroupRow(p, s, s.editor.currentMap);
  if (!row) {
    editors::refuse(p, s, "No random fights on this map");
    return ui::stayOnScreen();
  }
  auto group = editors::openEnemyGroupScreen(p, s, *row);
  if (group == nullptr) redrawKeepingEdits(p, s, town);
  town.resume = backFromEnemyGroup;
  return ui::openOver(std::move(group));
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

void changePageBy(platform::Platform& p, ui::Session& s, TownState& town, int direction) {
  ui::EditorState& e = s.editor;
  const bool shownFits = fitsView(e.mapKind, e.maxX + 1, e.maxY + 1);
  ui::stepMapPage(s, direction);
  // From one map that fits the view to another the screen stays: only what differs is drawn.
  if (shownFits && pageFitsView(e.currentMap)) {
    ui::loadMapOver(p, s, e.currentMap);
    clampCursor(s);
    applyBit3Rule(s);
    drawTownPanelChanges(p, s, town.status);
    return;
  }
  clear(p);
  load(p, s);
  clampCursor(s);
  applyBit3Rule(s);
  // The overworld's editor, which takes over next, draws a panel of its own.
  if (e.mapKind != rom::MapKind::Overworld) drawTownKeys(p, s, town.status);
}

// Every page the prompt takes, with its map's name, in two columns below the prompt.
void listPages(platform::Platform& p) {
  constexpr int FirstRow = 3;
  constexpr int PagesPerColumn = 15;
  constexpr int ColumnWidth = 30;
  for (int page = 0; page <= LastValidPage; ++page) {
    const int row = FirstRow + page % PagesPerColumn;
    const int column = 1 + ColumnWidth * (page / PagesPerColumn);
    std::string number = rom::numberText(page);
    number.insert(0, 2 - number.size(), ' ');
    platform::printAt(p.screen, row, column,
                      number + " " + std::string(ui::mapName(static_cast<std::int16_t>(page))));
  }
}

// The map chosen, or the one shown before, drawn whole.
ui::ScreenStep showChosenPage(platform::Platform& p, ui::Session& s, TownState& town,
                              ui::ModalScreen&) {
  clear(p);
  load(p, s);
  clampCursor(s);
  applyBit3Rule(s);
  drawTownKeys(p, s, town.status);
  return ui::stayOnScreen();
}

// A page the prompt does not take is said to be invalid until a key; the map stays.
ui::ScreenStep takePage(platform::Platform& p, ui::Session& s, TownState& town,
                        ui::ModalScreen& entry) {
  const std::optional<std::int16_t> page = town.number;
  if (page && *page >= 0 && *page <= LastValidPage) {
    s.editor.currentMap = *page;
    return showChosenPage(p, s, town, entry);
  }
  platform::printText(p.screen, "Invalid Page!");
  platform::newLine(p.screen);
  town.resume = showChosenPage;
  return ui::openOver(ui::openAnyKeyWait());
}

ui::ScreenStep askForPage(platform::Platform& p, ui::Session&, const platform::Event&,
                          TownState& town) {
  clear(p);
  listPages(p);
  platform::printAt(p.screen, PagePromptRow, 1, "Page? ");
  town.resume = takePage;
  return ui::openOver(ui::openNumberEntry(town.number));
}

// The question ESC, L and closing the window ask while any map differs from the ROM. Y saves
// every changed map in one write and lets the editor go on when the save succeeded; N lets it go
// on; ESC stays in the editor. Closing the window while it asks is a key it ignores.
class LeaveQuestion final : public ui::ModalScreen {
 public:
  LeaveQuestion(platform::Platform& p, ui::Session& s, std::vector<std::int16_t> maps, bool& goOn)
      : maps_(std::move(maps)), goOn_(goOn) {
    goOn_ = false;
    const std::string what =
        maps_.size() == 1 ? std::string(ui::mapName(maps_.front()))
                          : editors::countText(static_cast<int>(maps_.size()), "map", "maps");
    editors::sayOnBottomLine(p, s, "Save changes to " + what + "? (Y/N)");
  }

  void draw(platform::Platform&, ui::Session&) override {}
  bool takesWindowClose() const override { return true; }

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session& s, const platform::Event& k) override {
    if (platform::isCharacter(k, 'Y')) {
      const platform::FileResult<platform::SaveResult> saved = document::saveMaps(s, maps_);
      ui::reportError(p, saved.error);
      goOn_ = saved.value == platform::SaveResult::Saved;
      if (saved.value == platform::SaveResult::Refused) {
        editors::refuse(p, s, "The ROM is too short for its maps");
      }
      return ui::closeScreen();
    }
    if (platform::isCharacter(k, 'N')) {
      goOn_ = true;
      return ui::closeScreen();
    }
    if (k.key == Key::Esc) {
      editors::clearBottomLine(p, s);
      return ui::closeScreen();
    }
    return ui::stayOnScreen();
  }

 private:
  std::vector<std::int16_t> maps_;
  bool& goOn_;
};

ui::ScreenStep decideOnAnswer(platform::Platform& p, ui::Session& s, TownState& town,
                              ui::ModalScreen&) {
  return town.decide(p, s, town);
}

// Asks LeaveQuestion over the editor when a map differs from the ROM, then `decide` acts on
// town.goOn; with every map as in the ROM it acts at once.
ui::ScreenStep askBeforeLeaving(platform::Platform& p, ui::Session& s, TownState& town,
                                TownDecision decide) {
  ui::keepCurrentMap(s);
  std::vector<std::int16_t> maps = document::changedMaps(s);
  if (maps.empty()) {
    town.goOn = true;
    return decide(p, s, town);
  }
  town.decide = decide;
  town.resume = decideOnAnswer;
  return ui::openOver(std::make_unique<LeaveQuestion>(p, s, std::move(maps), town.goOn));
}

// The ROM the dialogue opened, drawn from its first map.
ui::ScreenStep showNewFile(platform::Platform& p, ui::Session& s, TownState& town,
                           ui::ModalScreen&) {
  // Another ROM: no step of the old one applies to it.
  s.journal = {};
  ui::reportErrors(p, document::loadSpecialsTables(s));
  editors::loadPeopleTables(p, s);
  clear(p);
  load(p, s);
  drawTownKeys(p, s, town.status);
  return ui::stayOnScreen();
}

// The map shown before, drawn again with its panel after another screen cleared it.
ui::ScreenStep backToMap(platform::Platform& p, ui::Session& s, TownState& town, ui::ModalScreen&) {
  clear(p);
  load(p, s);
  drawTownKeys(p, s, town.status);
  return ui::stayOnScreen();
}

ui::ScreenStep editOverworld(platform::Platform& p, ui::Session& s, const platform::Event&,
                             TownState& town) {
  ui::EditorState& e = s.editor;
  clear(p);
  e.mapKind = rom::MapKind::Overworld;
  // The marker layer is cleared over the area of the current map size: the overworld's whole grid.
  e.maxX = static_cast<std::int16_t>(rom::OverworldSize - 1);
  e.maxY = static_cast<std::int16_t>(rom::OverworldSize - 1);
  ui::buildSpecialsLayer(s, rom::OverworldMap);
  town.resume = backToMap;
  return ui::openOver(editors::openOverworldEditor(p, s));
}

// The actions of the table, adapted to its one signature.
template <void (*Act)(platform::Platform&, ui::Session&)>
ui::ScreenStep stay(platform::Platform& p, ui::Session& s, const platform::Event&, TownState&) {
  Act(p, s);
  return ui::stayOnScreen();
}

// The same for the actions that draw the panel.
template <void (*Act)(platform::Platform&, ui::Session&, TownState&)>
ui::ScreenStep stay(platform::Platform& p, ui::Session& s, const platform::Event&,
                    TownState& town) {
  Act(p, s, town);
  return ui::stayOnScreen();
}

template <int Dx, int Dy>
void moveBy(platform::Platform& p, ui::Session& s) {
  moveCursor(p, s, Dx, Dy);
}

template <int Step>
void stepBy(platform::Platform& p, ui::Session& s) {
  stepPaintTile(p, s, Step);
}

template <int Direction>
void pageBy(platform::Platform& p, ui::Session& s, TownState& town) {
  changePageBy(p, s, town, Direction);
}

template <bool Forward>
void historyStep(platform::Platform& p, ui::Session& s) {
  moveInTownHistory(p, s, Forward);
}

ui::ScreenStep leaveIfAnswered(platform::Platform&, ui::Session&, TownState& town) {
  return town.goOn ? ui::closeScreen() : ui::stayOnScreen();
}

ui::ScreenStep leaveOnClose(platform::Platform& p, ui::Session& s, const platform::Event&,
                            TownState& town) {
  return askBeforeLeaving(p, s, town, leaveIfAnswered);
}

// ESC drops a marked block before it asks to leave.
ui::ScreenStep dropBlockOrLeave(platform::Platform& p, ui::Session& s, const platform::Event&,
                                TownState& town) {
  if (!shownBlock(s)) return askBeforeLeaving(p, s, town, leaveIfAnswered);
  editors::dropBlock(s);
  return ui::stayOnScreen();
}

ui::ScreenStep useTool(platform::Platform& p, ui::Session& s, const platform::Event& k,
                       TownState&) {
  useDrawingTool(p, s, k);
  return ui::stayOnScreen();
}

ui::ScreenStep usePointer(platform::Platform& p, ui::Session& s, const platform::Event& k,
                          TownState&) {
  if (k.pointer) actOnPointer(p, s, *k.pointer);
  return ui::stayOnScreen();
}

void markBlock(platform::Platform&, ui::Session& s) {
  const ui::EditorState& e = s.editor;
  editors::pressBlockKey(s, e.currentMap, e.cursorX, e.cursorY);
}

void takeCursorValue(platform::Platform& p, ui::Session& s) {
  takeCellValue(p, s, {s.editor.cursorX, s.editor.cursorY});
}

void revert(platform::Platform& p, ui::Session& s) {
  if (ui::revertCurrentMap(s)) ui::drawMapView(p, s, s.editor.maxX, s.editor.maxY);
}

void warpHere(platform::Platform& p, ui::Session& s, TownState& town) {
  if (!ui::warp(p, s)) editors::sayOnBottomLine(p, s, "No staircase starts under the cursor");
  // The ROM's staircase tables may put the far end anywhere up to 255.
  clampCursor(s);
  drawTownKeys(p, s, town.status);
}

ui::ScreenStep loadIfAnswered(platform::Platform& p, ui::Session&, TownState& town) {
  if (!town.goOn) return ui::stayOnScreen();
  clear(p);
  town.resume = showNewFile;
  return ui::openOver(ui::openRomDialogue());
}

ui::ScreenStep loadOtherFile(platform::Platform& p, ui::Session& s, const platform::Event&,
                             TownState& town) {
  return askBeforeLeaving(p, s, town, loadIfAnswered);
}

ui::ScreenStep redrawAfterPause(platform::Platform& p, ui::Session& s, TownState& town,
                                ui::ModalScreen&) {
  showPictureAgain(p, s);
  load(p, s);
  drawTownKeys(p, s, town.status);
  return ui::stayOnScreen();
}

// D: the text screen for a second or until a key, which it takes; then the map again.
ui::ScreenStep redrawDisplay(platform::Platform& p, ui::Session&, const platform::Event&,
                             TownState& town) {
  platform::setScreenMode(p.screen, platform::ScreenMode::Text);
  town.resume = redrawAfterPause;
  return ui::openOver(ui::openAnyKeyWait(std::chrono::seconds(1)));
}

ui::ScreenStep backFromSpecials(platform::Platform& p, ui::Session& s, TownState& town,
                                ui::ModalScreen&) {
  ui::reportErrors(p, document::loadSpecialsTables(s));
  load(p, s);
  // The last object shown may lie beyond its map's edges.
  clampCursor(s);
  drawTownKeys(p, s, town.status);
  return ui::stayOnScreen();
}

ui::ScreenStep openSpecials(platform::Platform& p, ui::Session& s, const platform::Event&,
                            TownState& town) {
  if (const auto refused = editors::specialsRefusal(s)) {
    // Said on the bottom row, as the emulator key's reasons are; the map stays as it is.
    platform::playTune(p, s.editor.refusalTune);
    platform::printAt(p.screen, EmulatorReasonRow, 1, *refused);
    return ui::stayOnScreen();
  }
  town.resume = backFromSpecials;
  return ui::openOver(editors::openSpecialsEditor(p, s));
}

ui::ScreenStep backFromMusic(platform::Platform& p, ui::Session& s, TownState& town,
                             ui::ModalScreen&) {
  drawTownKeys(p, s, town.status);
  return ui::stayOnScreen();
}

ui::ScreenStep openMusic(platform::Platform& p, ui::Session& s, const platform::Event&,
                         TownState& town) {
  auto music = editors::openMusicEditor(p, s);
  if (music == nullptr) drawTownKeys(p, s, town.status);
  town.resume = backFromMusic;
  return ui::openOver(std::move(music));
}

ui::ScreenStep backFromPeople(platform::Platform& p, ui::Session& s, TownState& town,
                              ui::ModalScreen&) {
  load(p, s);
  clampCursor(s);
  drawTownKeys(p, s, town.status);
  return ui::stayOnScreen();
}

ui::ScreenStep openPeople(platform::Platform& p, ui::Session& s, const platform::Event&,
                          TownState& town) {
  town.resume = backFromPeople;
  return ui::openOver(editors::openPeopleEditor(p, s));
}

ui::ScreenStep showHelp(platform::Platform& p, ui::Session& s, const platform::Event&,
                        TownState& town);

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
    {"P", {23, Panel, "P: Page  "}, "Go to a page by number", askForPage},
    {"+", {6, Panel, "+/-: Change Tile   "}, "Next paint value", stay<stepBy<1>>},
    {"=", {}, "Next paint value, as +", stay<stepBy<1>>},
    {"-", {}, "Previous paint value", stay<stepBy<-1>>},
    {"V", {14, 70, "V: Palette"}, "Choose from the palette", choosePaintTile},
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
    {"T", {18, Panel, "T: Edit Specials"}, "Chests and staircases", openSpecials},
    {"M", {23, 71, "M: Music "}, "This map's song", openMusic},
    {"A", {8, 72, "A: People"}, "This map's people", openPeople},
    // The panel's line for U names the map's enemy group row: drawEnemyGroupLine.
    {"U", {}, "This map's enemy group", openEnemyGroup},
    {"O", {17, Panel, "O: Edit Overworld"}, "The overworld", editOverworld},
    {"N", {13, Panel, "N: Run Nesticle"}, "Save, run the emulator", stay<runEmulator>},
    {"X", {19, Panel, "X: Test Play"}, "Test play from the cursor", stay<runTestPlay>},
    {"L", {9, Panel, "L: Load new file   "}, "Open another ROM", loadOtherFile},
    {"D", {}, "Reset the display", redrawDisplay},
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

// Closing the window on the help asks as it does on the map.
ui::ScreenStep backFromHelp(platform::Platform& p, ui::Session& s, TownState& town,
                            ui::ModalScreen& help) {
  if (static_cast<ui::HelpScreen&>(help).lastEvent().key != Key::CloseWindow) {
    return ui::stayOnScreen();
  }
  return askBeforeLeaving(p, s, town, leaveIfAnswered);
}

// The help shows over the map.
ui::ScreenStep showHelp(platform::Platform& p, ui::Session& s, const platform::Event&,
                        TownState& town) {
  town.resume = backFromHelp;
  return ui::openOver(ui::makeHelpScreen(p, s, "Town and dungeon editor", townBindings(), true));
}

// The cells under the bottom row, which a reason or a question covered.
void redrawBottomCells(platform::Platform& p, ui::Session& s) {
  const ui::EditorState& e = s.editor;
  constexpr int BottomCellRow = editors::BottomRow - 1;
  if (e.mapKind == rom::MapKind::Overworld || e.maxY < BottomCellRow) return;
  for (int x = 0; x <= e.maxX; ++x) ui::drawCell(p, s, x, BottomCellRow);
}

// The map, its panel and its title, as after a map came to be shown.
void showWholeMap(platform::Platform& p, ui::Session& s, TownState& town) {
  drawTownKeys(p, s, town.status);
  ui::keepCurrentMap(s);
  showTownTitle(p, s);
}

class TownScreen final : public ui::ModalScreen {
 public:
  explicit TownScreen(platform::Platform& p, ui::Session& s) {
    ui::EditorState& e = s.editor;
    e.cursorX = 0;
    e.cursorY = 0;
    load(p, s);
    e.paintTile = 0;
    showWholeMap(p, s, town_);
  }

  void draw(platform::Platform&, ui::Session&) override {}

  // Closing the window comes to this editor as a key, so it can ask before unsaved maps go.
  bool takesWindowClose() const override { return true; }

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session& s, const platform::Event& k) override {
    if (editors::clearBottomLine(p, s)) redrawBottomCells(p, s);
    blockBefore_ = shownBlock(s);
    if (!continuesStroke(k)) document::endStroke(s, history(s));
    if (!k.pointer || k.pointer->action != platform::PointerAction::ShiftDrag) {
      editors::endBlockDrag(s);
    }
    event_ = k;
    const auto* binding = ui::findBinding(townBindings(), k);
    ui::ScreenStep step = binding != nullptr ? binding->action(p, s, k, town_) : ui::stayOnScreen();
    if (step.opened) return step;
    town_.resume = nullptr;
    return afterKey(p, s, std::move(step));
  }

  ui::ScreenStep onReturn(platform::Platform& p, ui::Session& s, ui::ModalScreen& closed) override {
    if (std::exchange(inOverworld_, false)) {
      // Whenever map 1 was loaded the overworld's editor took over; this editor comes back.
      if (s.editor.currentMap == rom::OverworldMap) s.editor.currentMap = rom::ThroneRoomMap;
      load(p, s);
      clampCursor(s);
      showWholeMap(p, s, town_);
      return ui::stayOnScreen();
    }
    // A resume may open another screen (the question after the help), with a resume of its own.
    const TownResume resume = std::exchange(town_.resume, nullptr);
    ui::ScreenStep step = resume != nullptr ? resume(p, s, town_, closed) : ui::stayOnScreen();
    if (step.opened) return step;
    town_.resume = nullptr;
    return afterKey(p, s, std::move(step));
  }

 private:
  // What follows every key once its action is done, when it leaves the editor too.
  ui::ScreenStep afterKey(platform::Platform& p, ui::Session& s, ui::ScreenStep step) {
    const ui::EditorState& e = s.editor;
    // A cursor move outside draw mode changes neither the map nor what differs from the ROM.
    const bool mapUnchanged = e.drawMode == 0 && platform::isArrowKey(event_);
    if (!mapUnchanged) ui::keepCurrentMap(s);
    if (!step.close) drawBlockFrame(p, s, blockBefore_);
    drawTownStatus(p, s, town_.status);
    if (!mapUnchanged) showTownTitle(p, s);
    if (e.mapKind == rom::MapKind::Overworld) {
      inOverworld_ = true;
      return ui::openOver(editors::openCellEditor(p, s));
    }
    return step;
  }

  std::optional<rom::CellBlock> blockBefore_;
  platform::Event event_;
  TownState town_;
  // Set while the overworld's cell editor, opened after a key loaded map 1, covers this editor.
  bool inOverworld_ = false;
};

}  // namespace

std::span<const ui::Binding<TownAction>> townBindings() {
  return TownBindings;
}

std::unique_ptr<ui::ModalScreen> openTownEditor(platform::Platform& p, ui::Session& s) {
  return std::make_unique<TownScreen>(p, s);
}

void runTownEditor(platform::Platform& p, ui::Session& s) {
  ui::runScreens(p, s, openTownEditor);
}

}  // namespace quarvel::editors
