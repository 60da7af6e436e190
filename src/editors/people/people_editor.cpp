// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/people/people_editor.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/edit_journal.hpp"
#include "document/journal_steps.hpp"
#include "document/map_loader.hpp"
#include "document/people_steps.hpp"
#include "draw/palette.hpp"
#include "editors/common/bottom_line.hpp"
#include "editors/common/map_cells.hpp"
#include "editors/common/panel_text.hpp"
#include "editors/people/people_edits.hpp"
#include "editors/people/people_files.hpp"
#include "platform/keyboard.hpp"
#include "platform/pointer.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/people_checks.hpp"
#include "rom/rom_layout.hpp"
#include "rom/text.hpp"
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/current_map.hpp"
#include "ui/cursor_frame.hpp"
#include "ui/help_screen.hpp"
#include "ui/map_pages.hpp"
#include "ui/pointer_cells.hpp"
#include "ui/rom_dialogue.hpp"
#include "ui/window_title.hpp"

namespace quarvel::editors {
namespace {

using platform::Key;

constexpr int SelectedColour = 15;
// The cell N adds at, apart from the selection's white frame.
constexpr int AddCursorColour = 2;
constexpr std::size_t PanelColumns = editors::PanelColumns;
constexpr int TitleRow = 3;
constexpr int UsageRow = 10;
constexpr int SetRow = 12;
constexpr int ProblemRow = 13;
constexpr int ProblemRows = 3;
constexpr int KeysFirstRow = 18;

// The key lines of the panel, one a row from KeysFirstRow on.
constexpr int KeyLineCount = 12;

// Which set of people (Tantegel has two) and which person are selected.
struct Selection {
  std::size_t index = 0;
  std::size_t number = 0;
};

// The selection a step of the people history was made with, and the one it was last undone
// from: an undo brings back the first, a redo the second.
struct StepSelections {
  Selection made;
  Selection undone;
};

struct Session {
  Session(platform::Platform& machine, ui::Session& state, std::size_t first)
      : p(machine), s(state), index(first) {}
  platform::Platform& p;
  ui::Session& s;
  std::size_t index;
  std::size_t number = 0;
  std::vector<StepSelections> steps;  // by step of the people history
  std::string reason;                 // of a refusal, for the bottom row once the screen is drawn
  bool reasonShown = false;           // the bottom row holds a reason until the next key
  bool leaving = false;               // "Save First?" is asked, and saveFirst is its answer
  bool saveFirst = false;

  const rom::PeopleBlock& block() const { return s.People->blocks[index]; }
  Selection selection() const { return {index, number}; }
  int width() const { return s.editor.maxX + 1; }
  int height() const { return s.editor.maxY + 1; }
};

// What a key of the people editor does: stays, opens a screen over it, or leaves it.
using PeopleAction = ui::ScreenStep (*)(Session& w, const platform::Event& key);
// Defined below, beside the actions it names; the panel draws its key lines from it.
extern const std::array<ui::Binding<PeopleAction>, 19> PeopleBindings;

void print(platform::Platform& p, int row, std::string_view text) {
  platform::printAt(p.screen, row, ui::PanelColumn,
                    rom::padText(text.substr(0, PanelColumns), PanelColumns));
}

void refuse(Session& w, std::string_view reason) {
  platform::playTune(w.p, w.s.editor.refusalTune);
  w.reason = std::string(reason);
}

// Before drawing: the last reason goes. Blanking its row covers map cells, drawn again next.
void clearReason(Session& w) {
  if (!w.reasonShown) return;
  editors::clearBottomLine(w.p, w.s);
  w.reasonShown = false;
}

// After drawing: a new reason stands on the bottom row until the next key.
void showReason(Session& w) {
  if (w.reason.empty()) return;
  editors::sayOnBottomLine(w.p, w.s, w.reason);
  w.reason.clear();
  w.reasonShown = true;
}

// Compares the tables themselves instead of keeping a flag, so undoing back to the saved state
// counts as unchanged and leaving then asks nothing.
bool changed(const ui::Session& s) {
  return s.People != s.PeopleOnDisk;
}

void showTitle(Session& w) {
  ui::showTitle(w.p, w.s, ui::mapName(w.s.editor.currentMap), changed(w.s));
}

void drawPanel(Session& w) {
  platform::Platform& p = w.p;
  ui::Session& s = w.s;
  const rom::PeopleBlock& block = w.block();
  const std::size_t count = peopleCount(block);
  print(p, TitleRow, "People Editor");
  if (count == 0) {
    print(p, TitleRow + 1, "No people");
    for (int row = TitleRow + 2; row < UsageRow; ++row) print(p, row, "");
  } else {
    const rom::Person& person = personAt(block, w.number);
    print(p, TitleRow + 1,
          "Person " + rom::numberText(static_cast<std::int32_t>(w.number + 1)) + "/" +
              rom::numberText(static_cast<std::int32_t>(count)));
    print(p, TitleRow + 2, isWalking(block, w.number) ? "Walking" : "Standing");
    print(p, TitleRow + 3, rom::PersonTypeNames[person.type & 7]);
    print(p, TitleRow + 4, "Facing: " + std::string(rom::FacingNames[person.facing & 3]));
    print(p, TitleRow + 5,
          "Talk: " + rom::hexText(person.talk) + " " + std::string(rom::talkKind(person.talk)));
    print(p, TitleRow + 6, "X,Y=" + rom::numberText(person.x) + "," + rom::numberText(person.y));
  }
  // The panel is 19 columns wide: the usage takes two rows.
  print(p, UsageRow, "People:");
  print(p, UsageRow + 1,
        rom::numberText(static_cast<std::int32_t>(rom::peopleBytesUsed(*s.People))) + "/" +
            rom::numberText(static_cast<std::int32_t>(rom::PeopleAreaBytes)) + " bytes");
  if (s.editor.currentMap == rom::FirstPeopleMap) {
    print(p, SetRow, w.index == rom::AfterDragonlordIndex ? "Set: after the fall" : "Set: castle");
  } else {
    print(p, SetRow, "");
  }
  std::vector<std::string> problem;
  if (count > 0) {
    if (auto text =
            rom::personProblem(*s.People, w.index, w.number, editors::editorCellReader(s))) {
      problem = editors::wrapText("Problem: " + *text);
    }
  }
  for (int k = 0; k < ProblemRows; ++k) {
    const auto row = static_cast<std::size_t>(k);
    print(p, ProblemRow + k, row < problem.size() ? problem[row] : "");
  }
  // Padded as every panel line, so they cover the place mode's lines.
  for (const auto& binding : PeopleBindings) {
    if (!binding.panel.text.empty()) print(p, binding.panel.row, binding.panel.text);
  }
}

// The map with the people as they are now, the cursor and the selection's frame.
void drawMap(Session& w) {
  platform::Platform& p = w.p;
  ui::Session& s = w.s;
  ui::EditorState& e = s.editor;
  ui::buildSpecialsLayer(s, e.currentMap);
  ui::drawMapView(p, s, e.maxX, e.maxY);
  ui::drawCursorFrame(p, s, e.cursorX, e.cursorY, AddCursorColour);
  const rom::PeopleBlock& block = w.block();
  if (w.number < peopleCount(block)) {
    const rom::Person& person = personAt(block, w.number);
    if (person.x <= e.maxX && person.y <= e.maxY) {
      ui::drawCursorFrame(p, s, person.x, person.y, SelectedColour);
      ui::drawInnerFrame(p, s, person.x, person.y, SelectedColour);
    }
  }
}

void redraw(Session& w) {
  drawMap(w);
  drawPanel(w);
}

// Needed after the number of people may have shrunk: with number 4 and 4 people left it becomes 3,
// and with none left 0.
void keepSelectionInside(Session& w) {
  const std::size_t count = peopleCount(w.block());
  if (w.number >= count) w.number = count == 0 ? 0 : count - 1;
}

void select(Session& w, const Selection& selection) {
  w.index = selection.index;
  w.number = selection.number;
  w.s.PeopleAfterDragonlord = w.index == rom::AfterDragonlordIndex;
}

// How the document came to change the people.
enum class ChangeKind { Edit, Undo, Redo };

// The one handler of what the document changed in the people: an edit's step keeps the selection
// it was made with, an undo or a redo brings back its step's selection, and the selection stays
// on someone. The map and the panel are drawn from the tables before each key.
void showChanges(Session& w, const document::EditChanges& changes, ChangeKind kind,
                 const Selection& before) {
  if (changes.empty()) return;
  const document::EditHistory& h = w.s.journal[document::PeopleHistory];
  w.steps.resize(h.steps.size());
  switch (kind) {
    case ChangeKind::Edit:
      w.steps[h.applied - 1] = {before, before};
      break;
    case ChangeKind::Undo:
      w.steps[h.applied].undone = before;
      select(w, w.steps[h.applied].made);
      break;
    case ChangeKind::Redo:
      w.steps[h.applied - 1].made = before;
      select(w, w.steps[h.applied - 1].undone);
      break;
  }
  keepSelectionInside(w);
}

void moveInHistory(Session& w, bool forward) {
  const Selection before = w.selection();
  const document::EditChanges changes = forward ? document::redo(w.s, document::PeopleHistory)
                                                : document::undo(w.s, document::PeopleHistory);
  if (changes.empty()) {
    refuse(w, forward ? "Nothing to redo" : "Nothing to undo");
    return;
  }
  showChanges(w, changes, forward ? ChangeKind::Redo : ChangeKind::Undo, before);
}

// Makes an edit, one step; a refused one changes nothing and says why.
template <typename Edit>
void edit(Session& w, Edit change) {
  const Selection before = w.selection();
  const PeopleEdit done = change();
  if (done.refusal) {
    refuse(w, *done.refusal);
    return;
  }
  showChanges(w, done.changes, ChangeKind::Edit, before);
}

// Sets a field of the selected person to `next` of the person.
template <typename Next>
void changeSelected(Session& w, document::PersonField field, Next next) {
  const rom::PeopleBlock& block = w.block();
  const std::uint8_t value = w.number < peopleCount(block) ? next(personAt(block, w.number)) : 0;
  edit(w, [&] { return changePerson(w.s, w.index, w.number, field, value); });
}

void stepSelection(Session& w, int step) {
  const std::size_t count = peopleCount(w.block());
  if (count == 0) {
    refuse(w, "No people on this map: N adds one");
    return;
  }
  // The count is unsigned, so going back adds count - 1 instead of subtracting 1: from 0 of 5, (0
  // + 4) % 5 is 4. Going forward from 4 gives 0. The empty case above also keeps the remainder
  // from dividing by zero.
  w.number = step < 0 ? (w.number + count - 1) % count : (w.number + 1) % count;
}

// Place mode's state: the editor's, and where the cursor started, for ESC.
struct PlaceState {
  Session& w;
  std::int16_t startX = 0;
  std::int16_t startY = 0;
};

using PlaceAction = ui::ScreenStep (*)(PlaceState&, const platform::Event&);

ui::MapView placeView(Session& w) {
  return {draw::CellPx, w.width(), w.height()};
}

// The person moves to the cursor's cell, unless the cell is refused: place mode then goes on.
ui::ScreenStep placeAtCursor(PlaceState& place, const platform::Event&) {
  Session& w = place.w;
  const int x = w.s.editor.cursorX;
  const int y = w.s.editor.cursorY;
  if (auto reason = placeProblem(w.block(), w.number, x, y, w.width(), w.height())) {
    refuse(w, *reason);
    return ui::stayOnScreen();
  }
  edit(w, [&] { return movePerson(w.s, w.index, w.number, x, y, w.width(), w.height()); });
  return ui::closeScreen();
}

ui::ScreenStep cancelPlace(PlaceState& place, const platform::Event&) {
  place.w.s.editor.cursorX = place.startX;
  place.w.s.editor.cursorY = place.startY;
  return ui::closeScreen();
}

// The arrows wrap at the map's edges.
template <int Dx, int Dy>
ui::ScreenStep stepCursor(PlaceState& place, const platform::Event&) {
  ui::EditorState& e = place.w.s.editor;
  if (Dy < 0) e.cursorY = static_cast<std::int16_t>(e.cursorY == 0 ? e.maxY : e.cursorY - 1);
  if (Dy > 0) e.cursorY = static_cast<std::int16_t>(e.cursorY >= e.maxY ? 0 : e.cursorY + 1);
  if (Dx < 0) e.cursorX = static_cast<std::int16_t>(e.cursorX == 0 ? e.maxX : e.cursorX - 1);
  if (Dx > 0) e.cursorX = static_cast<std::int16_t>(e.cursorX >= e.maxX ? 0 : e.cursorX + 1);
  return ui::stayOnScreen();
}

ui::ScreenStep followPointer(PlaceState& place, const platform::Event& k) {
  ui::EditorState& e = place.w.s.editor;
  if (!k.pointer) return ui::stayOnScreen();
  for (ui::MapCell cell : ui::cellsEntered(placeView(place.w), *k.pointer)) {
    e.cursorX = static_cast<std::int16_t>(cell.x);
    e.cursorY = static_cast<std::int16_t>(cell.y);
  }
  return ui::stayOnScreen();
}

ui::ScreenStep placeAtPointer(PlaceState& place, const platform::Event& k) {
  ui::EditorState& e = place.w.s.editor;
  const auto cell = k.pointer ? ui::cellAt(placeView(place.w), k.pointer->at) : std::nullopt;
  if (!cell) return ui::stayOnScreen();
  e.cursorX = static_cast<std::int16_t>(cell->x);
  e.cursorY = static_cast<std::int16_t>(cell->y);
  return placeAtCursor(place, k);
}

ui::ScreenStep showPlaceHelp(PlaceState& place, const platform::Event&);

// Every key of place mode, in the order the help lists them.
constexpr std::array<ui::Binding<PlaceAction>, 10> PlaceBindings = {{
    {Key::Up, {}, "Cursor up", stepCursor<0, -1>},
    {Key::Down, {}, "Cursor down", stepCursor<0, 1>},
    {Key::Left, {}, "Cursor left", stepCursor<-1, 0>},
    {Key::Right, {}, "Cursor right", stepCursor<1, 0>},
    {"\r",
     {KeysFirstRow, ui::PanelColumn, "Enter: Place person"},
     "Place the person here",
     placeAtCursor},
    {"\x1b",
     {KeysFirstRow + 1, ui::PanelColumn, "ESC: Cancel"},
     "Cancel, back where it was",
     cancelPlace},
    {Key::F1, {}, "These keys", showPlaceHelp},
    {platform::PointerAction::Click, {}, "Move the cursor to a cell", followPointer},
    {platform::PointerAction::Drag, {}, "Move the cursor along", followPointer},
    {platform::PointerAction::RightClick, {}, "Place the person there", placeAtPointer},
}};
static_assert(ui::helpFits(PlaceBindings));

ui::ScreenStep showPlaceHelp(PlaceState& place, const platform::Event&) {
  return ui::openOver(
      ui::makeHelpScreen(place.w.p, place.w.s, "Placing the person", PlaceBindings));
}

// Enter, arrows (or clicks), Enter: moves the selected person; ESC leaves it where it was.
class PlaceScreen final : public ui::ModalScreen {
 public:
  explicit PlaceScreen(Session& w) : p_{w, w.s.editor.cursorX, w.s.editor.cursorY} {
    ui::EditorState& e = w.s.editor;
    const rom::Person& person = personAt(w.block(), w.number);
    e.cursorX = static_cast<std::int16_t>(std::min<int>(person.x, e.maxX));
    e.cursorY = static_cast<std::int16_t>(std::min<int>(person.y, e.maxY));
  }

  void draw(platform::Platform& p, ui::Session& s) override {
    Session& w = p_.w;
    clearReason(w);
    drawMap(w);
    ui::drawCursorFrame(p, s, s.editor.cursorX, s.editor.cursorY, draw::CursorColour);
    for (int row = KeysFirstRow; row < KeysFirstRow + KeyLineCount; ++row) print(p, row, "");
    for (const auto& binding : PlaceBindings) {
      if (!binding.panel.text.empty()) print(p, binding.panel.row, binding.panel.text);
    }
    showReason(w);
  }

  ui::ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event& event) override {
    const auto* binding = ui::findBinding(PlaceBindings, event);
    return binding != nullptr ? binding->action(p_, event) : ui::stayOnScreen();
  }

 private:
  PlaceState p_;
};

ui::ScreenStep placeSelected(Session& w, const platform::Event&) {
  if (w.number >= peopleCount(w.block())) {
    refuse(w, "No one to move: N adds a person");
    return ui::stayOnScreen();
  }
  return ui::openOver(std::make_unique<PlaceScreen>(w));
}

// A click on the map moves the add cursor, and selects whoever stands there.
void pointAt(Session& w, const platform::PointerEvent& pointer) {
  ui::EditorState& e = w.s.editor;
  const ui::MapView view{draw::CellPx, w.width(), w.height()};
  if (pointer.action != platform::PointerAction::Click) return;
  const auto cell = ui::cellAt(view, pointer.at);
  if (!cell) return;
  e.cursorX = static_cast<std::int16_t>(cell->x);
  e.cursorY = static_cast<std::int16_t>(cell->y);
  const rom::PeopleBlock& block = w.block();
  for (std::size_t n = 0; n < peopleCount(block); ++n) {
    const rom::Person& person = personAt(block, n);
    if (person.x == cell->x && person.y == cell->y) w.number = n;
  }
}

void switchSet(Session& w) {
  if (w.s.editor.currentMap != rom::FirstPeopleMap) {
    refuse(w, "Only Tantegel Castle has a second set of people");
    return;
  }
  // Switches between block 0 and the block for after the fall. This is no undo step itself, but
  // each step records its index, so undo can lead back into the other set.
  w.index = w.index == rom::AfterDragonlordIndex ? 0 : rom::AfterDragonlordIndex;
  w.s.PeopleAfterDragonlord = w.index == rom::AfterDragonlordIndex;
  // The old number counted people of the other block.
  w.number = 0;
}

void save(Session& w) {
  switch (savePeopleTables(w.p, w.s)) {
    case document::PeopleSave::TooBig:
      refuse(w, "The people area is full: remove someone first");
      break;
    case document::PeopleSave::Saved:
    case document::PeopleSave::NothingChanged:
    case document::PeopleSave::Failed:
      break;
  }
}

void leave(Session& w) {
  platform::Platform& p = w.p;
  ui::Session& s = w.s;
  if (w.leaving && w.saveFirst) save(w);
  document::dropPeopleEdits(s);
  s.PeopleAfterDragonlord = false;
  platform::clearScreen(p.screen);
}

template <void (*Act)(Session&)>
ui::ScreenStep stay(Session& w, const platform::Event&) {
  Act(w);
  return ui::stayOnScreen();
}

template <int Step>
void selectBy(Session& w) {
  stepSelection(w, Step);
}

template <int Step>
void stepType(Session& w) {
  changeSelected(w, document::PersonField::Type, [](const rom::Person& p) {
    return static_cast<std::uint8_t>((p.type + Step) & 7);
  });
}

void turnFacing(Session& w) {
  changeSelected(w, document::PersonField::Facing, [](const rom::Person& p) {
    return static_cast<std::uint8_t>((p.facing + 1) & 3);
  });
}

template <int Step>
void stepTalk(Session& w) {
  changeSelected(w, document::PersonField::Talk,
                 [](const rom::Person& p) { return static_cast<std::uint8_t>(p.talk + Step); });
}

void switchSelectedList(Session& w) {
  edit(w, [&] { return switchList(w.s, w.index, w.number); });
}

void removeSelected(Session& w) {
  edit(w, [&] { return removePerson(w.s, w.index, w.number); });
}

void addAtCursor(Session& w) {
  const ui::EditorState& e = w.s.editor;
  edit(w, [&] {
    return addPerson(w.s, w.index, e.cursorX, e.cursorY, w.width(), w.height(), w.number);
  });
}

template <bool Forward>
void historyStep(Session& w) {
  moveInHistory(w, Forward);
}

ui::ScreenStep pointAtKey(Session& w, const platform::Event& k) {
  if (k.pointer) pointAt(w, *k.pointer);
  return ui::stayOnScreen();
}

// ESC asks whether to save first when something changed; the editor ends on the answer.
ui::ScreenStep leaveEditor(Session& w, const platform::Event&) {
  if (!changed(w.s)) {
    leave(w);
    return ui::closeScreen();
  }
  platform::Screen& scr = w.p.screen;
  platform::fillBox(scr, ui::PanelLeftPx, 0, ui::PanelRightPx, ui::PanelBottomPx, 0);
  platform::printAt(scr, 1, ui::PanelColumn, "Save First?");
  platform::printAt(scr, 2, ui::PanelColumn, "Y/N");
  w.leaving = true;
  return ui::openOver(ui::openYesNo(w.saveFirst));
}

ui::ScreenStep showHelp(Session& w, const platform::Event&);

// Short names for the table below, whose panel rows count on from the first key line, 0 to 11, to
// match KeyLineCount.
constexpr int Row = KeysFirstRow;
constexpr int Panel = ui::PanelColumn;

// Every key and pointer action of the editor, in the order the help lists them.
constexpr std::array<ui::Binding<PeopleAction>, 19> PeopleBindings = {{
    {Key::Up, {Row, Panel, "\x18\x19: Select person"}, "Previous person", stay<selectBy<-1>>},
    {Key::Down, {}, "Next person", stay<selectBy<1>>},
    {"\r", {Row + 1, Panel, "Enter: Move person"}, "Move the person", placeSelected},
    {"+", {Row + 2, Panel, "+/-: Type"}, "Next type", stay<stepType<1>>},
    {"=", {}, "Next type, as +", stay<stepType<1>>},
    {"-", {}, "Previous type", stay<stepType<7>>},
    {"F", {Row + 3, Panel, "F: Facing"}, "Turn the facing", stay<turnFacing>},
    {"[", {Row + 4, Panel, "[/]: Talk"}, "Talk byte - 1", stay<stepTalk<-1>>},
    {"]", {}, "Talk byte + 1", stay<stepTalk<1>>},
    {"W",
     {Row + 5, Panel, "W: Walking/standing"},
     "Walking or standing list",
     stay<switchSelectedList>},
    {"X", {Row + 6, Panel, "X: Remove"}, "Remove the person", stay<removeSelected>},
    {"N", {Row + 7, Panel, "N: Add at cursor"}, "Add a person at the cursor", stay<addAtCursor>},
    {"\t", {Row + 8, Panel, "TAB: Tantegel set"}, "Tantegel, Dragonlord gone", stay<switchSet>},
    {"S", {Row + 9, Panel, "S: Save people"}, "Write the people", stay<save>},
    {"\x1a", {Row + 10, Panel, "^Z/^Y: Undo/redo"}, "Undo", stay<historyStep<false>>},
    {"\x19", {}, "Redo", stay<historyStep<true>>},
    {"\x1b", {Row + 11, Panel, "ESC: Exit"}, "Return (asks to save)", leaveEditor},
    {Key::F1, {}, "These keys", showHelp},
    {platform::PointerAction::Click, {}, "Select who stands there", pointAtKey},
}};
static_assert(ui::helpFits(PeopleBindings));

ui::ScreenStep showHelp(Session& w, const platform::Event&) {
  return ui::openOver(ui::makeHelpScreen(w.p, w.s, "People editor", PeopleBindings));
}

class PeopleScreen final : public ui::ModalScreen {
 public:
  PeopleScreen(platform::Platform& p, ui::Session& s, std::size_t index) : w_(p, s, index) {
    document::restartPeopleHistory(s);
    s.PeopleAfterDragonlord = false;
    platform::clearScreen(p.screen);
    ui::loadMap(p, s, s.editor.currentMap);
  }

  void draw(platform::Platform&, ui::Session&) override {
    clearReason(w_);
    redraw(w_);
    showReason(w_);
    showTitle(w_);
  }

  ui::ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event& event) override {
    const auto* binding = ui::findBinding(PeopleBindings, event);
    return binding != nullptr ? binding->action(w_, event) : ui::stayOnScreen();
  }

  ui::ScreenStep onReturn(platform::Platform&, ui::Session&, ui::ModalScreen&) override {
    if (!w_.leaving) return ui::stayOnScreen();
    leave(w_);
    return ui::closeScreen();
  }

 private:
  Session w_;
};

}  // namespace

std::unique_ptr<ui::ModalScreen> openPeopleEditor(platform::Platform& p, ui::Session& s) {
  ui::EditorState& e = s.editor;
  if (s.edition != rom::RomEdition::DragonWarrior) {
    editors::refuse(p, s, rom::NotKnownForEdition);
    return nullptr;
  }
  const auto index = rom::peopleIndex(e.currentMap);
  if (!index || e.mapKind == rom::MapKind::Overworld) {
    editors::refuse(p, s, "No people on this map");
    return nullptr;
  }
  if (!s.People) {
    editors::refuse(p, s, "People tables not valid: " + s.PeopleProblem);
    return nullptr;
  }
  return std::make_unique<PeopleScreen>(p, s, *index);
}

bool runPeopleEditor(platform::Platform& p, ui::Session& s) {
  auto screen = openPeopleEditor(p, s);
  if (screen == nullptr) return false;
  ui::runScreens(p, s, *screen);
  return true;
}

}  // namespace quarvel::editors
