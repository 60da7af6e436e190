// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/map_pages.hpp"

#include <algorithm>
#include <string>

#include "document/map_load.hpp"
#include "document/overworld_files.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_codec.hpp"
#include "ui/any_key.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/error_report.hpp"
#include "ui/overworld_view.hpp"

namespace quarvel::ui {
namespace {

// Loads a numbered map into the session, draws it with its name and label, and follows staircases
// from one map to another. loadMap() and loadMapOver() share showMap(); the `over` flag pads the
// label lines and draws the changed cells instead of the whole view. The overworld branches off to
// showOverworld(), which can come back through loadMap() for the Throne Room.
constexpr int NameRow = 1;
constexpr int LabelRow = 2;

void refuse(platform::Platform& p, ui::Session& s) {
  platform::playTune(p, s.editor.refusalTune);
}

bool endsAt(const rom::StairRecord& end, std::int16_t map, std::int16_t x, std::int16_t y) {
  return end.map == map && end.x == x && end.y == y;
}

// The overworld as loaded, or, when its row lengths cannot be had, the reason and then the Throne
// Room standing in for it.
void showOverworld(platform::Platform& p, ui::Session& s, const document::MapLoad& load) {
  platform::Screen& scr = p.screen;
  if (load.error != document::MapLoadError::None) {
    platform::locate(scr, NameRow, ui::PanelColumn);
    platform::printText(scr, load.error == document::MapLoadError::RowLengthsMissing
                                 ? document::MissingRowLengthsMessage
                                 : document::UnusableRowLengthsMessage);
    platform::newLine(scr);
    ui::promptAnyKey(p);
    // showMap() does not assign currentMap, so without this line it would still name the overworld
    // while the Throne Room is on screen.
    s.editor.currentMap = rom::ThroneRoomMap;
    loadMap(p, s, rom::ThroneRoomMap);
    return;
  }
  s.editor.overworldCursorX = s.editor.cursorX;
  s.editor.overworldCursorY = s.editor.cursorY;

  platform::clearScreen(scr);
  platform::fillBox(scr, ui::PanelLeftPx, 0, ui::PanelRightPx, ui::PanelBottomPx, 0);
  platform::printAt(scr, NameRow, ui::PanelColumn, rom::findMap(rom::OverworldMap)->name);
  platform::printAt(scr, LabelRow, ui::PanelColumn, rom::OverworldLabel);
  ui::drawOverworldView(p, s);
}

// A label line padded to the panel's right edge, so it covers a longer one printed before.
std::string panelLine(std::string text) {
  // The + 1 counts both end columns: if TextColumns is 80 and the panel starts at 62, the line is
  // 19 characters. A longer text is kept whole.
  text.resize(std::max<std::size_t>(text.size(), platform::TextColumns - ui::PanelColumn + 1), ' ');
  return text;
}

void showMap(platform::Platform& p, ui::Session& s, std::int16_t number, bool over) {
  const document::MapLoad load = document::loadMap(s, number);
  reportErrors(p, load.fileErrors);
  // A number with no catalogue row shows map 0.
  if (load.error == document::MapLoadError::UnknownMap) {
    // Returns before the shape below is stored, so mapKind, maxX and maxY come from map 0's own
    // load.
    showMap(p, s, rom::NullMap, over);
    return;
  }
  s.editor.mapKind = load.shape.kind;
  s.editor.maxX = load.shape.maxX;
  s.editor.maxY = load.shape.maxY;
  if (number == rom::OverworldMap) {
    showOverworld(p, s, load);
    return;
  }
  const rom::MapEntry* entry = rom::findMap(number);
  platform::Screen& scr = p.screen;
  const std::string name(entry->name);
  platform::printAt(scr, NameRow, ui::PanelColumn, over ? panelLine(name) : name);
  const std::string label = rom::locationLabel(*entry, s.edition);
  platform::printAt(scr, LabelRow, ui::PanelColumn, over ? panelLine(label) : label);
  platform::newLine(scr);
  if (over) {
    ui::drawChangedMapView(p, s, s.editor.maxX, s.editor.maxY);
  } else {
    ui::drawMapView(p, s, s.editor.maxX, s.editor.maxY);
  }
}

}  // namespace

void loadMap(platform::Platform& p, ui::Session& s, std::int16_t number) {
  showMap(p, s, number, false);
}

void loadMapOver(platform::Platform& p, ui::Session& s, std::int16_t number) {
  showMap(p, s, number, true);
}

bool warp(platform::Platform& p, ui::Session& s) {
  ui::EditorState& e = s.editor;
  // Both tables are paired by index: the far end of a staircase is the record with the same j in
  // the other table. The first match wins, with the down end tested before the up end.
  for (std::size_t j = 0; j < rom::StaircaseCount; ++j) {
    const rom::StairRecord* other = nullptr;
    if (endsAt(s.StairsDownTable[j], e.currentMap, e.cursorX, e.cursorY)) {
      other = &s.StairsUpTable[j];
    } else if (endsAt(s.StairsUpTable[j], e.currentMap, e.cursorX, e.cursorY)) {
      other = &s.StairsDownTable[j];
    } else {
      continue;
    }
    // An end that leads to no map of the catalogue cannot be followed.
    if (rom::findMap(other->map) == nullptr) break;
    // Map and cursor move before the load because showOverworld() copies the cursor into
    // overworldCursorX and overworldCursorY.
    e.currentMap = other->map;
    e.cursorX = other->x;
    e.cursorY = other->y;
    platform::playTune(p, e.warpTune);
    // loadMap() does not clear a town or dungeon page first, so a smaller map would leave cells of
    // the old one around it.
    platform::clearScreen(p.screen);
    loadMap(p, s, e.currentMap);
    return true;
  }
  refuse(p, s);
  return false;
}

}  // namespace quarvel::ui
