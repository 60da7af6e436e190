// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/run_editor.hpp"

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
#include "editors/common/bottom_line.hpp"
#include "editors/overworld/cell_editor.hpp"
#include "editors/town/test_play.hpp"
#include "editors/zones/zone_view.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/overworld_budget.hpp"
#include "rom/text.hpp"
#include "rom/tile_file.hpp"
#include "ui/any_key.hpp"
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/current_map.hpp"
#include "ui/error_report.hpp"
#include "ui/help_screen.hpp"
#include "ui/overworld_view.hpp"
#include "ui/place_labels.hpp"
#include "ui/rom_dialogue.hpp"
#include "ui/tile_sheet.hpp"
#include "ui/window_title.hpp"

namespace quarvel::editors {
namespace {

constexpr int WindowBytes = static_cast<int>(rom::OverworldBlockBytes);
constexpr int CellPx = draw::OverworldCellPx;
// 480: the first pixel column right of the map.
constexpr int MapRightPx = rom::OverworldColumns * CellPx;
constexpr int LastPx = platform::PictureHeightPx - 1;
constexpr int DividerColour = 10;
constexpr int RunCursorColour = 11;
constexpr int CursorStatusRow = 13;
constexpr int ZoneKeyRow = 15;
constexpr int FreeRow = 18;
constexpr int LastRow = rom::OverworldRows - 1;

// The panel's texts that are no key; the keys' lines come from RunBindings.
constexpr std::array<std::string_view, 2> RunPanelHeading = {"120x120, 2294 Bytes", "Keys:"};

int rowStart(const ui::Session& s, int row) {
  return s.OverworldRowStart[row];
}

std::uint8_t byteAt(const ui::Session& s, int i) {
  if (i < 0 || i >= WindowBytes) return 0;
  return s.OverworldBlock[static_cast<std::size_t>(i)];
}

// Every byte edit goes through the document: a step of its own, or part of the stroke begun.
document::EditChanges setByte(ui::Session& s, int i, std::uint8_t value) {
  if (i < 0 || i >= WindowBytes) return {};
  return document::apply(s, document::OverworldBytesHistory, document::EditTarget::OverworldBlock,
                         static_cast<std::size_t>(i), value);
}

const document::EditHistory& bytesHistory(const ui::Session& s) {
  return s.journal[document::OverworldBytesHistory];
}

constexpr int runCells(std::uint8_t b) {
  return (b & 0x0F) + 1;
}

// The row as decoding sees it, straight from the bytes: cells past the window's end are terrain 0.
void drawRunRow(platform::Platform& p, ui::Session& s, int row) {
  // Each terrain's picture is spread once a row, not once a cell; a picture that cannot be spread
  // or placed takes placePicture's way, which reports it.
  constexpr auto Terrains = static_cast<std::size_t>(rom::OverworldPictureCount);
  std::array<std::optional<draw::SpreadPicture>, Terrains> spread;
  std::array<bool, Terrains> tried{};
  const std::span<const std::uint16_t> sheet(s.TileSheet);
  int at = rowStart(s, row);
  int x = 0;
  while (x < rom::OverworldColumns) {
    const bool inWindow = at >= 0 && at < WindowBytes;
    const std::uint8_t b = byteAt(s, at);
    const int cells = inWindow ? runCells(b) : rom::OverworldColumns;
    const auto terrain = static_cast<std::size_t>(b >> 4);
    const std::size_t word = rom::overworldPictureWord(b >> 4);
    if (!tried[terrain] && word < sheet.size())
      spread[terrain] = draw::spreadPicture(sheet.subspan(word));
    tried[terrain] = true;
    for (int n = 0; n < cells && x < rom::OverworldColumns; ++n, ++x) {
      if (spread[terrain] && platform::putPicture(p.screen, CellPx * x, CellPx * row,
                                                  *spread[terrain], platform::PutMode::Replace)) {
        continue;
      }
      ui::placePicture(p, s, CellPx * x, CellPx * row, word, platform::PutMode::Replace,
                       "drawRunRow");
    }
    ++at;
  }
}

void drawRunRows(platform::Platform& p, ui::Session& s, int first, int last) {
  for (int row = first; row <= last; ++row) drawRunRow(p, s, row);
}

void drawRunCursor(platform::Platform& p, ui::Session& s, const RunCursor& c) {
  platform::Screen& scr = p.screen;
  const int extra = byteAt(s, c.bytePos) & 0x0F;
  // A run starting right of the map keeps its box out of the panel.
  const int x1 = std::min(CellPx * c.column, MapRightPx);
  const int y1 = CellPx * c.row;
  int x2 = x1 + CellPx * extra + CellPx - 1;
  if (x2 > MapRightPx - 1) x2 = MapRightPx;
  platform::drawBox(scr, x1, y1, x2, y1 + CellPx - 1, RunCursorColour);
  // Blanking the column right of the map leaves a box that runs past it open on the right.
  platform::drawLine(scr, MapRightPx, 0, MapRightPx, LastPx, 0);
  platform::printAt(scr, CursorStatusRow, ui::PanelColumn,
                    "Csr X,Y=" + rom::numberText(c.column) + "," + rom::numberText(c.row) + "   ");
}

void runCursorColumn(ui::Session& s, RunCursor& c) {
  int column = 0;
  for (int i = rowStart(s, c.row); i < c.bytePos; ++i) column += runCells(byteAt(s, i));
  c.column = static_cast<std::int16_t>(column);
}

// After a vertical move: the first run of the new row whose centre lies right of the old column.
void snapRunCursor(ui::Session& s, RunCursor& c) {
  const int target = c.column;
  const int end = rowStart(s, c.row + 1);
  int at = rowStart(s, c.row);
  int covered = 0;
  int previous = 0;
  // The walk never reads past the row: once it would, the row covers fewer cells than the
  // target and the cursor goes to the row's last byte.
  while (at < end) {
    const int cells = runCells(byteAt(s, at));
    covered += cells;
    ++at;
    if (2 * covered > 2 * target + cells) {
      c.bytePos = static_cast<std::int16_t>(at - 1);
      c.column = static_cast<std::int16_t>(previous);
      return;
    }
    previous = covered;
  }
  c.bytePos = static_cast<std::int16_t>(end - 1);
  runCursorColumn(s, c);
}

// What a repack of the rows as their bytes read now would leave unused.
void drawFreeBytes(platform::Platform& p, ui::Session& s) {
  platform::printAt(p.screen, FreeRow, ui::PanelColumn,
                    "Free: " + rom::numberText(rom::freeBytesOfRuns(s, s.edition)) + " bytes   ");
}

// What a key of the run editor does, and whether the editor goes on.
struct RunState;
// What the editor does when a screen a key opened over it closes: stays, or closes too.
using RunResume = ui::ScreenStep (*)(platform::Platform&, ui::Session&, RunState& state);
// The editor's own state: its cursor, and what a key hands on to the editor when it opens a
// screen over it.
struct RunState {
  RunCursor cursor;
  RunResume resume = nullptr;
  // The answer to "Save First?".
  bool yes = false;
};
// What a key of the editor does: stays, opens a screen over it (setting state.resume), or closes
// it.
using RunAction = ui::ScreenStep (*)(platform::Platform&, ui::Session&, RunState& state);
// Defined below, beside the actions it names; the panel draws its key lines from it.
extern const std::array<ui::Binding<RunAction>, 18> RunBindings;

void drawRunPanel(platform::Platform& p, ui::Session& s) {
  platform::Screen& scr = p.screen;
  platform::drawLine(scr, ui::DividerX, 0, ui::DividerX, LastPx, DividerColour);
  platform::printAt(scr, 1, ui::PanelColumn, rom::findMap(rom::OverworldMap)->name);
  int row = 2;
  for (std::string_view line : RunPanelHeading)
    platform::printAt(scr, row++, ui::PanelColumn, line);
  ui::drawPanelLabels(scr, RunBindings, ui::PanelColumn);
  ui::drawRowPointerNote(p, s);
  drawFreeBytes(p, s);
}

// Changes the run under the cursor by a step of its terrain or its length, stopping at the
// bounds; a terrain step leaves the box off until the next key that draws it.
void stepRun(platform::Platform& p, ui::Session& s, const RunCursor& c, int terrainStep,
             int lengthStep) {
  const std::uint8_t b = byteAt(s, c.bytePos);
  const int terrain = std::clamp((b >> 4) + terrainStep, 0, 15);
  const int extra = std::clamp((b & 0x0F) + lengthStep, 0, rom::MaxRunCells - 1);
  setByte(s, c.bytePos, static_cast<std::uint8_t>(terrain * 16 + extra));
  drawRunRow(p, s, c.row);
  if (terrainStep == 0) drawRunCursor(p, s, c);
}

// The one redraw handler for swaps, undo and redo: the rows whose bytes changed, and the cursor,
// whose run may have changed its length.
void redrawChanges(platform::Platform& p, ui::Session& s, RunCursor& c,
                   const document::EditChanges& changes) {
  if (const auto range = document::indexRange(changes, document::EditTarget::OverworldBlock)) {
    const auto [first, last] = *range;
    for (int row = 0; row <= LastRow; ++row) {
      if (rowStart(s, row) <= last && rowStart(s, row + 1) > first) drawRunRow(p, s, row);
    }
  }
  runCursorColumn(s, c);
  drawRunCursor(p, s, c);
}

void swapWithNextByte(platform::Platform& p, ui::Session& s, RunCursor& c) {
  // The byte after the map data is not the map's; the last byte has nothing to swap with.
  if (c.bytePos + 1 >= rowStart(s, rom::OverworldRows)) {
    editors::refuse(p, s, "The map's last byte has nothing to swap with");
    return;
  }
  const std::uint8_t here = byteAt(s, c.bytePos);
  document::beginStroke(s, document::OverworldBytesHistory);
  document::EditChanges swapped = setByte(s, c.bytePos, byteAt(s, c.bytePos + 1));
  document::appendChanges(swapped, setByte(s, c.bytePos + 1, here));
  document::endStroke(s, document::OverworldBytesHistory);
  // The next byte may begin the next row, which is drawn again with this one.
  redrawChanges(p, s, c, swapped);
}

void moveRow(platform::Platform& p, ui::Session& s, RunCursor& c, int step) {
  drawRunRow(p, s, c.row);
  int row = c.row + step;
  if (row < 0) row = LastRow;
  if (row > LastRow) row = 0;
  c.row = static_cast<std::int16_t>(row);
  snapRunCursor(s, c);
  drawRunCursor(p, s, c);
}

void moveByte(platform::Platform& p, ui::Session& s, RunCursor& c, int step) {
  drawRunRow(p, s, c.row);
  const int next = c.bytePos + step;
  if (next >= rowStart(s, c.row) && next < rowStart(s, c.row + 1)) {
    c.bytePos = static_cast<std::int16_t>(next);
    runCursorColumn(s, c);
  }
  drawRunCursor(p, s, c);
}

// A repack moves the rows: the cursor keeps its row and stays on one of the row's own bytes.
void keepCursorInRow(ui::Session& s, RunCursor& c) {
  c.bytePos = static_cast<std::int16_t>(
      std::clamp<int>(c.bytePos, rowStart(s, c.row), rowStart(s, c.row + 1) - 1));
  runCursorColumn(s, c);
}

void moveInHistory(platform::Platform& p, ui::Session& s, RunCursor& c, bool forward) {
  const document::EditChanges changes = forward
                                            ? document::redo(s, document::OverworldBytesHistory)
                                            : document::undo(s, document::OverworldBytesHistory);
  if (changes.empty()) {
    editors::refuse(p, s, forward ? "Nothing to redo" : "Nothing to undo");
    return;
  }
  redrawChanges(p, s, c, changes);
}

void save(platform::Platform& p, ui::Session& s) {
  const platform::FileResult<platform::SaveResult> saved = document::writeOverworldBlock(s);
  ui::reportError(p, saved.error);
  if (saved.value == platform::SaveResult::Refused) {
    editors::refuse(p, s, document::OverworldChangedMessage);
  }
}

void showRunTitle(platform::Platform& p, ui::Session& s) {
  ui::showTitle(p, s, ui::mapName(rom::OverworldMap), document::differsFromRom(bytesHistory(s)));
}

ui::ScreenStep hidePlaces(platform::Platform& p, ui::Session& s, RunState& state) {
  drawRunRows(p, s, 0, LastRow);
  drawRunCursor(p, s, state.cursor);
  return ui::stayOnScreen();
}

// The places' labels stay until the next key.
ui::ScreenStep showPlaces(platform::Platform& p, ui::Session& s, RunState& state) {
  ui::drawPlaceLabels(p, s);
  state.resume = hidePlaces;
  return ui::openOver(ui::openAnyKeyWait());
}

// The cell editor may come back on another map kind: then this editor is gone too.
ui::ScreenStep backFromCells(platform::Platform& p, ui::Session& s, RunState& state) {
  if (s.editor.mapKind != rom::MapKind::Overworld) return ui::closeScreen();
  keepCursorInRow(s, state.cursor);
  drawRunPanel(p, s);
  drawRunRows(p, s, 0, LastRow);
  drawRunCursor(p, s, state.cursor);
  return ui::stayOnScreen();
}

ui::ScreenStep paintCells(platform::Platform& p, ui::Session& s, RunState& state) {
  platform::clearScreen(p.screen);
  document::decodeOverworldCells(s);
  ui::drawOverworldView(p, s);
  s.editor.paintTile = 0;
  ui::buildSpecialsLayer(s, rom::OverworldMap);
  state.resume = backFromCells;
  return ui::openOver(openCellEditor(p, s));
}

void redrawRunScreen(platform::Platform& p, ui::Session& s, const RunCursor& c) {
  platform::clearScreen(p.screen);
  drawRunPanel(p, s);
  drawRunRows(p, s, 0, LastRow);
  drawRunCursor(p, s, c);
}

ui::ScreenStep backFromZones(platform::Platform& p, ui::Session& s, RunState& state) {
  redrawRunScreen(p, s, state.cursor);
  return ui::stayOnScreen();
}

// The zones are drawn over the cells the run bytes decode to, from the run cursor's cell.
ui::ScreenStep showZones(platform::Platform& p, ui::Session& s, RunState& state) {
  document::decodeOverworldCells(s);
  s.editor.overworldCursorX =
      static_cast<std::int16_t>(std::min<int>(state.cursor.column, rom::OverworldColumns - 1));
  s.editor.overworldCursorY = state.cursor.row;
  auto zones = editors::openZoneView(p, s);
  if (zones != nullptr) state.resume = backFromZones;
  return ui::openOver(std::move(zones));
}

// The copy holds the run bytes with their unsaved edits; the game starts at the run's first cell.
void playAtCursor(platform::Platform& p, ui::Session& s, RunCursor& c) {
  const editors::TestPlayResult played = editors::testPlay(
      p, s, editors::PlayEdits::Overworld,
      {static_cast<std::uint8_t>(rom::OverworldMap),
       static_cast<std::uint8_t>(std::min<int>(c.column, rom::OverworldColumns - 1)),
       static_cast<std::uint8_t>(c.row)});
  redrawRunScreen(p, s, c);
  editors::showTestPlayResult(p, s, played);
}

ui::ScreenStep saveIfAnswered(platform::Platform& p, ui::Session& s, RunState& state) {
  if (state.yes) save(p, s);
  return ui::closeScreen();
}

template <void (*Act)(platform::Platform&, ui::Session&)>
ui::ScreenStep stay(platform::Platform& p, ui::Session& s, RunState&) {
  Act(p, s);
  return ui::stayOnScreen();
}

// The same for the actions on the cursor's run.
template <void (*Act)(platform::Platform&, ui::Session&, RunCursor&)>
ui::ScreenStep stay(platform::Platform& p, ui::Session& s, RunState& state) {
  Act(p, s, state.cursor);
  return ui::stayOnScreen();
}

template <int Step>
void moveRowBy(platform::Platform& p, ui::Session& s, RunCursor& c) {
  moveRow(p, s, c, Step);
}

template <int Step>
void moveByteBy(platform::Platform& p, ui::Session& s, RunCursor& c) {
  moveByte(p, s, c, Step);
}

template <int TerrainStep, int LengthStep>
void stepRunBy(platform::Platform& p, ui::Session& s, RunCursor& c) {
  stepRun(p, s, c, TerrainStep, LengthStep);
}

template <bool Forward>
void historyStep(platform::Platform& p, ui::Session& s, RunCursor& c) {
  moveInHistory(p, s, c, Forward);
}

// ESC asks whether to save first.
ui::ScreenStep leave(platform::Platform& p, ui::Session&, RunState& state) {
  platform::Screen& scr = p.screen;
  platform::fillBox(scr, ui::PanelLeftPx, 0, ui::PanelRightPx, ui::PanelBottomPx, 0);
  platform::printAt(scr, 1, ui::PanelColumn, "Save First?");
  platform::printAt(scr, 2, ui::PanelColumn, "Y/N");
  state.resume = saveIfAnswered;
  return ui::openOver(ui::openYesNo(state.yes));
}

ui::ScreenStep showHelp(platform::Platform& p, ui::Session& s, RunState&);

constexpr int Panel = ui::PanelColumn;

// Every key of the editor, in the order the help lists them.
constexpr std::array<ui::Binding<RunAction>, 18> RunBindings = {{
    {platform::Key::Up, {4, Panel, "Arrows: Move Around"}, "Row up", stay<moveRowBy<-1>>},
    {platform::Key::Down, {}, "Row down", stay<moveRowBy<1>>},
    {platform::Key::Left, {}, "Previous run byte", stay<moveByteBy<-1>>},
    {platform::Key::Right, {}, "Next run byte", stay<moveByteBy<1>>},
    {"+", {6, Panel, "+- Change Length"}, "Longer run", stay<stepRunBy<0, 1>>},
    {"-", {}, "Shorter run", stay<stepRunBy<0, -1>>},
    {"]", {7, Panel, "[] Change Terrain"}, "Next terrain", stay<stepRunBy<1, 0>>},
    {"[", {}, "Previous terrain", stay<stepRunBy<-1, 0>>},
    {"B", {10, Panel, "B: Byteswap"}, "Swap with the next byte", stay<swapWithNextByte>},
    {"\x1a", {}, "Undo", stay<historyStep<false>>},
    {"\x19", {}, "Redo", stay<historyStep<true>>},
    {"S", {8, Panel, "S: Save"}, "Save the run bytes", stay<save>},
    {"P", {9, Panel, "P: Show Specials"}, "Show the specials", showPlaces},
    {"E", {11, Panel, "E: Super Editor"}, "Paint cell by cell", paintCells},
    {"Y", {ZoneKeyRow, Panel, "Y: Enemy Zones"}, "Enemy zones", showZones},
    {"X", {ZoneKeyRow + 1, Panel, "X: Test Play"}, "Test play from the run", stay<playAtCursor>},
    {"\x1b", {5, Panel, "ESC: QUIT"}, "Return (asks to save)", leave},
    {platform::Key::F1, {}, "These keys", showHelp},
}};
static_assert(ui::helpFits(RunBindings));

ui::ScreenStep showHelp(platform::Platform& p, ui::Session& s, RunState&) {
  return ui::openOver(ui::makeHelpScreen(p, s, "Overworld editor, run by run", RunBindings));
}

class RunScreen final : public ui::ModalScreen {
 public:
  explicit RunScreen(platform::Platform& p, ui::Session& s) {
    drawRunRows(p, s, 0, LastRow);
    drawRunPanel(p, s);
    drawRunCursor(p, s, state_.cursor);
  }

  void draw(platform::Platform& p, ui::Session& s) override { showRunTitle(p, s); }

  const RunCursor& cursor() const { return state_.cursor; }

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session& s, const platform::Event& k) override {
    if (editors::clearBottomLine(p, s)) {
      drawRunRows(p, s, 0, LastRow);
      drawRunCursor(p, s, state_.cursor);
    }
    const auto* binding = ui::findBinding(RunBindings, k);
    return afterKey(p, s, binding != nullptr ? binding->action(p, s, state_) : ui::stayOnScreen());
  }

  ui::ScreenStep onReturn(platform::Platform& p, ui::Session& s, ui::ModalScreen&) override {
    const RunResume resume = std::exchange(state_.resume, nullptr);
    return afterKey(p, s, resume != nullptr ? resume(p, s, state_) : ui::stayOnScreen());
  }

 private:
  static ui::ScreenStep afterKey(platform::Platform& p, ui::Session& s, ui::ScreenStep step) {
    if (!step.close && !step.opened) drawFreeBytes(p, s);
    return step;
  }

  RunState state_;
};

}  // namespace

std::unique_ptr<ui::ModalScreen> openOverworldEditor(platform::Platform& p, ui::Session& s) {
  s.editor.overworldCursorX = 0;
  s.editor.overworldCursorY = 0;

  const document::WithErrors<rom::RowLengthsResult> read = document::loadOverworldRows(s);
  ui::reportErrors(p, read.errors);
  const rom::RowLengthsResult rows = read.value;
  if (rows != rom::RowLengthsResult::Loaded) {
    platform::Screen& scr = p.screen;
    platform::printText(scr, rows == rom::RowLengthsResult::Missing
                                 ? document::MissingRowLengthsMessage
                                 : document::UnusableRowLengthsMessage);
    platform::newLine(scr);
    return ui::openAnyKeyWait();
  }
  return std::make_unique<RunScreen>(p, s);
}

const RunCursor* runCursorOf(const ui::ModalScreen& screen) {
  const auto* run = dynamic_cast<const RunScreen*>(&screen);
  return run != nullptr ? &run->cursor() : nullptr;
}

void runOverworldEditor(platform::Platform& p, ui::Session& s) {
  const auto screen = openOverworldEditor(p, s);
  ui::runScreens(p, s, *screen);
}

}  // namespace quarvel::editors
