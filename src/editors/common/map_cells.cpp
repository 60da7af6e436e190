// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/common/map_cells.hpp"

#include "rom/map_catalogue.hpp"

namespace quarvel::editors {

rom::CellReader editorCellReader(const ui::Session& s) {
  return [&s](int map, int x, int y) -> std::optional<int> {
    const rom::MapEntry* entry = rom::findMap(map);
    if (entry == nullptr || map == rom::NullMap || x < 0 || y < 0 || x >= entry->width ||
        y >= entry->height) {
      return std::nullopt;
    }
    // The map number alone is not enough: TileGrid is read only when the editor's bounds also
    // match the catalogue's size for that map.
    const bool current = map == s.editor.currentMap && s.editor.maxX == entry->width - 1 &&
                         s.editor.maxY == entry->height - 1;
    if (current) return s.TileGrid.at(x, y);
    if (map == rom::OverworldMap) return std::nullopt;
    // Two cells share a byte, the even column in the high half. In a map 20 wide, cell (5, 2) is
    // in byte 2 * 10 + 2 = 22 of its block, low half.
    const auto at = static_cast<std::size_t>(entry->blockOffset + y * (entry->width / 2) + x / 2);
    if (at >= s.MapBlock.size()) return std::nullopt;
    return x % 2 == 0 ? s.MapBlock[at] >> 4 : s.MapBlock[at] & 0x0F;
  };
}

}  // namespace quarvel::editors
