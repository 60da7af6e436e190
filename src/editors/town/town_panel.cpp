// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <array>
#include <string_view>

#include "app/text.hpp"
#include "editors/town/town_editor.hpp"
#include "platform/screen.hpp"
#include "screen/cell_drawing.hpp"
#include "screen/cursor_frame.hpp"
#include "screen/palette.hpp"

namespace quarvel::town {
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
    {23, "P: Change Page"},
    {24, "M: Change Music"},
    {25, "A: Edit People"},
    {26, "Specials:"},
    {27, "Orange=Treasure   4"},
    {28, "Blue=Entity       7"},
    {29, "Gray=Searchable   9"},
    {30, "Green=Stairs      5"},
}};
// clang-format on

}  // namespace

void drawTownKeys(app::SharedState& s) {
  platform::Screen& scr = s.platform.screen;
  for (const PanelLine& line : TownKeyPanel)
    platform::printAt(scr, line.row, screen::PanelColumn, line.text);
  drawTownStatus(s);
}

void drawTownStatus(app::SharedState& s) {
  platform::Screen& scr = s.platform.screen;
  const app::EditorState& e = s.editor;
  screen::drawCursorFrame(s, e.cursorX, e.cursorY, screen::CursorColour);
  if (e.mapKind != app::MapKind::Overworld && e.drawMode != 0) {
    screen::drawCursorFrame(s, e.cursorX, e.cursorY, screen::DrawModeColour);
  }
  platform::printAt(scr, 20, screen::PanelColumn, "Paint With:");
  platform::printAt(scr, 20, 76, app::numberText(e.paintTile) + " ");
  screen::drawCell(s, -1, -1);
  platform::printAt(scr, 21, screen::PanelColumn, "Page=" + app::numberText(e.currentMap));
  platform::printAt(scr, 21, 70,
                    "X,Y=" + app::numberText(e.cursorX) + "," + app::numberText(e.cursorY) + "  ");
}

}  // namespace quarvel::town
