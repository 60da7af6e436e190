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
#include "rom/text.hpp"
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/cursor_frame.hpp"
#include "ui/overworld_view.hpp"
#include "ui/rom_dialogue.hpp"

namespace quarvel::editors {
namespace {

constexpr int CellPx = draw::OverworldCellPx;
constexpr int LastCell = rom::OverworldSize - 1;
constexpr int CursorStatusRow = 10;
constexpr int ZoneStatusRow = 11;
constexpr int UnwrittenRow = 12;
constexpr int QuestionRow = 14;

constexpr std::array<std::string_view, 6> PanelLines = {
    "Keys:",          "Arrows: Move",   "+/-: Change Zone",
    "S: Write Zones", "U: Enemy Group", "Y/ESC: Return",
};

platform::Screen& scr(document::SharedState& s) {
  return document::screenOf(s);
}

int cursorZone(const document::SharedState& s) {
  return rom::zoneIndexAt(s.editor.overworldCursorX, s.editor.overworldCursorY);
}

// A zone's cells with its lines and number over them.
void drawZone(document::SharedState& s, const rom::ZoneGrid& grid, int zone) {
  const int zx = zone % rom::ZonesPerSide;
  const int zy = zone / rom::ZonesPerSide;
  for (int y = zy * rom::ZoneSideCells; y < (zy + 1) * rom::ZoneSideCells; ++y) {
    for (int x = zx * rom::ZoneSideCells; x < (zx + 1) * rom::ZoneSideCells; ++x) {
      ui::drawOverworldCell(s, x, y);
    }
  }
  draw::drawZone(platform::rasterOf(scr(s)), grid, zone, CellPx);
}

void drawCursor(document::SharedState& s) {
  const int x = CellPx * s.editor.overworldCursorX;
  const int y = CellPx * s.editor.overworldCursorY;
  platform::drawBox(scr(s), x, y, x + CellPx - 1, y + CellPx - 1, draw::CursorColour);
}

void drawStatus(document::SharedState& s, const rom::ZoneGrid& grid, bool unwritten) {
  const int zone = cursorZone(s);
  platform::printAt(scr(s), CursorStatusRow, ui::PanelColumn,
                    "Cursor X,Y=" + rom::numberText(s.editor.overworldCursorX) + "," +
                        rom::numberText(s.editor.overworldCursorY) + "   ");
  platform::printAt(scr(s), ZoneStatusRow, ui::PanelColumn,
                    "Zone " + rom::numberText(zone) + ": group " +
                        rom::numberText(rom::zoneValue(grid, zone)) + "  ");
  platform::printAt(scr(s), UnwrittenRow, ui::PanelColumn,
                    unwritten ? "(not written)" : "             ");
}

void drawView(document::SharedState& s, const rom::ZoneGrid& grid, bool unwritten) {
  platform::clearScreen(scr(s));
  ui::drawOverworldView(s);
  for (int zone = 0; zone < rom::ZoneCount; ++zone) drawZone(s, grid, zone);
  platform::printAt(scr(s), 1, ui::PanelColumn, "Enemy Zones");
  int row = 3;
  for (std::string_view line : PanelLines) platform::printAt(scr(s), row++, ui::PanelColumn, line);
  drawCursor(s);
  drawStatus(s, grid, unwritten);
}

std::int16_t wrapCell(int v) {
  if (v < 0) return LastCell;
  if (v > LastCell) return 0;
  return static_cast<std::int16_t>(v);
}

void moveCursor(document::SharedState& s, const rom::ZoneGrid& grid, int dx, int dy) {
  const int before = cursorZone(s);
  s.editor.overworldCursorX = wrapCell(s.editor.overworldCursorX + dx);
  s.editor.overworldCursorY = wrapCell(s.editor.overworldCursorY + dy);
  drawZone(s, grid, before);
}

// The keys runZoneView's loop acts on, for F1.
constexpr std::array<ui::KeyHelp, 12> ZoneKeys = {{
    {platform::key::UpCode, "Cursor up"},
    {platform::key::DownCode, "Cursor down"},
    {platform::key::LeftCode, "Cursor left"},
    {platform::key::RightCode, "Cursor right"},
    {"+", "The zone's next group"},
    {"=", "The zone's next group, as +"},
    {"-", "The zone's previous group"},
    {"S", "Write the zones"},
    {"U", "The zone's enemy group"},
    {"Y", "Return (asks to write)"},
    {"\x1b", "Return, as Y"},
    {platform::key::F1Code, "These keys"},
}};
static_assert(ui::helpFits(ZoneKeys));

}  // namespace

void refuseWithReason(document::SharedState& s, std::string_view reason) {
  platform::playTune(s.platform, s.editor.refusalTune);
  platform::printAt(scr(s), ReasonRow, 1, reason.substr(0, ReasonColumns));
}

bool runZoneView(document::SharedState& s) {
  if (!rom::enemyZonesKnown(s.editor.edition)) {
    refuseWithReason(s, NotKnownForEdition);
    return false;
  }
  std::optional<rom::ZoneGrid> read = readZoneGrid(s);
  if (!read) {
    refuseWithReason(s, "This file is too short to hold the enemy zones");
    return false;
  }
  rom::ZoneGrid inRom = *read;
  rom::ZoneGrid grid = inRom;
  drawView(s, grid, false);
  namespace key = platform::key;
  for (;;) {
    const std::string k = platform::waitKey(s.platform);
    if (k == key::F1) {
      ui::showKeyHelp(s, "Enemy zones", ZoneKeys);
    } else if (k == key::Up) {
      moveCursor(s, grid, 0, -1);
    } else if (k == key::Down) {
      moveCursor(s, grid, 0, 1);
    } else if (k == key::Left) {
      moveCursor(s, grid, -1, 0);
    } else if (k == key::Right) {
      moveCursor(s, grid, 1, 0);
    } else if (k == "+" || k == "=" || k == "-") {
      const int zone = cursorZone(s);
      rom::setZoneValue(grid, zone,
                        rom::steppedZoneValue(rom::zoneValue(grid, zone), k == "-" ? -1 : 1));
      drawZone(s, grid, zone);
    } else if (k == "S") {
      if (writeZoneGrid(s, inRom, grid)) inRom = grid;
    } else if (k == "U") {
      runEnemyGroupScreen(s, rom::zoneValue(grid, cursorZone(s)));
      drawView(s, grid, grid != inRom);
    } else if (k == "Y" || k == std::string(1, key::Esc)) {
      if (grid != inRom) {
        platform::printAt(scr(s), QuestionRow, ui::PanelColumn, "Write zones? Y/N");
        if (ui::askYesNo(s) == 1) writeZoneGrid(s, inRom, grid);
      }
      platform::clearScreen(scr(s));
      return true;
    }
    drawCursor(s);
    drawStatus(s, grid, grid != inRom);
  }
}

}  // namespace quarvel::editors
