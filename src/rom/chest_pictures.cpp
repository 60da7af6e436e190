// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/chest_pictures.hpp"

#include "rom/map_catalogue.hpp"

namespace quarvel::rom {
namespace {

// Picks the chest value from the map number, and finds, reads and changes cells packed two to a
// byte. blockCell turns coordinates into a byte and a nibble, which readBlockCell and
// writeBlockCell take; the picture functions work on the cell value itself.
constexpr int FirstChestMap = 2;
constexpr int FirstShrineMap = 12;
constexpr int FirstCaveMap = 15;
constexpr int TownChest = 3;
constexpr int ShrineChest = 3;
constexpr int CaveChest = 4;
constexpr int RoofBit = 8;
constexpr int PictureBits = 7;

int chestOf(int map) {
  if (map >= FirstCaveMap) return CaveChest;
  return map >= FirstShrineMap ? ShrineChest : TownChest;
}

bool keepsRoofBit(int map) {
  return map >= FirstShrineMap;
}

}  // namespace

bool hasChestPicture(int map) {
  return map >= FirstChestMap && map < MapCount;
}

int pictureOf(int map, int cell) {
  return keepsRoofBit(map) ? cell & PictureBits : cell;
}

bool showsChest(int map, int cell) {
  return hasChestPicture(map) && pictureOf(map, cell) == chestOf(map);
}

int withPicture(int map, int cell, int picture) {
  // A cell of 9 given picture 3 becomes 8 | 3 = 11 on map 12, but plain 3 on map 2.
  return keepsRoofBit(map) ? (cell & RoofBit) | (picture & PictureBits) : picture;
}

int withChestPicture(int map, int cell) {
  return hasChestPicture(map) ? withPicture(map, cell, chestOf(map)) : cell;
}

std::optional<BlockCell> blockCell(int map, int x, int y) {
  if (!hasChestPicture(map)) return std::nullopt;
  // The dereference relies on the catalogue having an entry for every map that passes the check
  // above.
  const MapEntry& entry = *findMap(map);
  if (x < 0 || y < 0 || x >= entry.width || y >= entry.height) return std::nullopt;
  // On a map 20 wide, cell (5, 2) lies in byte 2 * 10 + 2 = 22 of the map, low nibble.
  const int byte = entry.blockOffset + y * (entry.width / 2) + x / 2;
  return BlockCell{static_cast<std::size_t>(byte), x % 2 == 0};
}

std::optional<int> readBlockCell(std::span<const std::uint8_t> block, BlockCell cell) {
  if (cell.byte >= block.size()) return std::nullopt;
  const int byte = block[cell.byte];
  return cell.high ? byte >> 4 : byte & 0x0F;
}

void writeBlockCell(std::span<std::uint8_t> block, BlockCell cell, int value) {
  if (cell.byte >= block.size()) return;
  const int byte = block[cell.byte];
  const int nibble = value & 0x0F;
  // The neighbouring cell shares this byte, so its nibble is carried over: writing 4 high into
  // 0x3A gives 0x4A.
  block[cell.byte] =
      static_cast<std::uint8_t>(cell.high ? (byte & 0x0F) | (nibble << 4) : (byte & 0xF0) | nibble);
}

}  // namespace quarvel::rom
