// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "draw/map_drawing.hpp"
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
void drawEnemyGroupLine(platform::Platform& p, ui::Session& s) {
  constexpr int EnemyGroupRow = 25;
  // As wide as the longest line, so a map without fights clears the last one's.
  constexpr std::size_t LineColumns = 19;
  const std::optional<int> row = editors::readGroupRow(p, s, s.editor.currentMap);
  std::string line = row ? "U: Enemy group " + rom::numberText(*row) : std::string();
  line.resize(LineColumns, ' ');
  platform::printAt(p.screen, EnemyGroupRow, ui::PanelColumn, line);
}
// The paint value's name, under "Paint With:".
constexpr int PaintNameRow = 22;
constexpr std::size_t PanelChars = 19;

// Whether what the status lines last showed still stands: nothing cleared or scrolled the screen
// since, and the map's cells, which may cover any pixel they reach, stay left of the panel.
bool statusStaysShown(const platform::Platform& p, const ui::Session& s,
                      const TownStatusShown& shown) {
  const ui::EditorState& e = s.editor;
  const int mapRightPx = draw::cellSizePx(e.mapKind) * (e.maxX + 1);
  return shown.screenClears == p.screen.clears &&
         mapRightPx <= (ui::PanelColumn - 1) * platform::CellWidthPx;
}

// printAt, drawing only the characters that differ from `shown`, what the place showed after the
// last print; it then shows `text`. Text of another length, or one that wraps, is printed whole.
void printChanged(platform::Screen& scr, int row, int column, const std::string& text,
                  std::string& shown) {
  const bool fits = column + static_cast<int>(text.size()) - 1 <= platform::TextColumns;
  if (shown.size() != text.size() || !fits) {
    platform::printAt(scr, row, column, text);
    shown = text;
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == shown[i]) continue;
    platform::drawGlyph(scr, row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]),
                        platform::TextColour, 0);
  }
  // The text cursor ends where printAt leaves it.
  platform::locate(scr, row, column);
  scr.cursorColumn += static_cast<int>(text.size());
  shown = text;
}

}  // namespace

void drawTownKeys(platform::Platform& p, ui::Session& s, TownStatusShown& shown) {
  platform::Screen& scr = p.screen;
  shown = {};
  platform::printAt(scr, KeysHeading.row, ui::PanelColumn, KeysHeading.text);
  ui::drawPanelLabels(scr, townBindings(), ui::PanelColumn);
  for (const PanelLine& line : SpecialsLegend)
    platform::printAt(scr, line.row, ui::PanelColumn, line.text);
  drawEnemyGroupLine(p, s);
  drawTownStatus(p, s, shown);
}

void drawTownPanelChanges(platform::Platform& p, ui::Session& s, TownStatusShown& shown) {
  drawEnemyGroupLine(p, s);
  drawTownStatus(p, s, shown);
}

void drawTownStatus(platform::Platform& p, ui::Session& s, TownStatusShown& shown) {
  platform::Screen& scr = p.screen;
  ui::EditorState& e = s.editor;
  if (!statusStaysShown(p, s, shown)) shown = {};
  shown.screenClears = scr.clears;
  ui::drawCursorFrame(p, s, e.cursorX, e.cursorY, draw::CursorColour);
  if (e.mapKind != rom::MapKind::Overworld && e.drawMode != 0) {
    ui::drawCursorFrame(p, s, e.cursorX, e.cursorY, draw::DrawModeColour);
  }
  if (!shown.labels) platform::printAt(scr, 20, ui::PanelColumn, "Paint With:");
  shown.labels = true;
  const std::pair<rom::MapKind, std::int16_t> paint{e.mapKind, e.paintTile};
  if (shown.paint != paint) {
    printChanged(scr, 20, 76, rom::numberText(e.paintTile) + " ", shown.paintValue);
    std::string name(rom::tileName(e.mapKind, e.paintTile));
    name.resize(PanelChars, ' ');
    printChanged(scr, PaintNameRow, ui::PanelColumn, name, shown.paintName);
    shown.paint = paint;
  }
  // The value's text may reach into the sample's cells: it is drawn after any change of value.
  if (shown.sample != paint) {
    shown.sample.reset();
    if (ui::drawPaintSample(p, s)) shown.sample = paint;
  }
  if (shown.page != e.currentMap) {
    printChanged(scr, 21, ui::PanelColumn, "Page=" + rom::numberText(e.currentMap), shown.pageText);
    shown.page = e.currentMap;
  }
  // Printed last, so the text cursor ends after it as ever.
  const std::pair<std::int16_t, std::int16_t> position{e.cursorX, e.cursorY};
  const std::string positionText =
      shown.position == position
          ? shown.positionText
          : "X,Y=" + rom::numberText(e.cursorX) + "," + rom::numberText(e.cursorY) + "  ";
  printChanged(scr, 21, 70, positionText, shown.positionText);
  shown.position = position;
}

}  // namespace quarvel::editors
