// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Where a town or dungeon cell shows a treasure chest, and where such a cell lies in MapBlock.
// The game ties the chest picture to the map number, not to the map's size or kind in any table:
//
//   maps    chest cell               bit 3 of the cell
//   2-11    value 3                  part of the picture
//   12-14   low three bits 3         roof data of another map: kept as it is
//   15-29   low three bits 4         likewise
//
// The overworld (map 1) and map 0 have no chest picture. Facts known for Dragon Warrior only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quarvel::rom {

// Whether map `map` has a chest picture at all (maps 2 to 29).
bool hasChestPicture(int map);
// The picture a cell value shows on the map: the whole value on maps 2-11, the low three bits
// on maps 12-29.
int pictureOf(int map, int cell);
bool showsChest(int map, int cell);
// `cell` changed to show `picture` on the map, bit 3 kept where it is roof data.
int withPicture(int map, int cell, int picture);
// `cell` changed to show the map's chest; `cell` itself on a map with no chest picture.
int withChestPicture(int map, int cell);

// One cell of a map in MapBlock: its byte and, for an even column, the high nibble.
struct BlockCell {
  std::size_t byte;
  bool high;
  // Counts nibbles: byte * 2, plus 1 for the low one.
  std::size_t nibble() const { return byte * 2 + (high ? 0 : 1); }
};
// The cell (x, y) of map 2..29 when it lies inside the map; nothing otherwise.
std::optional<BlockCell> blockCell(int map, int x, int y);
// The cell of a nibble count as BlockCell::nibble gives it.
constexpr BlockCell blockCellOfNibble(std::size_t nibble) {
  return {nibble / 2, nibble % 2 == 0};
}
// The cell's value, or nothing when its byte lies past the end of `block`.
std::optional<int> readBlockCell(std::span<const std::uint8_t> block, BlockCell cell);
// Sets the cell to `value` (its low four bits); nothing when its byte lies past the end.
void writeBlockCell(std::span<std::uint8_t> block, BlockCell cell, int value);

}  // namespace quarvel::rom
