// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/current_map.hpp"

#include "document/map_loader.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_codec.hpp"
#include "rom/specials_layer.hpp"

namespace quarvel::ui {

// Packs the map on show into MapBlock, and saves or reverts it through the document. Saving goes
// through storeMap, which refuses some maps with a tune, and the ROM write follows only a
// successful pack. Reverting uses keepCurrentMap, which passes over such maps silently.
void keepCurrentMap(Session& s) {
  const rom::MapEntry* entry = rom::findMap(s.editor.currentMap);
  if (entry == nullptr || entry->blockOffset < 0 || entry->number == rom::NullMap) return;
  if (s.editor.mapKind == rom::MapKind::Overworld) return;
  rom::packMap(s, *entry);
}

bool storeMap(platform::Platform& p, Session& s, std::int16_t number) {
  const rom::MapEntry* entry = rom::findMap(number);
  if (entry == nullptr || number == rom::NullMap || number == rom::OverworldMap) {
    platform::playTune(p, s.editor.refusalTune);
    return false;
  }
  // Taken from the catalogue entry as last column and row: a map 20 wide gives maxX 19.
  s.editor.maxX = static_cast<std::int16_t>(entry->width - 1);
  s.editor.maxY = static_cast<std::int16_t>(entry->height - 1);
  rom::packMap(s, *entry);
  return true;
}

platform::FileResult<bool> saveCurrentMap(platform::Platform& p, Session& s) {
  if (!storeMap(p, s, s.editor.currentMap)) return {};
  return document::writeMapBlock(s, s.editor.currentMap);
}

bool revertCurrentMap(Session& s) {
  // Packed first so MapBlock holds the latest edits when revertMap runs.
  keepCurrentMap(s);
  if (!document::revertMap(s, s.editor.currentMap)) return false;
  keepCurrentMap(s);
  return true;
}

void buildSpecialsLayer(Session& s, std::int16_t number) {
  rom::buildSpecialsLayer(s, number, s.editor.maxX, s.editor.maxY);
}

}  // namespace quarvel::ui
