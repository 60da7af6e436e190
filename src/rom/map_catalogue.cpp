// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/map_catalogue.hpp"

#include "app/text.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::rom {

const MapEntry* findMap(int number) {
  if (number < 0 || number >= MapCount) return nullptr;
  return &MapCatalogue[static_cast<std::size_t>(number)];
}

std::string locationLabel(const MapEntry& entry, app::RomEdition edition) {
  const std::int32_t start = layoutFor(edition).mapBlock + entry.blockOffset;
  const std::int32_t end = start + mapBytes(entry) - 1;
  // Appended piece by piece: GCC 12 warns wrongly about "text" + string in optimised builds.
  std::string label(1, 'h');
  label += app::hexText(static_cast<std::uint32_t>(start));
  label += "-h";
  label += app::hexText(static_cast<std::uint32_t>(end));
  label += ", ";
  label += app::numberText(entry.width);
  label += 'x';
  label += app::numberText(entry.height);
  return label;
}

}  // namespace quarvel::rom
