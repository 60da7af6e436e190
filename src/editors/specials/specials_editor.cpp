// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_editor.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/journal_steps.hpp"
#include "document/map_loader.hpp"
#include "document/specials_tables.hpp"
#include "draw/palette.hpp"
#include "editors/common/bottom_line.hpp"
#include "editors/specials/chest_picture_moves.hpp"
#include "editors/specials/specials_info.hpp"
#include "editors/specials/staircase_list.hpp"
#include "platform/keyboard.hpp"
#include "platform/pointer.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "rom/staircase_facing.hpp"
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/cursor_frame.hpp"
#include "ui/error_report.hpp"
#include "ui/help_screen.hpp"
#include "ui/map_pages.hpp"
#include "ui/page_order.hpp"
#include "ui/pointer_cells.hpp"
#include "ui/rom_dialogue.hpp"
#include "ui/window_title.hpp"

namespace quarvel::editors {
namespace {

constexpr int SelectionColour = 2;
constexpr int DividerColour = 15;
// Place mode, and the editor after the contents chooser, clear the panel from here down; the
// map labels on rows 1 and 2 stay.
constexpr int SubScreenTopPx = 43;
// Town and dungeon maps are drawn in a 30 x 30 cell square left of the divider.
constexpr int TownViewCells = platform::PictureHeightPx / draw::CellPx;
constexpr int ToolCount = 3;
constexpr int PageBack = 0;
constexpr int PageOn = 1;
constexpr std::string_view NoChestPictureNotice = "No chest picture here";

// The panel's texts that are no key; the keys' lines come from SpecialsBindings. Blanks pad the
// lines so that they cover what place mode and the chooser wrote there.
constexpr int KeysFirstRow = 3;
constexpr std::string_view KeysHeading = "Keys:              ";
constexpr int PageNoteRow = 5;
constexpr std::string_view PageNote = "    to another page";
// The staircase tools show their direction on the row of Z's line, which acts on chests only.
constexpr int ToolKeyRow = 10;
constexpr std::array<std::string_view, 2> StairToolLine = {
    "\x1a: Warp            ",
    "\x1b: Warp            ",
};

ui::SpecialsSelection& selection(ui::Session& s) {
  return s.editor.specialsSelection;
}

bool treasureTool(ui::Session& s) {
  return selection(s).tool == ui::Treasure;
}

rom::ChestRecord& activeChest(ui::Session& s) {
  const int index = wrapIndex(selection(s).chestIndex, static_cast<int>(rom::TreasureCount));
  return s.TreasureTable[static_cast<std::size_t>(index)];
}

rom::StairRecord& activeStair(ui::Session& s) {
  const int index = wrapIndex(selection(s).stairIndex, static_cast<int>(rom::StaircaseCount));
  auto& table = selection(s).tool == ui::StairsDown ? s.StairsDownTable : s.StairsUpTable;
  return table[static_cast<std::size_t>(index)];
}

// The map, x and y fields of the active object, whichever table it lies in.
struct ObjectFields {
  std::int16_t& map;
  std::int16_t& x;
  std::int16_t& y;
};

ObjectFields activeObject(ui::Session& s) {
  if (treasureTool(s)) {
    rom::ChestRecord& chest = activeChest(s);
    return {chest.map, chest.x, chest.y};
  }
  rom::StairRecord& end = activeStair(s);
  return {end.map, end.x, end.y};
}

constexpr std::size_t ChestFields = document::ChestRecordFields;
constexpr std::size_t StairFields = document::StairRecordFields;
enum Field : std::size_t { MapField = 0, XField = 1, YField = 2, ContentsField = 3 };

document::EditTarget activeTable(ui::Session& s) {
  switch (selection(s).tool) {
    case ui::StairsDown:
      return document::EditTarget::StairsDownTable;
    case ui::StairsUp:
      return document::EditTarget::StairsUpTable;
    default:
      return document::EditTarget::TreasureTable;
  }
}

// Changes a field of the active object through the document: a step of its own, or part of the
// stroke begun.
void changeField(ui::Session& s, Field field, std::int16_t value) {
  const bool chest = treasureTool(s);
  const int count = static_cast<int>(chest ? rom::TreasureCount : rom::StaircaseCount);
  const int index = wrapIndex(chest ? selection(s).chestIndex : selection(s).stairIndex, count);
  const std::size_t fields = chest ? ChestFields : StairFields;
  document::apply(s, document::SpecialsHistory, activeTable(s),
                  static_cast<std::size_t>(index) * fields + field, value);
}

// Whether cell (x, y) has a place on the map view: left of the divider and above the bottom on
// town and dungeon maps, inside the grid on the overworld. An object from the ROM, or one carried
// to a smaller map by the Page keys, may lie anywhere up to 255; such a cell is neither drawn nor
// framed, since its picture would cover the panel or fail off the screen.
bool onMapView(const ui::Session& s, int x, int y) {
  if (s.editor.mapKind == rom::MapKind::Overworld) {
    return rom::Grid<rom::OverworldSize, rom::OverworldSize>::contains(x, y);
  }
  return x >= 0 && y >= 0 && x < TownViewCells && y < TownViewCells;
}

void redrawCell(platform::Platform& p, ui::Session& s, int x, int y) {
  if (onMapView(s, x, y)) ui::drawCell(p, s, x, y);
}

void drawSelectionFrame(platform::Platform& p, ui::Session& s) {
  const int x = s.editor.cursorX;
  const int y = s.editor.cursorY;
  if (!onMapView(s, x, y)) return;
  ui::drawCursorFrame(p, s, x, y, SelectionColour);
  ui::drawInnerFrame(p, s, x, y, SelectionColour);
}

void refresh(platform::Platform& p, ui::Session& s) {
  drawSpecialsKeys(p, s);
  drawSelectionFrame(p, s);
}

void loadCurrentMap(platform::Platform& p, ui::Session& s) {
  platform::clearScreen(p.screen);
  ui::loadMap(p, s, s.editor.currentMap);
}

void takeCursorFromObject(ui::Session& s) {
  ObjectFields object = activeObject(s);
  s.editor.cursorX = object.x;
  s.editor.cursorY = object.y;
  if (treasureTool(s)) selection(s).contents = activeChest(s).contents;
}

void showActiveObject(platform::Platform& p, ui::Session& s) {
  s.editor.currentMap = activeObject(s).map;
  loadCurrentMap(p, s);
  takeCursorFromObject(s);
  refresh(p, s);
}

// Up and Down: the previous or next object of the same tool. The map is loaded only when the
// new object lies on another one; otherwise redrawing the old cell erases its frame.
void stepActive(platform::Platform& p, ui::Session& s, int step) {
  redrawCell(p, s, s.editor.cursorX, s.editor.cursorY);
  ui::SpecialsSelection& sel = selection(s);
  if (treasureTool(s)) {
    sel.chestIndex = static_cast<std::int16_t>(
        wrapIndex(sel.chestIndex + step, static_cast<int>(rom::TreasureCount)));
  } else {
    sel.stairIndex = static_cast<std::int16_t>(
        wrapIndex(sel.stairIndex + step, static_cast<int>(rom::StaircaseCount)));
  }
  const std::int16_t map = activeObject(s).map;
  if (map != s.editor.currentMap) {
    s.editor.currentMap = map;
    loadCurrentMap(p, s);
  }
  takeCursorFromObject(s);
  refresh(p, s);
}

void stepTool(platform::Platform& p, ui::Session& s, int step) {
  selection(s).tool = static_cast<std::int16_t>(wrapIndex(selection(s).tool + step, ToolCount));
  showActiveObject(p, s);
}

MapPlace placeOfActive(ui::Session& s) {
  const ObjectFields object = activeObject(s);
  return {object.map, object.x, object.y};
}

// Moves the active object to `to` in one step, a chest with its picture when `from`, where it
// stood, shows one. Returns the panel's notice: empty, or that there was no picture to take.
std::string_view moveActive(ui::Session& s, MapPlace from, MapPlace to) {
  document::beginStroke(s, document::SpecialsHistory);
  changeField(s, MapField, to.map);
  changeField(s, XField, to.x);
  changeField(s, YField, to.y);
  const bool carries = treasureTool(s) && from != to;
  const PictureMove picture = carries ? carryChestPicture(s, from, to) : PictureMove::Carried;
  document::endStroke(s, document::SpecialsHistory);
  return picture == PictureMove::NoPictureHere ? NoChestPictureNotice : std::string_view{};
}

// Consecutive Page keys make one move from where the object stood before the first of them:
// each one takes back the step of the one before, so the maps paged past keep their cells and
// the object keeps its place on the maps that have room for it.
struct PageRun {
  bool active = false;
  bool stepTaken = false;
  MapPlace origin{};
};

std::int16_t clampTo(std::int16_t value, int last) {
  return static_cast<std::int16_t>(value > last ? last : value);
}

// Page Up and Page Down carry the object to another map, x and y clamped to its last column and
// row.
std::string_view moveToPage(platform::Platform& p, ui::Session& s, int direction, PageRun& run) {
  document::EditHistory& history = s.journal[document::SpecialsHistory];
  if (run.active && run.stepTaken) {
    // Taken back unseen: the object is shown where the new page puts it.
    document::undo(s, document::SpecialsHistory);
    run.stepTaken = false;
  }
  if (!run.active) run = {true, false, placeOfActive(s)};
  const std::int16_t shownMap = s.editor.currentMap;
  ui::stepMapPage(s, direction);
  std::string_view notice;
  const rom::MapEntry* entry = rom::findMap(s.editor.currentMap);
  if (s.editor.currentMap != shownMap && entry != nullptr) {
    const std::size_t before = history.applied;
    const MapPlace to{s.editor.currentMap, clampTo(run.origin.x, entry->width - 1),
                      clampTo(run.origin.y, entry->height - 1)};
    notice = moveActive(s, run.origin, to);
    run.stepTaken = history.applied != before;
  }
  loadCurrentMap(p, s);
  takeCursorFromObject(s);
  refresh(p, s);
  return notice;
}

// The one redraw handler for undo and redo: the object whose record the step changed becomes the
// active one and is shown on its map. The step's first change names it: the first value a redo
// writes, the last an undo writes.
void showChanges(platform::Platform& p, ui::Session& s, const document::EditChanges& changes,
                 bool forward) {
  const document::ChangedValue& c = forward ? changes.values.front() : changes.values.back();
  ui::SpecialsSelection& sel = selection(s);
  if (c.target == document::EditTarget::StairFacingTable) {
    if (sel.tool == ui::Treasure) sel.tool = ui::StairsDown;
    sel.stairIndex = static_cast<std::int16_t>(c.index);
  } else if (c.target == document::EditTarget::TreasureTable) {
    sel.tool = ui::Treasure;
    sel.chestIndex = static_cast<std::int16_t>(c.index / ChestFields);
  } else {
    sel.tool = c.target == document::EditTarget::StairsDownTable ? ui::StairsDown : ui::StairsUp;
    sel.stairIndex = static_cast<std::int16_t>(c.index / StairFields);
  }
  showActiveObject(p, s);
}

void moveInHistory(platform::Platform& p, ui::Session& s, bool forward) {
  const document::EditChanges changes = forward ? document::redo(s, document::SpecialsHistory)
                                                : document::undo(s, document::SpecialsHistory);
  if (changes.empty()) {
    editors::refuse(p, s, forward ? "Nothing to redo" : "Nothing to undo");
    return;
  }
  showChanges(p, s, changes, forward);
}

// F: the staircase's arrival facing turns Up, Right, Down, Left.
void turnFacing(platform::Platform& p, ui::Session& s) {
  if (s.edition != rom::RomEdition::DragonWarrior) {
    editors::refuse(p, s, rom::NotKnownForEdition);
    return;
  }
  if (treasureTool(s)) {
    editors::refuse(p, s, "F turns a staircase's arrival facing: choose a staircase");
    return;
  }
  const auto j = static_cast<std::size_t>(
      wrapIndex(selection(s).stairIndex, static_cast<int>(rom::StaircaseCount)));
  document::apply(s, document::SpecialsHistory, document::EditTarget::StairFacingTable, j,
                  rom::nextFacing(s.StairFacingTable[j]));
  drawSpecialsInfo(p, s);
}

void showSpecialsTitle(platform::Platform& p, ui::Session& s) {
  ui::showTitle(p, s, ui::mapName(s.editor.currentMap),
                document::differsFromRom(s.journal[document::SpecialsHistory]));
}

void askToSave(platform::Platform& p) {
  platform::Screen& scr = p.screen;
  platform::fillBox(scr, ui::PanelLeftPx, 0, ui::PanelRightPx, ui::PanelBottomPx, 0);
  platform::printAt(scr, 1, ui::PanelColumn, "Save First?");
  platform::printAt(scr, 2, ui::PanelColumn, "Y/N");
}

void leave(platform::Platform& p, ui::Session& s, bool save) {
  if (save) ui::reportErrors(p, document::saveSpecialsTables(s).errors);
  // Re-reading drops every edit since the last save.
  ui::reportErrors(p, document::loadSpecialsTables(s));
  platform::clearScreen(p.screen);
}

// One step of the place-mode cursor: below 0 it wraps to the map's largest column or row, past
// that to 0. A cell beyond the map's edge steps from the largest.
std::int16_t wrapStep(std::int16_t value, int step, std::int16_t largest) {
  const int next = clampTo(value, largest) + step;
  if (step < 0 && next < 0) return largest;
  if (step > 0 && next > largest) return 0;
  return static_cast<std::int16_t>(next);
}

// Place mode's answer to the pointer: a click or a drag stroke takes the cursor to the cells it
// reaches; a right click places the object on its cell, as Enter does on the cursor's. True when
// the object has been placed.
bool placeByPointer(platform::Platform& p, ui::Session& s, const platform::PointerEvent& pointer) {
  ui::EditorState& e = s.editor;
  const ui::MapView view =
      e.mapKind == rom::MapKind::Overworld
          ? ui::MapView{draw::OverworldCellPx, rom::OverworldSize, rom::OverworldSize}
          : ui::MapView{draw::CellPx, e.maxX + 1, e.maxY + 1};
  std::vector<ui::MapCell> cells;
  if (pointer.action == platform::PointerAction::RightClick) {
    if (auto cell = ui::cellAt(view, pointer.at)) cells.push_back(*cell);
  } else {
    cells = ui::cellsEntered(view, pointer);
  }
  for (ui::MapCell cell : cells) {
    redrawCell(p, s, e.cursorX, e.cursorY);
    e.cursorX = static_cast<std::int16_t>(cell.x);
    e.cursorY = static_cast<std::int16_t>(cell.y);
  }
  return pointer.action == platform::PointerAction::RightClick && !cells.empty();
}

// The selection lives in the shared state for the whole run; keep it inside its tables.
void normaliseSelection(ui::Session& s) {
  ui::SpecialsSelection& sel = selection(s);
  sel.tool = static_cast<std::int16_t>(wrapIndex(sel.tool, ToolCount));
  sel.chestIndex =
      static_cast<std::int16_t>(wrapIndex(sel.chestIndex, static_cast<int>(rom::TreasureCount)));
  sel.stairIndex =
      static_cast<std::int16_t>(wrapIndex(sel.stairIndex, static_cast<int>(rom::StaircaseCount)));
}

// What a key's state carries to the next key: the notice below the map and the run of pages an
// object is moving through; and while a screen opened by a key covers the editor, what that key
// does when it returns.
struct SpecialsKeyState {
  PageRun pageRun;
  std::string_view notice;
  ui::ScreenStep (*resume)(platform::Platform&, ui::Session&, SpecialsKeyState&) = nullptr;
  // Where the object stood before place mode; the staircase the list chose.
  MapPlace placeFrom{};
  std::optional<std::size_t> chosenStair;
  // The answer to "Save First?".
  bool yes = false;
};

// What a key of the editor does: stays, opens a screen over the editor, or closes it.
using SpecialsAction = ui::ScreenStep (*)(platform::Platform&, ui::Session&, SpecialsKeyState&);

template <void (*Act)(platform::Platform&, ui::Session&)>
ui::ScreenStep stay(platform::Platform& p, ui::Session& s, SpecialsKeyState&) {
  Act(p, s);
  return ui::stayOnScreen();
}

template <int Step>
void stepActiveBy(platform::Platform& p, ui::Session& s) {
  stepActive(p, s, Step);
}

template <int Step>
void stepToolBy(platform::Platform& p, ui::Session& s) {
  stepTool(p, s, Step);
}

template <int Direction>
ui::ScreenStep pageBy(platform::Platform& p, ui::Session& s, SpecialsKeyState& state) {
  state.notice = moveToPage(p, s, Direction, state.pageRun);
  return ui::stayOnScreen();
}

ui::ScreenStep finishMove(platform::Platform& p, ui::Session& s, SpecialsKeyState& state) {
  const MapPlace from = state.placeFrom;
  state.notice = moveActive(s, from, {from.map, s.editor.cursorX, s.editor.cursorY});
  loadCurrentMap(p, s);
  refresh(p, s);
  return ui::stayOnScreen();
}

// Enter: place mode, then the object moves to the cell it left the cursor on.
ui::ScreenStep moveObject(platform::Platform& p, ui::Session& s, SpecialsKeyState& state) {
  state.placeFrom = placeOfActive(s);
  state.resume = finishMove;
  return ui::openOver(openPlaceMode(p, s));
}

ui::ScreenStep finishContents(platform::Platform& p, ui::Session& s, SpecialsKeyState&) {
  platform::fillBox(p.screen, ui::PanelLeftPx, SubScreenTopPx, ui::PanelRightPx, ui::PanelBottomPx,
                    0);
  drawSpecialsKeys(p, s);
  changeField(s, ContentsField, selection(s).contents);
  return ui::stayOnScreen();
}

ui::ScreenStep changeContents(platform::Platform& p, ui::Session& s, SpecialsKeyState& state) {
  if (!treasureTool(s)) {
    editors::refuse(p, s, "Only a chest has contents");
    return ui::stayOnScreen();
  }
  state.resume = finishContents;
  return ui::openOver(openChestContentsChooser(p, s));
}

ui::ScreenStep finishList(platform::Platform& p, ui::Session& s, SpecialsKeyState& state) {
  ui::SpecialsSelection& sel = selection(s);
  if (state.chosenStair) {
    if (sel.tool == ui::Treasure) sel.tool = ui::StairsDown;
    sel.stairIndex = static_cast<std::int16_t>(*state.chosenStair);
  }
  showActiveObject(p, s);
  return ui::stayOnScreen();
}

// L: the list of staircases; the one chosen is shown with the staircase tool.
ui::ScreenStep listStaircases(platform::Platform& p, ui::Session& s, SpecialsKeyState& state) {
  if (s.edition != rom::RomEdition::DragonWarrior) {
    editors::refuse(p, s, rom::NotKnownForEdition);
    return ui::stayOnScreen();
  }
  const auto first = static_cast<std::size_t>(
      wrapIndex(selection(s).stairIndex, static_cast<int>(rom::StaircaseCount)));
  state.resume = finishList;
  return ui::openOver(openStaircaseList(p, first, state.chosenStair));
}

void save(platform::Platform& p, ui::Session& s) {
  ui::reportErrors(p, document::saveSpecialsTables(s).errors);
}

template <bool Forward>
void historyStep(platform::Platform& p, ui::Session& s) {
  moveInHistory(p, s, Forward);
}

ui::ScreenStep leaveAsAnswered(platform::Platform& p, ui::Session& s, SpecialsKeyState& state) {
  leave(p, s, state.yes);
  return ui::closeScreen();
}

// ESC asks whether to save first.
ui::ScreenStep stop(platform::Platform& p, ui::Session&, SpecialsKeyState& state) {
  askToSave(p);
  state.resume = leaveAsAnswered;
  return ui::openOver(ui::openYesNo(state.yes));
}

ui::ScreenStep showHelp(platform::Platform& p, ui::Session& s, SpecialsKeyState&);

constexpr int Panel = ui::PanelColumn;
// Every key of the editor, in the order the help lists them.
constexpr std::array<ui::Binding<SpecialsAction>, 15> SpecialsBindings = {{
    {platform::Key::Up,
     {6, Panel, "\x18\x19: Change Active  "},
     "Previous object",
     stay<stepActiveBy<-1>>},
    {platform::Key::Down, {}, "Next object", stay<stepActiveBy<1>>},
    {platform::Key::Left,
     {7, Panel, "\x1b\x1a: Change Tool   "},
     "Previous tool",
     stay<stepToolBy<-1>>},
    {platform::Key::Right, {}, "Next tool", stay<stepToolBy<1>>},
    {platform::Key::PageUp,
     {4, Panel, "Pgup/dn:Move Object"},
     "Object to the page before",
     pageBy<PageBack>},
    {platform::Key::PageDown, {}, "Object to the next page", pageBy<PageOn>},
    {"\r", {9, Panel, "Enter: Move Object "}, "Move the object on the map", moveObject},
    {"Z", {ToolKeyRow, Panel, "Z: Change Contents "}, "Change a chest's contents", changeContents},
    {"F", {}, "Turn a staircase's facing", stay<turnFacing>},
    {"L", {12, Panel, "L: List Staircases "}, "List the staircases", listStaircases},
    {"S", {8, Panel, "S: Save Changes    "}, "Write the tables", stay<save>},
    {"\x1a", {}, "Undo", stay<historyStep<false>>},
    {"\x19", {}, "Redo", stay<historyStep<true>>},
    {"\x1b", {11, Panel, "ESC: Exit w/nosave "}, "Return (asks to save)", stop},
    {platform::Key::F1, {}, "These keys", showHelp},
}};
static_assert(ui::helpFits(SpecialsBindings));

ui::ScreenStep showHelp(platform::Platform& p, ui::Session& s, SpecialsKeyState&) {
  return ui::openOver(ui::makeHelpScreen(p, s, "Chests and staircases", SpecialsBindings));
}

class SpecialsScreen final : public ui::ModalScreen {
 public:
  explicit SpecialsScreen(platform::Platform& p, ui::Session& s) {
    normaliseSelection(s);
    platform::clearScreen(p.screen);
    showActiveObject(p, s);
  }

  void draw(platform::Platform& p, ui::Session& s) override {
    showSpecialsTitle(p, s);
    drawSpecialsNotes(p, s, state_.notice);
  }

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session& s,
                         const platform::Event& key) override {
    // A refusal's reason stands on the bottom row until the next key; the cells under it return.
    if (editors::clearBottomLine(p, s)) {
      ui::drawMapView(p, s, s.editor.maxX, s.editor.maxY);
      refresh(p, s);
    }
    // Any key but the help's ends the notice, and a run of pages unless it goes on with it.
    if (key.key != platform::Key::F1) {
      state_.notice = {};
      if (key.key != platform::Key::PageUp && key.key != platform::Key::PageDown)
        state_.pageRun = {};
    }
    const auto* binding = ui::findBinding(SpecialsBindings, key);
    return binding != nullptr ? binding->action(p, s, state_) : ui::stayOnScreen();
  }

  ui::ScreenStep onReturn(platform::Platform& p, ui::Session& s, ui::ModalScreen&) override {
    const auto resume = std::exchange(state_.resume, nullptr);
    return resume != nullptr ? resume(p, s, state_) : ui::stayOnScreen();
  }

 private:
  SpecialsKeyState state_;
};

// Place mode's state: where the cursor started, for ESC.
struct PlaceState {
  platform::Platform& p;
  ui::Session& s;
  std::int16_t startX = 0;
  std::int16_t startY = 0;
};

using PlaceAction = ui::ScreenStep (*)(PlaceState&, const platform::Event&);

// No arrow leaves the object outside its map, not even on the other axis.
template <bool Vertical, int Step>
ui::ScreenStep stepCursor(PlaceState& place, const platform::Event&) {
  ui::EditorState& e = place.s.editor;
  redrawCell(place.p, place.s, e.cursorX, e.cursorY);
  if (Vertical) {
    e.cursorY = wrapStep(e.cursorY, Step, e.maxY);
    e.cursorX = clampTo(e.cursorX, e.maxX);
  } else {
    e.cursorX = wrapStep(e.cursorX, Step, e.maxX);
    e.cursorY = clampTo(e.cursorY, e.maxY);
  }
  return ui::stayOnScreen();
}

ui::ScreenStep placeHere(PlaceState&, const platform::Event&) {
  return ui::closeScreen();
}

ui::ScreenStep cancelPlace(PlaceState& place, const platform::Event&) {
  place.s.editor.cursorX = place.startX;
  place.s.editor.cursorY = place.startY;
  return ui::closeScreen();
}

ui::ScreenStep placeWithPointer(PlaceState& place, const platform::Event& event) {
  return event.pointer && placeByPointer(place.p, place.s, *event.pointer) ? ui::closeScreen()
                                                                           : ui::stayOnScreen();
}

ui::ScreenStep showPlaceHelp(PlaceState& place, const platform::Event&);

// Every key of place mode, in the order the help lists them.
constexpr std::array<ui::Binding<PlaceAction>, 10> PlaceBindings = {{
    {platform::Key::Up, {}, "Cursor up", stepCursor<true, -1>},
    {platform::Key::Down, {}, "Cursor down", stepCursor<true, 1>},
    {platform::Key::Left, {}, "Cursor left", stepCursor<false, -1>},
    {platform::Key::Right, {}, "Cursor right", stepCursor<false, 1>},
    {"\r", {4, Panel, "Enter: Place Object"}, "Place the object here", placeHere},
    {"\x1b", {5, Panel, "ESC: Cancel"}, "Cancel: it stays as it was", cancelPlace},
    {platform::Key::F1, {}, "These keys", showPlaceHelp},
    {platform::PointerAction::Click, {}, "Move the cursor to a cell", placeWithPointer},
    {platform::PointerAction::Drag, {}, "Move the cursor along", placeWithPointer},
    {platform::PointerAction::RightClick, {}, "Place the object there", placeWithPointer},
}};
static_assert(ui::helpFits(PlaceBindings));

ui::ScreenStep showPlaceHelp(PlaceState& place, const platform::Event&) {
  return ui::openOver(ui::makeHelpScreen(place.p, place.s, "Placing the object", PlaceBindings));
}

class PlaceScreen final : public ui::ModalScreen {
 public:
  explicit PlaceScreen(platform::Platform& p, ui::Session& s)
      : p_{p, s, s.editor.cursorX, s.editor.cursorY} {
    platform::Screen& scr = p.screen;
    platform::fillBox(scr, ui::PanelLeftPx, SubScreenTopPx, ui::PanelRightPx, ui::PanelBottomPx, 0);
    ui::drawPanelLabels(scr, PlaceBindings, Panel);
  }

  void draw(platform::Platform& p, ui::Session& s) override {
    const ui::EditorState& e = s.editor;
    if (onMapView(s, e.cursorX, e.cursorY)) {
      ui::drawCursorFrame(p, s, e.cursorX, e.cursorY, draw::CursorColour);
    }
    drawSpecialsInfo(p, s);
  }

  ui::ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event& event) override {
    const auto* binding = ui::findBinding(PlaceBindings, event);
    return binding != nullptr ? binding->action(p_, event) : ui::stayOnScreen();
  }

 private:
  PlaceState p_;
};

}  // namespace

void drawSpecialsKeys(platform::Platform& p, ui::Session& s) {
  platform::Screen& scr = p.screen;
  platform::printAt(scr, KeysFirstRow, ui::PanelColumn, KeysHeading);
  platform::printAt(scr, PageNoteRow, ui::PanelColumn, PageNote);
  ui::drawPanelLabels(scr, SpecialsBindings, ui::PanelColumn);
  const int tool = wrapIndex(selection(s).tool, ToolCount);
  if (tool != ui::Treasure) {
    platform::printAt(scr, ToolKeyRow, ui::PanelColumn,
                      StairToolLine[static_cast<std::size_t>(tool - ui::StairsDown)]);
  }
  platform::drawLine(scr, ui::DividerX, 0, ui::DividerX, ui::PanelBottomPx, DividerColour);
  drawSpecialsInfo(p, s);
}

std::unique_ptr<ui::ModalScreen> openPlaceMode(platform::Platform& p, ui::Session& s) {
  return std::make_unique<PlaceScreen>(p, s);
}

std::optional<std::string> specialsRefusal(const ui::Session& s) {
  if (rom::specialsTablesKnown(s.edition, s.prg)) return std::nullopt;
  return std::string(rom::NotKnownForEdition);
}

std::unique_ptr<ui::ModalScreen> openSpecialsEditor(platform::Platform& p, ui::Session& s) {
  if (specialsRefusal(s)) return nullptr;
  return std::make_unique<SpecialsScreen>(p, s);
}

void runSpecialsEditor(platform::Platform& p, ui::Session& s) {
  if (auto screen = openSpecialsEditor(p, s)) ui::runScreens(p, s, *screen);
}

}  // namespace quarvel::editors
