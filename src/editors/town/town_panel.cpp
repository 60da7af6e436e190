// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "draw/palette.hpp"
#include "editors/town/town_editor.hpp"
#include "editors/zones/zone_files.hpp"
#include "platform/screen.hpp"
#include "rom/text.hpp"
#include "rom/tile_names.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/cursor_frame.hpp"

namespace quarvel::editors {
namespace {

struct PanelLine {
  int row;
  std::string_view text;
};

// Blanks after a text are part of it: they overwrite what stood there before.
// clang-format off
constexpr std::array<PanelLine, 25> TownKeyPanel = {{
    {3, "Keys:              "},
    {4, "Pgup/dn: Change Map"},
    {5, "\x1b\x18\x19\x1a: Move Box    "},
    {6, "+/-: Change Tile   "},
    {7, "S: Save Data       "},
    {8, "R: Revert          "},
    {9, "L: Load new file   "},
    {10, "ESC: Quit Program  "},
    {11, "Enter: Get Tile    "},
    {12, "SPACE: Draw        "},
    {13, "N: Run Nesticle"},
    {14, "W: Warp"},
    {15, "C: Toggle Roof"},
    {16, "TAB: ToggleDrawMode"},
    {17, "O: Edit Overworld"},
    {18, "T: Edit Specials"},
    {19, "X: Test Play"},
    {23, "P: Page  M: Music "},
    {24, "F/G: Fill B: Block "},
    {26, "Specials:"},
    {27, "Orange=Treasure   4"},
    {28, "Blue=Entity       7"},
    {29, "Gray=Searchable   9"},
    {30, "Green=Stairs      5"},
}};
// clang-format on

// Maps with random fights name the row of the enemy group table they use; U opens it.
void drawEnemyGroupLine(document::SharedState& s) {
  constexpr int EnemyGroupRow = 25;
  // As wide as the longest line, so a map without fights clears the last one's.
  constexpr std::size_t LineColumns = 19;
  const std::optional<int> row = editors::readGroupRow(s, s.editor.currentMap);
  std::string line = row ? "U: Enemy group " + rom::numberText(*row) : std::string();
  line.resize(LineColumns, ' ');
  platform::printAt(s.platform.screen, EnemyGroupRow, ui::PanelColumn, line);
}
// Keys set right of a short line.
struct PanelNote {
  int row;
  int column;
  std::string_view text;
};
constexpr std::array<PanelNote, 3> TownKeyNotes = {{
    {8, 72, "A: People"},
    {14, 70, "V: Palette"},
    // Copy, cut and paste, as everywhere.
    {19, 75, "^C^X^V"},
}};

// The paint value's name, under "Paint With:".
constexpr int PaintNameRow = 22;
constexpr std::size_t PanelChars = 19;

}  // namespace

void drawTownKeys(document::SharedState& s) {
  platform::Screen& scr = s.platform.screen;
  for (const PanelLine& line : TownKeyPanel)
    platform::printAt(scr, line.row, ui::PanelColumn, line.text);
  drawEnemyGroupLine(s);
  for (const PanelNote& note : TownKeyNotes)
    platform::printAt(scr, note.row, note.column, note.text);
  drawTownStatus(s);
}

void drawTownStatus(document::SharedState& s) {
  platform::Screen& scr = s.platform.screen;
  const document::EditorState& e = s.editor;
  ui::drawCursorFrame(s, e.cursorX, e.cursorY, draw::CursorColour);
  if (e.mapKind != rom::MapKind::Overworld && e.drawMode != 0) {
    ui::drawCursorFrame(s, e.cursorX, e.cursorY, draw::DrawModeColour);
  }
  platform::printAt(scr, 20, ui::PanelColumn, "Paint With:");
  platform::printAt(scr, 20, 76, rom::numberText(e.paintTile) + " ");
  std::string name(rom::tileName(e.mapKind, e.paintTile));
  name.resize(PanelChars, ' ');
  platform::printAt(scr, PaintNameRow, ui::PanelColumn, name);
  ui::drawCell(s, -1, -1);
  platform::printAt(scr, 21, ui::PanelColumn, "Page=" + rom::numberText(e.currentMap));
  platform::printAt(scr, 21, 70,
                    "X,Y=" + rom::numberText(e.cursorX) + "," + rom::numberText(e.cursorY) + "  ");
}

}  // namespace quarvel::editors
