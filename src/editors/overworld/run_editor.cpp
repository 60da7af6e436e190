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
void drawRunRow(ui::Session& s, int row) {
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
      if (spread[terrain] && platform::putPicture(ui::screenOf(s), CellPx * x, CellPx * row,
                                                  *spread[terrain], platform::PutMode::Replace)) {
        continue;
      }
      ui::placePicture(s, CellPx * x, CellPx * row, word, platform::PutMode::Replace, "drawRunRow");
    }
    ++at;
  }
}

void drawRunRows(ui::Session& s, int first, int last) {
  for (int row = first; row <= last; ++row) drawRunRow(s, row);
}

void drawRunCursor(ui::Session& s) {
  platform::Screen& scr = ui::screenOf(s);
  const ui::RunCursor& c = s.editor.runCursor;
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

void runCursorColumn(ui::Session& s) {
  ui::RunCursor& c = s.editor.runCursor;
  int column = 0;
  for (int i = rowStart(s, c.row); i < c.bytePos; ++i) column += runCells(byteAt(s, i));
  c.column = static_cast<std::int16_t>(column);
}

// After a vertical move: the first run of the new row whose centre lies right of the old column.
void snapRunCursor(ui::Session& s) {
  ui::RunCursor& c = s.editor.runCursor;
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
  runCursorColumn(s);
}

// What a repack of the rows as their bytes read now would leave unused.
void drawFreeBytes(ui::Session& s) {
  platform::printAt(ui::screenOf(s), FreeRow, ui::PanelColumn,
                    "Free: " + rom::numberText(rom::freeBytesOfRuns(s, s.edition)) + " bytes   ");
}

// What a key of the run editor does, and whether the editor goes on.
struct RunState;
// What the editor does when a screen a key opened over it closes: stays, or closes too.
using RunResume = ui::ScreenStep (*)(ui::Session&, RunState& state);
// What a key hands on to the editor when it opens a screen over it.
struct RunState {
  RunResume resume = nullptr;
  // The answer to "Save First?".
  bool yes = false;
};
// What a key of the editor does: stays, opens a screen over it (setting state.resume), or closes
// it.
using RunAction = ui::ScreenStep (*)(ui::Session&, RunState& state);
// Defined below, beside the actions it names; the panel draws its key lines from it.
extern const std::array<ui::Binding<RunAction>, 18> RunBindings;

void drawRunPanel(ui::Session& s) {
  platform::Screen& scr = ui::screenOf(s);
  platform::drawLine(scr, ui::DividerX, 0, ui::DividerX, LastPx, DividerColour);
  platform::printAt(scr, 1, ui::PanelColumn, rom::findMap(rom::OverworldMap)->name);
  int row = 2;
  for (std::string_view line : RunPanelHeading)
    platform::printAt(scr, row++, ui::PanelColumn, line);
  ui::drawPanelLabels(scr, RunBindings, ui::PanelColumn);
  ui::drawRowPointerNote(s);
  drawFreeBytes(s);
}

// Changes the run under the cursor by a step of its terrain or its length, stopping at the
// bounds; a terrain step leaves the box off until the next key that draws it.
void stepRun(ui::Session& s, int terrainStep, int lengthStep) {
  ui::RunCursor& c = s.editor.runCursor;
  const std::uint8_t b = byteAt(s, c.bytePos);
  const int terrain = std::clamp((b >> 4) + terrainStep, 0, 15);
  const int extra = std::clamp((b & 0x0F) + lengthStep, 0, rom::MaxRunCells - 1);
  setByte(s, c.bytePos, static_cast<std::uint8_t>(terrain * 16 + extra));
  drawRunRow(s, c.row);
  if (terrainStep == 0) drawRunCursor(s);
}

// The one redraw handler for swaps, undo and redo: the rows whose bytes changed, and the cursor,
// whose run may have changed its length.
void redrawChanges(ui::Session& s, const document::EditChanges& changes) {
  if (const auto range = document::indexRange(changes, document::EditTarget::OverworldBlock)) {
    const auto [first, last] = *range;
    for (int row = 0; row <= LastRow; ++row) {
      if (rowStart(s, row) <= last && rowStart(s, row + 1) > first) drawRunRow(s, row);
    }
  }
  runCursorColumn(s);
  drawRunCursor(s);
}

void swapWithNextByte(ui::Session& s) {
  ui::RunCursor& c = s.editor.runCursor;
  // The byte after the map data is not the map's; the last byte has nothing to swap with.
  if (c.bytePos + 1 >= rowStart(s, rom::OverworldRows)) {
    editors::refuse(s, "The map's last byte has nothing to swap with");
    return;
  }
  const std::uint8_t here = byteAt(s, c.bytePos);
  document::beginStroke(s, document::OverworldBytesHistory);
  document::EditChanges swapped = setByte(s, c.bytePos, byteAt(s, c.bytePos + 1));
  document::appendChanges(swapped, setByte(s, c.bytePos + 1, here));
  document::endStroke(s, document::OverworldBytesHistory);
  // The next byte may begin the next row, which is drawn again with this one.
  redrawChanges(s, swapped);
}

void moveRow(ui::Session& s, int step) {
  ui::RunCursor& c = s.editor.runCursor;
  drawRunRow(s, c.row);
  int row = c.row + step;
  if (row < 0) row = LastRow;
  if (row > LastRow) row = 0;
  c.row = static_cast<std::int16_t>(row);
  snapRunCursor(s);
  drawRunCursor(s);
}

void moveByte(ui::Session& s, int step) {
  ui::RunCursor& c = s.editor.runCursor;
  drawRunRow(s, c.row);
  const int next = c.bytePos + step;
  if (next >= rowStart(s, c.row) && next < rowStart(s, c.row + 1)) {
    c.bytePos = static_cast<std::int16_t>(next);
    runCursorColumn(s);
  }
  drawRunCursor(s);
}

// A repack moves the rows: the cursor keeps its row and stays on one of the row's own bytes.
void keepCursorInRow(ui::Session& s) {
  ui::RunCursor& c = s.editor.runCursor;
  c.bytePos = static_cast<std::int16_t>(
      std::clamp<int>(c.bytePos, rowStart(s, c.row), rowStart(s, c.row + 1) - 1));
  runCursorColumn(s);
}

void moveInHistory(ui::Session& s, bool forward) {
  const document::EditChanges changes = forward
                                            ? document::redo(s, document::OverworldBytesHistory)
                                            : document::undo(s, document::OverworldBytesHistory);
  if (changes.empty()) {
    editors::refuse(s, forward ? "Nothing to redo" : "Nothing to undo");
    return;
  }
  redrawChanges(s, changes);
}

void save(ui::Session& s) {
  const platform::FileResult<platform::SaveResult> saved = document::writeOverworldBlock(s);
  ui::reportError(s.platform, saved.error);
  if (saved.value == platform::SaveResult::Refused) {
    editors::refuse(s, document::OverworldChangedMessage);
  }
}

void showRunTitle(ui::Session& s) {
  ui::showTitle(s, ui::mapName(rom::OverworldMap), document::differsFromRom(bytesHistory(s)));
}

ui::ScreenStep hidePlaces(ui::Session& s, RunState&) {
  drawRunRows(s, 0, LastRow);
  drawRunCursor(s);
  return ui::stayOnScreen();
}

// The places' labels stay until the next key.
ui::ScreenStep showPlaces(ui::Session& s, RunState& state) {
  ui::drawPlaceLabels(s);
  state.resume = hidePlaces;
  return ui::openOver(ui::openAnyKeyWait());
}

// The cell editor may come back on another map kind: then this editor is gone too.
ui::ScreenStep backFromCells(ui::Session& s, RunState&) {
  if (s.editor.mapKind != rom::MapKind::Overworld) return ui::closeScreen();
  keepCursorInRow(s);
  drawRunPanel(s);
  drawRunRows(s, 0, LastRow);
  drawRunCursor(s);
  return ui::stayOnScreen();
}

ui::ScreenStep paintCells(ui::Session& s, RunState& state) {
  platform::clearScreen(ui::screenOf(s));
  document::decodeOverworldCells(s);
  ui::drawOverworldView(s);
  s.editor.paintTile = 0;
  ui::buildSpecialsLayer(s, rom::OverworldMap);
  state.resume = backFromCells;
  return ui::openOver(openCellEditor(s));
}

void redrawRunScreen(ui::Session& s) {
  platform::clearScreen(ui::screenOf(s));
  drawRunPanel(s);
  drawRunRows(s, 0, LastRow);
  drawRunCursor(s);
}

ui::ScreenStep backFromZones(ui::Session& s, RunState&) {
  redrawRunScreen(s);
  return ui::stayOnScreen();
}

// The zones are drawn over the cells the run bytes decode to, from the run cursor's cell.
ui::ScreenStep showZones(ui::Session& s, RunState& state) {
  document::decodeOverworldCells(s);
  s.editor.overworldCursorX = static_cast<std::int16_t>(
      std::min<int>(s.editor.runCursor.column, rom::OverworldColumns - 1));
  s.editor.overworldCursorY = s.editor.runCursor.row;
  auto zones = editors::openZoneView(s);
  if (zones != nullptr) state.resume = backFromZones;
  return ui::openOver(std::move(zones));
}

// The copy holds the run bytes with their unsaved edits; the game starts at the run's first cell.
void playAtCursor(ui::Session& s) {
  const ui::RunCursor& c = s.editor.runCursor;
  const editors::TestPlayResult played = editors::testPlay(
      s, editors::PlayEdits::Overworld,
      {static_cast<std::uint8_t>(rom::OverworldMap),
       static_cast<std::uint8_t>(std::min<int>(c.column, rom::OverworldColumns - 1)),
       static_cast<std::uint8_t>(c.row)});
  redrawRunScreen(s);
  editors::showTestPlayResult(s, played);
}

ui::ScreenStep saveIfAnswered(ui::Session& s, RunState& state) {
  if (state.yes) save(s);
  return ui::closeScreen();
}

template <void (*Act)(ui::Session&)>
ui::ScreenStep stay(ui::Session& s, RunState&) {
  Act(s);
  return ui::stayOnScreen();
}

template <int Step>
void moveRowBy(ui::Session& s) {
  moveRow(s, Step);
}

template <int Step>
void moveByteBy(ui::Session& s) {
  moveByte(s, Step);
}

template <int TerrainStep, int LengthStep>
void stepRunBy(ui::Session& s) {
  stepRun(s, TerrainStep, LengthStep);
}

template <bool Forward>
void historyStep(ui::Session& s) {
  moveInHistory(s, Forward);
}

// ESC asks whether to save first.
ui::ScreenStep leave(ui::Session& s, RunState& state) {
  platform::Screen& scr = ui::screenOf(s);
  platform::fillBox(scr, ui::PanelLeftPx, 0, ui::PanelRightPx, ui::PanelBottomPx, 0);
  platform::printAt(scr, 1, ui::PanelColumn, "Save First?");
  platform::printAt(scr, 2, ui::PanelColumn, "Y/N");
  state.resume = saveIfAnswered;
  return ui::openOver(ui::openYesNo(state.yes));
}

ui::ScreenStep showHelp(ui::Session& s, RunState&);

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

ui::ScreenStep showHelp(ui::Session& s, RunState&) {
  return ui::openOver(ui::makeHelpScreen(s, "Overworld editor, run by run", RunBindings));
}

class RunScreen final : public ui::ModalScreen {
 public:
  explicit RunScreen(ui::Session& s) {
    drawRunRows(s, 0, LastRow);
    s.editor.runCursor = {};
    drawRunPanel(s);
    drawRunCursor(s);
  }

  void draw(ui::Session& s) override { showRunTitle(s); }

  ui::ScreenStep onEvent(ui::Session& s, const platform::Event& k) override {
    if (editors::clearBottomLine(s)) {
      drawRunRows(s, 0, LastRow);
      drawRunCursor(s);
    }
    const auto* binding = ui::findBinding(RunBindings, k);
    return afterKey(s, binding != nullptr ? binding->action(s, state_) : ui::stayOnScreen());
  }

  ui::ScreenStep onReturn(ui::Session& s, ui::ModalScreen&) override {
    const RunResume resume = std::exchange(state_.resume, nullptr);
    return afterKey(s, resume != nullptr ? resume(s, state_) : ui::stayOnScreen());
  }

 private:
  static ui::ScreenStep afterKey(ui::Session& s, ui::ScreenStep step) {
    if (!step.close && !step.opened) drawFreeBytes(s);
    return step;
  }

  RunState state_;
};

}  // namespace

std::unique_ptr<ui::ModalScreen> openOverworldEditor(ui::Session& s) {
  s.editor.overworldCursorX = 0;
  s.editor.overworldCursorY = 0;

  const document::WithErrors<rom::RowLengthsResult> read = document::loadOverworldRows(s);
  ui::reportErrors(s.platform, read.errors);
  const rom::RowLengthsResult rows = read.value;
  if (rows != rom::RowLengthsResult::Loaded) {
    platform::Screen& scr = ui::screenOf(s);
    platform::printText(scr, rows == rom::RowLengthsResult::Missing
                                 ? document::MissingRowLengthsMessage
                                 : document::UnusableRowLengthsMessage);
    platform::newLine(scr);
    return ui::openAnyKeyWait();
  }
  return std::make_unique<RunScreen>(s);
}

void runOverworldEditor(ui::Session& s) {
  const auto screen = openOverworldEditor(s);
  ui::runScreens(s, *screen);
}

}  // namespace quarvel::editors
