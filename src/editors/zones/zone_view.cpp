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
#include "ui/overworld_view.hpp"
#include "ui/rom_dialogue.hpp"

namespace quarvel::editors {
namespace {

// Draws the enemy zones over the overworld and changes which enemy group each zone uses.
// runZoneView reads the grid once, then waits for events and runs the bound action on a
// ZoneScreen, which holds the grid as read and as edited. The file changes only on S or on a yes
// when leaving. The loop draws the cursor and status after each action that stays, so an action
// only has to repair the zone it disturbed. The cursor position is kept in the session, not here,
// and so outlasts the view.
constexpr int CellPx = draw::OverworldCellPx;
constexpr int LastCell = rom::OverworldSize - 1;
constexpr int CursorStatusRow = 10;
constexpr int ZoneStatusRow = 11;
constexpr int UnwrittenRow = 12;
constexpr int QuestionRow = 14;

constexpr int KeysHeadingRow = 3;

platform::Screen& scr(ui::Session& s) {
  return ui::screenOf(s);
}

int cursorZone(const ui::Session& s) {
  return rom::zoneIndexAt(s.editor.overworldCursorX, s.editor.overworldCursorY);
}

// A zone's cells with its lines and number over them.
void drawZone(ui::Session& s, const rom::ZoneGrid& grid, int zone) {
  // Zones are numbered row by row. With 8 zones a side of 15 cells each, zone 10 is column 2, row
  // 1: cells 30-44 across and 15-29 down.
  const int zx = zone % rom::ZonesPerSide;
  const int zy = zone / rom::ZonesPerSide;
  for (int y = zy * rom::ZoneSideCells; y < (zy + 1) * rom::ZoneSideCells; ++y) {
    for (int x = zx * rom::ZoneSideCells; x < (zx + 1) * rom::ZoneSideCells; ++x) {
      ui::drawOverworldCell(s, x, y);
    }
  }
  draw::drawZone(platform::rasterOf(scr(s)), grid, zone, CellPx);
  // The lines and number now cover parts of the cells, so what was remembered of them no longer
  // matches the screen.
  ui::forgetAllCells(s);
}

void drawCursor(ui::Session& s) {
  const int x = CellPx * s.editor.overworldCursorX;
  const int y = CellPx * s.editor.overworldCursorY;
  // The far corner is one pixel short of the next cell, so the box stays inside its own cell and
  // redrawing that cell's zone removes it.
  platform::drawBox(scr(s), x, y, x + CellPx - 1, y + CellPx - 1, draw::CursorColour);
  ui::forgetCell(s, CellPx, s.editor.overworldCursorX, s.editor.overworldCursorY);
}

void drawStatus(ui::Session& s, const rom::ZoneGrid& grid, bool unwritten) {
  const int zone = cursorZone(s);
  // The trailing blanks wipe what a longer text left. A move changes one coordinate by one step,
  // so the worst case is a wrap from 119 to 0, two characters shorter.
  platform::printAt(scr(s), CursorStatusRow, ui::PanelColumn,
                    "Cursor X,Y=" + rom::numberText(s.editor.overworldCursorX) + "," +
                        rom::numberText(s.editor.overworldCursorY) + "   ");
  platform::printAt(scr(s), ZoneStatusRow, ui::PanelColumn,
                    "Zone " + rom::numberText(zone) + ": group " +
                        rom::numberText(rom::zoneValue(grid, zone)) + "  ");
  // The blanks wipe the words once the grid matches the file again.
  platform::printAt(scr(s), UnwrittenRow, ui::PanelColumn,
                    unwritten ? "(not written)" : "             ");
}

// The view's state while it runs: the zone grid as the ROM holds it and as edited.
struct ZoneScreen {
  ui::Session& s;
  // Follows `grid` only after a successful write, so comparing the two tells whether anything is
  // unwritten.
  rom::ZoneGrid inRom{};
  rom::ZoneGrid grid{};
};

enum class ZoneNext { Stay, Leave };
using ZoneAction = ZoneNext (*)(ZoneScreen& z);
// Defined below, beside the actions it names; the panel draws its key lines from it.
extern const std::array<ui::Binding<ZoneAction>, 12> ZoneBindings;

void drawView(ui::Session& s, const rom::ZoneGrid& grid, bool unwritten) {
  platform::clearScreen(scr(s));
  ui::drawOverworldView(s);
  // The zones go over the finished map, and the cursor has to come after them because drawZone
  // paints over it.
  for (int zone = 0; zone < rom::ZoneCount; ++zone) drawZone(s, grid, zone);
  platform::printAt(scr(s), 1, ui::PanelColumn, "Enemy Zones");
  platform::printAt(scr(s), KeysHeadingRow, ui::PanelColumn, "Keys:");
  ui::drawPanelLabels(scr(s), ZoneBindings, ui::PanelColumn);
  drawCursor(s);
  drawStatus(s, grid, unwritten);
}

// Meant for steps of one: -1 becomes the last cell and one past the last becomes 0, but a larger
// overshoot would land on the same edge cells, its extra distance lost.
std::int16_t wrapCell(int v) {
  if (v < 0) return LastCell;
  if (v > LastCell) return 0;
  return static_cast<std::int16_t>(v);
}

void moveCursor(ui::Session& s, const rom::ZoneGrid& grid, int dx, int dy) {
  // The zone is taken before the move, because redrawing it is what erases the old cursor box. The
  // new box is drawn by the loop in runZoneView.
  const int before = cursorZone(s);
  s.editor.overworldCursorX = wrapCell(s.editor.overworldCursorX + dx);
  s.editor.overworldCursorY = wrapCell(s.editor.overworldCursorY + dy);
  drawZone(s, grid, before);
}

template <int Dx, int Dy>
ZoneNext moveBy(ZoneScreen& z) {
  moveCursor(z.s, z.grid, Dx, Dy);
  return ZoneNext::Stay;
}

template <int Step>
ZoneNext stepZone(ZoneScreen& z) {
  const int zone = cursorZone(z.s);
  rom::setZoneValue(z.grid, zone, rom::steppedZoneValue(rom::zoneValue(z.grid, zone), Step));
  // Shows the new number and wipes the cursor with it; the loop puts the cursor back.
  drawZone(z.s, z.grid, zone);
  return ZoneNext::Stay;
}

ZoneNext writeZones(ZoneScreen& z) {
  // After a success the next drawStatus drops "(not written)"; after a failure the mark stays and
  // leaving still asks.
  if (writeZoneGrid(z.s, z.inRom, z.grid)) z.inRom = z.grid;
  return ZoneNext::Stay;
}

ZoneNext openGroup(ZoneScreen& z) {
  // Uses the edited grid, so a group just chosen with + or - opens even before the zones are
  // written.
  runEnemyGroupScreen(z.s, rom::zoneValue(z.grid, cursorZone(z.s)));
  // The group screen clears the display, so the whole view is built again, not just one zone.
  drawView(z.s, z.grid, z.grid != z.inRom);
  return ZoneNext::Stay;
}

ZoneNext leave(ZoneScreen& z) {
  // Contents are compared, so a zone changed and then changed back asks nothing.
  if (z.grid != z.inRom) {
    platform::printAt(scr(z.s), QuestionRow, ui::PanelColumn, "Write zones? Y/N");
    if (ui::askYesNo(z.s) == 1) writeZoneGrid(z.s, z.inRom, z.grid);
  }
  platform::clearScreen(scr(z.s));
  return ZoneNext::Leave;
}

// Declared ahead because the table names it and its body needs the table.
ZoneNext showHelp(ZoneScreen& z);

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

ZoneNext showHelp(ZoneScreen& z) {
  ui::showKeyHelp(z.s, "Enemy zones", ZoneBindings);
  return ZoneNext::Stay;
}

}  // namespace

void refuseWithReason(ui::Session& s, std::string_view reason) {
  platform::playTune(s.platform, s.editor.refusalTune);
  platform::printAt(scr(s), ReasonRow, 1, reason.substr(0, ReasonColumns));
}

bool runZoneView(ui::Session& s) {
  // Tested apart from the read: readZoneGrid gives nothing in this case too, and the user would be
  // told that the file is too short.
  if (!rom::enemyZonesKnown(s.edition)) {
    refuseWithReason(s, rom::NotKnownForEdition);
    return false;
  }
  std::optional<rom::ZoneGrid> read = readZoneGrid(s);
  if (!read) {
    refuseWithReason(s, "This file is too short to hold the enemy zones");
    return false;
  }
  ZoneScreen z{s, *read, *read};
  drawView(s, z.grid, false);
  for (;;) {
    const platform::Event k = platform::waitEvent(s.platform);
    const auto* binding = ui::findBinding(ZoneBindings, k);
    // leave has cleared the screen, so the cursor and status must not be drawn after it.
    if (binding != nullptr && binding->action(z) == ZoneNext::Leave) return true;
    drawCursor(s);
    drawStatus(s, z.grid, z.grid != z.inRom);
  }
}

}  // namespace quarvel::editors
