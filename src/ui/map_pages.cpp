// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/map_pages.hpp"

#include "document/map_loader.hpp"
#include "document/overworld_files.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_codec.hpp"
#include "ui/any_key.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/overworld_view.hpp"

namespace quarvel::rom {
namespace {

constexpr int NameRow = 1;
constexpr int LabelRow = 2;

void refuse(app::SharedState& s) {
  platform::playTune(s.platform, s.editor.refusalTune);
}

bool endsAt(const app::StairRecord& end, std::int16_t map, std::int16_t x, std::int16_t y) {
  return end.map == map && end.x == x && end.y == y;
}

void loadOverworld(app::SharedState& s) {
  platform::Screen& scr = app::screenOf(s);
  platform::locate(scr, NameRow, screen::PanelColumn);
  s.editor.mapKind = app::MapKind::Overworld;
  s.editor.maxX = overworld::OverworldColumns - 1;
  s.editor.maxY = overworld::OverworldRows - 1;

  const overworld::RowLengthsResult rows = overworld::loadOverworldRows(s);
  if (rows != overworld::RowLengthsResult::Loaded) {
    platform::printText(scr, rows == overworld::RowLengthsResult::Missing
                                 ? overworld::MissingRowLengthsMessage
                                 : overworld::UnusableRowLengthsMessage);
    platform::newLine(scr);
    screen::promptAnyKey(s);
    // The Throne Room stands in for the overworld when its row lengths cannot be had.
    s.editor.currentMap = ThroneRoomMap;
    loadMap(s, ThroneRoomMap);
    return;
  }

  buildSpecialsLayer(s, OverworldMap);
  s.editor.overworldCursorX = s.editor.cursorX;
  s.editor.overworldCursorY = s.editor.cursorY;

  platform::clearScreen(scr);
  platform::fillBox(scr, screen::PanelLeftPx, 0, screen::PanelRightPx, screen::PanelBottomPx, 0);
  platform::printAt(scr, NameRow, screen::PanelColumn, findMap(OverworldMap)->name);
  platform::printAt(scr, LabelRow, screen::PanelColumn, OverworldLabel);
  overworld::decodeOverworldRows(s, 0, overworld::OverworldRows - 1);
  overworld::drawOverworldView(s);
}

}  // namespace

void loadMap(app::SharedState& s, std::int16_t number) {
  if (number == OverworldMap) {
    loadOverworld(s);
    return;
  }
  const MapEntry* entry = findMap(number);
  if (entry == nullptr) entry = findMap(NullMap);

  platform::Screen& scr = app::screenOf(s);
  platform::printAt(scr, NameRow, screen::PanelColumn, entry->name);
  s.editor.mapKind = entry->kind;
  s.editor.maxX = static_cast<std::int16_t>(entry->width - 1);
  s.editor.maxY = static_cast<std::int16_t>(entry->height - 1);
  platform::printAt(scr, LabelRow, screen::PanelColumn, locationLabel(*entry, s.editor.edition));
  platform::newLine(scr);

  unpackMap(s, *entry);
  buildSpecialsLayer(s, entry->number);
  screen::drawMapView(s, s.editor.maxX, s.editor.maxY);
}

bool warp(app::SharedState& s) {
  app::EditorState& e = s.editor;
  for (std::size_t j = 0; j < app::StaircaseCount; ++j) {
    const app::StairRecord* other = nullptr;
    if (endsAt(s.StairsDownTable[j], e.currentMap, e.cursorX, e.cursorY)) {
      other = &s.StairsUpTable[j];
    } else if (endsAt(s.StairsUpTable[j], e.currentMap, e.cursorX, e.cursorY)) {
      other = &s.StairsDownTable[j];
    } else {
      continue;
    }
    // An end that leads to no map of the catalogue cannot be followed.
    if (findMap(other->map) == nullptr) break;
    e.currentMap = other->map;
    e.cursorX = other->x;
    e.cursorY = other->y;
    platform::playTune(s.platform, e.warpTune);
    platform::clearScreen(app::screenOf(s));
    loadMap(s, e.currentMap);
    return true;
  }
  refuse(s);
  return false;
}

}  // namespace quarvel::rom
