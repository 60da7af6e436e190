// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/map_catalogue.hpp"

#include <cctype>
#include <charconv>

#include "rom/rom_layout.hpp"

namespace quarvel::rom {
namespace {

// Digits of n in `base`, upper case, with no leading zeros or blanks.
std::string digits(std::int32_t n, int base) {
  std::array<char, 16> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n, base).ptr;
  std::string text(buffer.data(), end);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

const MapEntry* findMap(int number) {
  if (number < 0 || number >= MapCount) return nullptr;
  return &MapCatalogue[static_cast<std::size_t>(number)];
}

std::string locationLabel(const MapEntry& entry, RomEdition edition) {
  const std::int32_t start = layoutFor(edition).mapBlock + entry.blockOffset;
  const std::int32_t end = start + mapBytes(entry) - 1;
  // Appended piece by piece: GCC 12 warns wrongly about "text" + string in optimised builds.
  std::string label(1, 'h');
  label += digits(start, 16);
  label += "-h";
  label += digits(end, 16);
  label += ", ";
  label += digits(entry.width, 10);
  label += 'x';
  label += digits(entry.height, 10);
  return label;
}

}  // namespace quarvel::rom
