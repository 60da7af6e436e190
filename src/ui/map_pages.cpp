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
#include "ui/error_report.hpp"
#include "ui/overworld_view.hpp"

namespace quarvel::ui {
namespace {

constexpr int NameRow = 1;
constexpr int LabelRow = 2;

void refuse(document::Session& s) {
  platform::playTune(s.platform, s.editor.refusalTune);
}

bool endsAt(const rom::StairRecord& end, std::int16_t map, std::int16_t x, std::int16_t y) {
  return end.map == map && end.x == x && end.y == y;
}

void loadOverworld(document::Session& s) {
  platform::Screen& scr = document::screenOf(s);
  platform::locate(scr, NameRow, ui::PanelColumn);
  s.editor.mapKind = rom::MapKind::Overworld;
  s.editor.maxX = rom::OverworldColumns - 1;
  s.editor.maxY = rom::OverworldRows - 1;

  const document::WithErrors<rom::RowLengthsResult> read = document::loadOverworldRows(s);
  reportErrors(s.platform, read.errors);
  const rom::RowLengthsResult rows = read.value;
  if (rows != rom::RowLengthsResult::Loaded) {
    platform::printText(scr, rows == rom::RowLengthsResult::Missing
                                 ? document::MissingRowLengthsMessage
                                 : document::UnusableRowLengthsMessage);
    platform::newLine(scr);
    ui::promptAnyKey(s);
    // The Throne Room stands in for the overworld when its row lengths cannot be had.
    s.editor.currentMap = rom::ThroneRoomMap;
    loadMap(s, rom::ThroneRoomMap);
    return;
  }

  buildSpecialsLayer(s, rom::OverworldMap);
  s.editor.overworldCursorX = s.editor.cursorX;
  s.editor.overworldCursorY = s.editor.cursorY;

  platform::clearScreen(scr);
  platform::fillBox(scr, ui::PanelLeftPx, 0, ui::PanelRightPx, ui::PanelBottomPx, 0);
  platform::printAt(scr, NameRow, ui::PanelColumn, rom::findMap(rom::OverworldMap)->name);
  platform::printAt(scr, LabelRow, ui::PanelColumn, rom::OverworldLabel);
  rom::decodeOverworldRows(s, 0, rom::OverworldRows - 1);
  ui::drawOverworldView(s);
}

}  // namespace

void loadMap(document::Session& s, std::int16_t number) {
  if (number == rom::OverworldMap) {
    loadOverworld(s);
    return;
  }
  const rom::MapEntry* entry = rom::findMap(number);
  if (entry == nullptr) entry = rom::findMap(rom::NullMap);

  platform::Screen& scr = document::screenOf(s);
  platform::printAt(scr, NameRow, ui::PanelColumn, entry->name);
  s.editor.mapKind = entry->kind;
  s.editor.maxX = static_cast<std::int16_t>(entry->width - 1);
  s.editor.maxY = static_cast<std::int16_t>(entry->height - 1);
  platform::printAt(scr, LabelRow, ui::PanelColumn, rom::locationLabel(*entry, s.edition));
  platform::newLine(scr);

  rom::unpackMap(s, *entry);
  buildSpecialsLayer(s, entry->number);
  ui::drawMapView(s, s.editor.maxX, s.editor.maxY);
}

bool warp(document::Session& s) {
  document::EditorState& e = s.editor;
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
    e.currentMap = other->map;
    e.cursorX = other->x;
    e.cursorY = other->y;
    platform::playTune(s.platform, e.warpTune);
    platform::clearScreen(document::screenOf(s));
    loadMap(s, e.currentMap);
    return true;
  }
  refuse(s);
  return false;
}

}  // namespace quarvel::ui
