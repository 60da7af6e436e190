// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/map_loader.hpp"

#include <span>
#include <string_view>
#include <vector>

#include "document/overworld_files.hpp"
#include "platform/files.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_codec.hpp"
#include "rom/rom_layout.hpp"
#include "rom/specials_layer.hpp"

namespace quarvel::rom {
namespace {

void refuse(app::SharedState& s) {
  platform::playTune(s.platform, s.editor.refusalTune);
}

}  // namespace

bool storeMap(app::SharedState& s, std::int16_t number) {
  const MapEntry* entry = findMap(number);
  if (entry == nullptr || number == NullMap || number == OverworldMap) {
    refuse(s);
    return false;
  }
  s.editor.maxX = static_cast<std::int16_t>(entry->width - 1);
  s.editor.maxY = static_cast<std::int16_t>(entry->height - 1);
  packMap(s, *entry);
  return true;
}

bool writeMapBytes(app::SharedState& s, std::int16_t number, std::span<const std::uint8_t> block,
                   std::string_view fileName) {
  constexpr std::string_view where = "writeMapBlock";
  const MapEntry* entry = findMap(number);
  if (entry == nullptr || number == NullMap || number == OverworldMap) return true;
  const std::int64_t start = layoutFor(s.editor.edition).mapBlock;
  std::vector<platform::ByteWrite> writes;
  // Only a layer wholly inside MapBlock is written, as only such a layer is packed.
  auto add = [&](int offset) {
    if (offset < 0 || offset + mapBytes(*entry) > static_cast<int>(block.size())) return;
    writes.push_back({start + offset, block.subspan(static_cast<std::size_t>(offset),
                                                    static_cast<std::size_t>(mapBytes(*entry)))});
  };
  add(entry->blockOffset);
  if (entry->kind == app::MapKind::RoofedTown) add(entry->roofOffset);
  return platform::writeRanges(s.platform, fileName, writes, where);
}

bool writeMapBlock(app::SharedState& s, std::int16_t number) {
  return writeMapBytes(s, number, s.MapBlock, s.editor.romName);
}

bool saveCurrentMap(app::SharedState& s) {
  return storeMap(s, s.editor.currentMap) && writeMapBlock(s, s.editor.currentMap);
}

void buildSpecialsLayer(app::SharedState& s, std::int16_t number) {
  buildSpecialsLayer(s, number, s.editor.maxX, s.editor.maxY);
}

}  // namespace quarvel::rom
