// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/zones/zone_view.hpp"

#include <array>
#include <string>
#include <string_view>

#include "draw/zone_drawing.hpp"
#include "editors/zones/enemy_group_screen.hpp"
#include "editors/zones/zone_files.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/rom_layout.hpp"
#include "rom/text.hpp"
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/cursor_frame.hpp"
#include "ui/grid_painter.hpp"
#include "ui/help_screen.hpp"
#include "ui/overworld_view.hpp"
#include "ui/rom_dialogue.hpp"

namespace quarvel::editors {
namespace {

// Shows the overworld with the enemy zones over it and edits the zone grid in memory until it is
// written. ZoneScreen owns a ZoneState with the grid as read and as edited, and a difference
// between the two brings up the "(not written)" note and the question on leaving. Keys go through
// ZoneBindings to actions, which redraw the zone they touched; drawState then puts the cursor and
// status lines back on top. Screens opened over the view come back through onReturn, which tells
// them apart by leaving and covered.
constexpr int CellPx = draw::OverworldCellPx;
constexpr int LastCell = rom::OverworldSize - 1;
constexpr int CursorStatusRow = 10;
constexpr int ZoneStatusRow = 11;
constexpr int UnwrittenRow = 12;
constexpr int QuestionRow = 14;

constexpr int KeysHeadingRow = 3;

int cursorZone(const ui::Session& s) {
  return rom::zoneIndexAt(s.editor.overworldCursorX, s.editor.overworldCursorY);
}

// A zone's cells with its lines and number over them.
void drawZone(platform::Platform& p, ui::Session& s, const rom::ZoneGrid& grid, int zone) {
  // Zones are numbered row by row. With 8 zones a side of 15 cells each, zone 10 has zx 2 and zy
  // 1, so it covers cells x 30 to 44 and y 15 to 29.
  const int zx = zone % rom::ZonesPerSide;
  const int zy = zone / rom::ZonesPerSide;
  for (int y = zy * rom::ZoneSideCells; y < (zy + 1) * rom::ZoneSideCells; ++y) {
    for (int x = zx * rom::ZoneSideCells; x < (zx + 1) * rom::ZoneSideCells; ++x) {
      ui::drawOverworldCell(p, s, x, y);
    }
  }
  // Comes after the cells, which would otherwise paint over the lines and the number.
  draw::drawZone(platform::rasterOf(p.screen), grid, zone, CellPx);
  // The lines and number now cover pixels of these cells, so what is remembered about drawn cells
  // no longer holds.
  ui::forgetAllCells(s);
}

// The frame lies inside its cell and spoils that cell's picture, so the cell is forgotten as well.
// Redrawing the zone is what removes the frame.
void drawCursor(platform::Platform& p, ui::Session& s) {
  const int x = CellPx * s.editor.overworldCursorX;
  const int y = CellPx * s.editor.overworldCursorY;
  platform::drawBox(p.screen, x, y, x + CellPx - 1, y + CellPx - 1, draw::CursorColour);
  ui::forgetCell(s, CellPx, s.editor.overworldCursorX, s.editor.overworldCursorY);
}

// The trailing blanks wipe digits left over when a number gets shorter, as from 10 to 9.
void drawStatus(platform::Platform& p, ui::Session& s, const rom::ZoneGrid& grid, bool unwritten) {
  const int zone = cursorZone(s);
  platform::printAt(p.screen, CursorStatusRow, ui::PanelColumn,
                    "Cursor X,Y=" + rom::numberText(s.editor.overworldCursorX) + "," +
                        rom::numberText(s.editor.overworldCursorY) + "   ");
  platform::printAt(p.screen, ZoneStatusRow, ui::PanelColumn,
                    "Zone " + rom::numberText(zone) + ": group " +
                        rom::numberText(rom::zoneValue(grid, zone)) + "  ");
  platform::printAt(p.screen, UnwrittenRow, ui::PanelColumn,
                    unwritten ? "(not written)" : "             ");
}

// The view's state while it runs: the zone grid as the ROM holds it and as edited.
struct ZoneState {
  platform::Platform& p;
  ui::Session& s;
  // The base for the comparison and for picking the bytes to write; replaced by grid only after a
  // successful write.
  rom::ZoneGrid inRom{};
  rom::ZoneGrid grid{};
  // Set while the enemy group screen covers the view: the view is drawn again when it returns.
  bool covered = false;
  // Set while "Write zones?" is asked; whether the answer was Y.
  bool leaving = false;
  bool write = false;
};

using ZoneAction = ui::ScreenStep (*)(ZoneState& z);
// Defined below, beside the actions it names; the panel draws its key lines from it.
extern const std::array<ui::Binding<ZoneAction>, 12> ZoneBindings;

// The order matters: the zones go over the overworld, and the cursor comes after them because
// drawZone would paint over it.
void drawView(platform::Platform& p, ui::Session& s, const rom::ZoneGrid& grid, bool unwritten) {
  platform::clearScreen(p.screen);
  ui::drawOverworldView(p, s);
  for (int zone = 0; zone < rom::ZoneCount; ++zone) drawZone(p, s, grid, zone);
  platform::printAt(p.screen, 1, ui::PanelColumn, "Enemy Zones");
  platform::printAt(p.screen, KeysHeadingRow, ui::PanelColumn, "Keys:");
  ui::drawPanelLabels(p.screen, ZoneBindings, ui::PanelColumn);
  drawCursor(p, s);
  drawStatus(p, s, grid, unwritten);
}

// Meant for steps of one cell: -1 gives LastCell and LastCell + 1 gives 0. A longer step past an
// edge would land on the opposite edge, without carrying the remainder.
std::int16_t wrapCell(int v) {
  if (v < 0) return LastCell;
  if (v > LastCell) return 0;
  return static_cast<std::int16_t>(v);
}

// Redraws the zone the cursor was in, which wipes the old frame. Going from x 14 to 15 in the top
// row of zones redraws zone 0, though the cursor is now in zone 1; drawState draws the new frame
// afterwards.
void moveCursor(platform::Platform& p, ui::Session& s, const rom::ZoneGrid& grid, int dx, int dy) {
  const int before = cursorZone(s);
  s.editor.overworldCursorX = wrapCell(s.editor.overworldCursorX + dx);
  s.editor.overworldCursorY = wrapCell(s.editor.overworldCursorY + dy);
  drawZone(p, s, grid, before);
}

// The step is a template argument so that each direction is a plain function the binding table can
// point to.
template <int Dx, int Dy>
ui::ScreenStep moveBy(ZoneState& z) {
  moveCursor(z.p, z.s, z.grid, Dx, Dy);
  return ui::stayOnScreen();
}

template <int Step>
ui::ScreenStep stepZone(ZoneState& z) {
  const int zone = cursorZone(z.s);
  rom::setZoneValue(z.grid, zone, rom::steppedZoneValue(rom::zoneValue(z.grid, zone), Step));
  // Shows the new number but also wipes the cursor frame, which onEvent draws again.
  drawZone(z.p, z.s, z.grid, zone);
  return ui::stayOnScreen();
}

ui::ScreenStep writeZones(ZoneState& z) {
  // After a failure inRom stays as it was, so the note remains and leaving still asks.
  if (writeZoneGrid(z.p, z.s, z.inRom, z.grid)) z.inRom = z.grid;
  return ui::stayOnScreen();
}

ui::ScreenStep openGroup(ZoneState& z) {
  // Takes the group from the edited grid, so a zone changed but not yet written opens the group
  // shown on screen.
  auto group = openEnemyGroupScreen(z.p, z.s, rom::zoneValue(z.grid, cursorZone(z.s)));
  z.covered = group != nullptr;
  // After a refusal no screen closes later to trigger the redraw in onReturn, so the view is drawn
  // whole here.
  if (!z.covered) drawView(z.p, z.s, z.grid, z.grid != z.inRom);
  return ui::openOver(std::move(group));
}

// Without a question write is still false, so an unchanged grid goes straight to clearing and
// closing.
ui::ScreenStep leaveAsAnswered(ZoneState& z) {
  if (z.write) writeZoneGrid(z.p, z.s, z.inRom, z.grid);
  platform::clearScreen(z.p.screen);
  return ui::closeScreen();
}

// Y and ESC ask first when the grid differs from the ROM.
ui::ScreenStep leave(ZoneState& z) {
  if (z.grid == z.inRom) return leaveAsAnswered(z);
  platform::printAt(z.p.screen, QuestionRow, ui::PanelColumn, "Write zones? Y/N");
  // Must be set before the question opens: onReturn tests it first and then closes the view
  // instead of redrawing it.
  z.leaving = true;
  return ui::openOver(ui::openYesNo(z.write));
}

// Declared ahead because ZoneBindings and showHelp refer to each other.
ui::ScreenStep showHelp(ZoneState& z);

constexpr int Panel = ui::PanelColumn;

// Every key of the view, in the order the help lists them.
constexpr std::array<ui::Binding<ZoneAction>, 12> ZoneBindings = {{
    {platform::Key::Up, {4, Panel, "Arrows: Move"}, "Cursor up", moveBy<0, -1>},
    {platform::Key::Down, {}, "Cursor down", moveBy<0, 1>},
    {platform::Key::Left, {}, "Cursor left", moveBy<-1, 0>},
    {platform::Key::Right, {}, "Cursor right", moveBy<1, 0>},
    {"+", {5, Panel, "+/-: Change Zone"}, "The zone's next group", stepZone<1>},
    {"=", {}, "The zone's next group, as +", stepZone<1>},
    {"-", {}, "The zone's previous group", stepZone<-1>},
    {"S", {6, Panel, "S: Write Zones"}, "Write the zones", writeZones},
    {"U", {7, Panel, "U: Enemy Group"}, "The zone's enemy group", openGroup},
    {"Y", {8, Panel, "Y/ESC: Return"}, "Return (asks to write)", leave},
    {"\x1b", {}, "Return, as Y", leave},
    {platform::Key::F1, {}, "These keys", showHelp},
}};
static_assert(ui::helpFits(ZoneBindings));

ui::ScreenStep showHelp(ZoneState& z) {
  return ui::openOver(ui::makeHelpScreen(z.p, z.s, "Enemy zones", ZoneBindings));
}

class ZoneScreen final : public ui::ModalScreen {
 public:
  // Both grids start from the same read, so the view opens with nothing unwritten.
  ZoneScreen(platform::Platform& p, ui::Session& s, const rom::ZoneGrid& read)
      : z_{p, s, read, read} {
    drawView(p, s, z_.grid, false);
  }

  // Empty because the constructor, onEvent and onReturn do the drawing.
  void draw(platform::Platform&, ui::Session&) override {}

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session& s,
                         const platform::Event& event) override {
    const auto* binding = ui::findBinding(ZoneBindings, event);
    ui::ScreenStep step = binding != nullptr ? binding->action(z_) : ui::stayOnScreen();
    // Skipped after a close, when the screen is already cleared, and after an open, when the
    // cursor and status would land on the new screen.
    if (!step.close && !step.opened) drawState(p, s);
    return step;
  }

  ui::ScreenStep onReturn(platform::Platform& p, ui::Session& s, ui::ModalScreen&) override {
    if (z_.leaving) return leaveAsAnswered(z_);
    // The group screen cleared the whole picture, so everything is drawn again; after the help,
    // the cursor and status are enough here.
    if (z_.covered) drawView(p, s, z_.grid, z_.grid != z_.inRom);
    z_.covered = false;
    drawState(p, s);
    return ui::stayOnScreen();
  }

 private:
  void drawState(platform::Platform& p, ui::Session& s) const {
    drawCursor(p, s);
    drawStatus(p, s, z_.grid, z_.grid != z_.inRom);
  }

  ZoneState z_;
};

}  // namespace

void refuseWithReason(platform::Platform& p, ui::Session& s, std::string_view reason) {
  platform::playTune(p, s.editor.refusalTune);
  platform::printAt(p.screen, ReasonRow, 1, reason.substr(0, ReasonColumns));
}

std::unique_ptr<ui::ModalScreen> openZoneView(platform::Platform& p, ui::Session& s) {
  // Tested apart from the read, because readZoneGrid gives nothing both for an unknown edition and
  // for a short file, and the two need different messages.
  if (!rom::enemyZonesKnown(s.edition)) {
    refuseWithReason(p, s, rom::NotKnownForEdition);
    return nullptr;
  }
  std::optional<rom::ZoneGrid> read = readZoneGrid(p, s);
  if (!read) {
    refuseWithReason(p, s, "This file is too short to hold the enemy zones");
    return nullptr;
  }
  return std::make_unique<ZoneScreen>(p, s, *read);
}

// True means the view was shown and has closed, not that zones were written.
bool runZoneView(platform::Platform& p, ui::Session& s) {
  auto view = openZoneView(p, s);
  if (view == nullptr) return false;
  ui::runScreens(p, s, *view);
  return true;
}

}  // namespace quarvel::editors
