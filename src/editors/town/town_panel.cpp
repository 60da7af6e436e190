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

// The panel's texts that are no key; the keys' lines come from townBindings.
constexpr PanelLine KeysHeading = {3, "Keys:              "};
constexpr std::array<PanelLine, 5> SpecialsLegend = {{
    {26, "Specials:"},
    {27, "Orange=Treasure   4"},
    {28, "Blue=Entity       7"},
    {29, "Gray=Searchable   9"},
    {30, "Green=Stairs      5"},
}};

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
// The paint value's name, under "Paint With:".
constexpr int PaintNameRow = 22;
constexpr std::size_t PanelChars = 19;

}  // namespace

void drawTownKeys(document::SharedState& s) {
  platform::Screen& scr = s.platform.screen;
  platform::printAt(scr, KeysHeading.row, ui::PanelColumn, KeysHeading.text);
  ui::drawPanelLabels(scr, townBindings(), ui::PanelColumn);
  for (const PanelLine& line : SpecialsLegend)
    platform::printAt(scr, line.row, ui::PanelColumn, line.text);
  drawEnemyGroupLine(s);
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
