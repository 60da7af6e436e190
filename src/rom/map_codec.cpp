// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/map_codec.hpp"

namespace quarvel::rom {
namespace {

constexpr int CellsPerByte = 2;
constexpr int NibbleBase = 16;

// A layer of `width` x `height` cells whose bytes start at `offset` must lie wholly inside
// MapBlock and its cells inside the grid; the catalogue's rows always do, other entries are
// left alone rather than read or written past a buffer.
template <typename GridT>
bool layerFits(const MapEntry& entry, int offset) {
  if (entry.width <= 0 || entry.height <= 0 || entry.width % CellsPerByte != 0) return false;
  if (entry.width > GridT::width || entry.height > GridT::height) return false;
  return offset >= 0 && offset + mapBytes(entry) <= static_cast<int>(MapBlockBytes);
}

template <typename GridT>
void unpackLayer(const SharedBuffers& s, const MapEntry& entry, int offset, GridT& grid) {
  if (!layerFits<GridT>(entry, offset)) return;
  auto p = static_cast<std::size_t>(offset);
  for (int y = 0; y < entry.height; ++y) {
    for (int x = 0; x < entry.width; x += CellsPerByte) {
      const std::uint8_t b = s.MapBlock[p++];
      grid.at(x, y) = static_cast<std::int16_t>(b / NibbleBase);
      grid.at(x + 1, y) = static_cast<std::int16_t>(b % NibbleBase);
    }
  }
}

template <typename GridT>
void packLayer(SharedBuffers& s, const MapEntry& entry, int offset, const GridT& grid) {
  if (!layerFits<GridT>(entry, offset)) return;
  auto p = static_cast<std::size_t>(offset);
  for (int y = 0; y < entry.height; ++y) {
    for (int x = 0; x < entry.width; x += CellsPerByte) {
      // Only 0..15 fits a nibble; anything else keeps its low four bits.
      const int left = grid.at(x, y) & 0x0F;
      const int right = grid.at(x + 1, y) & 0x0F;
      s.MapBlock[p++] = static_cast<std::uint8_t>(left * NibbleBase + right);
    }
  }
}

}  // namespace

void unpackMap(SharedBuffers& s, const MapEntry& entry) {
  unpackLayer(s, entry, entry.blockOffset, s.TileGrid);
  if (entry.kind == MapKind::RoofedTown) unpackLayer(s, entry, entry.roofOffset, s.RoofLayer);
}

void packMap(SharedBuffers& s, const MapEntry& entry) {
  packLayer(s, entry, entry.blockOffset, s.TileGrid);
  if (entry.kind == MapKind::RoofedTown) packLayer(s, entry, entry.roofOffset, s.RoofLayer);
}

}  // namespace quarvel::rom
